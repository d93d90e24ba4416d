// The buzzer on the desktop: the tone of sound.h played through the
// host's default audio output. Without an output the system runs silent.
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <mutex>

#include "target.h"
#include "sound.h"

static PaStreamParameters output_parameters;
static PaStream* stream;

// The audio libraries take a noticeable time to probe every host API, so
// the output is opened on a thread of its own while the window comes up.
// A tone asked for before then (the start-up tune) is kept and started as
// soon as the output is open. The lock orders the main thread's starts and
// stops against that late start; neither runs on the tick.
static std::mutex start_lock;
static bool output_ready;  // under start_lock
static bool early_tone;    // under start_lock
static unsigned early_msec;
static u16 (*early_next_note)(void);
static pthread_t opener;
#define SOUND_OPEN_WAIT_S 2
static bool opener_started;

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

// The libraries report every card, plugin and server they fail to find
// while probing, at start and at exit; none of it is news to a user of a
// machine without that hardware. The one line that matters is ours.
static void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
static void quiet_jack(const char*) {}

static void silence_libraries(void)
{
    snd_lib_error_set_handler(quiet_alsa);
    jack_set_error_function(quiet_jack);
    jack_set_info_function(quiet_jack);
}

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

static void start_stream(unsigned msec, u16 (*next_note_cb)(void));

static void output_known(void)
{
    std::lock_guard<std::mutex> hold(start_lock);
    output_ready = true;
    if (early_tone && sound_data.enable)
        start_stream(early_msec, early_next_note);
    early_tone = false;
}

static void* open_output(void*)
{
    silence_libraries();
    if (Pa_Initialize() != paNoError) {
        tfp_printf("Sound initialization failed.  Disabling sound\n");
        fprintf(stderr, "sound: the audio library did not start; running silent\n");
        Pa_Terminate();
        output_known();
        return nullptr;
    }
    output_parameters.device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info =
        output_parameters.device == paNoDevice ? nullptr : Pa_GetDeviceInfo(output_parameters.device);
    if (!info) {
        tfp_printf("Error: No default output device.\n");
        fprintf(stderr, "sound: no output device; running silent\n");
        Pa_Terminate();
        output_known();
        return nullptr;
    }
    const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
    fprintf(stderr, "sound: %s (%s)\n", info->name, api ? api->name : "unknown host API");
    output_parameters.channelCount = 2;
    output_parameters.sampleFormat = paFloat32;
    output_parameters.suggestedLatency = info->defaultLowOutputLatency;
    output_parameters.hostApiSpecificStreamInfo = nullptr;
    sound_data.enable = 1;
    output_known();
    return nullptr;
}

void SOUND_Init(void)
{
    SOUND_ResetData();
    output_parameters = PaStreamParameters{};
    stream = nullptr;
    output_ready = false;
    early_tone = false;
    RtSignalsBlocked blocked;
    opener_started = pthread_create(&opener, nullptr, open_output, nullptr) == 0;
    if (!opener_started)
        open_output(nullptr);
}

int SOUND_WaitReady(void)
{
    if (!opener_started)
        return 1;
    // The audio libraries can block for good: a process killed inside the
    // sound server's client set-up leaves its shared lock taken for every
    // later client on the machine. Nobody waits on that forever.
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += SOUND_OPEN_WAIT_S;
    if (pthread_timedjoin_np(opener, nullptr, &until) != 0)
        return 0;
    opener_started = false;
    return 1;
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

static void start_stream(unsigned msec, u16 (*next_note_cb)(void))
{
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
        fprintf(stderr, "sound: the output did not start; running silent\n");
        sound_data.enable = 0;
        Pa_Terminate();
    }
}

void SOUND_Start(unsigned msec, u16 (*next_note_cb)(void))
{
    std::lock_guard<std::mutex> hold(start_lock);
    if (!output_ready) {
        early_tone = true;
        early_msec = msec;
        early_next_note = next_note_cb;
        return;
    }
    if (sound_data.enable)
        start_stream(msec, next_note_cb);
}

void SOUND_StartWithoutVibrating(unsigned msec, u16 (*next_note_cb)(void))
{
    SOUND_Start(msec, next_note_cb);
}

void SOUND_Stop(void)
{
    std::lock_guard<std::mutex> hold(start_lock);
    early_tone = false;
    if (output_ready && sound_data.enable && stream)
        Pa_StopStream(stream);
}
