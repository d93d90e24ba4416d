#pragma once
// Sound events: each is a named tune in media/sound.ini.
#include "types.h"

enum Music {
    MUSIC_STARTUP = 0,
    MUSIC_SHUTDOWN,
    MUSIC_VOLUME,
    MUSIC_ALARM1,
    MUSIC_ALARM2,
    MUSIC_ALARM3,
    MUSIC_ALARM4,
    MUSIC_BATT_ALARM,
    MUSIC_DONE_BINDING,
    MUSIC_TIMER_WARNING,
    MUSIC_KEY_PRESSING,
    MUSIC_SAVING,
    MUSIC_MAXLEN,
    MUSIC_TELEMALARM1,
    MUSIC_TELEMALARM2,
    MUSIC_TELEMALARM3,
    MUSIC_TELEMALARM4,
    MUSIC_TELEMALARM5,
    MUSIC_TELEMALARM6,
    MUSIC_TOTAL,
};

// Plays the event's tune, replacing any tone that is sounding. Safe to
// call from the tick: there it only records the request, and the main
// loop plays it on its next pass.
void MUSIC_Play(enum Music music);

// Plays a tune that the tick asked for; the main loop calls it on every pass.
// Requests made between two passes collapse into one: the lowest-numbered
// event among them plays, the others are dropped. A tune played by the main
// thread itself drops the requests made before it.
void MUSIC_PlayPending(void);

// Tells `trace` (null: nobody) of every tune that starts, with its event's
// section name in media/sound.ini, on the main thread as the first note
// begins. An event whose section has no notes starts nothing.
typedef void (*music_trace_fn)(enum Music music, const char* section);
void MUSIC_SetTrace(music_trace_fn trace);

// The tone generator's next-note callback: sets the next note's frequency
// and returns its duration in ms, or 0 at the end of the tune.
u16 next_note_cb(void);
