// Flight timers and the inactivity alarm.
#include "timer.h"

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol.h"
#include "target.h"

#define NUM_INPUTS 14
#define NUM_SOURCE_VALUES 45
// A source is on above -90 %, so a throttle leaves its bottom tenth on.
#define SOURCE_ON_THRESHOLD -9000
// The permanent timer runs to 99:59:59.899, then starts again at 0.
#define PERMANENT_MAX_MS 359999899
#define INACTIVITY_REPEAT_MS 2000
#define INACTIVITY_MOVE 1000

static u8 timer_state[NUM_TIMERS];
static s32 timer_val[NUM_TIMERS];
static u32 last_time[NUM_TIMERS];

static bool power_armed;
static u32 power_due;
static u16 power_throttle;

static bool is_proportional(enum TimerType type)
{
    return type == TIMER_STOPWATCH_PROP || type == TIMER_COUNTDOWN_PROP;
}

static s32 read_source(u8 src)
{
    unsigned n = src & 0x7F;
    s32 value;
    if (n <= NUM_INPUTS)
        value = MIXER_GetInputs()[n];
    else if (n < NUM_SOURCE_VALUES)
        value = MIXER_GetChannel(n - 15, APPLY_SAFETY);
    else
        value = 0;  // a source number beyond the list, from a damaged file
    return (src & 0x80) ? -value : value;
}

void TIMER_Reset(unsigned timer)
{
    const struct Timer* t = &Model.timer[timer];
    if (is_proportional(t->type)) {
        timer_state[timer] = 1;
        last_time[timer] = CLOCK_getms();
    } else {
        timer_state[timer] = 0;
    }
    switch (t->type) {
    case TIMER_STOPWATCH:
    case TIMER_STOPWATCH_PROP:
        timer_val[timer] = 0;
        break;
    case TIMER_COUNTDOWN:
    case TIMER_COUNTDOWN_PROP:
        timer_val[timer] = (s32)t->timer * 1000;
        break;
    case TIMER_PERMANENT:
        timer_val[timer] = (s32)t->val;
        break;
    default:
        break;
    }
}

void TIMER_Init(void)
{
    for (unsigned i = 0; i < NUM_TIMERS; i++)
        TIMER_Reset(i);
}

void TIMER_StartStop(unsigned timer)
{
    if (is_proportional(Model.timer[timer].type))
        return;
    timer_state[timer] = !timer_state[timer];
    if (timer_state[timer])
        last_time[timer] = CLOCK_getms();
}

s32 TIMER_GetValue(unsigned timer) { return timer_val[timer]; }

void TIMER_SetValue(unsigned timer, s32 value)
{
    if (Model.timer[timer].type == TIMER_PERMANENT)
        timer_val[timer] = value;
}

// Countdown alarms for a step of `delta` ms from `v` ms left.
static void countdown_alarms(unsigned i, s64 v, s64 delta)
{
    const struct CountDownTimerSettings* cd = &Transmitter.countdown_timer_settings;
    s64 pre_time = cd->prealert_time;
    s64 pre_int = cd->prealert_interval;
    s64 up_int = cd->timeup_interval;
    // A warning each time a multiple of the interval is crossed in the
    // last prealert_time ms.
    if (pre_time && pre_int && v > pre_int && v < pre_time + 1000) {
        s64 w = (v / pre_int) * pre_int;
        if (v > w && v - delta <= w)
            MUSIC_Play(MUSIC_TIMER_WARNING);
    }
    // After zero the alarm repeats every timeup_interval ms.
    if (v < 0 && up_int) {
        s64 w = ((v - up_int) / up_int) * up_int;
        if (v > w && v - delta <= w)
            MUSIC_Play((enum Music)(MUSIC_ALARM1 + i));
    }
    if (v >= 0 && v < delta)
        MUSIC_Play((enum Music)(MUSIC_ALARM1 + i));
}

void TIMER_Update(void)
{
    u32 t = CLOCK_getms();
    // Frozen while the safety dialog is shown.
    if (PROTOCOL_WaitingForSafe())
        return;
    if (Transmitter.power_alarm)
        TIMER_Power();
    for (unsigned i = 0; i < NUM_TIMERS; i++) {
        struct Timer* timer = &Model.timer[i];
        bool prop = is_proportional(timer->type);
        // A proportional timer without a source stands still.
        s64 rate = 0;
        if (timer->src) {
            s32 value = read_source(timer->src);
            if (prop) {
                rate = (value < 0 ? -value : value) / 100;
                if (rate > 100)
                    rate = 100;
            } else {
                u8 on = value > SOURCE_ON_THRESHOLD;
                if (on != timer_state[i]) {
                    timer_state[i] = on;
                    if (on)
                        last_time[i] = t;
                }
            }
        }
        if (timer_state[i]) {
            // The difference of two wrapping counts is right across 2^32.
            s64 delta = (s32)(t - last_time[i]);
            if (prop)
                delta = delta * rate / 100;
            switch (timer->type) {
            case TIMER_PERMANENT: {
                s64 v = timer_val[i] + delta;
                if (v > PERMANENT_MAX_MS)
                    v = 0;
                timer_val[i] = (s32)v;
                timer->val = (u32)timer_val[i];
                break;
            }
            case TIMER_STOPWATCH:
            case TIMER_STOPWATCH_PROP:
                timer_val[i] = (s32)(timer_val[i] + delta);
                break;
            case TIMER_COUNTDOWN:
            case TIMER_COUNTDOWN_PROP:
                countdown_alarms(i, timer_val[i], delta);
                timer_val[i] = (s32)(timer_val[i] - delta);
                break;
            default:
                break;
            }
            last_time[i] = t;
        }
        if (timer->resetsrc && read_source(timer->resetsrc) > SOURCE_ON_THRESHOLD)
            TIMER_Reset(i);
    }
}

static u16 magnitude(s16 v) { return (u16)(v < 0 ? -(s32)v : v); }

void TIMER_Power(void)
{
    u32 now = CLOCK_getms();
    u32 alarm_ms = (u32)Transmitter.power_alarm * 60000;
    if (!power_armed) {
        power_armed = true;
        power_due = now + alarm_ms;
    }
    bool mode_2_or_4 = Transmitter.mode == MODE_2 || Transmitter.mode == MODE_4;
    int elevator = mode_2_or_4 ? 3 : 2;
    int throttle_input = mode_2_or_4 ? 2 : 3;
    u16 throttle = magnitude(CHAN_ReadInput(throttle_input));
    int throttle_moved = (int)throttle - (int)power_throttle;
    bool active = magnitude(CHAN_ReadInput(elevator)) >= INACTIVITY_MOVE
                  || magnitude(CHAN_ReadInput(1)) >= INACTIVITY_MOVE
                  || throttle_moved >= INACTIVITY_MOVE || throttle_moved <= -INACTIVITY_MOVE
                  || magnitude(CHAN_ReadInput(4)) >= INACTIVITY_MOVE
                  || ScanButtons() != 0;
    if (active) {
        power_due = now + alarm_ms;
    } else if ((s32)(now - power_due) > 0) {
        // Compared by difference: a due time past the 2^32 wrap is not
        // yet reached by a count that has not wrapped. The alarm repeats
        // every 2 s until something moves.
        power_due = now + INACTIVITY_REPEAT_MS;
        MUSIC_Play(MUSIC_SHUTDOWN);
    }
    power_throttle = throttle;
}

void TIMER_SetString(char* str, s32 time)
{
    // The magnitude of the most negative value still fits in u32.
    u32 a = time < 0 ? 0u - (u32)time : (u32)time;
    u32 h = a / 3600000;
    u32 s = a / 1000 - h * 3600;
    u32 m = s / 60;
    s %= 60;
    const char* sign = time < 0 ? "-" : "";
    if (h)
        tfp_sprintf(str, "%s%02d:%02d:%02d", sign, (int)h, (int)m, (int)s);
    else
        tfp_sprintf(str, "%s%02d:%02d", sign, (int)m, (int)s);
}

void TIMER_Name(char* str, unsigned timer) { tfp_sprintf(str, "%s%d", "Timer", (int)timer + 1); }
