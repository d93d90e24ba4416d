// The helpers every standard-mode page uses, and the channel list that
// the reverse, subtrim and fail-safe pages are made of.
#include "pages/128x64x1/standard/standard.h"

#include <cstdint>

#include "config/display.h"
#include "config/model.h"
#include "curves.h"
#include "inputs.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"
#include "remap_channels.h"

// Builds the shared channel list in one set of objects in the page storage. STANDARD_Init hands
// the page's page_defs to the scrollable, which passes it to row_cb for each row it builds, so the
// structure must outlive the page. The widgets belong to screen rows and are reused, while the
// channel number travels as their callback data. The mixer helpers in between work without the
// list.
static struct stdchan_objs* const gui = &gui_objs.u.stdchan;

// The protocol's channel order; a protocol without one gets the default
// order, as the mixer's channel placement does.
static const u8* channel_order(void)
{
    // As unsigned, a negative protocol number becomes a large one and fails the same range check.
    const unsigned p = (unsigned)Model.protocol;
    const u8* map = p < PROTOCOL_COUNT ? ProtocolChannelMap[p] : nullptr;
    return map ? map : EATRG;
}

const char* STDMIX_channelname_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    // The number shown is 1-based, and AUX numbering starts at 2 on the seventh channel: ch 9
    // gives "10-AUX5".
    const int ch = (int)(intptr_t)data;
    if (ch < PROTO_MAP_LEN) {
        char name[INPUT_NAME_SIZE];
        INPUT_SourceNameAbbrevSwitch(name, channel_order()[ch]);
        tfp_snprintf(tempstring, sizeof(tempstring), "%d-%s", ch + 1, name);
    } else if (ch == PROTO_MAP_LEN) {
        tfp_snprintf(tempstring, sizeof(tempstring), "%d-%s", ch + 1, "PIT");
    } else {
        tfp_snprintf(tempstring, sizeof(tempstring), "%d-%s%d", ch + 1, "AUX", ch - 4);
    }
    // The text lives in the shared tempstring, so it holds only until the next function writes
    // there.
    return tempstring;
}

const char* STDMIX_ModeName(int mode)
{
    switch (mode) {
    case PITTHROMODE_NORMAL: return "Normal";
    case PITTHROMODE_IDLE1:  return "Idle Up 1";
    case PITTHROMODE_IDLE2:  return "Idle Up 2";
    default:                 return "Thr hold";
    }
}

int STDMIX_GetMixers(struct Mixer** mixers, int dest, int count)
{
    // Clears the whole array first, so a caller can test any entry, even beyond the number found.
    for (int i = 0; i < count; i++)
        mixers[i] = nullptr;
    struct Mixer* all = MIXER_GetAllMixers();
    int found = 0;
    for (unsigned i = 0; i < NUM_MIXERS && found < count; i++) {
        // A mixer without a source is a free slot, whatever destination is left in it. The loop
        // ends once `count` are found, so a full result does not tell whether more exist.
        if (MIXER_SRC(all[i].src) != 0 && all[i].dest == dest)
            mixers[found++] = &all[i];
    }
    return found;
}

s16 STDMIX_EvalMixerCb(s16 xval, struct Mixer* mix, s16 max_value, s16 min_value)
{
    s32 x = xval;
    if (MIXER_SRC_IS_INV(mix->src))
        x = -x;  // -(-32768) does not fit: clamped below
    if (x > 32767)
        x = 32767;
    s32 v = CURVE_Evaluate((s16)x, &mix->curve);
    // Multiplies before dividing to keep the precision, in 32 bits so that the product fits. A
    // curve value of 8000 with scalar 50 and offset 10 gives 4000 + 1000 = 5000.
    v = v * mix->scalar / 100 + mix->offset * 100;
    if (v > max_value)
        v = max_value;
    if (v < min_value)
        v = min_value;
    return (s16)v;
}

void STDMIX_ShowInvalidModel(guiLabel_t* label)
{
    GUI_CreateLabelBox(label, 0, 10, 0, 0, &Display.font[THEME_DEFAULT], nullptr, nullptr, STDMIX_INVALID_MODEL);
}

// ---- The channel list --------------------------------------------------------

static int row_cb(int absrow, int relrow, int y, void* data)
{
    const struct page_defs* defs = (const struct page_defs*)data;
    // relrow indexes the widget arrays, which have PAGE_LIST_ROWS entries.
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return 0;
    void* ch = (void*)(intptr_t)absrow;
    const u8 h = Display.metrics.line_height;
    GUI_CreateLabelBox(&gui->name[relrow], 0, (u16)y, 0, h, &labelDesc, STDMIX_channelname_cb, nullptr, ch);
    // Without a press function in page_defs, Enter has nothing to call on the row.
    GUI_CreateTextSelectPlate(&gui->value[relrow], 58, (u16)y, 59, h, &labelDesc, defs->tgl, defs->value, ch);
    return 1;
}

// The value is a row's only selectable object.
static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    // Column -1 counts from the right, so with a single column it means the same object as 0.
    if ((col != 0 && col != -1) || relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    return (guiObject_t*)&gui->value[relrow];
}

void STANDARD_Init(const struct page_defs* page_defs)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    PAGE_ShowHeader(page_defs->title);
    const u8 header = Display.metrics.header_height;
    // Capped so that no row refers to a channel beyond the model's limits.
    const u8 rows = Model.num_channels <= NUM_OUT_CHANNELS ? Model.num_channels : NUM_OUT_CHANNELS;
    GUI_CreateScrollable(&gui->scrollable, 0, header, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT - header,
                         Display.metrics.line_space, rows, row_cb, getobj_cb, nullptr, (void*)page_defs);
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, 0);
    if (obj)
        GUI_SetSelected(obj);
}
