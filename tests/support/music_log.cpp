/*
 * Tells sound events apart by pitch. MusicLog_Begin writes a tune file that gives each event its
 * own note and makes its folder current; the count functions then read the new entries of the
 * headless tone log and credit each start to the event whose pitch was set last. The log position,
 * last frequency and counts are shared by all calls, and MusicLog_End has to follow to restore the
 * old folder.
 */
#include "support/music_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "headless_sound.h"

namespace fs = std::filesystem;

namespace {

// Indexed by enum Music, like the two tables below: a new event needs an entry in all three, at
// the same place.
const char* const sections[MUSIC_TOTAL] = {
    "startup", "shutdown", "volume", "alarm1", "alarm2", "alarm3", "alarm4",
    "batt_alarm", "done_binding", "timer_warning", "key_pressing", "saving", "max_len",
    "telem_alarm1", "telem_alarm2", "telem_alarm3", "telem_alarm4", "telem_alarm5",
    "telem_alarm6",
};
// One note per event, all different (a .. dx1), and their pitches in
// the music module's note table.
const char* const notes[MUSIC_TOTAL] = {
    "a", "ax", "b", "c0", "cx0", "d0", "dx0", "e0", "f0", "fx0",
    "g0", "gx0", "a0", "ax0", "b0", "c1", "cx1", "d1", "dx1",
};
const unsigned pitches[MUSIC_TOTAL] = {
    220, 233, 247, 262, 277, 294, 311, 330, 349, 370,
    392, 415, 440, 466, 494, 523, 554, 587, 622,
};

fs::path old_cwd;
fs::path tune_dir;
unsigned counts[MUSIC_TOTAL];
unsigned seen;        // tone calls already counted
unsigned last_freq;   // frequency set before the next start

void ingest()
{
    unsigned total = HEADLESS_SoundCount();
    if (total < seen)
        seen = 0;  // someone cleared the board's log
    if (total - seen > HEADLESS_SOUND_LOG_SIZE)
        ADD_FAILURE() << "tone log overrun: read the counts more often";
    // Event indexes count from the oldest entry still kept. With 10 calls made, all kept, and 7
    // already counted, the loop reads indexes 7, 8 and 9.
    unsigned kept = total < HEADLESS_SOUND_LOG_SIZE ? total : HEADLESS_SOUND_LOG_SIZE;
    for (; seen < total; seen++) {
        const HeadlessSoundEvent* e = HEADLESS_SoundEvent(kept - (total - seen));
        if (!e)
            continue;
        if (e->call == HSOUND_SET_FREQUENCY)
            last_freq = e->freq;
        if (e->call == HSOUND_START) {
            for (int m = 0; m < MUSIC_TOTAL; m++)
                if (pitches[m] == last_freq)
                    counts[m]++;
        }
    }
}

}  // namespace

void MusicLog_Begin(void)
{
    old_cwd = fs::current_path();
    // ctest runs tests as parallel processes: a folder of their own each.
    tune_dir = fs::path(::testing::TempDir()) / ("music_log_" + std::to_string(getpid()));
    fs::create_directories(tune_dir / "media");
    std::ofstream ini(tune_dir / "media/sound.ini");
    for (int m = 0; m < MUSIC_TOTAL; m++)
        ini << "[" << sections[m] << "]\n" << notes[m] << "=100\n";
    ini.close();
    fs::current_path(tune_dir);
    MusicLog_Clear();
}

void MusicLog_End(void)
{
    fs::current_path(old_cwd);
    fs::remove_all(tune_dir);
}

void MusicLog_Clear(void)
{
    // Reads what is already logged first, so that older tones are not counted after the clear.
    ingest();
    for (unsigned& n : counts)
        n = 0;
}

unsigned MusicLog_Count(enum Music music)
{
    ingest();
    return counts[music];
}

unsigned MusicLog_Total(void)
{
    ingest();
    unsigned total = 0;
    for (unsigned n : counts)
        total += n;
    return total;
}
