// Feeds arbitrary bytes as a layout file: every element the reader keeps
// is one the main page can show, and the writer's lines read back into
// the same layout.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "pages/128x64x1/main_layout.h"
#include "pages/128x64x1/page_ids.h"
#include "target.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// In memory where the machine has it: every save flushes to disk.
static char work_dir[] = "/dev/shm/layout_fuzz.XXXXXX";
static char work_dir_tmp[] = "/tmp/layout_fuzz.XXXXXX";
static int home_fd = -1;

static std::string path(const char* rel) { return std::string(work_dir) + "/" + rel; }

static void remove_work_dir(void)
{
    unlink(path("layout/test.ini").c_str());
    unlink(path("layout/default.ini").c_str());
    unlink(path("models/model1.ini").c_str());
    rmdir(path("layout").c_str());
    rmdir(path("models").c_str());
    rmdir(work_dir);
}

static void require(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "layout_fuzz: %s\n", what);
        abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!mkdtemp(work_dir)) {
        if (!mkdtemp(work_dir_tmp))
            abort();
        memcpy(work_dir, work_dir_tmp, sizeof(work_dir_tmp));
    }
    atexit(remove_work_dir);
    if (mkdir(path("layout").c_str(), 0755) != 0 || mkdir(path("models").c_str(), 0755) != 0)
        abort();
    home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (home_fd < 0)
        abort();
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, 1);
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
    if (chdir(work_dir) != 0)
        abort();
    FILE* f = fopen("layout/test.ini", "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);

    memset(&Transmitter, 0, sizeof(Transmitter));
    memset(&Model, 0, sizeof(Model));
    strcpy(Model.name, "fuzz");
    CONFIG_ReadLayout("layout/test.ini");
    for (unsigned i = 0; i < NUM_ELEMS; i++) {
        const struct elem* e = &Model.pagecfg2.elem[i];
        if (!ELEM_USED(e))
            continue;
        require(ELEM_TYPE(e) < ELEM_LAST, "element type");
        require(e->src <= max_src(ELEM_TYPE(e)), "element source");
    }
    for (u8 page : Model.pagecfg2.quickpage)
        require(page < PAGEID_LAST, "quick page");

    // The layout as the model file writes it, read back as a layout file.
    const struct PageCfg2 first = Model.pagecfg2;
    require(CONFIG_WriteModel(1) == 1, "save");
    CONFIG_ReadLayout("models/model1.ini");
    // Only the slots up to the first free one are written.
    for (unsigned i = 0; i < NUM_ELEMS && ELEM_USED(&first.elem[i]); i++) {
        const struct elem* a = &first.elem[i];
        const struct elem* b = &Model.pagecfg2.elem[i];
        require(ELEM_X(a) == ELEM_X(b) && ELEM_Y(a) == ELEM_Y(b) && ELEM_TYPE(a) == ELEM_TYPE(b), "position");
        require(a->src == b->src, "source");
    }
    if (fchdir(home_fd) != 0)
        abort();
    return 0;
}
