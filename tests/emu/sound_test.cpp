/*
 * Checks tone generation by calling SOUND_FillBuffer directly, then the log kept by the headless
 * sound calls. SOUND_BuildTable stores one sine period in sound_data, SOUND_BeginTone sets the
 * length and an optional callback, and SOUND_FillBuffer plays the table on both channels until it
 * returns SOUND_COMPLETE. When a note runs out, the callback builds the next table and returns the
 * next length in ms, or 0 to end the tune. sound_data is global, so the Tone fixture resets it
 * before each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "sound.h"
#include "target.h"
#include "headless.h"
#include "headless_sound.h"

namespace {

class Tone : public ::testing::Test {
protected:
    void SetUp() override { SOUND_ResetData(); }
};

// Plays one frame at a time until the tone completes; returns the left
// channel of every frame played (at most `limit`).
std::vector<float> play_all(unsigned limit = 200000)
{
    std::vector<float> left;
    float frame[2];
    while (left.size() < limit) {
        // Asking for single frames makes the count exact. The frame that arrives with
        // SOUND_COMPLETE is stored as well, so the size is the full length of the tone; the limit
        // ends a tone that never completes.
        enum SoundResult r = SOUND_FillBuffer(frame, 1);
        left.push_back(frame[0]);
        if (r == SOUND_COMPLETE)
            break;
    }
    return left;
}

TEST_F(Tone, PeriodIsSampleRateOverFrequency)
{
    // period is 44100 / freq, rounded and kept within 1 to 250: 440 gives 100.2, so 100; 176 gives
    // 250.6, cut to 250; 60000 gives 0.7, so 1.
    struct Case {
        unsigned freq;
        int period;
    };
    // 3951 Hz (the trim centre beep) rounds to 11 samples, i.e. 4009 Hz.
    // Below 177 Hz the table is full; far above the audio range a period
    // is one sample (a tune file may hold any number).
    for (Case c : {Case{440, 100}, Case{3951, 11}, Case{220, 200}, Case{1000, 44}, Case{176, 250},
                   Case{50, 250}, Case{44100, 1}, Case{60000, 1}}) {
        SOUND_BuildTable(c.freq, 100);
        EXPECT_EQ(sound_data.table_size.load(), c.period) << c.freq << " Hz";
    }
}

TEST_F(Tone, TableHoldsOnePeriodAtVolume)
{
    // 440 Hz gives a 100-sample period, so index 25 is the positive peak and 75 the negative one.
    // Volume 50 scales them to 0.5.
    SOUND_BuildTable(440, 50);
    EXPECT_FLOAT_EQ(sound_data.sine[0].load(), 0.0f);
    EXPECT_FLOAT_EQ(sound_data.sine[25].load(), 0.5f);   // quarter period
    // Half a period is not exactly zero in floating point, hence the tolerance.
    EXPECT_NEAR(sound_data.sine[50].load(), 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(sound_data.sine[75].load(), -0.5f);
}

TEST_F(Tone, ZeroHertzIsSilenceOverAFullTable)
{
    // An audible table comes first, so the zeros must be written by the second call and cannot be
    // left from the reset.
    SOUND_BuildTable(440, 100);
    SOUND_BuildTable(0, 100);
    EXPECT_EQ(sound_data.table_size.load(), 250);
    for (int i = 0; i < 250; i++)
        ASSERT_EQ(sound_data.sine[i].load(), 0.0f) << "sample " << i;
}

TEST_F(Tone, BeepWithoutCallbackPlaysItsLengthThenCompletes)
{
    SOUND_BuildTable(1000, 100);
    SOUND_BeginTone(100, nullptr);
    // 100 ms at 44100 frames a second is 4410 frames.
    EXPECT_EQ(play_all().size(), 4410u);
}

TEST_F(Tone, BothChannelsCarryTheTableAndPhaseWraps)
{
    SOUND_BuildTable(3951, 100);
    SOUND_BeginTone(1000, nullptr);
    // 30 frames run through the 11-sample table twice and into a third pass; frame 22 is sample 0
    // again.
    std::array<float, 2 * 30> buf{};
    EXPECT_EQ(SOUND_FillBuffer(buf.data(), 30), SOUND_CONTINUE);
    for (int i = 0; i < 30; i++) {
        EXPECT_EQ(buf[2 * i], buf[2 * i + 1]) << "frame " << i;
        EXPECT_EQ(buf[2 * i], sound_data.sine[i % 11].load()) << "frame " << i;
    }
}

TEST_F(Tone, LastBufferIsPaddedWithSilence)
{
    // 4410 frames = 68 full buffers and 58 frames of the 69th.
    SOUND_BuildTable(440, 100);
    SOUND_BeginTone(100, nullptr);
    std::array<float, 2 * SOUND_FRAMES_PER_BUFFER> buf;
    for (int b = 0; b < 68; b++)
        ASSERT_EQ(SOUND_FillBuffer(buf.data(), SOUND_FRAMES_PER_BUFFER), SOUND_CONTINUE) << b;
    // 7.0 lies outside any sine value, so a sample that was not written stands out. Frame 57 is
    // the last of the tone, and silence starts at frame 58.
    buf.fill(7.0f);
    EXPECT_EQ(SOUND_FillBuffer(buf.data(), SOUND_FRAMES_PER_BUFFER), SOUND_COMPLETE);
    EXPECT_NE(buf[2 * 57], 7.0f);
    for (int j = 2 * 58; j < 2 * SOUND_FRAMES_PER_BUFFER; j++)
        ASSERT_EQ(buf[j], 0.0f) << "sample " << j;
}

TEST_F(Tone, ZeroLengthNoteEndsAfterOneFrame)
{
    SOUND_BuildTable(440, 100);
    SOUND_BeginTone(0, nullptr);
    // Even an empty note takes one frame, because completion is reported by a fill.
    EXPECT_EQ(play_all().size(), 1u);
}

// A small tune: each call sets the next note's frequency and returns its
// length, as the music player does.
struct Tune {
    std::array<std::pair<unsigned, u16>, 3> notes;
    unsigned next;
    unsigned calls;
};
// Global because the callback takes no arguments. Each test that passes next_note to
// SOUND_BeginTone assigns it first.
Tune tune;

u16 next_note(void)
{
    tune.calls++;
    if (tune.next >= tune.notes.size())
        return 0;
    auto [freq, ms] = tune.notes[tune.next++];
    // The table has to be ready before the length is returned, since the next frames are read from
    // it.
    SOUND_BuildTable(freq, 100);
    return ms;
}

TEST_F(Tone, NextNoteCallbackChainsNotesAndRestartsThePhase)
{
    // The note of 0 Hz is a rest. Each length is cut to whole frames on its own: 5 ms is 220.5
    // frames and plays 220.
    tune = Tune{{{{440, 10}, {0, 20}, {3951, 1}}}, 0, 0};
    SOUND_BuildTable(1000, 100);
    SOUND_BeginTone(5, next_note);
    std::vector<float> left = play_all();
    // 5 + 10 + 20 + 1 ms = 220 + 441 + 882 + 44 frames.
    EXPECT_EQ(left.size(), 220u + 441u + 882u + 44u);
    // Three calls deliver notes and the fourth returns 0.
    EXPECT_EQ(tune.calls, 4u);
    // The 440 Hz note starts at its table's first sample.
    EXPECT_EQ(left[220], 0.0f);
    // A quarter of the 100-sample period in, the sine is at its peak.
    EXPECT_NEAR(left[220 + 25], 1.0f, 1e-6);
    // The rest is silent.
    for (unsigned i = 220 + 441; i < 220 + 441 + 882; i++)
        ASSERT_EQ(left[i], 0.0f) << "frame " << i;
}

TEST_F(Tone, LongNoteLengthDoesNotOverflow)
{
    // 65535 ms is the longest a u16 can hold. Multiplied by 44100 it would pass INT_MAX, while
    // 65535 * 441 = 28900935 still fits.
    tune = Tune{{{{440, 65535}, {0, 0}, {0, 0}}}, 0, 0};
    SOUND_BeginTone(1, next_note);
    float frame[2];
    // The first note of 1 ms lasts 44 frames, so the last pass fetches the long note before any of
    // it has played.
    for (int i = 0; i < 44; i++)
        SOUND_FillBuffer(frame, 1);
    EXPECT_EQ(sound_data.duration, 65535 * 441 / 10);
}

TEST_F(Tone, TableShrinkingMidNoteKeepsPhaseInside)
{
    SOUND_BuildTable(0, 100);   // 250-sample period
    SOUND_BeginTone(1000, nullptr);
    std::array<float, 2 * 200> buf;
    // Leaves the phase at 200, far outside the 11-sample table built next; the following fill must
    // bring it back into range.
    SOUND_FillBuffer(buf.data(), 200);
    SOUND_BuildTable(3951, 100);   // rewritten from the main thread
    SOUND_FillBuffer(buf.data(), 1);
    EXPECT_LT(sound_data.phase, 11);
}

TEST(HeadlessSound, LogsCallsInOrderAndKeepsTheNewest)
{
    HEADLESS_SoundClear();
    // Sets the time that the logged events are expected to carry.
    HEADLESS_SetMs(1234);
    SOUND_SetFrequency(440, 70);
    SOUND_Start(100, next_note);
    SOUND_StartWithoutVibrating(50, nullptr);
    SOUND_Stop();
    ASSERT_EQ(HEADLESS_SoundCount(), 4u);
    const HeadlessSoundEvent* e = HEADLESS_SoundEvent(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->call, HSOUND_SET_FREQUENCY);
    EXPECT_EQ(e->freq, 440u);
    EXPECT_EQ(e->volume, 70u);
    EXPECT_EQ(e->ms, 1234u);
    EXPECT_EQ(HEADLESS_SoundEvent(1)->call, HSOUND_START);
    EXPECT_EQ(HEADLESS_SoundEvent(1)->msec, 100u);
    EXPECT_EQ(HEADLESS_SoundEvent(1)->next_note_cb, &next_note);
    EXPECT_EQ(HEADLESS_SoundEvent(2)->call, HSOUND_START_WITHOUT_VIBRATING);
    EXPECT_EQ(HEADLESS_SoundEvent(3)->call, HSOUND_STOP);
    // An index equal to the number of events gives nullptr.
    EXPECT_EQ(HEADLESS_SoundEvent(4), nullptr);

    HEADLESS_SoundClear();
    // Ten events too many push out frequencies 1 to 10, so index 0 is now 11. The count still
    // includes the dropped ones, but indexes cover just those kept.
    for (unsigned f = 1; f <= HEADLESS_SOUND_LOG_SIZE + 10; f++)
        SOUND_SetFrequency(f, 0);
    EXPECT_EQ(HEADLESS_SoundCount(), HEADLESS_SOUND_LOG_SIZE + 10u);
    EXPECT_EQ(HEADLESS_SoundEvent(0)->freq, 11u);
    EXPECT_EQ(HEADLESS_SoundEvent(HEADLESS_SOUND_LOG_SIZE - 1)->freq, HEADLESS_SOUND_LOG_SIZE + 10u);
    EXPECT_EQ(HEADLESS_SoundEvent(HEADLESS_SOUND_LOG_SIZE), nullptr);
    HEADLESS_SoundClear();
}

}  // namespace
