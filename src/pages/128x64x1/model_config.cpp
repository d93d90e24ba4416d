// The model setup page's three sub-screens: the helicopter's swash, the
// protocol's options and the PPM input. Each is a list of rows, a label
// and a select each, and goes back to the setup page on Exit.
#include <cstdint>
#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/128x64x1/model_page.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "protocol/protocol.h"
#include "target.h"

// The three screens share one set of widgets and one row builder, and a constant table of
// callbacks per screen supplies the labels, values and press actions. Each entry function hands
// its table, title and row count to show_screen, which makes the table current and builds the
// list. From then on the widgets call back with their absolute row number, and that row decides
// which field of Model is shown or edited. A value callback does both jobs: it applies the turn
// `dir` to the model and returns the text to show. Edits therefore take effect at once, and
// leaving with Exit has nothing to save or undo.
#define LABEL_X 0
#define VALUE_X 63
#define VALUE_W 60

static struct modelcfg_objs* const gui = &gui_objs.u.modelcfg;

// One sub-screen: its rows' labels, values and (where a row has one)
// press actions; `data` of the callbacks is the row.
struct cfg_screen {
    const char* (*label_cb)(int row);
    const char* (*value_cb)(guiObject_t* obj, int dir, void* data);
    void (*select_cb)(guiObject_t* obj, void* data);
    int (*has_select)(int row);
};
// The table of the screen being shown. The row callbacks use it without a null check, so
// show_screen sets it before it creates the list.
static const struct cfg_screen* screen;

// The row number travels in the pointer itself, which is not dereferenced; row 0 is a null pointer
// and still a valid row.
static int row_of(const void* data) { return (int)(intptr_t)data; }

static const char* label_text_cb(guiObject_t*, const void* data) { return screen->label_cb(row_of(data)); }

// Widgets are taken by the row's place on the screen, while the callbacks get its absolute number:
// with the list scrolled by 3, slot 0 holds row 3. The bounds check keeps `relrow` inside the
// widget arrays. The result is the number of selectable objects made, one per row here.
static int row_cb(int absrow, int relrow, int y, void*)
{
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return 0;
    const u8 h = Display.metrics.line_height;
    void* data = (void*)(intptr_t)absrow;
    GUI_CreateLabelBox(&gui->label[relrow], LABEL_X, (u16)y, 0, h, &labelDesc, label_text_cb, nullptr, data);
    // A screen without press actions leaves has_select null, so it is tested before the call. The
    // answer is taken when the row is built.
    const int pressable = screen->has_select && screen->has_select(absrow);
    GUI_CreateTextSelectPlate(&gui->value[relrow], VALUE_X, (u16)y, VALUE_W, h, &labelDesc,
                              pressable ? screen->select_cb : nullptr, screen->value_cb, data);
    return 1;
}

static guiObject_t* getobj_cb(int relrow, int col, void*)
{
    // Each row has one selectable object, so column 0 and column -1, the last one, both mean its
    // select.
    if ((col != 0 && col != -1) || relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    return (guiObject_t*)&gui->value[relrow];
}

static unsigned cfg_action(u32 buttons, unsigned flags, void*)
{
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        // PAGE_ModelInit ends the modal mode, removes this list and installs its own button
        // callback, so nothing has to be undone here first.
        PAGE_ModelInit(-1);
        return 1;
    }
    return 0;
}

static void show_screen(const struct cfg_screen* s, const char* title, int rows)
{
    PAGE_SetModal(1);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(cfg_action);
    screen = s;
    PAGE_ShowHeader(title);
    const u8 header = Display.metrics.header_height;
    GUI_CreateScrollable(&gui->scrollable, 0, header, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT - header,
                         Display.metrics.line_space, (u8)rows, row_cb, getobj_cb, nullptr, nullptr);
    // The list may have no row at all, as for a protocol without options, so the object is checked
    // before it is selected.
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, 0);
    if (obj)
        GUI_SetSelected(obj);
}

// The text lives in the shared `tempstring` and lasts only until the next callback writes there.
static const char* number_text(int value)
{
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", value);
    return tempstring;
}

// ---- Swash ------------------------------------------------------------------------

enum {
    // The order matters: the values index swash_labels, and the Inv and Mix rows are two runs of
    // three, both ELE, AIL, COL, so subtracting the first row of a run gives the index into the
    // tables below.
    ITEM_SWASHTYPE,
    ITEM_ELEINV,
    ITEM_AILINV,
    ITEM_COLINV,
    ITEM_ELEMIX,
    ITEM_AILMIX,
    ITEM_COLMIX,
    ITEM_SWASH_LAST,
};

static const char* const swash_labels[ITEM_SWASH_LAST] = {"SwashType", "ELE Inv", "AIL Inv", "COL Inv",
                                                          "ELE Mix",   "AIL Mix", "COL Mix"};
// The inversion bit of rows ELE, AIL, COL Inv, and the swashmix entry of
// the Mix rows.
static const u8 swash_invert_mask[3] = {1, 2, 4};
// Not in row order: ELE Mix edits swashmix[1], while AIL Mix (row 5, 5 - 4 = 1) edits swashmix[0].
static const u8 swash_mix_index[3] = {1, 0, 2};

static const char* swash_label(int row) { return row >= 0 && row < ITEM_SWASH_LAST ? swash_labels[row] : ""; }

static const char* swash_value_cb(guiObject_t*, int dir, void* data)
{
    const int row = row_of(data);
    if (row == ITEM_SWASHTYPE) {
        Model.swash_type =
            (enum SwashType)GUI_TextSelectHelper(Model.swash_type, SWASH_TYPE_NONE, SWASH_TYPE_90, (s8)dir, 1, 1, nullptr);
        return MIXER_SwashType(Model.swash_type);
    }
    if (row >= ITEM_ELEINV && row <= ITEM_COLINV) {
        const u8 mask = swash_invert_mask[row - ITEM_ELEINV];
        const int on = GUI_TextSelectHelper((Model.swash_invert & mask) ? 1 : 0, 0, 1, (s8)dir, 1, 1, nullptr);
        // Only this row's bit changes. With AIL Inv (mask 2), switching on turns 5 into 7 and
        // switching off turns 7 back into 5.
        Model.swash_invert = (u8)(on ? Model.swash_invert | mask : Model.swash_invert & ~mask);
        return on ? "Inverted" : "Normal";
    }
    if (row >= ITEM_ELEMIX && row <= ITEM_COLMIX) {
        u8* mix = &Model.swashmix[swash_mix_index[row - ITEM_ELEMIX]];
        *mix = (u8)GUI_TextSelectHelper(*mix, 0, 100, (s8)dir, 1, 5, nullptr);
        return number_text(*mix);
    }
    return "";
}

static void swash_select_cb(guiObject_t* obj, void* data)
{
    const int row = row_of(data);
    if (row < ITEM_ELEINV || row > ITEM_COLINV)
        return;
    // A press flips the bit outside the value callback, so the row must be redrawn to show the new
    // word.
    Model.swash_invert ^= swash_invert_mask[row - ITEM_ELEINV];
    GUI_Redraw(obj);
}

// Has to name the same rows as the check in swash_select_cb, or a row would accept a press that
// does nothing.
static int swash_has_select(int row) { return row >= ITEM_ELEINV && row <= ITEM_COLINV; }

static const struct cfg_screen swash_screen = {swash_label, swash_value_cb, swash_select_cb, swash_has_select};

void MODELPAGE_Config(void) { show_screen(&swash_screen, "Helicopter", ITEM_SWASH_LAST); }

// ---- Protocol options ------------------------------------------------------------

static const char* const* option_group(int row)
{
    // The row also indexes Model.proto_opts, so rows past that array get no group and show as
    // empty.
    if (row < 0 || row >= NUM_PROTO_OPTS)
        return nullptr;
    return PROTOCOL_OptionGroup(PROTOCOL_GetOptions(), (unsigned)row);
}

static const char* proto_label(int row)
{
    const char* const* group = option_group(row);
    return group ? group[0] : "";
}

// The stored value has two meanings: a numeric option keeps the number itself, any other keeps an
// index into the group's list of texts.
static const char* proto_value_cb(guiObject_t*, int dir, void* data)
{
    const int row = row_of(data);
    const char* const* group = option_group(row);
    if (!group)
        return "";
    s16* value = &Model.proto_opts[row];
    struct ProtoOptRange range;
    u8 changed = 0;
    if (PROTOCOL_OptionIsNumeric(group, &range)) {
        const s32 v = GUI_TextSelectHelper(*value, range.min, range.max, (s8)dir, (u32)range.step,
                                           (u32)range.long_step, &changed);
        if (changed) {
            *value = (s16)v;
            // PROTOCOL_SetOptions takes no argument, so the new value has to be in the model
            // before the call. It runs only on a change, not each time the row is drawn.
            PROTOCOL_SetOptions();
        }
        return number_text(*value);
    }
    const int count = (int)PROTOCOL_OptionValueCount(group);
    // The last index is one less than the count; an empty list gets the range 0 to 0 instead of an
    // upper limit of -1.
    const s32 v = GUI_TextSelectHelper(*value, 0, count > 0 ? count - 1 : 0, (s8)dir, 1, 1, &changed);
    if (changed) {
        *value = (s16)v;
        PROTOCOL_SetOptions();
    }
    // A stored index past the list (an older file) shows nothing.
    const char* text = *value >= 0 ? PROTOCOL_OptionValue(group, (unsigned)*value) : nullptr;
    tfp_snprintf(tempstring, sizeof(tempstring), "%s", text ? text : "");
    return tempstring;
}

static const struct cfg_screen proto_screen = {proto_label, proto_value_cb, nullptr, nullptr};

void MODELPROTO_Config(void)
{
    unsigned count = PROTOCOL_OptionCount(PROTOCOL_GetOptions());
    // More options than the model can store are not listed.
    if (count > NUM_PROTO_OPTS)
        count = NUM_PROTO_OPTS;
    // The cast turns a negative protocol into a huge number, so one comparison guards both ends of
    // ProtocolNames.
    const char* title = (unsigned)Model.protocol < PROTOCOL_COUNT ? ProtocolNames[Model.protocol] : "";
    show_screen(&proto_screen, title, (int)count);
}

// ---- PPM input ------------------------------------------------------------------

enum {
    ITEM_CENTERPW,
    ITEM_DELTAPW,
    ITEM_TRAINSW,  // the number of inputs in "Extend" mode
    ITEM_PPM1,
    ITEM_TRAIN_LAST = ITEM_PPM1 + NUM_TRAINER_INPUTS,
};

// The top two bits hold the mode and the low six the number of inputs: 0x86 is mode 2 with 6
// inputs.
static int ppmin_mode(void) { return Model.num_ppmin >> 6; }

static const char* train_label(int row)
{
    switch (row) {
    case ITEM_CENTERPW: return "Center PW";
    case ITEM_DELTAPW: return "Delta PW";
    case ITEM_TRAINSW: return ppmin_mode() == PPM_IN_SOURCE ? "Num Channels" : "Trainer Sw";
    default: break;
    }
    tfp_snprintf(tempstring, sizeof(tempstring), "PPM%d", row - ITEM_PPM1 + 1);
    return tempstring;
}

// What an entry means depends on the mode: a source number in PPM_IN_TRAIN2, otherwise an output
// channel counted from 0, with -1 for none.
static const char* ppm_map_value(int index, int dir)
{
    s8* entry = &Model.ppm_map[index];
    if (ppmin_mode() == PPM_IN_TRAIN2) {
        // -1, an input mapped to nothing, is the source "None" here; as a
        // byte it would name an inverted source past the last one.
        const int src = *entry < 0 ? 0 : *entry;
        // Only a turn writes the entry, so drawing the row leaves a stored -1 alone.
        if (dir)
            *entry = (s8)INPUT_SelectAbbrevSource(src, dir);
        return INPUT_SourceNameAbbrevSwitch(tempstring, (unsigned)(*entry < 0 ? 0 : *entry));
    }
    // A channel the model no longer has counts as none.
    const int current = *entry >= Model.num_channels ? -1 : *entry;
    u8 changed = 0;
    const int ch = GUI_TextSelectHelper(current, -1, Model.num_channels - 1, (s8)dir, 1, 1, &changed);
    if (changed)
        *entry = (s8)ch;
    if (ch < 0)
        return "None";
    tfp_snprintf(tempstring, sizeof(tempstring), "Ch%d", ch + 1);
    return tempstring;
}

static const char* train_value_cb(guiObject_t*, int dir, void* data)
{
    const int row = row_of(data);
    switch (row) {
    case ITEM_CENTERPW:
        Model.ppmin_centerpw = (u16)GUI_TextSelectHelper(Model.ppmin_centerpw, 1000, 1800, (s8)dir, 10, 50, nullptr);
        return number_text(Model.ppmin_centerpw);
    case ITEM_DELTAPW:
        Model.ppmin_deltapw = (u16)GUI_TextSelectHelper(Model.ppmin_deltapw, 100, 700, (s8)dir, 10, 50, nullptr);
        return number_text(Model.ppmin_deltapw);
    case ITEM_TRAINSW:
        if (ppmin_mode() == PPM_IN_SOURCE) {
            u8 changed = 0;
            const int n = GUI_TextSelectHelper(Model.num_ppmin & 0x3F, 1, NUM_TRAINER_INPUTS, (s8)dir, 1, 1, &changed);
            // The mode bits are kept and the count replaced: 0xC4 with a new count of 5 becomes
            // 0xC5.
            if (changed)
                Model.num_ppmin = (u8)((Model.num_ppmin & 0xC0) | n);
            return number_text(Model.num_ppmin & 0x3F);
        }
        if (dir)
            Model.train_sw = (u8)INPUT_SelectSource(Model.train_sw, dir, nullptr);
        return INPUT_SourceName(tempstring, Model.train_sw);
    default: break;
    }
    if (row >= ITEM_PPM1 && row < ITEM_TRAIN_LAST)
        return ppm_map_value(row - ITEM_PPM1, dir);
    return "";
}

static void train_select_cb(guiObject_t* obj, void* data)
{
    // In "Extend" mode this row is a count, which has no inverted form.
    if (row_of(data) != ITEM_TRAINSW || ppmin_mode() == PPM_IN_SOURCE)
        return;
    Model.train_sw ^= MIXER_SRC_INVERT;
    GUI_Redraw(obj);
}

static int train_has_select(int row) { return row == ITEM_TRAINSW && ppmin_mode() != PPM_IN_SOURCE; }

static const struct cfg_screen train_screen = {train_label, train_value_cb, train_select_cb, train_has_select};

void MODELTRAIN_Config(void)
{
    static const char* const titles[] = {"", "Trainer Cfg (Channel)", "Trainer Cfg (Stick)", "PPMIn Cfg (Extend)"};
    const int mode = ppmin_mode();
    // "Extend" ends the list before the PPM rows. The mode is two bits wide, so it cannot run past
    // the four titles.
    show_screen(&train_screen, titles[mode], mode == PPM_IN_SOURCE ? ITEM_PPM1 : ITEM_TRAIN_LAST);
}
