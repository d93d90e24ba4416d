// Switch assignment: which switch selects the fly modes, the throttle
// hold, the gyro gains and each dual rate. Nothing changes until Enter,
// which rewrites the mixers for the switches chosen.
#include "pages/128x64x1/standard/switch_assign_page.h"

#include <cstdint>

#include "buttons.h"
#include "config/display.h"
#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "music.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

// Keeps the choice in switch_idx, apart from the model, while the user steps through the switches.
// Init loads it from mapped_std_channels, switch_cb changes it, and save_switches copies it back
// and has the mixers rebuilt. The page therefore needs its own button action: Enter saves and
// stays on the page, and Exit goes to the menu and leaves the model as it was.
static struct stdswitch_objs* const gui = &gui_objs.u.stdswitch;

// The switches being chosen, each as its position 0.
static u8 switch_idx[SWITCHFUNC_LAST];

// Indexed like switch_idx and mapped_std_channels.switches, so the names must stay in the order of
// the switch functions.
static const char* const function_names[SWITCHFUNC_LAST] = {
    "Fly mode", "Thr hold", "Gyro sense", "D/R&Exp -AIL", "D/R&Exp -ELE", "D/R&Exp -RUD",
};

// Whole switches only: the sources below the first switch and above the
// last one are never offered.
static const char* switch_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int i = (int)(intptr_t)data;
    if (dir != 0) {
        const int next = INPUT_SelectAbbrevSource(switch_idx[i], dir);
        // A source outside the range is dropped and the row keeps the switch it had.
        if (next >= INP_HOLD0 && next < INP_LAST)
            switch_idx[i] = (u8)next;
    }
    return INPUT_SourceNameAbbrevSwitch(tempstring, switch_idx[i]);
}

static void save_switches(void)
{
    MUSIC_Play(MUSIC_SAVING);
    struct MappedSimpleChannels* m = &mapped_std_channels;
    MIXER_BeginEdit();
    // STDMIXER_SaveSwitches takes no arguments, so the new switches must be in mapped_std_channels
    // before it is called.
    for (int i = 0; i < SWITCHFUNC_LAST; i++)
        m->switches[i] = switch_idx[i];
    struct Limit* limit = &Model.limits[m->throttle];
    // A zero safety switch means that throttle hold is off, and choosing a switch here does not
    // turn it on. Only a hold in use moves to the new switch.
    if (limit->safetysw) {
        const u8 hold = m->switches[SWITCHFUNC_HOLD];
        // The inverted position 0 holds the throttle in every other position. With no switch the
        // result must be plain 0, as the invert flag alone would read as a hold that is on.
        limit->safetysw = hold ? (u8)(hold | MIXER_SRC_INVERT) : 0;
    }
    STDMIXER_SaveSwitches();
    MIXER_EndEdit();
}

static unsigned switch_action(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    // Claims releases without acting on them.
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_ENTER)) {
        save_switches();
        // A held Enter saves once.
        BUTTON_InterruptLongPress();
        return 1;
    }
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        PAGE_ChangeByID(PAGEID_MENU, -1);
        return 1;
    }
    // The buttons left over are reported as not handled, so that up, down and the like still reach
    // the rows.
    return 0;
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return 0;
    const u8 h = Display.metrics.line_height;
    GUI_CreateLabelBox(&gui->name[relrow], 0, (u16)y, 0, h, &labelDesc, nullptr, nullptr, function_names[absrow]);
    GUI_CreateTextSelectPlate(&gui->value[relrow], 77, (u16)y, 46, h, &labelDesc, nullptr, switch_cb,
                              (void*)(intptr_t)absrow);
    return 1;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if ((col != 0 && col != -1) || relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    return (guiObject_t*)&gui->value[relrow];
}

void PAGE_SwitchAssignInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(switch_action);
    // Must come before the loop, which reads the switches from mapped_std_channels.
    STDMIXER_InitSwitches();
    // Reduces each source to position 0 of its switch, the form in which switch_cb steps and
    // save_switches stores it.
    for (int i = 0; i < SWITCHFUNC_LAST; i++)
        switch_idx[i] = (u8)INPUT_GetFirstSwitch(mapped_std_channels.switches[i]);
    PAGE_ShowHeader("Press ENT to change");
    const u8 header = Display.metrics.header_height;
    GUI_CreateScrollable(&gui->scrollable, 0, header, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT - header,
                         Display.metrics.line_space, SWITCHFUNC_LAST, row_cb, getobj_cb, nullptr, nullptr);
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, 0);
    if (obj)
        GUI_SetSelected(obj);
}
