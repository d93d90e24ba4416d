// USB HID joystick: every 50 ms a 9-byte report of eight axes (the first
// eight channels in whole percent, held to the signed byte's ±127) and
// four buttons (channels 9 to 12, pressed above 0 %).
#include "protocol/usbhid.h"

#include <cstdint>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"

#define FIRST_DELAY_US 1000
#define REPORT_US 50000
#define NUM_AXES 8
#define NUM_BUTTONS 4
#define REPORT_LEN (NUM_AXES + 1)
#define AXIS_MAX 127

static s8 packet[REPORT_LEN];
static u8 num_channels;  // set by a start, which stops the timer first
static u8 armed;
// Set while the host may take another report. The transfer-complete
// notification of a real USB stack would clear and set it; the desktop
// has none, so it stays set from the start.
static volatile u8 PrevXferComplete;

static void build_report(void)
{
    for (unsigned i = 0; i < NUM_AXES; i++) {
        s32 v = i < num_channels ? Channels[i] / CHAN_MULTIPLIER : 0;
        if (v > AXIS_MAX)
            v = AXIS_MAX;
        if (v < -AXIS_MAX)
            v = -AXIS_MAX;
        packet[i] = (s8)v;
    }
    // Button i is reported once i (not 8 + i) is below the channel count,
    // so a model of few channels can still press the buttons it mixes.
    u8 buttons = 0;
    for (unsigned i = 0; i < NUM_BUTTONS; i++)
        if (i < num_channels && Channels[NUM_AXES + i] / CHAN_MULTIPLIER > 0)
            buttons |= (u8)(1 << i);
    packet[NUM_AXES] = (s8)buttons;
}

static u16 usbhid_cb(void)
{
    if (PrevXferComplete) {
        build_report();
        HID_Write(packet, REPORT_LEN);
    }
    return REPORT_US;
}

u16 USBHID_RunCallback(void) { return armed ? usbhid_cb() : 0; }

// ---- Commands -------------------------------------------------------------------

static void initialize(void)
{
    CLOCK_StopTimer();
    num_channels = Model.num_channels;
    PrevXferComplete = 1;
    HID_Enable();
    armed = 1;
    CLOCK_StartTimer(FIRST_DELAY_US, usbhid_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* USBHID_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND: initialize(); return result(0);
    case PROTOCMD_DEINIT:
        CLOCK_StopTimer();
        armed = 0;
        HID_Disable();
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND: return result(1);
    case PROTOCMD_NUMCHAN: return result(NUM_OUT_CHANNELS);
    case PROTOCMD_DEFAULT_NUMCHAN: return result(6);
    case PROTOCMD_TELEMETRYSTATE: return result(PROTO_TELEM_UNSUPPORTED);
    default: return result(0);
    }
}
