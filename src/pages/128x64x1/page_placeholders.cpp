// Stand-ins for the pages that have not landed yet, so that the whole menu
// tree can be walked: each shows its name as the header and returns to the
// menu on Exit. Each is deleted when its page arrives.
#include "config/model.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

static void show_placeholder(enum PageID id)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(page_names[id]);
    PAGE_SetActionCB(PAGE_BackToMenuAction);
}

// ---- placeholder until the main page lands ------------------------------------
// The model's name; Enter opens the menu. The other buttons go on to the
// GUI and then to the trims; long Up/Down are the framework's quick pages.
static unsigned main_action(u32 buttons, unsigned flags, void*)
{
    if ((flags & BUTTON_PRESS) && (buttons & CHAN_ButtonMask(BUT_ENTER))) {
        PAGE_ChangeByID(PAGEID_MENU, 0);
        return 1;
    }
    return 0;
}
void PAGE_MainInit(int)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(main_action);
    struct LabelDesc desc = Display.font[THEME_MODELNAME];
    GUI_CreateLabelBox(&gui_objs.u.mainpage.name, 0, 0, GUI_SCREEN_WIDTH, Display.metrics.line_height, &desc,
                       nullptr, nullptr, Model.name);
}
void PAGE_MainEvent(void) {}
void PAGE_MainExit(void) {}

// ---- placeholders until the standard-mode pages land -------------------------
void PAGE_ReverseInit(int) { show_placeholder(PAGEID_REVERSE); }
void PAGE_DrExpInit(int) { show_placeholder(PAGEID_DREXP); }
void PAGE_DrExpEvent(void) {}
void PAGE_SubtrimInit(int) { show_placeholder(PAGEID_SUBTRIM); }
void PAGE_TravelAdjInit(int) { show_placeholder(PAGEID_TRAVELADJ); }
void PAGE_TravelAdjExit(void) {}
void PAGE_ThroCurvesInit(int) { show_placeholder(PAGEID_THROCURVES); }
void PAGE_ThroCurvesEvent(void) {}
void PAGE_PitCurvesInit(int) { show_placeholder(PAGEID_PITCURVES); }
void PAGE_PitCurvesEvent(void) {}
void PAGE_ThroHoldInit(int) { show_placeholder(PAGEID_THROHOLD); }
void PAGE_GyroSenseInit(int) { show_placeholder(PAGEID_GYROSENSE); }
void PAGE_SwashInit(int) { show_placeholder(PAGEID_SWASH); }
void PAGE_FailSafeInit(int) { show_placeholder(PAGEID_FAILSAFE); }
void PAGE_SwitchAssignInit(int) { show_placeholder(PAGEID_SWITCHASSIGN); }

// ---- placeholder until the mixer page lands ---------------------------------
void PAGE_MixerInit(int) { show_placeholder(PAGEID_MIXER); }
void PAGE_MixerEvent(void) {}
void PAGE_MixerExit(void) {}

// ---- placeholder until the model setup page lands ----------------------------
void PAGE_ModelInit(int) { show_placeholder(PAGEID_MODEL); }
void PAGE_ModelEvent(void) {}
void PAGE_ModelExit(void) {}

// ---- placeholders until the timer and trim pages land -------------------------
void PAGE_TimerInit(int) { show_placeholder(PAGEID_TIMER); }
void PAGE_TimerEvent(void) {}
void PAGE_TimerExit(void) {}
void PAGE_TrimInit(int) { show_placeholder(PAGEID_TRIM); }
void PAGE_TrimEvent(void) {}
void PAGE_TrimExit(void) {}

// ---- placeholder until the main page config lands ------------------------------
void PAGE_MainCfgInit(int) { show_placeholder(PAGEID_MAINCFG); }
void PAGE_MainCfgEvent(void) {}
void PAGE_MainCfgExit(void) {}

// ---- placeholder until the transmitter config lands ------------------------------
void PAGE_TxConfigureInit(int) { show_placeholder(PAGEID_TXCFG); }
void PAGE_TxConfigureEvent(void) {}

// ---- placeholders until the monitors and telemetry config land ------------------
void PAGE_TelemconfigInit(int) { show_placeholder(PAGEID_TELEMCFG); }
void PAGE_TelemconfigEvent(void) {}
void PAGE_TelemconfigExit(void) {}
void PAGE_TelemtestInit(int) { show_placeholder(PAGEID_TELEMMON); }
void PAGE_TelemtestEvent(void) {}
void PAGE_ChantestInit(int) { show_placeholder(PAGEID_CHANMON); }
void PAGE_ChantestEvent(void) {}
void PAGE_ChantestExit(void) {}
