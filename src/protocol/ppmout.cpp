// PPM output: every 3 ms the channels become pulse widths around a centre
// width and go to the board's pulse output, which sends them after a low
// notch of its own. Nothing is sent while the socket serves as a trainer
// input.
#include "protocol/ppmout.h"

#include <cstdint>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"

#define FIRST_DELAY_US 1000
#define FRAME_US 3000

// The option ranges, in µs; the texts below are made from the same numbers
// so that the clamp of the callback and the option page agree.
#define CENTER_MIN 1000
#define CENTER_MAX 1800
#define DELTA_MIN 100
#define DELTA_MAX 700
#define NOTCH_MIN 100
#define NOTCH_MAX 500
#define PERIOD_MIN 10000
#define PERIOD_MAX 30000

#define CENTER_DEFAULT 1100
#define DELTA_DEFAULT 400
#define NOTCH_DEFAULT 400
#define PERIOD_DEFAULT 22500

// Channels answered while the options are still unset.
#define UNSET_NUM_CHANNELS 10
#define MAX_PPM_CHANNELS NUM_OUT_CHANNELS

#define TEXT_(x) #x
#define TEXT(x) TEXT_(x)

// Steps: short step + 65536 × long step (10 and 50, 100 and 500).
static const char* const ppm_opts[] = {
    "Center PW",  TEXT(CENTER_MIN), TEXT(CENTER_MAX), "3276810",  nullptr,
    "Delta PW",   TEXT(DELTA_MIN),  TEXT(DELTA_MAX),  "3276810",  nullptr,
    "Notch PW",   TEXT(NOTCH_MIN),  TEXT(NOTCH_MAX),  "3276810",  nullptr,
    "Frame Size", TEXT(PERIOD_MIN), TEXT(PERIOD_MAX), "32768100", nullptr,
    nullptr,
};
enum { CENTER_PW, DELTA_PW, NOTCH_PW, PERIOD_PW };

// Written by the callback; the board's pulse output reads it between calls.
static volatile u16 pulses[MAX_PPM_CHANNELS + 1];
static u8 num_channels;  // set by a start, which stops the timer first
static u8 armed;

static void set_defaults_if_unset(void)
{
    if (Model.proto_opts[CENTER_PW] != 0)
        return;
    Model.proto_opts[CENTER_PW] = CENTER_DEFAULT;
    Model.proto_opts[DELTA_PW] = DELTA_DEFAULT;
    Model.proto_opts[NOTCH_PW] = NOTCH_DEFAULT;
    Model.proto_opts[PERIOD_PW] = PERIOD_DEFAULT;
}

// An option as used: a value outside its range (a hand-edited file, an
// option left 0 beside a set centre) is taken at the nearest bound, so no
// width is absurd and the channel count never divides by zero.
static s32 option(int index, s32 min, s32 max)
{
    const s32 v = Model.proto_opts[index];
    return v < min ? min : v > max ? max : v;
}

static s32 center_pw(void) { return option(CENTER_PW, CENTER_MIN, CENTER_MAX); }
static s32 delta_pw(void) { return option(DELTA_PW, DELTA_MIN, DELTA_MAX); }
static s32 notch_pw(void) { return option(NOTCH_PW, NOTCH_MIN, NOTCH_MAX); }
static s32 period_pw(void) { return option(PERIOD_PW, PERIOD_MIN, PERIOD_MAX); }

static int channel_count(void)
{
    if (Model.proto_opts[CENTER_PW] == 0)
        return UNSET_NUM_CHANNELS;
    const s32 n = (period_pw() - notch_pw()) / (center_pw() + delta_pw() + notch_pw());
    return n > MAX_PPM_CHANNELS ? MAX_PPM_CHANNELS : (int)n;
}

static u16 ppmout_cb(void)
{
    const s32 center = center_pw();
    const s32 delta = delta_pw();
    for (unsigned i = 0; i < num_channels; i++)
        pulses[i] = (u16)(center + (s32)Channels[i] * delta / CHAN_MAX_VALUE);
    pulses[num_channels] = 0;
    PPM_Enable((unsigned)notch_pw(), pulses);
    return FRAME_US;
}

u16 PPMOUT_RunCallback(void) { return armed ? ppmout_cb() : 0; }

// ---- Commands -------------------------------------------------------------------

static void initialize(void)
{
    CLOCK_StopTimer();
    armed = 0;
    if ((Model.num_ppmin >> 6) != PPM_IN_OFF)
        return;  // the socket carries a trainer signal in
    PWM_Initialize();
    // The model page keeps the count within the protocol's; a larger one
    // from elsewhere is cut to what the pulse table holds.
    num_channels = Model.num_channels > MAX_PPM_CHANNELS ? MAX_PPM_CHANNELS : Model.num_channels;
    set_defaults_if_unset();
    armed = 1;
    CLOCK_StartTimer(FIRST_DELAY_US, ppmout_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* PPMOUT_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND: initialize(); return result(0);
    case PROTOCMD_DEINIT:
        CLOCK_StopTimer();
        armed = 0;
        PWM_Stop();
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND: return result(1);
    case PROTOCMD_NUMCHAN: return result(channel_count());
    case PROTOCMD_DEFAULT_NUMCHAN: return result(6);
    case PROTOCMD_GETOPTIONS:
        set_defaults_if_unset();
        return ppm_opts;
    case PROTOCMD_TELEMETRYSTATE: return result(PROTO_TELEM_UNSUPPORTED);
    default: return result(0);
    }
}
