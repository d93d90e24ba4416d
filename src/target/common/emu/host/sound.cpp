// The buzzer on the desktop: the tone of sound.h played through the
// host's default audio output. Without an output the system runs silent.
#include <portaudio.h>
#include <pthread.h>
#include <signal.h>

#include "target.h"
#include "sound.h"

static PaStreamParameters output_parameters;
static PaStream* stream;

// PortAudio starts its audio thread inside these calls. The tick parks
// the main thread with a real-time signal; a thread created while those
// signals are blocked inherits the mask, so the audio thread never takes
// (and never swallows) a park meant for the main thread.
struct RtSignalsBlocked {
    sigset_t old;
    RtSignalsBlocked()
    {
        sigset_t rt;
        sigemptyset(&rt);
        for (int s = SIGRTMIN; s <= SIGRTMAX; s++)
            sigaddset(&rt, s);
        pthread_sigmask(SIG_BLOCK, &rt, &old);
    }
    ~RtSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
};

static int pa_callback(const void* input, void* output, unsigned long frames,
                       const PaStreamCallbackTimeInfo* time_info, PaStreamCallbackFlags status,
                       void* user_data)
{
    (void)input;
    (void)time_info;
    (void)status;
    (void)user_data;
    return SOUND_FillBuffer((float*)output, frames) == SOUND_COMPLETE ? paComplete : paContinue;
}

void SOUND_Init(void)
{
    SOUND_ResetData();
    output_parameters = PaStreamParameters{};
    stream = nullptr;
    RtSignalsBlocked blocked;
    if (Pa_Initialize() != paNoError) {
        tfp_printf("Sound initialization failed.  Disabling sound\n");
        Pa_Terminate();
        return;
    }
    output_parameters.device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info =
        output_parameters.device == paNoDevice ? nullptr : Pa_GetDeviceInfo(output_parameters.device);
    if (!info) {
        tfp_printf("Error: No default output device.\n");
        Pa_Terminate();
        return;
    }
    output_parameters.channelCount = 2;
    output_parameters.sampleFormat = paFloat32;
    output_parameters.suggestedLatency = info->defaultLowOutputLatency;
    output_parameters.hostApiSpecificStreamInfo = nullptr;
    sound_data.enable = 1;
}

void SOUND_SetFrequency(unsigned freq, unsigned volume) { SOUND_BuildTable(freq, volume); }

static void close_stream(void)
{
    if (!stream)
        return;
    Pa_StopStream(stream);
    Pa_CloseStream(stream);
    stream = nullptr;
}

void SOUND_Start(unsigned msec, u16 (*next_note_cb)(void))
{
    if (!sound_data.enable)
        return;
    // The old stream's audio thread is gone after this, so the tone
    // record is ours until the new stream starts.
    close_stream();
    SOUND_BeginTone(msec, next_note_cb);
    RtSignalsBlocked blocked;
    PaError err = Pa_OpenStream(&stream, nullptr, &output_parameters, SOUND_SAMPLE_RATE,
                                SOUND_FRAMES_PER_BUFFER, paClipOff, pa_callback, nullptr);
    if (err == paNoError) {
        err = Pa_StartStream(stream);
        if (err != paNoError) {
            Pa_CloseStream(stream);
        }
    }
    if (err != paNoError) {
        stream = nullptr;
        tfp_printf("Sound Failed.  Disabling\n");
        sound_data.enable = 0;
        Pa_Terminate();
    }
}

void SOUND_StartWithoutVibrating(unsigned msec, u16 (*next_note_cb)(void))
{
    SOUND_Start(msec, next_note_cb);
}

void SOUND_Stop(void)
{
    if (sound_data.enable && stream)
        Pa_StopStream(stream);
}
