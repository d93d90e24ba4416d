#pragma once
// The tones the trim handler asked for, read from the headless board's
// record of tone calls. One place to adapt when the board's record changes.
#include <vector>

#include "headless_sound.h"

struct TrimBeep {
    unsigned freq;
    unsigned volume;
    unsigned msec;
    bool operator==(const TrimBeep&) const = default;
};

inline void clear_beeps() { HEADLESS_SoundClear(); }

// Pairs of SetFrequency + StartWithoutVibrating, in order.
inline std::vector<TrimBeep> beeps()
{
    std::vector<TrimBeep> out;
    const unsigned n = HEADLESS_SoundCount();
    for (unsigned i = 0; i + 1 < n && i + 1 < HEADLESS_SOUND_LOG_SIZE; i += 2) {
        const HeadlessSoundEvent* f = HEADLESS_SoundEvent(i);
        const HeadlessSoundEvent* w = HEADLESS_SoundEvent(i + 1);
        EXPECT_EQ(f->call, HSOUND_SET_FREQUENCY) << "call " << i;
        EXPECT_EQ(w->call, HSOUND_START_WITHOUT_VIBRATING) << "call " << i + 1;
        EXPECT_EQ(w->next_note_cb, nullptr) << "a trim beep has no next note";
        out.push_back(TrimBeep{f->freq, f->volume, w->msec});
    }
    EXPECT_EQ(n % 2, 0u) << "an unpaired tone call";
    return out;
}

inline std::ostream& operator<<(std::ostream& os, const TrimBeep& b)
{
    return os << b.freq << " Hz vol " << b.volume << " for " << b.msec << " ms";
}
