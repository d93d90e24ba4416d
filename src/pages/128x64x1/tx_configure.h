#pragma once
// The transmitter configuration page's objects and state, kept in the
// shared page storage.
#include "config/tx.h"
#include "gui/gui.h"

enum calibType {
    CALIB_NONE = 0,
    CALIB_STICK = 2,
};

enum calibrateState {
    CALI_CENTER = 0,
    CALI_MAXMIN = 1,
    CALI_SUCCESS = 2,
    CALI_SUCCESSEXIT = 3,
    CALI_EXIT = 4,
};

// Visible rows: 52 pixels below the header hold at most five lines.
#define TXCFG_VISIBLE_ROWS 6

struct tx_configure_obj {
    guiLabel_t title[TXCFG_VISIBLE_ROWS];
    guiLabel_t label[TXCFG_VISIBLE_ROWS];
    guiTextSelect_t value[TXCFG_VISIBLE_ROWS];
    guiButton_t button;
    guiLabel_t msg;
    guiScrollable_t scrollable;
};

struct tx_configure_page {
    enum calibType enable;
    // The calibration as it was when calibrating began, for Exit.
    struct StickCalibration calibration[NUM_STICKS];
};
