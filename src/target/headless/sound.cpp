// Tone output of the headless board: a log of the calls, no sound.
#include "target.h"
#include "headless_sound.h"

// Each sound call except the readiness query is stored with its arguments and the clock time in a
// ring, and a reader takes the events back by index. Arguments a call does not have are logged as
// 0 or null; note callbacks are recorded but not called here.
static struct HeadlessSoundEvent sound_log[HEADLESS_SOUND_LOG_SIZE];
static unsigned sound_count;

static void log_call(enum HeadlessSoundCall call, unsigned freq, unsigned volume, unsigned msec,
                     u16 (*next_note_cb)(void))
{
    struct HeadlessSoundEvent* e = &sound_log[sound_count % HEADLESS_SOUND_LOG_SIZE];
    *e = HeadlessSoundEvent{call, CLOCK_getms(), freq, volume, msec, next_note_cb};
    sound_count++;
}

unsigned HEADLESS_SoundCount(void) { return sound_count; }

const struct HeadlessSoundEvent* HEADLESS_SoundEvent(unsigned i)
{
    unsigned kept = sound_count < HEADLESS_SOUND_LOG_SIZE ? sound_count : HEADLESS_SOUND_LOG_SIZE;
    if (i >= kept)
        return nullptr;
    // Index 0 is the oldest event still kept. If the ring had 8 slots, 11 calls would have
    // overwritten slots 0 to 2, so reading would start at 11 - 8 = slot 3.
    return &sound_log[(sound_count - kept + i) % HEADLESS_SOUND_LOG_SIZE];
}

void HEADLESS_SoundClear(void) { sound_count = 0; }

void SOUND_Init(void) { log_call(HSOUND_INIT, 0, 0, 0, nullptr); }

int SOUND_WaitReady(void) { return 1; }

void SOUND_SetFrequency(unsigned freq, unsigned volume)
{
    log_call(HSOUND_SET_FREQUENCY, freq, volume, 0, nullptr);
}

void SOUND_Start(unsigned msec, u16 (*next_note_cb)(void))
{
    log_call(HSOUND_START, 0, 0, msec, next_note_cb);
}

void SOUND_StartWithoutVibrating(unsigned msec, u16 (*next_note_cb)(void))
{
    log_call(HSOUND_START_WITHOUT_VIBRATING, 0, 0, msec, next_note_cb);
}

void SOUND_Stop(void) { log_call(HSOUND_STOP, 0, 0, 0, nullptr); }
