#pragma once
// Tone generation of the emulated buzzer, without any audio library: the
// sine table of the current tone and the per-frame logic of the output
// callback. The desktop board feeds it to PortAudio; tests drive it
// directly.
#include <atomic>

#include "types.h"

#define SOUND_SAMPLE_RATE 44100
#define SOUND_FRAMES_PER_BUFFER 64
#define SOUND_TABLE_MAX 250  // one period at 176.4 Hz, the lowest tone

enum SoundResult {
    SOUND_CONTINUE = 0,
    SOUND_COMPLETE = 1,
};

// The tone being played. The main thread writes it while no stream runs
// (SOUND_BeginTone), the audio thread while one does (SOUND_FillBuffer).
// SOUND_SetFrequency may rewrite the table from either thread while a
// stream runs, so the table and its size are atomics: a buffer may mix
// two tones at a note change, but never reads outside the table.
struct SoundData {
    std::atomic<float> sine[SOUND_TABLE_MAX];
    std::atomic<int> table_size;  // samples in one period, 1..SOUND_TABLE_MAX
    int phase;                    // next sample of the period, < SOUND_TABLE_MAX
    int duration;                 // frames left of the current note
    int enable;                   // 1 once an audio output is available
    u16 (*next_note_cb)(void);    // supplies the next note's length in ms; 0 ends
};

extern struct SoundData sound_data;

// Returns once the board knows whether it has an audio output (the
// desktop opens it on a thread of its own); sound_data.enable says which.
// 0 when the audio library did not answer within a few seconds.
int SOUND_WaitReady(void);
// Clears the record: silence, sound disabled.
void SOUND_ResetData(void);
// Fills the sine table for `freq` Hz at `volume` percent (0 Hz = silence).
void SOUND_BuildTable(unsigned freq, unsigned volume);
// Arms a note of `msec` ms followed by the notes `next_note_cb` supplies.
void SOUND_BeginTone(unsigned msec, u16 (*next_note_cb)(void));
// Writes `frames` stereo frames (2 floats each) into `out`. Once the
// last note ends the rest of the buffer is silence and SOUND_COMPLETE is
// returned. Runs on the audio thread: no locks, no allocation.
enum SoundResult SOUND_FillBuffer(float* out, unsigned long frames);
