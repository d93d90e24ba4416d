#pragma once
// The storage every page keeps its on-screen objects and its private
// state in. Only one page is current at a time, so all pages share two
// unions; a page change wipes gui_objs, and each page resets its own
// pagemem member in its init. Each page declares its members in its own
// header; a page that needs storage adds its member here.
#include "gui/dialog.h"
#include "pages/128x64x1/about.h"
#include "pages/128x64x1/chantest_page.h"
#include "pages/128x64x1/advanced/mixer_objs.h"
#include "pages/128x64x1/main_config.h"
#include "pages/128x64x1/main_page.h"
#include "pages/128x64x1/menus.h"
#include "pages/128x64x1/mixer_page.h"
#include "pages/128x64x1/model_page.h"
#include "pages/128x64x1/page_placeholders.h"
#include "pages/128x64x1/reorder_list.h"
#include "pages/128x64x1/splash.h"
#include "pages/128x64x1/standard/curves_page.h"
#include "pages/128x64x1/standard/drexp_page.h"
#include "pages/128x64x1/standard/gyro_sense_page.h"
#include "pages/128x64x1/standard/standard.h"
#include "pages/128x64x1/standard/swash_page.h"
#include "pages/128x64x1/standard/switch_assign_page.h"
#include "pages/128x64x1/standard/throttle_hold_page.h"
#include "pages/128x64x1/standard/travel_adjust_page.h"
#include "pages/128x64x1/telemconfig_page.h"
#include "pages/128x64x1/telemtest_page.h"
#include "pages/128x64x1/timer_page.h"
#include "pages/128x64x1/toggle_select.h"
#include "pages/128x64x1/trim_page.h"
#include "pages/128x64x1/tx_configure.h"

// ---- On-screen objects, one member per page ------------------------------------
struct gui_objs {
    // Shared by the system dialogs and the pages' own confirmations.
    guiDialog_t dialog;
    union {
        struct mainpage_objs mainpage;
        struct menu_objs menu;
        struct splash_objs splash;
        struct about_objs about;
        struct modelpage_objs modelpage;
        struct modelcfg_objs modelcfg;
        struct modelload_objs modelload;
        struct stdchan_objs stdchan;
        struct stdcurve_objs stdcurve;
        struct stddrexp_objs stddrexp;
        struct stdgyro_objs stdgyro;
        struct stdswash_objs stdswash;
        struct stdswitch_objs stdswitch;
        struct stdthold_objs stdthold;
        struct stdtravel_objs stdtravel;
        struct reorder_objs reorder;
        struct advmixer_objs advmixer;
        struct advmixcfg_objs advmixcfg;
        struct advcurve_objs advcurve;
        struct advlimit_objs advlimit;
        struct timer_obj timer;
        struct mainconfig_obj mainconfig;
        struct toggleselect_obj toggleselect;
        struct trim_obj trim;
        struct trim2_obj trim2;
        struct chantest_obj chantest;
        struct tx_configure_obj tx_configure;
        struct telemcfg_obj telemcfg;
        struct telemtest_obj telemtest;
    } u;
};
extern struct gui_objs gui_objs;

// ---- Private state, one member per page that needs it ---------------------------
struct pagemem {
    union {
        struct main_page main_page;
        struct menu_page menu_page;
        struct mixer_page mixer_page;
        struct model_page model_page;
        struct timer_page timer_page;
        struct toggle_select_page toggle_select_page;
        struct trim_page trim_page;
        struct chantest_page chantest_page;
        struct tx_configure_page tx_configure_page;
        struct telemtest_page telemtest_page;
    } u;
};
extern struct pagemem pagemem;
