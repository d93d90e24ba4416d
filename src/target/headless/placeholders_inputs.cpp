// Board services the sound events need before their own modules exist.
#include "target.h"
#include "placeholders_inputs.h"
#include "placeholders_mixer_tones.h"

static SoundCall sound_calls[MAX_SOUND_CALLS];
static unsigned num_sound_calls;

static void record(char kind, unsigned a, unsigned b, u16 (*cb)(void))
{
    if (num_sound_calls < MAX_SOUND_CALLS)
        sound_calls[num_sound_calls] = SoundCall{kind, a, b, cb, PLACEHOLDER_MixerToneCount()};
    num_sound_calls++;
}

unsigned PLACEHOLDER_SoundCallCount(void) { return num_sound_calls; }
const struct SoundCall* PLACEHOLDER_SoundCalls(void) { return sound_calls; }
void PLACEHOLDER_ClearSoundCalls(void) { num_sound_calls = 0; }

// placeholder until the sound module lands
void SOUND_Start(unsigned msec, u16 (*next_note_cb)(void)) { record('S', msec, 0, next_note_cb); }
// placeholder until the sound module lands
void SOUND_Stop(void) { record('T', 0, 0, nullptr); }
