// Tunes of the sound events, read from media/sound.ini on every play.
#include "music.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "target.h"
#include "config/language.h"
#include "config/tx.h"

#define SOUND_FILE "media/sound.ini"
#define MAX_NOTES 100
#define MAX_VOLUME 100

struct NoteMap {
    char str[4];
    u16 note;  // Hz; 0 is a rest
};

// Equal temperament around a0 = 440 Hz, rounded to whole hertz: entry n
// (1..63) is 440 * 2^((n - 13) / 12).
static constexpr NoteMap note_map[] = {
    {"xx", 0}, {"a", 220}, {"ax", 233}, {"b", 247}, {"c0", 262}, {"cx0", 277},
    {"d0", 294}, {"dx0", 311}, {"e0", 330}, {"f0", 349}, {"fx0", 370}, {"g0", 392},
    {"gx0", 415}, {"a0", 440}, {"ax0", 466}, {"b0", 494}, {"c1", 523}, {"cx1", 554},
    {"d1", 587}, {"dx1", 622}, {"e1", 659}, {"f1", 698}, {"fx1", 740}, {"g1", 784},
    {"gx1", 831}, {"a1", 880}, {"ax1", 932}, {"b1", 988}, {"c2", 1047}, {"cx2", 1109},
    {"d2", 1175}, {"dx2", 1245}, {"e2", 1319}, {"f2", 1397}, {"fx2", 1480}, {"g2", 1568},
    {"gx2", 1661}, {"a2", 1760}, {"ax2", 1865}, {"b2", 1976}, {"c3", 2093}, {"cx3", 2217},
    {"d3", 2349}, {"dx3", 2489}, {"e3", 2637}, {"f3", 2794}, {"fx3", 2960}, {"g3", 3136},
    {"gx3", 3322}, {"a3", 3520}, {"ax3", 3729}, {"b3", 3951}, {"c4", 4186}, {"cx4", 4435},
    {"d4", 4699}, {"dx4", 4978}, {"e4", 5274}, {"f4", 5588}, {"fx4", 5920}, {"g4", 6272},
    {"gx4", 6645}, {"a4", 7040}, {"ax4", 7459}, {"b4", 7902},
};
static_assert(ARRAY_SIZE(note_map) == 64);

static constexpr const char* sections[MUSIC_TOTAL] = {
    "startup", "shutdown", "volume", "alarm1", "alarm2", "alarm3", "alarm4",
    "batt_alarm", "done_binding", "timer_warning", "key_pressing", "saving", "max_len",
    "telem_alarm1", "telem_alarm2", "telem_alarm3", "telem_alarm4", "telem_alarm5",
    "telem_alarm6",
};

struct Note {
    u8 note;      // index into note_map
    u8 duration;  // units of 10 ms
};

// The tune buffer. The main thread fills it only while no tune is playing
// and publishes it through num_notes; the audio thread's next_note_cb reads
// it and advances next_note.
static Note Notes[MAX_NOTES];
static std::atomic<u8> num_notes{0};
static std::atomic<u8> next_note{0};
static std::atomic<u8> Volume{0};

// Set and called on the main thread only.
static music_trace_fn tune_trace;

// Events the tick asked for, bit n for event n; the tick sets bits, the
// main thread takes them.
static std::atomic<u32> pending_music{0};

struct TuneReader {
    const char* section;
    u8 count;
    u8 volume;
};

static u8 tx_volume_percent(unsigned scale)
{
    unsigned v = (unsigned)Transmitter.volume * scale / 10;
    return (u8)(v > MAX_VOLUME ? MAX_VOLUME : v);
}

// The decimal value of an ini value taken in 8 bits, as the file format has it.
static u8 value_u8(const char* value, long divisor)
{
    return (u8)(unsigned long)(strtol(value, nullptr, 10) / divisor);
}

static int find_note(const char* name)
{
    for (unsigned i = 0; i < ARRAY_SIZE(note_map); i++) {
        if (strcasecmp(name, note_map[i].str) == 0)
            return (int)i;
    }
    return -1;
}

static int tune_line(void* user, const char* section, const char* name, const char* value)
{
    TuneReader* r = (TuneReader*)user;
    if (strcasecmp(section, r->section) != 0)
        return 1;
    if (strcasecmp(name, "volume") == 0) {
        u8 scale = value_u8(value, 1);
        r->volume = tx_volume_percent(scale > MAX_VOLUME ? MAX_VOLUME : scale);
        return 1;
    }
    const int note = find_note(name);
    if (note < 0)
        return 1;
    const u8 duration = value_u8(value, 10);
    // A note that would last 0 ms cannot be played: the tone generator reads
    // a duration of 0 as the end of the tune.
    if (duration == 0 || r->count >= MAX_NOTES)
        return 1;
    Notes[r->count].note = (u8)note;
    Notes[r->count].duration = duration;
    r->count++;
    return 1;
}

u16 next_note_cb(void)
{
    const u8 n = next_note.load(std::memory_order_acquire);
    if (n >= num_notes.load(std::memory_order_acquire))
        return 0;
    SOUND_SetFrequency(note_map[Notes[n].note].note, Volume.load(std::memory_order_relaxed));
    next_note.store((u8)(n + 1), std::memory_order_release);
    return (u16)(Notes[n].duration * 10);
}

static void play_now(enum Music music)
{
    // Stop the old tune first, so its callback never sees the buffer while
    // it is rewritten; with num_notes 0 a late callback just ends it.
    SOUND_Stop();
    num_notes.store(0, std::memory_order_release);
    next_note.store(1, std::memory_order_release);

    TuneReader reader{sections[music], 0, tx_volume_percent(MAX_VOLUME)};
    if (CONFIG_IniParse(SOUND_FILE, tune_line, &reader) == -1) {
        tfp_printf("ERROR: Could not read %s\n", SOUND_FILE);
        return;
    }
    if (reader.count == 0)
        return;
    Volume.store(reader.volume, std::memory_order_relaxed);
    num_notes.store(reader.count, std::memory_order_release);
    SOUND_SetFrequency(note_map[Notes[0].note].note, reader.volume);
    SOUND_Start(Notes[0].duration * 10u, next_note_cb);
    if (tune_trace)
        tune_trace(music, sections[music]);
}

void MUSIC_SetTrace(music_trace_fn trace) { tune_trace = trace; }

void MUSIC_Play(enum Music music)
{
    if ((unsigned)music >= MUSIC_TOTAL)
        return;
    if (CLOCK_IsTickContext()) {
        // The tick may neither read files nor open audio streams.
        pending_music.fetch_or(1u << music, std::memory_order_relaxed);
        return;
    }
    // A tune started here is newer than anything the tick asked for before.
    pending_music.store(0, std::memory_order_relaxed);
    play_now(music);
}

// Requests that piled up between two passes would each cut off the one
// before; only the lowest-numbered event of them is played.
void MUSIC_PlayPending(void)
{
    const u32 pending = pending_music.exchange(0, std::memory_order_relaxed);
    if (!pending)
        return;
    play_now((enum Music)__builtin_ctz(pending));
}
