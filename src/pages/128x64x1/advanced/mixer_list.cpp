// The "Mixer" page: every output and virtual channel with its template and
// first source. From here a channel's limits, its editor, the renaming of
// a virtual channel and the channel reorder are opened.
#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "curves.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/128x64x1/advanced/mixer_advanced.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "pages/128x64x1/reorder_list.h"
#include "remap_channels.h"

// Shows one row per channel and leads on to the screens that edit it; mp is the state shared with
// those screens. The callbacks of a row carry their channel number in the data pointer. Before
// another screen takes over, PAGE_MixerExit saves the selected row while the list's objects still
// exist, and MIXPAGE_ShowList later rebuilds the list and selects that row again. The page event
// stores pending limit edits and refreshes the channel editor's graphs. A new channel order is
// worked out in side tables and then copied into Model within one mixer edit.
static struct mixer_page* const mp = &pagemem.u.mixer_page;
static struct advmixer_objs* const gui = &gui_objs.u.advmixer;

// The list's remembered row offset.
static u16 current_selected;
// The list's objects are on screen (the storage holds another screen's
// objects otherwise, which the row offset must not be read from).
static u8 list_shown;
// Filled in by the keyboard: rename_cb sets it to 0 first, and rename_done_cb takes over the name
// only if it is above 0.
static s32 keyboard_result;

static unsigned output_count(void)
{
    // Capped so that a model with a larger channel count can neither index past the limits nor
    // upset the row arithmetic in channel_of_row.
    return Model.num_channels < NUM_OUT_CHANNELS ? Model.num_channels : NUM_OUT_CHANNELS;
}

// Limits exist for output channels only, so the range test must come before the array access.
static int is_reversed(unsigned ch) { return ch < NUM_OUT_CHANNELS && (Model.limits[ch].flags & CH_REVERSE); }

// True for the first three virtual channels of a helicopter model, provided that at least one
// output in use has a cyclic template. Without such an output they are ordinary virtual channels
// that can be renamed.
int MIXPAGE_IsCyclicVirtual(unsigned channel)
{
    if (channel < NUM_OUT_CHANNELS || channel > NUM_OUT_CHANNELS + 2 || Model.type != MODELTYPE_HELI)
        return 0;
    for (unsigned ch = 0; ch < output_count(); ch++) {
        const enum TemplateType t = MIXER_GetTemplate((int)ch);
        if (t == MIXERTEMPLATE_CYC1 || t == MIXERTEMPLATE_CYC2 || t == MIXERTEMPLATE_CYC3)
            return 1;
    }
    return 0;
}

const char* MIXPAGE_ChanNameProtoCB(guiObject_t* obj, const void* data)
{
    (void)obj;
    // The name is built in one of three forms: "CYC-" plus an axis, number and mapped input for
    // the first five channels, or the plain source name. A leading "!" marks a reversed output.
    // Channel 2, reversed, starts with "!3-" because the shown number counts from 1. The result is
    // in tempstring, hence the separate local buffer for the part that is formatted into it.
    const unsigned ch = (unsigned)(uintptr_t)data;
    char name[INPUT_NAME_SIZE];
    static const char* const cyclic[3] = {"AIL", "ELE", "COL"};
    // An unknown protocol number gives no map, and the first channels then fall back to the plain
    // source name.
    const u8* map = (unsigned)Model.protocol < PROTOCOL_COUNT ? ProtocolChannelMap[Model.protocol] : nullptr;
    if (MIXPAGE_IsCyclicVirtual(ch)) {
        tfp_snprintf(tempstring, sizeof(tempstring), "%s-%s", "CYC", cyclic[ch - NUM_OUT_CHANNELS]);
    } else if (ch <= 4 && map) {
        tfp_snprintf(tempstring, sizeof(tempstring), "%s%d-%s", is_reversed(ch) ? "!" : "", (int)ch + 1,
                     INPUT_SourceNameAbbrevSwitch(name, map[ch]));
    } else {
        tfp_snprintf(tempstring, sizeof(tempstring), "%s%s", ch < output_count() && is_reversed(ch) ? "!" : "",
                     INPUT_SourceName(name, ch + MIXER_SRC_CHANNEL));
    }
    return tempstring;
}

static unsigned channel_of_row(int row)
{
    // Outputs not in use are skipped, so the virtual channels follow directly after the last used
    // one. With 6 outputs in use and room for 12, row 5 is channel 5, and row 6 becomes 6 + 12 - 6
    // = 12, the first virtual channel.
    return (unsigned)row < output_count() ? (unsigned)row : (unsigned)row + NUM_OUT_CHANNELS - output_count();
}

static const char* template_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    return MIXER_TemplateName(MIXER_GetTemplate((int)(uintptr_t)data));
}

// The first source feeding the channel; nothing for a fixed value.
static const char* source_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    const unsigned ch = (unsigned)(uintptr_t)data;
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        struct Mixer* m = &Model.mixers[i];
        // A mixer without a source is an empty slot, whatever its dest says.
        if (!m->src || m->dest != ch)
            continue;
        // The first matching mixer decides: if its curve is fixed, later mixers of the channel are
        // not looked at.
        if (CURVE_TYPE(&m->curve) == CURVE_FIXED)
            return "";
        return INPUT_SourceName(tempstring, m->src);
    }
    return "";
}

static void leave_list(void)
{
    // The order matters: PAGE_MixerExit reads the selected row only while list_shown is set.
    // Clearing it afterwards keeps a later exit from another screen from reading the offset out of
    // that screen's objects.
    PAGE_MixerExit();
    list_shown = 0;
}

static void limits_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    const unsigned ch = (unsigned)(uintptr_t)data;
    // Comes before the channel is changed, because leaving stores any pending limits under the old
    // mp->channel.
    leave_list();
    mp->channel = (u8)ch;
    MIXER_GetLimit((int)ch, &mp->limit);
    MIXPAGE_EditLimits();
}

static void rename_done_cb(guiObject_t* obj, void* data)
{
    (void)data;
    GUI_RemoveObj(obj);
    PAGE_SetModal(0);
    if (keyboard_result > 0) {
        char* name = Model.virtname[mp->channel - NUM_OUT_CHANNELS];
        // The length is cut to leave room for the terminator, and the old name is zeroed first so
        // that no tail of a longer one remains.
        const size_t len = strnlen(gui->virtname, VIRT_NAME_LEN - 1);
        memset(name, 0, VIRT_NAME_LEN);
        memcpy(name, gui->virtname, len);
    }
    MIXPAGE_ShowList();
}

static void rename_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    const unsigned ch = (unsigned)(uintptr_t)data;
    // Only valid for virtual channels; row_cb attaches this callback to no others, since the
    // subtraction would wrap for an output.
    const unsigned virt = ch - NUM_OUT_CHANNELS;
    PAGE_MixerExit();
    PAGE_SetModal(1);
    mp->channel = (u8)ch;
    // The keyboard works on this copy, so the model's name stays untouched unless the entry is
    // accepted. An unnamed channel starts with a default text, for example "Virt1" for the first
    // one.
    memset(gui->virtname, 0, sizeof(gui->virtname));
    if (Model.virtname[virt][0])
        memcpy(gui->virtname, Model.virtname[virt], VIRT_NAME_LEN - 1);
    else
        tfp_snprintf(gui->virtname, sizeof(gui->virtname), "Virt%d", (int)virt + 1);
    keyboard_result = 0;
    GUI_CreateKeyboard(&gui->keyboard, KEYBOARD_ALPHA, gui->virtname, VIRT_NAME_LEN - 1, rename_done_cb,
                       &keyboard_result);
}

static void edit_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    leave_list();
    MIXPAGE_EditChannel((unsigned)(uintptr_t)data);
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return 0;
    const unsigned ch = channel_of_row(absrow);
    const void* ch_data = (const void*)(uintptr_t)ch;
    const u16 h = Display.metrics.line_height;
    // Records of rows scrolled away may still carry the old row's flags.
    memset(&gui->name[relrow], 0, sizeof(gui->name[relrow]));
    memset(&gui->fixed_name[relrow], 0, sizeof(gui->fixed_name[relrow]));
    memset(&gui->tmpl[relrow], 0, sizeof(gui->tmpl[relrow]));
    memset(&gui->src[relrow], 0, sizeof(gui->src[relrow]));
    struct LabelDesc desc = labelDesc;
    desc.style = LABEL_LEFTCENTER;
    // The names of cyclic channels are fixed, so they get a plain label that cannot be selected.
    // Other names are buttons that open the limits of an output or the renaming of a virtual
    // channel.
    if (MIXPAGE_IsCyclicVirtual(ch))
        GUI_CreateLabelBox(&gui->fixed_name[relrow], 0, (u16)y, 35, h, &desc, MIXPAGE_ChanNameProtoCB, nullptr,
                           ch_data);
    else
        GUI_CreateButtonPlateText(&gui->name[relrow], 0, (u16)y, 35, h, &desc, MIXPAGE_ChanNameProtoCB, 0,
                                  ch < NUM_OUT_CHANNELS ? limits_cb : rename_cb, ch_data);
    desc.style = LABEL_CENTER;
    GUI_CreateButtonPlateText(&gui->tmpl[relrow], 36, (u16)y, 46, h, &desc, template_cb, 0, edit_cb, ch_data);
    desc.style = LABEL_LEFTCENTER;
    GUI_CreateLabelBox(&gui->src[relrow], 85, (u16)y, 45, h, &desc, source_cb, nullptr, ch_data);
    // The number of selectable objects in the row; it must agree with what getobj_cb counts.
    return MIXPAGE_IsCyclicVirtual(ch) ? 1 : 2;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    guiObject_t* name = (guiObject_t*)&gui->name[relrow];
    // A cyclic channel's name label was made instead of the button.
    if (!(name->flags & OBJ_USED))
        name = nullptr;
    guiObject_t* row[2] = {name, (guiObject_t*)&gui->tmpl[relrow]};
    const int count = name ? 2 : 1;
    guiObject_t** objs = name ? row : row + 1;
    // Negative columns count from the end. Column -1 becomes 1 in a row with two objects and 0 in
    // a cyclic row, which is the template button both times.
    if (col < 0)
        col += count;
    return col >= 0 && col < count ? objs[col] : nullptr;
}

// ---- Channel reorder --------------------------------------------------------------

static const char* channel_entry_cb(u8 value)
{
    // Entries are channel numbers plus 1, so 0 is free to mean an empty entry and value 1 names
    // channel 0.
    if (value == 0)
        return "";
    return MIXPAGE_ChanNameProtoCB(nullptr, (const void*)(uintptr_t)(value - 1));
}

// The new order: entry j holds the old channel number + 1. A channel
// copied onto another brings its mixers in once more, so the copies are
// counted first and a table that would overflow is refused.
static int apply_channel_order(const u8* list)
{
    int needed = 0;
    for (unsigned j = 0; j < NUM_CHANNELS; j++) {
        if (list[j] == 0 || list[j] > NUM_CHANNELS)
            continue;
        for (unsigned i = 0; i < NUM_MIXERS; i++)
            if (Model.mixers[i].src && Model.mixers[i].dest == list[j] - 1)
                needed++;
    }
    if (needed > NUM_MIXERS) {
        tfp_snprintf(tempstring, sizeof(tempstring), "Need %d mixers,\nbut only %d fit.\nOrder not changed.",
                     needed, NUM_MIXERS);
        PAGE_ShowWarning(nullptr, tempstring);
        return 0;
    }
    // The new tables are built aside because Model is still the source: writing in place would
    // overwrite channels that are yet to be copied. When the first two channels are swapped, j = 0
    // collects the mixers with dest 1 and gives them dest 0, then j = 1 does the reverse. Mixers
    // end up grouped by new channel, in their former order within each group.
    static struct Mixer mixers[NUM_MIXERS];
    struct Limit limits[NUM_OUT_CHANNELS];
    u8 templates[NUM_CHANNELS];
    memset(mixers, 0, sizeof(mixers));
    unsigned pos = 0;
    for (unsigned j = 0; j < NUM_CHANNELS; j++) {
        const unsigned old = list[j] ? list[j] - 1u : j;
        for (unsigned i = 0; i < NUM_MIXERS && pos < NUM_MIXERS; i++) {
            if (Model.mixers[i].src && Model.mixers[i].dest == old) {
                mixers[pos] = Model.mixers[i];
                mixers[pos++].dest = (u8)j;
            }
        }
        if (j < NUM_OUT_CHANNELS) {
            // A virtual channel has no limits to bring along, so an output that takes its place
            // starts with the defaults.
            if (old < NUM_OUT_CHANNELS)
                limits[j] = Model.limits[old];
            else
                MIXER_SetDefaultLimit(&limits[j]);
        }
        templates[j] = old < NUM_CHANNELS ? Model.templates[old] : (u8)MIXERTEMPLATE_NONE;
    }
    // Mixers, limits and templates belong together, so all three are replaced within one edit and
    // the mixer does not run on a mixture of old and new order.
    MIXER_BeginEdit();
    memcpy(Model.mixers, mixers, sizeof(Model.mixers));
    memcpy(Model.limits, limits, sizeof(Model.limits));
    memcpy(Model.templates, templates, sizeof(Model.templates));
    MIXER_SetMixers(mp->mixer, 0);
    MIXER_EndEdit();
    return 1;
}

static void channel_order_cb(u8* list)
{
    u8 order[NUM_CHANNELS];
    // Copied first because the reorder list works in mp->list, which PAGE_MixerInit clears along
    // with the rest of mp. A null list means that there is no new order to apply.
    if (list)
        memcpy(order, list, sizeof(order));
    PAGE_MixerInit(0);
    // After the list is back, so that the message shows over it.
    if (list)
        apply_channel_order(order);
    GUI_RedrawAllObjects();
}

// ---- The page -----------------------------------------------------------------------

// Exit and releases as on every configuration page; Right held opens the
// reorder list.
static unsigned list_action(u32 buttons, unsigned flags, void* data)
{
    // The common handling goes first; the long press is looked at only if that did not use the
    // event.
    if (PAGE_BackToMenuAction(buttons, flags, data))
        return 1;
    if ((flags & BUTTON_LONGPRESS) && (buttons & CHAN_ButtonMask(BUT_RIGHT))) {
        // The selected row must be saved before the reorder list replaces the objects on screen.
        leave_list();
        PAGE_ShowReorderList(mp->list, NUM_CHANNELS, 0, 0, channel_entry_cb, channel_order_cb);
        return 1;
    }
    return 0;
}

void MIXPAGE_ShowList(void)
{
    PAGE_SetModal(0);
    PAGE_SetActionCB(list_action);
    PAGE_RemoveAllObjects();
    // With no current mixer, PAGE_MixerEvent stops before it redraws graphs that are no longer on
    // screen.
    mp->cur_mixer = nullptr;
    mp->top_channel = 0;
    PAGE_ShowHeader("Mixer    Reorder:Hold R+");
    const u8 header = Display.metrics.header_height;
    GUI_CreateScrollable(&gui->scrollable, 0, header, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT - header,
                         Display.metrics.line_space, (u8)(output_count() + NUM_VIRT_CHANNELS), row_cb, getobj_cb,
                         nullptr, nullptr);
    // Set only now that the scrollable exists, since PAGE_MixerExit reads from it whenever this is
    // set.
    list_shown = 1;
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, current_selected);
    if (obj)
        GUI_SetSelected(obj);
}

// Makes the next list start at its first row. Leaving a shown list afterwards records a row again.
void MIXPAGE_ForgetRow(void) { current_selected = 0; }

void PAGE_MixerInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    // The remembered row is kept outside mp and so survives this.
    memset(mp, 0, sizeof(*mp));
    MIXPAGE_ShowList();
}

void PAGE_MixerEvent(void)
{
    if (mp->are_limits_changed)
        MIXPAGE_StoreLimits();
    // Graphs are refreshed only while a channel is being edited and edit.parent is not set, and
    // only for the three templates tested below.
    if (!mp->cur_mixer || mp->edit.parent)
        return;
    if (mp->cur_template != MIXERTEMPLATE_SIMPLE && mp->cur_template != MIXERTEMPLATE_EXPO_DR &&
        mp->cur_template != MIXERTEMPLATE_COMPLEX)
        return;
    // The graphs are redrawn only when this call reports a result, which spares needless drawing.
    if (MIXER_GetCachedInputs(mp->raw, 100))
        MIXPAGE_RedrawGraphs();
}

void PAGE_MixerExit(void)
{
    // A page change from the limits editor must not lose its last edit.
    if (mp->are_limits_changed)
        MIXPAGE_StoreLimits();
    if (!list_shown)
        return;
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    // A negative offset means that the selection gives no row in the list; the row remembered
    // earlier is then kept.
    if (offset >= 0)
        current_selected = (u16)offset;
}
