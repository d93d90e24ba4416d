// The channel monitor: the output channels, or the raw stick and switch
// inputs (Right / Left), as numbers and bars two to a row.
#include "pages/128x64x1/chantest_page.h"

#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "config/tx.h"
#include "inputs.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

// Shows live channel or input percentages as bars in a scrollable list. PAGE_ChantestInit picks
// the view and show_page builds the list, whose row_cb creates the bars of the rows on screen and
// hands each its bar number as callback data. PAGE_ChantestEvent is what moves the display: it
// polls value_of, stores the results in cp->pctvalue and redraws what changed, while the drawing
// callbacks only read that array. Right and Left change cp->type and run show_page again, because
// the type decides the bar count, the row height and the source behind each bar.
static struct chantest_page* const cp = &pagemem.u.chantest_page;
static struct chantest_obj* const gui = &gui_objs.u.chantest;

// A bar with its 4-pixel gap fills one column: 59 + 4 = 63, where the right column starts and from
// which it reaches 122.
#define BAR_W 59
#define BAR_H 4
#define RIGHT_COLUMN_X 63
#define VALUE_DX 37
#define VALUE_W 23
#define MICRO_H 7
#define BAR_RANGE 125
#define CHANNEL_ROW_H 12

// The source number of bar `bar` on this page: channel outputs in order,
// inputs skipping those this transmitter does not have.
static unsigned source_of(int bar)
{
    if (cp->type != MONITOR_RAWINPUT)
        return MIXER_SRC_CHANNEL + (unsigned)bar;
    int seen = 0;
    for (unsigned i = 1; i <= NUM_INPUTS; i++) {
        if (Transmitter.ignore_src & (1u << i))
            continue;
        // With input 2 ignored, bar 0 is source 1 and bar 1 is source 3. A bar past the last input
        // gets 0, which value_of shows as 0.
        if (seen++ == bar)
            return i;
    }
    return 0;
}

// Division drops the fraction toward zero, so 5050 gives 50 and a change of less than one percent
// often causes no redraw.
static s16 value_of(int bar)
{
    const unsigned src = source_of(bar);
    if (cp->type == MONITOR_RAWINPUT)
        return src ? (s16)(MIXER_GetInputs()[src] / 100) : 0;
    return (s16)(Channels[bar] / 100);
}

// Must use the same ignore_src test as source_of, so that each bar counted here has a source
// there.
static int count_inputs(void)
{
    int n = 0;
    for (unsigned i = 1; i <= NUM_INPUTS; i++)
        n += (Transmitter.ignore_src & (1u << i)) ? 0 : 1;
    return n;
}

static const char* value_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", (int)cp->pctvalue[(int)(intptr_t)data]);
    return tempstring;
}

static const char* name_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    const int bar = (int)(intptr_t)data;
    if (cp->type == MONITOR_RAWINPUT)
        return INPUT_SourceName(tempstring, source_of(bar));
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", bar + 1);
    return tempstring;
}

static s16 bar_cb(void* data) { return cp->pctvalue[(int)(intptr_t)data]; }

// The objects of bar `bar` are those of visible slot `slot`.
static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    const u8 name_h = cp->type == MONITOR_RAWINPUT ? Display.metrics.line_height : MICRO_H;
    for (int col = 0; col < 2; col++) {
        // Row 2 holds bars 4 and 5. If row 1 is the top row on screen, row 2 has relrow 1 and uses
        // slots 2 and 3.
        const int bar = absrow * 2 + col;
        if (bar >= cp->num_bars)
            break;
        const int slot = relrow * 2 + col;
        if (slot >= CHANTEST_VISIBLE_BARS)
            break;
        const u16 x = col ? RIGHT_COLUMN_X : 0;
        void* const b = (void*)(intptr_t)bar;
        // A copy, so that the micro font stays out of the shared labelDesc.
        struct LabelDesc name = labelDesc;
        if (cp->type != MONITOR_RAWINPUT)
            name.font = Display.font[THEME_MICRO].font;
        GUI_CreateLabelBox(&gui->chan[slot], x, (u16)y, 0, name_h, &name, name_cb, nullptr, b);
        GUI_CreateLabelBox(&gui->value[slot], (u16)(x + VALUE_DX), (u16)y, VALUE_W, name_h,
                           &Display.font[THEME_MICRO], value_cb, nullptr, b);
        GUI_CreateBarGraph(&gui->bar[slot], x, (u16)(y + name_h), BAR_W, BAR_H, -BAR_RANGE, BAR_RANGE,
                           TRIM_HORIZONTAL, bar_cb, b);
    }
    return 0;
}

static void show_page(void);

static unsigned action_cb(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    // Releases and long presses end here, so one push of Right or Left switches the view once.
    if (!(flags & BUTTON_PRESS) || (flags & BUTTON_LONGPRESS))
        return 1;
    if ((buttons & CHAN_ButtonMask(BUT_EXIT))) {
        labelDesc.font = Display.font[THEME_DEFAULT].font;
        PAGE_ChangeByID(PAGEID_MENU, -1);
        return 1;
    }
    if ((buttons & CHAN_ButtonMask(BUT_RIGHT)) && cp->type == MONITOR_CHANNELOUTPUT) {
        cp->type = MONITOR_RAWINPUT;
        show_page();
        return 1;
    }
    if ((buttons & CHAN_ButtonMask(BUT_LEFT)) && cp->type == MONITOR_RAWINPUT) {
        cp->type = MONITOR_CHANNELOUTPUT;
        show_page();
        return 1;
    }
    return 0;
}

static void show_page(void)
{
    PAGE_SetModal(0);
    PAGE_SetActionCB(action_cb);
    PAGE_RemoveAllObjects();
    cp->return_page = nullptr;
    const int raw = cp->type == MONITOR_RAWINPUT;
    // Any other type falls back to channel outputs, because action_cb compares against the two
    // known values.
    if (!raw)
        cp->type = MONITOR_CHANNELOUTPUT;
    const int bars = raw ? count_inputs() : Model.num_channels;
    cp->num_bars = (u8)(bars > NUM_OUT_CHANNELS && !raw ? NUM_OUT_CHANNELS : bars);
    // The old view's numbers belong to other sources; the next event fills in the new ones.
    memset(cp->pctvalue, 0, sizeof(cp->pctvalue));

    struct LabelDesc title = labelDesc;
    title.style = LABEL_UNDERLINE;
    GUI_CreateLabelBox(&gui->title, 0, 0, GUI_SCREEN_WIDTH, Display.metrics.line_height, &title, nullptr,
                       nullptr, raw ? "Stick input" : "Channel output");
    struct LabelDesc arrow = labelDesc;
    arrow.font = Display.font[THEME_TINY].font;
    GUI_CreateLabelBox(&gui->page, 118, 0, 10, 7, &arrow, nullptr, nullptr, raw ? "<-" : "->");

    const u8 top = Display.metrics.header_height;
    // A channel row is 7 for the number, 4 for the bar and 1 spare.
    const u8 row_h = raw ? (u8)(Display.metrics.line_height + 5) : (u8)CHANNEL_ROW_H;
    // Rounds up, so that 7 bars get 4 rows, the last one half empty.
    GUI_CreateScrollable(&gui->scrollable, 0, top, GUI_SCREEN_WIDTH, (u16)(GUI_SCREEN_HEIGHT - top), row_h,
                         (u8)((cp->num_bars + 1) / 2), row_cb, nullptr, nullptr, nullptr);
}

void PAGE_ChantestInit(int page)
{
    (void)page;
    // Only the rebuild by Right keeps the input view: a page entered
    // afresh finds another page's bytes where the type lives.
    cp->type = MONITOR_CHANNELOUTPUT;
    show_page();
}

void PAGE_ChantestEvent(void)
{
    const int first = GUI_ScrollableCurrentRow(&gui->scrollable) * 2;
    const int shown = GUI_ScrollableVisibleRows(&gui->scrollable) * 2;
    for (int bar = 0; bar < cp->num_bars; bar++) {
        const s16 v = value_of(bar);
        if (v == cp->pctvalue[bar])
            continue;
        // Stored for bars off screen too, so they show the current value as soon as they are
        // scrolled in.
        cp->pctvalue[bar] = v;
        // With row 2 on top, first is 4 and bar 5 sits in slot 1; bars above the window come out
        // negative.
        const int slot = bar - first;
        if (slot >= 0 && slot < shown && slot < CHANTEST_VISIBLE_BARS) {
            GUI_Redraw(&gui->value[slot]);
            GUI_Redraw(&gui->bar[slot]);
        }
    }
}

void PAGE_ChantestExit(void) { labelDesc.font = Display.font[THEME_DEFAULT].font; }
