// Plays one beep through the desktop board's real audio path, for
// sound_capture_test.sh: SOUND_Init, SOUND_SetFrequency, SOUND_Start, then
// waits for the stream to finish and shuts PortAudio down so the output
// device flushes.
//   sound_tone_tool FREQ_HZ MSEC
// Exit status 77 when no audio output could be opened.
#include <portaudio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "target.h"
#include "sound.h"

int main(int argc, char** argv)
{
    const unsigned freq = argc > 1 ? (unsigned)atoi(argv[1]) : 440;
    const unsigned msec = argc > 2 ? (unsigned)atoi(argv[2]) : 100;
    SOUND_Init();
    SOUND_WaitReady();
    if (!sound_data.enable) {
        fprintf(stderr, "no audio output\n");
        return 77;
    }
    SOUND_SetFrequency(freq, 100);
    SOUND_Start(msec, nullptr);
    if (!sound_data.enable) {
        fprintf(stderr, "the stream did not start\n");
        return 77;
    }
    // The tone is over once the callback has used up its frames; then
    // give the device its own buffer time before closing.
    for (int i = 0; i < 300 && sound_data.duration > 0; i++)
        usleep(10000);
    usleep(300000);
    SOUND_Stop();
    Pa_Terminate();
    return sound_data.duration > 0 ? 1 : 0;
}
