// Stand-ins for board services the mixer needs before their modules are
// in the tree.
#include "target.h"
#include "placeholders_mixer_tones.h"

static struct MixerToneCall tone_calls[MIXER_TONE_LOG_SIZE];
static unsigned num_tone_calls;

static void record(char kind, unsigned a, unsigned b)
{
    if (num_tone_calls < MIXER_TONE_LOG_SIZE)
        tone_calls[num_tone_calls] = MixerToneCall{kind, a, b};
    num_tone_calls++;
}

// placeholder until tone output lands
void SOUND_SetFrequency(unsigned freq, unsigned volume) { record('F', freq, volume); }
// placeholder until tone output lands
void SOUND_StartWithoutVibrating(unsigned msec, u16 (*next_note_cb)(void))
{
    record('W', msec, next_note_cb != nullptr);
}

unsigned PLACEHOLDER_MixerToneCount(void) { return num_tone_calls; }
const struct MixerToneCall* PLACEHOLDER_MixerTones(void) { return tone_calls; }
void PLACEHOLDER_MixerClearTones(void) { num_tone_calls = 0; }
