// Feeds arbitrary bytes to the tune reader as media/sound.ini, plays
// every sound event from it and drives the note callback to the end of
// each tune: nothing may overrun (ASan) and no tune may hold more notes
// than the note buffer.
#include <cstdint>

#include "music.h"
#include "headless_sound.h"
#include "fuzz_workdir.h"

#define MAX_TUNE_NOTES 100

// The reader opens the tune file by its path below the working directory.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const char* const dirs[] = {"media", nullptr};
    FUZZ_MakeWorkDir("soundfile_fuzz", dirs);
    return 0;
}

static bool tune_started(void)
{
    for (unsigned i = 0; const HeadlessSoundEvent* e = HEADLESS_SoundEvent(i); i++)
        if (e->call == HSOUND_START || e->call == HSOUND_START_WITHOUT_VIBRATING)
            return true;
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_EnterWorkDir("media/sound.ini", data, size);

    for (int m = 0; m < MUSIC_TOTAL; m++) {
        HEADLESS_SoundClear();
        MUSIC_Play((enum Music)m);
        if (!tune_started())
            continue;
        // The first note is played by MUSIC_Play itself; the callback
        // supplies the rest and 0 at the end.
        int notes = 1;
        while (next_note_cb() != 0)
            FUZZ_Require(++notes <= MAX_TUNE_NOTES, "a tune longer than the note buffer");
    }
    FUZZ_LeaveWorkDir();
    return 0;
}
