// Tone generation shared by the boards.
#include "sound.h"

#include <cmath>
#include <numbers>

struct SoundData sound_data;

static int frames_of_ms(u32 msec) { return (int)((u64)msec * SOUND_SAMPLE_RATE / 1000); }

void SOUND_ResetData(void)
{
    for (auto& s : sound_data.sine)
        s.store(0.0f, std::memory_order_relaxed);
    sound_data.table_size.store(SOUND_TABLE_MAX, std::memory_order_relaxed);
    sound_data.phase = 0;
    sound_data.duration = 0;
    sound_data.enable = 0;
    sound_data.next_note_cb = nullptr;
}

void SOUND_BuildTable(unsigned freq, unsigned volume)
{
    int size = SOUND_TABLE_MAX;
    float amplitude = 0.0f;
    if (freq) {
        // Tunes come from a user-edited file: a tone below 177 Hz would
        // need a longer table than there is, so it plays at the lowest
        // pitch the table holds; one above 44.1 kHz has a 1-sample period.
        unsigned period = SOUND_SAMPLE_RATE / freq;
        size = period > SOUND_TABLE_MAX ? SOUND_TABLE_MAX : period < 1 ? 1 : (int)period;
        amplitude = (float)volume / 100.0f;
    }
    for (int i = 0; i < size; i++) {
        float s = amplitude * (float)std::sin(2.0 * std::numbers::pi * i / size);
        sound_data.sine[i].store(s, std::memory_order_relaxed);
    }
    sound_data.table_size.store(size, std::memory_order_release);
}

void SOUND_BeginTone(unsigned msec, u16 (*next_note_cb)(void))
{
    sound_data.duration = frames_of_ms(msec);
    sound_data.next_note_cb = next_note_cb;
}

enum SoundResult SOUND_FillBuffer(float* out, unsigned long frames)
{
    struct SoundData* d = &sound_data;
    for (unsigned long i = 0; i < frames; i++) {
        float s = d->sine[d->phase].load(std::memory_order_relaxed);
        out[2 * i] = s;
        out[2 * i + 1] = s;
        d->phase++;
        d->duration--;
        // A note of 0 ms still ends after its first frame.
        if (d->duration <= 0) {
            u16 next = d->next_note_cb ? d->next_note_cb() : 0;
            if (!next) {
                for (unsigned long j = 2 * (i + 1); j < 2 * frames; j++)
                    out[j] = 0.0f;
                return SOUND_COMPLETE;
            }
            d->duration = frames_of_ms(next);
            d->phase = 0;
        }
        int size = d->table_size.load(std::memory_order_acquire);
        // The table may have shrunk under us; stepping back by whole
        // periods keeps phase inside it.
        while (d->phase >= size)
            d->phase -= size;
    }
    return SOUND_CONTINUE;
}
