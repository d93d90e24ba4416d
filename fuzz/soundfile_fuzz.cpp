// Feeds arbitrary bytes to the tune reader as media/sound.ini, plays
// every sound event from it and drives the note callback to the end of
// each tune: nothing may overrun (ASan) and no tune may hold more notes
// than the note buffer.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "music.h"
#include "headless_sound.h"

#define MAX_TUNE_NOTES 100

// One private directory for the whole run: the reader opens the file by
// its path below the working directory. libFuzzer reads its corpus and
// writes crash files by paths relative to the directory it started in, so
// each input moves into the private one and back.
static int start_dir = -1, work_dir = -1;
static char work_path[] = "/tmp/soundfile_fuzz.XXXXXX";

static void remove_work_dir(void)
{
    char path[sizeof(work_path) + 32];
    snprintf(path, sizeof(path), "%s/media/sound.ini", work_path);
    unlink(path);
    snprintf(path, sizeof(path), "%s/media", work_path);
    rmdir(path);
    rmdir(work_path);
}

static void enter_work_dir(void)
{
    if (work_dir < 0) {
        start_dir = open(".", O_RDONLY | O_DIRECTORY);
        if (start_dir < 0 || !mkdtemp(work_path) || chdir(work_path) != 0 || mkdir("media", 0700) != 0)
            abort();
        atexit(remove_work_dir);
        work_dir = open(".", O_RDONLY | O_DIRECTORY);
        if (work_dir < 0)
            abort();
        return;
    }
    if (fchdir(work_dir) != 0)
        abort();
}

static void leave_work_dir(void)
{
    if (fchdir(start_dir) != 0)
        abort();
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
    enter_work_dir();
    FILE* f = fopen("media/sound.ini", "wb");
    if (!f)
        abort();
    if (size && fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);

    for (int m = 0; m < MUSIC_TOTAL; m++) {
        HEADLESS_SoundClear();
        MUSIC_Play((enum Music)m);
        if (!tune_started())
            continue;
        // The first note is played by MUSIC_Play itself; the callback
        // supplies the rest and 0 at the end.
        int notes = 1;
        while (next_note_cb() != 0)
            if (++notes > MAX_TUNE_NOTES)
                abort();
    }
    leave_work_dir();
    return 0;
}
