#pragma once
// The telemetry monitor's objects and state, kept in the shared page storage.
#include "gui/gui.h"
#include "telemetry.h"

enum TeleMetryMonitorType {
    telemetry_basic = 0,
    telemetry_gps = 1,
    telemetry_off = 2,
};

// The DSM page has the most items on screen: six on each of four rows.
#define TELEMTEST_BOXES 24

struct telemtest_obj {
    guiLabel_t msg;
    guiLabel_t header[7];
    guiLabel_t box[TELEMTEST_BOXES];
    guiScrollable_t scrollable;
};

struct telemtest_page {
    void (*return_page)(int page);
    int return_val;
    struct Telemetry telem;  // the values last drawn
    s32 shown[TELEMTEST_BOXES];  // the value each box showed last
    struct LabelDesc font;
};
