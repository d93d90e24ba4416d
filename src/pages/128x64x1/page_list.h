#pragma once
// Every page of the transmitter, one row each. The page ids, their names,
// the page table, the quick-page validity and the menu rows are all made
// from this one list, so a page is added by writing its source file and
// its row, and no other table can fall out of step with it.
//
// PAGE(value, ID, name, stem, functions, mode, menu)
//   value      the PageID; model files store it (quick pages), so a row
//              keeps its value and rows stay in value order (checked)
//   ID         the enumerator is PAGEID_<ID>
//   name       the page's own name: its title in the menus and the word
//              the model file's quick-page keys use, so it never changes
//   stem       the page's functions are PAGE_<stem>Init and, as
//   functions  says (INIT_ONLY, WITH_EVENT, WITH_EXIT, WITH_EVENT_EXIT),
//              PAGE_<stem>Event and PAGE_<stem>Exit; a page not written
//              yet is the generic Placeholder
//   mode       the mixer mode whose models may show the page as a quick
//              page (MIXER_ALL: any), or NEVER_QUICK
//   menu       NO_MENU, or MENU(level, submenu, position, mode, argument):
//              shown in the main menu (MAIN) or a sub-menu (SUB) of the
//              model (MODEL) or the transmitter (TX) at `position` (from
//              1; the main menu's 1 and 2 are the sub-menus themselves),
//              only to models of mixer mode `mode` (MIXER_ALL: any), and
//              opened with init argument `argument` (POS_NONE: -1). A page
//              of the main menu names the sub-menu whose number it leaves
//              behind.
#define PAGE_LIST(PAGE)                                                                                         \
    PAGE(0, MAIN, "Main page", Main, WITH_EVENT_EXIT, MIXER_ALL, NO_MENU)                                       \
    PAGE(1, MENU, "", Menu, WITH_EXIT, MIXER_ALL, NO_MENU)                                                      \
    PAGE(2, REVERSE, "Reverse", Reverse, INIT_ONLY, MIXER_STANDARD,                                             \
         MENU(SUB, MODEL, 3, MIXER_STANDARD, POS_NONE))                                                        \
    PAGE(3, DREXP, "D/R & Exp", DrExp, WITH_EVENT, MIXER_STANDARD,                                              \
         MENU(SUB, MODEL, 4, MIXER_STANDARD, POS_NONE))                                                        \
    PAGE(4, SUBTRIM, "Subtrim", Subtrim, INIT_ONLY, MIXER_STANDARD,                                             \
         MENU(SUB, MODEL, 5, MIXER_STANDARD, POS_NONE))                                                        \
    PAGE(5, TRAVELADJ, "Travel adjust", TravelAdj, WITH_EXIT, MIXER_STANDARD,                                   \
         MENU(SUB, MODEL, 6, MIXER_STANDARD, POS_NONE))                                                        \
    PAGE(6, THROCURVES, "Throttle curves", ThroCurves, WITH_EVENT, MIXER_STANDARD,                              \
         MENU(SUB, MODEL, 7, MIXER_STANDARD, POS_NONE))                                                        \
    PAGE(7, PITCURVES, "Pitch curves", PitCurves, WITH_EVENT, MIXER_STANDARD,                                   \
         MENU(SUB, MODEL, 8, MIXER_STANDARD, POS_NONE))                                                        \
    PAGE(8, THROHOLD, "Throttle hold", ThroHold, INIT_ONLY, MIXER_STANDARD,                                     \
         MENU(SUB, MODEL, 9, MIXER_STANDARD, POS_NONE))                                                        \
    PAGE(9, GYROSENSE, "Gyro sense", GyroSense, INIT_ONLY, MIXER_STANDARD,                                      \
         MENU(SUB, MODEL, 10, MIXER_STANDARD, POS_NONE))                                                       \
    PAGE(10, SWASH, "Swash", Swash, INIT_ONLY, MIXER_STANDARD,                                                  \
         MENU(SUB, MODEL, 11, MIXER_STANDARD, POS_NONE))                                                       \
    PAGE(11, FAILSAFE, "Fail-safe", FailSafe, INIT_ONLY, MIXER_STANDARD,                                        \
         MENU(SUB, MODEL, 12, MIXER_STANDARD, POS_NONE))                                                       \
    PAGE(12, SWITCHASSIGN, "Switch assignment", SwitchAssign, INIT_ONLY, MIXER_STANDARD,                        \
         MENU(SUB, MODEL, 13, MIXER_STANDARD, POS_NONE))                                                       \
    PAGE(13, MIXER, "Mixer", Mixer, WITH_EVENT_EXIT, MIXER_ADVANCED, MENU(SUB, MODEL, 2, MIXER_ADVANCED, 0))  \
    PAGE(14, MODEL, "Model setup", Model, WITH_EXIT, MIXER_ALL, MENU(SUB, MODEL, 1, MIXER_ALL, POS_NONE))       \
    PAGE(15, TIMER, "Timers", Timer, WITH_EVENT_EXIT, MIXER_ALL, MENU(SUB, MODEL, 14, MIXER_ALL, POS_NONE)) \
    PAGE(16, TELEMCFG, "Telemetry config", Telemconfig, WITH_EVENT_EXIT, MIXER_ALL,                             \
         MENU(SUB, MODEL, 15, MIXER_ALL, POS_NONE))                                                            \
    /* Trims: a quick page under both mixer modes, a menu row under one */                                    \
    PAGE(17, TRIM, "Trims", Trim, WITH_EVENT_EXIT, MIXER_ALL, MENU(SUB, MODEL, 16, MIXER_ADVANCED, POS_NONE)) \
    PAGE(18, MAINCFG, "Main page config", MainLayout, WITH_EVENT_EXIT, MIXER_ALL,                               \
         MENU(SUB, MODEL, 17, MIXER_ALL, POS_NONE))                                                            \
    PAGE(19, TXCFG, "Transmitter config", TxConfigure, WITH_EVENT_EXIT, MIXER_ALL,                              \
         MENU(SUB, TX, 1, MIXER_ALL, POS_NONE))                                                                \
    PAGE(20, TELEMMON, "Telemetry monitor", Telemtest, WITH_EVENT, MIXER_ALL,                                   \
         MENU(SUB, TX, 3, MIXER_ALL, POS_NONE))                                                                \
    PAGE(21, CHANMON, "Channel monitor", Chantest, WITH_EVENT_EXIT, MIXER_ALL,                                  \
         MENU(SUB, TX, 2, MIXER_ALL, POS_NONE))                                                                \
    PAGE(22, ABOUT, "About Velmora", About, INIT_ONLY, MIXER_ALL, MENU(MAIN, TX, 3, MIXER_ALL, POS_NONE))       \
    PAGE(23, SPLASH, "Welcome", Splash, WITH_EVENT_EXIT, NEVER_QUICK, NO_MENU)
