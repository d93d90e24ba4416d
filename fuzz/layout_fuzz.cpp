// Feeds arbitrary bytes as a layout file: every element the reader keeps
// is one the main page can show, and the writer's lines read back into
// the same layout.
#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "config/layout_elem.h"
#include "pages/128x64x1/page_ids.h"
#include "target.h"
#include "fuzz_workdir.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const char* const dirs[] = {"layout", "models", nullptr};
    FUZZ_MakeWorkDir("layout_fuzz", dirs);
    return 0;
}

// The largest src each kind of element can mean.
static unsigned max_src(unsigned type)
{
    switch (type) {
    case ELEM_SMALLBOX:
    case ELEM_BIGBOX:
    case ELEM_TOGGLE: return NUM_SOURCES;
    case ELEM_BAR:    return NUM_SOURCES - NUM_INPUTS;
    case ELEM_VTRIM:
    case ELEM_HTRIM:  return NUM_TRIMS;
    default:          return 0;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_EnterWorkDir("layout/test.ini", data, size);

    memset(&Transmitter, 0, sizeof(Transmitter));
    memset(&Model, 0, sizeof(Model));
    strcpy(Model.name, "fuzz");
    CONFIG_ReadLayout("layout/test.ini");
    for (unsigned i = 0; i < NUM_ELEMS; i++) {
        const struct elem* e = &Model.pagecfg2.elem[i];
        if (!ELEM_USED(e))
            continue;
        FUZZ_Require(ELEM_TYPE(e) < ELEM_LAST, "element type");
        FUZZ_Require(e->src <= max_src(ELEM_TYPE(e)), "element source");
    }
    for (u8 page : Model.pagecfg2.quickpage)
        FUZZ_Require(page < PAGEID_LAST, "quick page");

    // The layout as the model file writes it, read back as a layout file.
    const struct PageCfg2 first = Model.pagecfg2;
    FUZZ_Require(CONFIG_WriteModel(1) == 1, "save");
    CONFIG_ReadLayout("models/model1.ini");
    // Only the slots up to the first free one are written.
    for (unsigned i = 0; i < NUM_ELEMS && ELEM_USED(&first.elem[i]); i++) {
        const struct elem* a = &first.elem[i];
        const struct elem* b = &Model.pagecfg2.elem[i];
        FUZZ_Require(ELEM_X(a) == ELEM_X(b) && ELEM_Y(a) == ELEM_Y(b) && ELEM_TYPE(a) == ELEM_TYPE(b), "position");
        FUZZ_Require(a->src == b->src, "source");
    }
    FUZZ_LeaveWorkDir();
    return 0;
}
