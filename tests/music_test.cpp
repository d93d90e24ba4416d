/*
 * The tests write small sound.ini files, start tunes with MUSIC_Play and compare the recorded tone
 * calls with the expected notes. MUSIC_Play makes the calls for the first note, and the later
 * notes come from the callback it hands to SOUND_Start, which tune_played calls by hand in place
 * of the tone generator. That replay clears the shared call record as it goes, so a test must look
 * at the order of calls before replaying the tune. Requests made inside a tick stay pending until
 * MUSIC_PlayPending runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "music.h"
#include "config/ini.h"
#include "config/tx.h"
#include "target.h"
#include "headless.h"
#include "scheduler.h"
#include "headless_sound.h"
#include "support/console_capture.h"

namespace fs = std::filesystem;

namespace {

// The board's record of tone calls: 'F' SOUND_SetFrequency (a = Hz, b =
// volume), 'S' SOUND_Start (a = ms), 'W' SOUND_StartWithoutVibrating,
// 'T' SOUND_Stop, 'I' SOUND_Init.
struct SoundCall {
    char kind;
    unsigned a, b;
    // Returns the length of the next note in ms after setting its tone, or 0 at the end of the
    // tune. Null for the calls that take no callback.
    u16 (*cb)(void);
};

// Copies the record into the compact form, oldest call first, until the board has no further
// event. The count is checked against the log size first, since a longer run of calls would not
// fit in the log and the copy would be incomplete.
std::vector<SoundCall> sound_calls()
{
    EXPECT_LE(HEADLESS_SoundCount(), (unsigned)HEADLESS_SOUND_LOG_SIZE);
    std::vector<SoundCall> out;
    for (unsigned i = 0; const HeadlessSoundEvent* e = HEADLESS_SoundEvent(i); i++) {
        switch (e->call) {
        case HSOUND_SET_FREQUENCY:
            out.push_back({'F', e->freq, e->volume, nullptr});
            break;
        case HSOUND_START:
            out.push_back({'S', e->msec, 0, e->next_note_cb});
            break;
        case HSOUND_START_WITHOUT_VIBRATING:
            out.push_back({'W', e->msec, 0, e->next_note_cb});
            break;
        case HSOUND_STOP:
            out.push_back({'T', 0, 0, nullptr});
            break;
        case HSOUND_INIT:
            out.push_back({'I', 0, 0, nullptr});
            break;
        }
    }
    return out;
}

void clear_sound_calls() { HEADLESS_SoundClear(); }

// Runs `fn` inside a real tick, as the protocol timer's callback.
std::function<void()> tick_work;
// The timer takes a plain function pointer, which cannot carry captures, so the work travels
// through tick_work. Stopping the timer and returning 0 makes it run once per on_tick.
u16 run_tick_work(void)
{
    tick_work();
    CLOCK_StopTimer();
    return 0;
}
void on_tick(std::function<void()> fn)
{
    tick_work = std::move(fn);
    CLOCK_StartTimer(0, run_tick_work);
    HEADLESS_Tick();
}

struct Tone {
    unsigned freq, volume, ms;
    bool operator==(const Tone&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tone& t)
{
    return os << "{" << t.freq << " Hz, vol " << t.volume << ", " << t.ms << " ms}";
}

// Gives each test its own directory as the working directory, because the player opens
// media/sound.ini by a relative path. The global Transmitter and the old working directory are put
// back afterwards.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_tx = Transmitter;
        // With no volume key in the section this gives tone volume 100, which most expected tones
        // below rely on.
        Transmitter.volume = 10;
        old_cwd = fs::current_path();
        dir = fs::path(::testing::TempDir()) /
              ("music_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "media");
        fs::current_path(dir);
        // Must come before the record is cleared, since playing a leftover request makes tone
        // calls of its own.
        MUSIC_PlayPending();  // nothing left over from another test
        clear_sound_calls();
    }
    void TearDown() override
    {
        MUSIC_PlayPending();
        // Leave the directory before it is deleted, so that the process never stands in a removed
        // one.
        fs::current_path(old_cwd);
        fs::remove_all(dir);
        Transmitter = saved_tx;
    }

    void write_sounds(const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next MUSIC_Play. An earlier file is overwritten.
        std::ofstream(dir / "media/sound.ini") << text;
    }

    // The tune as the tone generator would play it: the first note from
    // the SOUND_SetFrequency/SOUND_Start pair, then one note per callback.
    std::vector<Tone> tune_played()
    {
        std::vector<Tone> tones;
        const std::vector<SoundCall> calls = sound_calls();
        u16 (*cb)(void) = nullptr;
        // Written as i + 1 < size so that an empty record does not wrap around, as size() - 1
        // would.
        for (size_t i = 0; i + 1 < calls.size(); i++) {
            // Other calls, such as the leading stop, are skipped. If the record holds several
            // tunes, each first note is collected but the callback of the last one is followed, so
            // tests clear the record between tunes.
            if (calls[i].kind == 'F' && calls[i + 1].kind == 'S') {
                tones.push_back({calls[i].a, calls[i].b, calls[i + 1].a});
                cb = calls[i + 1].cb;
            }
        }
        if (!cb)
            return tones;
        // The bound ends the loop even if the callback never answers 0; it lies well above the 100
        // notes a tune can hold.
        for (int guard = 0; guard < 300; guard++) {
            // Cleared before each callback so that the record then holds this note's calls alone.
            clear_sound_calls();
            u16 ms = cb();
            if (ms == 0) {
                EXPECT_TRUE(sound_calls().empty()) << "the end of a tune sets no tone";
                break;
            }
            const std::vector<SoundCall> after = sound_calls();
            if (after.size() != 1u) {
                ADD_FAILURE() << "a note change makes " << after.size() << " tone calls, not 1";
                break;
            }
            // The callback sets just the frequency and volume; the length is its return value. A
            // rest shows up as frequency 0.
            const SoundCall& f = after[0];
            EXPECT_EQ(f.kind, 'F');
            tones.push_back({f.a, f.b, ms});
        }
        return tones;
    }

    // The call letters in order, so "TFS" means stop, set frequency, start. An empty string means
    // that the player touched nothing.
    std::string kinds()
    {
        std::string k;
        for (const SoundCall& c : sound_calls())
            k += c.kind;
        return k;
    }

    struct Transmitter saved_tx;
    fs::path old_cwd, dir;
};

TEST_F(MusicTest, PlaysNotesRestsAndEnds)
{
    write_sounds("[alarm1]\nc1=200\nxx=100\na1=300\n[alarm2]\nc2=100\n");
    MUSIC_Play(MUSIC_ALARM1);
    EXPECT_EQ(kinds(), "TFS") << "the old tune is stopped before the new one starts";
    EXPECT_EQ(tune_played(), (std::vector<Tone>{{523, 100, 200}, {0, 100, 100}, {880, 100, 300}}));
    // A finished tune keeps answering 0.
    EXPECT_EQ(next_note_cb(), 0);
}

// Every entry of the note table is the equal-tempered pitch around a0 = 440 Hz.
TEST_F(MusicTest, NoteTable)
{
    // Four names without an octave come first, then five octaves of twelve, 64 in all. The order
    // matters: a0 lands at index 13, which the pitch formula below uses as its zero point.
    std::vector<std::string> names = {"xx", "a", "ax", "b"};
    const char* notes[] = {"c", "cx", "d", "dx", "e", "f", "fx", "g", "gx", "a", "ax", "b"};
    for (int octave = 0; octave < 5; octave++)
        for (const char* n : notes)
            names.push_back(n + std::to_string(octave));
    ASSERT_EQ(names.size(), 64u);
    std::string text = "[startup]\n";
    for (const std::string& n : names)
        text += n + "=10\n";
    write_sounds(text);
    MUSIC_Play(MUSIC_STARTUP);
    std::vector<Tone> tones = tune_played();
    ASSERT_EQ(tones.size(), 64u);
    EXPECT_EQ(tones[0].freq, 0u);
    for (int n = 1; n < 64; n++) {
        // n - 13 is the distance from a0 in semitones: index 1, the plain "a", is 12 below and
        // gives 220 Hz; index 25, a1, is 12 above and gives 880 Hz.
        unsigned expected = (unsigned)std::lround(440.0 * std::pow(2.0, (n - 13) / 12.0));
        EXPECT_EQ(tones[n].freq, expected) << "note " << names[n];
    }
    // Fixed values check the names against the pitches without the formula, so a shift in both the
    // list and the formula would still show.
    const std::map<std::string, unsigned> telling = {
        {"c0", 262}, {"a0", 440}, {"c1", 523}, {"a1", 880},
        {"c2", 1047}, {"b3", 3951}, {"a4", 7040}, {"b4", 7902},
    };
    for (int n = 0; n < 64; n++) {
        if (telling.count(names[n])) {
            EXPECT_EQ(tones[n].freq, telling.at(names[n])) << names[n];
        }
    }
}

TEST_F(MusicTest, VolumeRules)
{
    // The key is a percentage, capped at 100, of ten times the transmitter volume: 8 with key 50
    // gives 40, and 8 with key 250 stays at 80. The 8-bit case gives 8 x 44 / 10 = 35.2, cut to
    // 35.
    struct Case {
        u8 tx_volume;
        const char* key;  // nullptr: no volume key
        unsigned volume;
    } cases[] = {
        {8, nullptr, 80}, {8, "50", 40},  {8, "250", 80},  {10, "250", 100},
        {8, "300", 35},  // 300 taken in 8 bits is 44
        {0, nullptr, 0},  {10, "0", 0},   {5, "100", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tx volume " + std::to_string(c.tx_volume) + " key " + (c.key ? c.key : "none"));
        Transmitter.volume = c.tx_volume;
        std::string text = "[saving]\n";
        if (c.key)
            text += std::string("volume=") + c.key + "\n";
        text += "c1=100\nd1=100\n";
        write_sounds(text);
        clear_sound_calls();
        MUSIC_Play(MUSIC_SAVING);
        std::vector<Tone> tones = tune_played();
        ASSERT_EQ(tones.size(), 2u);
        EXPECT_EQ(tones[0].volume, c.volume);
        // The second note is set by the callback, so this shows that the volume lasts beyond the
        // first one.
        EXPECT_EQ(tones[1].volume, c.volume);
    }
}

TEST_F(MusicTest, DurationsAndNames)
{
    // 3000 ms is 300 units of 10 ms, kept in 8 bits: 44 units.
    write_sounds("; sounds\n[Max_Len]\nC1=3000\nbogus=100\nA0 = 2550\nxX=15\nc2=5\nd2=2560\n");
    // Section and note names match in any letter case, and the unknown key is skipped. 2550 is the
    // longest length that survives, at 255 units. 15 is cut to one unit; 5 gives none, and 2560 is
    // 256 units, which wraps to 0, so both notes are dropped.
    MUSIC_Play(MUSIC_MAXLEN);
    // Notes that round to 0 ms would end the tune early, so they are left out.
    EXPECT_EQ(tune_played(), (std::vector<Tone>{{523, 100, 440}, {440, 100, 2550}, {0, 100, 10}}));
}

TEST_F(MusicTest, MissingFileOrSectionIsSilent)
{
    // SetUp made an empty media directory, so there is no file to read yet.
    ConsoleCapture missing_file;
    MUSIC_Play(MUSIC_STARTUP);
    EXPECT_EQ(missing_file.finish(), "ERROR: Could not read media/sound.ini\n");
    // The old tune is stopped even when no new one can be loaded.
    EXPECT_EQ(kinds(), "T");

    write_sounds("[startup]\nc1=100\n");
    clear_sound_calls();
    ConsoleCapture missing_section;
    MUSIC_Play(MUSIC_TELEMALARM6);
    EXPECT_EQ(missing_section.finish(), "");
    EXPECT_EQ(kinds(), "T");

    clear_sound_calls();
    // MUSIC_TOTAL is one past the last event and is turned away before the stop, unlike a missing
    // section.
    MUSIC_Play(MUSIC_TOTAL);
    EXPECT_EQ(kinds(), "");
}

TEST_F(MusicTest, NotesBeyondTheBufferAreIgnored)
{
    std::string text = "[startup]\n";
    // The first 100 notes are c1 and the surplus ones d1, so a surplus note that overwrote a kept
    // one would show as a wrong pitch. The lengths cycle through 10 to 50 ms to reveal notes that
    // are lost or moved.
    for (int i = 0; i < 120; i++)
        text += (i < 100 ? "c1=" : "d1=") + std::to_string(10 + 10 * (i % 5)) + "\n";
    text += "[shutdown]\ne1=100\n";
    write_sounds(text);
    MUSIC_Play(MUSIC_STARTUP);
    std::vector<Tone> tones = tune_played();
    ASSERT_EQ(tones.size(), 100u);
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(tones[i].freq, 523u) << "note " << i;
        EXPECT_EQ(tones[i].ms, 10u + 10u * (i % 5)) << "note " << i;
    }
}

// A new tune replaces one that is still sounding, or one that already ran
// past its end, and continues from its own second note.
TEST_F(MusicTest, NewTuneReplacesOldOne)
{
    write_sounds("[startup]\nc1=100\nd1=100\ne1=100\n[shutdown]\ng1=100\na1=200\n[volume]\nb1=50\n");
    MUSIC_Play(MUSIC_STARTUP);
    // Moves the first tune on by one note, so the next one has to reset the position to begin at
    // its own second note.
    next_note_cb();
    clear_sound_calls();
    MUSIC_Play(MUSIC_SHUTDOWN);
    EXPECT_EQ(kinds(), "TFS");
    EXPECT_EQ(tune_played(), (std::vector<Tone>{{784, 100, 100}, {880, 100, 200}}));

    // More calls than the tune has notes left, to show that running past the end does not disturb
    // the next start.
    for (int i = 0; i < 5; i++)
        next_note_cb();
    clear_sound_calls();
    MUSIC_Play(MUSIC_STARTUP);
    EXPECT_EQ(tune_played(), (std::vector<Tone>{{523, 100, 100}, {587, 100, 100}, {659, 100, 100}}));

    // A one-note tune ends at the first callback.
    clear_sound_calls();
    MUSIC_Play(MUSIC_VOLUME);
    EXPECT_EQ(tune_played(), (std::vector<Tone>{{988, 100, 50}}));
}

TEST_F(MusicTest, TickRequestsWaitForTheMainLoop)
{
    write_sounds("[alarm2]\nc2=100\n[alarm3]\nd2=100\n[done_binding]\ne2=100\n[telem_alarm1]\nf2=100\n");
    // The section gets a pitch no other section in this file uses, so the tone heard tells which
    // event was played.
    on_tick([] { MUSIC_Play(MUSIC_DONE_BINDING); });
    EXPECT_EQ(kinds(), "") << "nothing may sound from the tick";
    MUSIC_PlayPending();
    EXPECT_EQ(tune_played(), (std::vector<Tone>{{1319, 100, 100}}));
    clear_sound_calls();
    MUSIC_PlayPending();
    EXPECT_EQ(kinds(), "") << "a request plays once";

    // Requests of one pass collapse into the lowest-numbered event.
    on_tick([] {
        MUSIC_Play(MUSIC_TELEMALARM1);
        MUSIC_Play(MUSIC_ALARM3);
        MUSIC_Play(MUSIC_DONE_BINDING);
    });
    MUSIC_PlayPending();
    // 1175 Hz is d2, the note of alarm3, although that was neither the first nor the last request.
    // The other two are dropped, not queued, as the next call shows.
    EXPECT_EQ(tune_played(), (std::vector<Tone>{{1175, 100, 100}}));
    clear_sound_calls();
    MUSIC_PlayPending();
    EXPECT_EQ(kinds(), "");

    // A tune the main thread plays supersedes earlier tick requests.
    on_tick([] { MUSIC_Play(MUSIC_TELEMALARM1); });
    // Called outside a tick, so it plays at once and also discards the pending telemetry alarm.
    MUSIC_Play(MUSIC_ALARM2);
    clear_sound_calls();
    MUSIC_PlayPending();
    EXPECT_EQ(kinds(), "");
}

// Keys of each section in file order. A vector holds them because a tune may repeat a note name,
// which a map would merge.
struct ShippedSection {
    std::map<std::string, std::vector<std::pair<std::string, int>>> keys;
};

int collect_section(void* user, const char* section, const char* name, const char* value)
{
    static_cast<ShippedSection*>(user)->keys[section].push_back({name, atoi(value)});
    return 1;
}

// The shipped file has a short, distinct tune for every event, with lengths
// in whole 10 ms steps and only note names the player knows.
TEST_F(MusicTest, ShippedSoundFile)
{
    const fs::path shipped = fs::path(VELMORA_BUILD_DIR) / "filesystem/deri7z";
    ASSERT_TRUE(fs::exists(shipped / "media/sound.ini"));
    ShippedSection file;
    ASSERT_EQ(ini_parse((shipped / "media/sound.ini").c_str(), collect_section, &file), 0);
    // MUSIC_Play must now read the shipped file through the same relative path. TearDown restores
    // the working directory.
    fs::current_path(shipped);

    // Listed in the order of the Music values, since the loop uses the index as the event number.
    // A name too many does not compile, while one too few leaves a null entry.
    const char* sections[MUSIC_TOTAL] = {
        "startup", "shutdown", "volume", "alarm1", "alarm2", "alarm3", "alarm4",
        "batt_alarm", "done_binding", "timer_warning", "key_pressing", "saving", "max_len",
        "telem_alarm1", "telem_alarm2", "telem_alarm3", "telem_alarm4", "telem_alarm5",
        "telem_alarm6",
    };
    std::map<std::vector<std::pair<unsigned, unsigned>>, std::string> seen;
    for (int m = 0; m < MUSIC_TOTAL; m++) {
        SCOPED_TRACE(sections[m]);
        ASSERT_TRUE(file.keys.count(sections[m]));
        unsigned notes = 0, total_ms = 0;
        for (auto& [name, ms] : file.keys[sections[m]]) {
            // The volume key sits among the notes but has no length, so it must not enter the
            // count or the total.
            if (name == "volume")
                continue;
            notes++;
            total_ms += ms;
            EXPECT_EQ(ms % 10, 0) << name;
        }
        EXPECT_LE(total_ms, 2000u);
        clear_sound_calls();
        MUSIC_Play((::Music)m);
        std::vector<Tone> tones = tune_played();
        // The player silently drops unknown names and notes that round to 0 ms, so either would
        // make the tune shorter than the section.
        EXPECT_EQ(tones.size(), notes) << "every key is a note the player knows";
        // Frequency and length without volume, so two tunes that differ just in loudness count as
        // the same.
        std::vector<std::pair<unsigned, unsigned>> shape;
        for (const Tone& t : tones)
            shape.push_back({t.freq, t.ms});
        EXPECT_FALSE(seen.count(shape)) << "same tune as " << seen[shape];
        seen[shape] = sections[m];
    }
    std::vector<Tone> up, down;
    clear_sound_calls();
    MUSIC_Play(MUSIC_STARTUP);
    up = tune_played();
    clear_sound_calls();
    MUSIC_Play(MUSIC_SHUTDOWN);
    down = tune_played();
    for (size_t i = 1; i < up.size(); i++)
        EXPECT_GT(up[i].freq, up[i - 1].freq) << "start-up rises";
    for (size_t i = 1; i < down.size(); i++)
        EXPECT_LT(down[i].freq, down[i - 1].freq) << "shutdown falls";
    // The timer alarms beep 1 to 4 times.
    for (int n = 1; n <= 4; n++) {
        clear_sound_calls();
        MUSIC_Play((::Music)(MUSIC_ALARM1 + n - 1));
        int beeps = 0;
        // Rests have frequency 0 and are not counted, so two notes with a rest between them make
        // two beeps.
        for (const Tone& t : tune_played())
            beeps += t.freq != 0;
        EXPECT_EQ(beeps, n) << "alarm" << n;
    }
}

}  // namespace
