// The model file writer: the sections in the order the readers expect,
// every key left out that holds its default.
#include <cstdarg>
#include <cstring>

#include "config/model_file.h"
#include "config/model_map.h"
#include "config/model_names.h"
#include "curves.h"
#include "inputs.h"
#include "mixer_standard.h"
#include "telemetry.h"
#include "target.h"

// Characters are gathered and handed to the stream in pieces rather than
// one by one.
struct OutBuf {
    // The failed flag lives in this shared record and not in the buffer, so it outlasts the
    // buffer, which exists for a single model_printf call.
    struct ModelOut* out;
    unsigned len;
    char buf[128];
};

// A short write marks the whole output as failed. The length is reset even then, so out_putc has
// room again and the rest of the text is dropped without touching the stream.
static void out_flush(struct OutBuf* b)
{
    if (b->len && !b->out->failed && fwrite(b->buf, 1, b->len, b->out->fh) != b->len)
        b->out->failed = 1;
    b->len = 0;
}

static void out_putc(void* p, char c)
{
    struct OutBuf* b = (struct OutBuf*)p;
    // Flushing before the store keeps the index within the array: the 129th character first sends
    // out the 128 held, then lands at position 0.
    if (b->len == sizeof(b->buf))
        out_flush(b);
    b->buf[b->len++] = c;
}

// Once a write has failed, later calls return at once, so the section writers need no checks of
// their own; the result of the whole file is read from out->failed. Nothing stays buffered between
// calls, which keeps the text in order.
void model_printf(struct ModelOut* out, const char* fmt, ...)
{
    if (out->failed)
        return;
    struct OutBuf b;
    b.out = out;
    b.len = 0;
    va_list va;
    va_start(va, fmt);
    tfp_format(&b, out_putc, -1, fmt, va);
    va_end(va);
    out_flush(&b);
}

// A null word drops the whole line, so a value without a word never leaves a key with nothing
// after the equals sign.
static void write_word(struct ModelOut* out, const char* key, const char* word)
{
    if (word)
        model_printf(out, "%s=%s\n", key, word);
}

// The table must be a real array, not a pointer, because its element count is taken from its type.
#define WORD(table, index) word_of(table, (int)ARRAY_SIZE(table), (int)(index))

// The rows of `map` whose field differs from the row's defval.
static void write_int(struct ModelOut* out, const void* record, const struct struct_map* map, int rows)
{
    char name[INPUT_NAME_SIZE];
    for (int i = 0; i < rows; i++) {
        const struct struct_map* row = &map[i];
        // Tested before the value is fetched, so the marker is never mistaken for a default to
        // compare with.
        if (row->defval == MAP_NOT_WRITTEN)
            continue;
        const s32 v = map_get(record, row);
        // A skipped key comes back right only if the reader starts from this same defval; changing
        // one in the map changes what files without the key mean.
        if (v == row->defval)
            continue;
        if (row->type == MAP_SOURCE)
            model_printf(out, "%s=%s\n", row->str, INPUT_SourceNameReal(name, (unsigned)v));
        else if (row->type == MAP_BUTTON)
            model_printf(out, "%s=%s\n", row->str, INPUT_ButtonName((unsigned)v));
        else
            model_printf(out, "%s=%d\n", row->str, (int)v);
    }
}

// The mixers of destination `channel`, in list order; 1 if any.
static u8 write_mixer(struct ModelOut* out, const struct Model* m, u8 channel)
{
    char name[INPUT_NAME_SIZE];
    u8 written = 0;
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        const struct Mixer* mix = &m->mixers[i];
        // A source of 0 marks a free slot. Mixers of one channel need not be adjacent, so the scan
        // runs over the full list.
        if (mix->src == 0 || mix->dest != channel)
            continue;
        written = 1;
        model_printf(out, "[%s]\n", "mixer");
        model_printf(out, "%s=%s\n", "src", INPUT_SourceNameReal(name, mix->src));
        // The mixer stores its destination counted from 0, while names go by source number:
        // destination 0 becomes MIXER_SRC_CHANNEL, the first channel.
        model_printf(out, "%s=%s\n", "dest", INPUT_SourceNameReal(name, (u8)(mix->dest + MIXER_SRC_CHANNEL)));
        write_int(out, mix, _secmixer, MAP_ROWS(_secmixer));
        // Trim use is the default, so the key appears just when the flag is cleared.
        if (!(mix->flags & MIXER_APPLY_TRIM))
            model_printf(out, "%s=%d\n", "usetrim", 0);
        if (MIXER_MUX(mix) != MUX_REPLACE)
            write_word(out, "muxtype", WORD(MIXER_MUXTYPE_VAL, MIXER_MUX(mix)));
        // Bit 7 is not part of the type. Left in, type 0x0A would look up entry 0x8A in the word
        // table.
        const unsigned type = mix->curve.type & 0x7F;
        if (type != CURVE_NONE) {
            write_word(out, "curvetype", WORD(MIXER_CURVETYPE_VAL, type));
            // CURVE_NumPoints takes a non-const pointer and the model is const here, hence the
            // copy.
            struct Curve curve = mix->curve;
            const unsigned points = CURVE_NumPoints(&curve);
            // A fixed curve has a type but no points, so it gets no points line; an expo curve
            // gives two, one for each side of centre.
            if (points > 0) {
                model_printf(out, "%s=", "points");
                for (unsigned p = 0; p < points && p < MAX_POINTS; p++)
                    model_printf(out, p ? ",%d" : "%d", curve.points[p]);
                model_printf(out, "\n");
            }
            if (mix->curve.type & CURVE_SMOOTH)
                model_printf(out, "%s=%d\n", "smooth", 1);
        }
    }
    return written;
}

static void write_proto_opts(struct ModelOut* out, const struct Model* m)
{
    // The table is fetched without reference to the model. Value i is paired with group i, so the
    // options must belong to the protocol the model's values were set for.
    const char** opts = PROTOCOL_GetOptions();
    if (!opts || !opts[0])
        return;
    model_printf(out, "[%s]\n", "protocol_opts");
    const unsigned groups = PROTOCOL_OptionCount(opts);
    for (unsigned i = 0; i < groups && i < NUM_PROTO_OPTS; i++) {
        const char* const* group = PROTOCOL_OptionGroup(opts, i);
        if (PROTOCOL_OptionIsNumeric(group, nullptr)) {
            // Numeric options are written whatever they hold, 0 included, since no default is at
            // hand to compare with.
            model_printf(out, "%s=%d\n", group[0], m->proto_opts[i]);
        } else {
            const s16 v = m->proto_opts[i];
            // A negative value must not reach the unsigned cast, where -1 would become a huge
            // index; it yields null and write_word leaves the line out.
            const char* text = v >= 0 ? PROTOCOL_OptionValue(group, (unsigned)v) : nullptr;
            write_word(out, group[0], text);
        }
    }
    model_printf(out, "\n");
}

// Decides whether a channel needs a section of its own. A field added to struct Limit has to be
// tested here as well, or a channel that differs in that field alone gets no section.
static bool limit_is_default(const struct Limit* l)
{
    return l->flags == 0 && l->safetysw == 0 && l->safetyval == 0 && l->max == 150 && l->min == 150 &&
           l->servoscale == 100 && l->servoscale_neg == 0 && l->failsafe == 0 && l->speed == 0 && l->subtrim == 0;
}

static void write_channels(struct ModelOut* out, const struct Model* m)
{
    for (unsigned ch = 0; ch < NUM_OUT_CHANNELS; ch++) {
        const struct Limit* l = &m->limits[ch];
        // Default limits do not mean an unused channel: its mixers are still written, just without
        // a channel heading.
        if (limit_is_default(l) && m->templates[ch] == 0) {
            if (write_mixer(out, m, (u8)ch))
                model_printf(out, "\n");
            continue;
        }
        model_printf(out, "[%s%d]\n", "channel", ch + 1);
        if (l->flags & CH_REVERSE)
            model_printf(out, "%s=%d\n", "reverse", 1);
        write_int(out, l, _seclimit, MAP_ROWS(_seclimit));
        // The flag decides, not the value, because a failsafe of 0 is a valid position and must be
        // told apart from none.
        if (l->flags & CH_FAILSAFE_EN)
            model_printf(out, "%s=%d\n", "failsafe", l->failsafe);
        // The lower limit is stored as a positive magnitude and written with its sign: 100 gives
        // min=-100.
        if (l->min != 150)
            model_printf(out, "%s=%d\n", "min", -(int)l->min);
        if (m->templates[ch])
            write_word(out, "template", WORD(CHAN_TEMPLATE_VAL, m->templates[ch]));
        write_mixer(out, m, (u8)ch);
        model_printf(out, "\n");
    }
    for (unsigned v = 0; v < NUM_VIRT_CHANNELS; v++) {
        // Virtual channels follow the outputs in the templates and in mixer destinations, but
        // their names and headings count from their own start.
        const unsigned dest = NUM_OUT_CHANNELS + v;
        const char* vname = m->virtname[v];
        if (m->templates[dest] || vname[0]) {
            model_printf(out, "[%s%d]\n", "virtchan", v + 1);
            if (vname[0]) {
                // The copy adds a terminator, so a name that fills all VIRT_NAME_LEN characters
                // still prints correctly.
                char name[VIRT_NAME_LEN + 1];
                memcpy(name, vname, VIRT_NAME_LEN);
                name[VIRT_NAME_LEN] = '\0';
                model_printf(out, "%s=%s\n", "name", name);
            }
            if (m->templates[dest])
                write_word(out, "template", WORD(CHAN_TEMPLATE_VAL, m->templates[dest]));
        }
        if (write_mixer(out, m, (u8)dest))
            model_printf(out, "\n");
    }
}

static void write_ppmin(struct ModelOut* out, const struct Model* m)
{
    char name[INPUT_NAME_SIZE];
    // One field packs two values: the mode above the low six bits, the channel count within them.
    // 0x48 is mode 1 with 8 channels.
    const unsigned mode = m->num_ppmin >> 6;
    if (mode == PPM_IN_OFF)
        return;
    const bool mapped = mode == PPM_IN_TRAIN1 || mode == PPM_IN_TRAIN2;
    model_printf(out, "[%s]\n", "ppm-in");
    write_word(out, "mode", WORD(PPMIN_MODE_VALUE, mode));
    model_printf(out, "%s=%d\n", "num_channels", m->num_ppmin & 0x3F);
    if (mapped)
        model_printf(out, "%s=%s\n", "switch", INPUT_SourceNameReal(name, m->train_sw));
    write_int(out, m, _secppm, MAP_ROWS(_secppm));
    if (mapped) {
        for (unsigned k = 0; k < NUM_TRAINER_INPUTS; k++) {
            const s8 entry = m->ppm_map[k];
            if (entry == -1)
                continue;
            // In the first trainer mode an entry counts channels from 0. In the second it is a
            // source number kept in a signed byte, so -56 is turned back into 200.
            const int src = mode == PPM_IN_TRAIN1 ? entry + MIXER_SRC_CHANNEL : (u8)entry;
            // A map line read before its mode may hold what no source
            // names; it maps nothing either way.
            if (src < 0 || MIXER_SRC(src) > NUM_SOURCES || (mode == PPM_IN_TRAIN1 && src < MIXER_SRC_CHANNEL))
                continue;
            model_printf(out, "%s%d=%s\n", "map", k + 1, INPUT_SourceNameReal(name, (unsigned)src));
        }
    }
    model_printf(out, "\n");
}

static void write_trims(struct ModelOut* out, const struct Model* m)
{
    char name[INPUT_NAME_SIZE];
    for (unsigned i = 0; i < NUM_TRIMS; i++) {
        const struct Trim* t = &m->trims[i];
        // Skipped slots keep their number: with the first trim unused, the second is still written
        // as trim2.
        if (t->src == 0)
            continue;
        model_printf(out, "[%s%d]\n", "trim", i + 1);
        // The sticks by their axis, so the file means the same in every
        // stick mode.
        const char* src = t->src >= 1 && t->src <= 4 ? tx_stick_names[t->src - 1] : INPUT_SourceNameReal(name, t->src);
        model_printf(out, "%s=%s\n", "src", src);
        write_int(out, t, _sectrim, MAP_ROWS(_sectrim));
        if (t->sw)
            model_printf(out, "%s=%s\n", "switch", INPUT_SourceNameAbbrevSwitchReal(name, t->sw));
        // The three values share one line and are told apart by position, so one nonzero value
        // brings out all three, as in 0,5,0.
        if (t->value[0] || t->value[1] || t->value[2])
            model_printf(out, "%s=%d,%d,%d\n", "value", t->value[0], t->value[1], t->value[2]);
    }
}

static void write_swash(struct ModelOut* out, const struct Model* m)
{
    if (m->swash_type == SWASH_TYPE_NONE)
        return;
    model_printf(out, "[%s]\n", "swash");
    write_word(out, "type", MIXER_SwashType(m->swash_type));
    static const char* const inv_keys[3] = {"ele_inv", "ail_inv", "col_inv"};
    // The order of inv_keys must match the bits: an invert value of 5 sets bits 0 and 2 and writes
    // ele_inv and col_inv.
    for (unsigned i = 0; i < 3; i++)
        if (m->swash_invert & (1 << i))
            model_printf(out, "%s=1\n", inv_keys[i]);
    write_int(out, m, _secswash, MAP_ROWS(_secswash));
}

static void write_timers(struct ModelOut* out, const struct Model* m)
{
    char name[INPUT_NAME_SIZE];
    for (unsigned i = 0; i < NUM_TIMERS; i++) {
        const struct Timer* t = &m->timer[i];
        // Both tests are needed: a countdown without a source still has a type worth keeping.
        if (t->src == 0 && t->type == TIMER_STOPWATCH)
            continue;
        model_printf(out, "[%s%d]\n", "timer", i + 1);
        if (t->type != TIMER_STOPWATCH)
            write_word(out, "type", WORD(TIMER_TYPE_VAL, t->type));
        if (t->src)
            model_printf(out, "%s=%s\n", "src", INPUT_SourceNameReal(name, t->src));
        if (t->resetsrc)
            model_printf(out, "%s=%s\n", "resetsrc", INPUT_SourceNameReal(name, t->resetsrc));
        if ((t->type == TIMER_COUNTDOWN || t->type == TIMER_COUNTDOWN_PROP) && t->timer)
            model_printf(out, "%s=%u\n", "time", (unsigned)t->timer);
        // The running value is saved for permanent timers alone; the other types have theirs left
        // out of the file.
        if (t->type == TIMER_PERMANENT && t->val)
            model_printf(out, "%s=%d\n", "val", (int)t->val);
    }
}

static void write_telemalarms(struct ModelOut* out, const struct Model* m)
{
    char name[24];
    for (unsigned i = 0; i < NUM_TELEM_ALARMS; i++) {
        if (m->telem_alarm[i] == 0)
            continue;
        model_printf(out, "[%s%d]\n", "telemalarm", i + 1);
        model_printf(out, "%s=%s\n", "source", TELEMETRY_ShortName(name, m->telem_alarm[i]));
        // Bit i belongs to alarm i, so bit 2 puts the above key under telemalarm3.
        if (m->telem_flags & (1 << i))
            model_printf(out, "%s=%d\n", "above", 1);
        model_printf(out, "%s=%u\n", "value", (unsigned)m->telem_alarm_val[i]);
    }
}

static void write_safety(struct ModelOut* out, const struct Model* m)
{
    char name[INPUT_NAME_SIZE];
    model_printf(out, "[%s]\n", "safety");
    // The table has one entry more than there are sources: entry 0 is the Auto line, and the rest
    // are indexed by source number.
    for (unsigned i = 0; i < NUM_SOURCES + 1; i++) {
        const char* word = WORD(SAFETY_VAL, m->safety[i]);
        if (m->safety[i] == 0 || !word)
            continue;
        model_printf(out, "%s=%s\n", i == 0 ? "Auto" : INPUT_SourceNameReal(name, i), word);
    }
}

void model_write(struct ModelOut* out, const struct Model* m)
{
    char name[MODEL_NAME_LEN + 1];
    memcpy(name, m->name, MODEL_NAME_LEN);
    name[MODEL_NAME_LEN] = '\0';
    // The keys from here to the type belong to no section and must come before the first heading,
    // or they would be read as keys of that section.
    model_printf(out, "%s=%s\n", "name", name);
    write_int(out, m, _secnone, MAP_ROWS(_secnone));
    model_printf(out, "%s=%s\n", "mixermode", STDMIXER_ModeName(m->mixer_mode));
    if (m->icon[0]) {
        char icon[MODEL_ICON_LEN + 1];
        memcpy(icon, m->icon, MODEL_ICON_LEN);
        icon[MODEL_ICON_LEN] = '\0';
        // The directory part is cut by length, without being compared: modelico/heli.bmp loses 9
        // characters and leaves heli.bmp. A path of 9 characters or fewer gives an empty value.
        const size_t prefix = sizeof("modelico/") - 1;
        model_printf(out, "%s=%s\n", "icon", strlen(icon) > prefix ? icon + prefix : "");
    }
    // Helicopter is the type assumed when the key is absent; any other type is written as plane.
    if (m->type != MODELTYPE_HELI)
        model_printf(out, "%s=%s\n", "type", "plane");

    model_printf(out, "[%s]\n", "radio");
    write_word(out, "protocol", WORD(ProtocolNames, m->protocol));
    write_int(out, m, _secradio, MAP_ROWS(_secradio));
    write_word(out, "tx_power", WORD(RADIO_TX_POWER_VAL, m->tx_power));
    model_printf(out, "\n");

    // Each of these writers opens its own sections, and several write nothing for an unused
    // feature, so a new one must also start with a heading.
    write_proto_opts(out, m);
    write_channels(out, m);
    write_ppmin(out, m);
    write_trims(out, m);
    write_swash(out, m);
    write_timers(out, m);
    write_telemalarms(out, m);
    write_safety(out, m);
    layout_write(out, m);
}
