#pragma once
// The tones the trim handler asked for, read from the headless board's
// record of tone calls. One place to adapt when the board's record changes.
#include <vector>

#include "placeholders_mixer_tones.h"

struct TrimBeep {
    unsigned freq;
    unsigned volume;
    unsigned msec;
    bool operator==(const TrimBeep&) const = default;
};

inline void clear_beeps() { PLACEHOLDER_MixerClearTones(); }

// Pairs of SetFrequency + StartWithoutVibrating, in order.
inline std::vector<TrimBeep> beeps()
{
    std::vector<TrimBeep> out;
    const MixerToneCall* calls = PLACEHOLDER_MixerTones();
    const unsigned n = PLACEHOLDER_MixerToneCount();
    for (unsigned i = 0; i + 1 < n && i + 1 < MIXER_TONE_LOG_SIZE; i += 2) {
        EXPECT_EQ(calls[i].kind, 'F') << "call " << i;
        EXPECT_EQ(calls[i + 1].kind, 'W') << "call " << i + 1;
        EXPECT_EQ(calls[i + 1].b, 0u) << "a trim beep has no next note";
        out.push_back(TrimBeep{calls[i].a, calls[i].b, calls[i + 1].a});
    }
    EXPECT_EQ(n % 2, 0u) << "an unpaired tone call";
    return out;
}

inline std::ostream& operator<<(std::ostream& os, const TrimBeep& b)
{
    return os << b.freq << " Hz vol " << b.volume << " for " << b.msec << " ms";
}
