// The line handler of model files: one function per section, each key
// mapped onto its field. A value the record cannot hold is refused with
// the section's message, so a loaded model always keeps the invariants
// the mixer relies on.
#include <cstring>
#include <strings.h>

#include "config/model_file.h"
#include "config/model_map.h"
#include "config/model_names.h"
#include "inputs.h"
#include "mixer_standard.h"
#include "telemetry.h"
#include "target.h"

// Fills a Model one line at a time: model_ini_handler picks the reader by section name, and the
// reader sets the field that the key names. Plain numbers go through the key tables with map_find
// and map_read; words are looked up in the vocabularies. A result of 0 refuses the line, while 1
// also covers lines that are ignored or only reported, with the field kept. Between calls the
// mixer state and auto_map live outside the Model, so model_read_begin has to run before each
// file. Order counts: "protocol" comes before its options, and "src" before the other keys of a
// mixer.
u8 auto_map;

// The mixer that the keys of a "mixer" section fill: none before the
// first "src" of a file (keys are refused), a slot, or dropped when the
// list was full (its keys are then accepted and ignored).
enum MixerLineState {
    LINE_NOT_STARTED,
    LINE_FILLING,
    LINE_DROPPED,
};
// Kept between calls because each key of a mixer arrives in a call of its own. The slot is not
// remembered here; last_used_mixer finds it again from the list.
static enum MixerLineState mixer_state;

void model_read_begin(void) { mixer_state = LINE_NOT_STARTED; }

// Section names are "word" or "word" followed by a number.
static bool section_is(const char* section, const char* word) { return strcasecmp(section, word) == 0; }

// Only the beginning is compared, so "timerx" passes for "timer" as well; section_number then
// gives 0 and the numbered readers refuse it.
static bool section_starts(const char* section, const char* word)
{
    return strncasecmp(section, word, strlen(word)) == 0;
}

// Call it only after section_starts has matched, since it skips the length of the word unchecked.
// No digits give 0, and a huge number saturates, so the range tests of the callers catch both.
static s32 section_number(const char* section, const char* word) { return parse_atoi(section + strlen(word)); }

static bool key_is(const char* name, const char* key) { return strcasecmp(name, key) == 0; }

static int unknown_section(const char* section)
{
    tfp_printf("Unknown Section: '%s'\n", section);
    return 0;
}

// A yes/no key: any non-zero number is yes.
static bool flag_value(const char* value) { return parse_atoi(value) != 0; }

static void set_bit(u8* field, u8 bit, bool on) { *field = (u8)(on ? *field | bit : *field & ~bit); }

// ---- Top level -------------------------------------------------------------------------

static int read_top(struct Model* m, const char* name, const char* value)
{
    if (key_is(name, "name")) {
        // At most 22 characters, as the name field has always been shown.
        // The rest zero-filled: the record is compared and checksummed whole.
        memset(m->name, 0, sizeof(m->name));
        // strnlen keeps the copy from reading past a short value, and the terminator is left over
        // from the memset.
        memcpy(m->name, value, strnlen(value, MODEL_NAME_LEN - 2));
        return 1;
    }
    if (key_is(name, "template"))
        return 1;  // names the template for the load page only
    if (key_is(name, "icon")) {
        // Zero-filled: the record is compared and checksummed whole.
        char icon[MODEL_ICON_LEN] = {0};
        // The name is parsed into a local buffer, so a refused one leaves the icon of the model
        // unchanged.
        if (!CONFIG_ParseIconName(icon, value))
            return unknown_section("");
        memcpy(m->icon, icon, sizeof(icon));
        return 1;
    }
    if (const struct struct_map* row = map_find(_secnone, MAP_ROWS(_secnone), name)) {
        if (map_read(m, row, "", value))
            return 1;
        return unknown_section("");
    }
    if (key_is(name, "type")) {
        int t = find_word(MODEL_TYPE_VAL, MAP_ROWS(MODEL_TYPE_VAL), value);
        // An unknown type is refused without a console line, unlike the other failures at this
        // level.
        if (t < 0)
            return 0;
        m->type = (enum ModelType)t;
        return 1;
    }
    if (key_is(name, "automap")) {
        auto_map = flag_value(value);
        return 1;
    }
    if (key_is(name, "mixermode")) {
        // A word that names no mode leaves the field as it was, and the line still counts as
        // accepted.
        for (int mode = MIXER_ADVANCED; mode <= MIXER_STANDARD; mode++)
            if (strcasecmp(STDMIXER_ModeName(mode), value) == 0)
                m->mixer_mode = (enum MixerMode)mode;
        return 1;
    }
    return unknown_section("");
}

// ---- Radio and protocol options ------------------------------------------------------------

static int read_radio(struct Model* m, const char* section, const char* name, const char* value)
{
    if (key_is(name, "protocol")) {
        int p = find_word(ProtocolNames, PROTOCOL_COUNT, value);
        // An unknown protocol is reported but accepted; the model keeps its protocol and nothing
        // is loaded.
        if (p < 0) {
            tfp_printf("Unknown protocol: %s\n", value);
            return 1;
        }
        // The protocol is loaded at this line and not after the whole file, because the
        // "protocol_opts" lines that follow are matched against the options PROTOCOL_GetOptions
        // returns. The telemetry type set here also decides which alarm sources read_telemalarm
        // accepts.
        m->protocol = (enum Protocols)p;
        PROTOCOL_Load(1);
        TELEMETRY_SetTypeByProtocol(m->protocol);
        return 1;
    }
    if (const struct struct_map* row = map_find(_secradio, MAP_ROWS(_secradio), name)) {
        // A number that does not fit falls through to the message below and is refused like an
        // unknown key.
        if (map_read(m, row, section, value))
            return 1;
    } else if (key_is(name, "tx_power")) {
        int t = find_word(RADIO_TX_POWER_VAL, MAP_ROWS(RADIO_TX_POWER_VAL), value);
        if (t < 0)
            tfp_printf("Unknown Tx power: %s\n", value);
        else
            m->tx_power = (enum TxPower)t;
        return 1;
    }
    tfp_printf("Unknown Radio Key: %s\n", name);
    return 0;
}

// Options belong to the protocol loaded by the "protocol" key, which
// comes first in the file.
static int handle_proto_opts(struct Model* m, const char* key, const char* value, const char** opts)
{
    const unsigned groups = PROTOCOL_OptionCount(opts);
    for (unsigned i = 0; i < groups; i++) {
        const char* const* group = PROTOCOL_OptionGroup(opts, i);
        // The first entry of a group is the name of the option. The position of the group is also
        // the index into proto_opts, so the key of the second group fills proto_opts[1].
        if (mapstrcasecmp(group[0], key) != 0)
            continue;
        if (i >= NUM_PROTO_OPTS)
            return 0;  // the record keeps four options
        if (PROTOCOL_OptionIsNumeric(group, nullptr)) {
            // 0 is the unset value the protocol replaces by its default,
            // and the writer stores it as such; anything else is brought
            // into the group's range.
            const s32 v = parse_atoi(value);
            m->proto_opts[i] = v == 0 ? 0 : PROTOCOL_OptionClamp(group, v);
            return 1;
        }
        const unsigned count = PROTOCOL_OptionValueCount(group);
        // A worded option is stored as the position of its word among the values: the third word
        // is stored as 2.
        for (unsigned j = 0; j < count; j++) {
            if (mapstrcasecmp(PROTOCOL_OptionValue(group, j), value) == 0) {
                m->proto_opts[i] = (s16)j;
                return 1;
            }
        }
        // A known option with an unknown value is accepted and keeps its old setting; a key that
        // matches no group gets 0 below.
        tfp_printf("Unknown protocol option '%s' for '%s'\n", value, key);
        return 1;
    }
    return 0;
}

// ---- Mixers --------------------------------------------------------------------------------

static struct Mixer* first_free_mixer(struct Model* m, unsigned* index)
{
    // Comparing the whole byte is enough for lines read here, because read_mixer refuses a source
    // whose number is 0 even when it is inverted. When the list is full, *index is not set.
    for (unsigned i = 0; i < NUM_MIXERS; i++)
        if (m->mixers[i].src == 0) {
            *index = i;
            return &m->mixers[i];
        }
    return nullptr;
}

static struct Mixer* last_used_mixer(struct Model* m)
{
    unsigned free_index;
    if (!first_free_mixer(m, &free_index))
        return &m->mixers[NUM_MIXERS - 1];
    return free_index ? &m->mixers[free_index - 1] : nullptr;
}

static int mixer_key_refused(const char* section, const char* name)
{
    tfp_printf("%s: Couldn't parse key: %s\n", section, name);
    return 0;
}

// Each "src" line takes a new slot, whatever number the section carries, and the keys after it go
// to that slot. This is why "src" has to come first.
static int read_mixer(struct Model* m, const char* section, const char* name, const char* value)
{
    if (key_is(name, "src")) {
        unsigned index;
        struct Mixer* mixer = first_free_mixer(m, &index);
        if (!mixer) {
            tfp_printf("%s: Only %d mixers are supported\n", section, NUM_MIXERS);
            mixer_state = LINE_DROPPED;
            return 1;
        }
        const u8 src = get_source(section, value);
        // Tested without the invert bit, because "!" in front of the name of source 0 gives a byte
        // that is not 0. Resetting the state makes the remaining keys of this mixer fail instead
        // of overwriting the previous one.
        if (MIXER_SRC(src) == 0) {
            // A mixer without a source would end the list here.
            mixer_state = LINE_NOT_STARTED;
            return mixer_key_refused(section, name);
        }
        // Storing the source is what marks the slot as used: from here on last_used_mixer returns
        // it and first_free_mixer passes over it.
        mixer->src = src;
        mixer_state = LINE_FILLING;
        return 1;
    }
    if (mixer_state == LINE_DROPPED)
        return 1;
    struct Mixer* mixer = mixer_state == LINE_FILLING ? last_used_mixer(m) : nullptr;
    if (!mixer)
        return mixer_key_refused(section, name);

    if (key_is(name, "dest")) {
        const u8 src = get_source(section, value);
        // Channels are named like sources, so the number is shifted to count from 0:
        // MIXER_SRC_CHANNEL itself becomes destination 0. The lower bound also catches the 0 of an
        // unknown name. The upper one catches inverted names, since the invert bit lies above the
        // plain source numbers.
        if (src < MIXER_SRC_CHANNEL || src >= MIXER_SRC_PPM)
            return mixer_key_refused(section, name);  // not a channel or virtual channel
        mixer->dest = (u8)(src - MIXER_SRC_CHANNEL);
        return 1;
    }
    if (const struct struct_map* row = map_find(_secmixer, MAP_ROWS(_secmixer), name)) {
        if (map_read(mixer, row, section, value))
            return 1;
        return mixer_key_refused(section, name);
    }
    if (key_is(name, "usetrim")) {
        set_bit(&mixer->flags, MIXER_APPLY_TRIM, flag_value(value));
        return 1;
    }
    if (key_is(name, "muxtype")) {
        // The index takes the low four bits of flags and the upper four are kept: "add" is 2, so
        // 0x10 becomes 0x12.
        int t = find_word(MIXER_MUXTYPE_VAL, MAP_ROWS(MIXER_MUXTYPE_VAL), value);
        if (t < 0)
            tfp_printf("%s: Unknown Mux type: %s\n", section, value);
        else
            mixer->flags = (u8)((mixer->flags & ~0x0F) | t);
        return 1;
    }
    if (key_is(name, "curvetype")) {
        // Bit 7 of the type belongs to the "smooth" key and is kept, so the two keys may come in
        // either order: "expo" is 7, and 0x80 becomes 0x87.
        int t = find_word(MIXER_CURVETYPE_VAL, MAP_ROWS(MIXER_CURVETYPE_VAL), value);
        if (t < 0)
            tfp_printf("%s: Unknown Curve type: %s\n", section, value);
        else
            mixer->curve.type = (enum CurveType)((mixer->curve.type & 0x80) | t);
        return 1;
    }
    if (key_is(name, "points")) {
        s32 vals[MAX_POINTS];
        // A shorter list sets only the first points and leaves the others; numbers beyond
        // MAX_POINTS are not read.
        int count = parse_int_list(value, vals, MAX_POINTS, nullptr);
        for (int i = 0; i < count; i++)
            mixer->curve.points[i] = clamp_s8(vals[i]);
        return 1;
    }
    if (key_is(name, "smooth")) {
        mixer->curve.type = (enum CurveType)(flag_value(value) ? mixer->curve.type | 0x80 : mixer->curve.type & 0x7F);
        return 1;
    }
    return mixer_key_refused(section, name);
}

// ---- Channels and virtual channels ---------------------------------------------------------

static int read_template(u8* field, const char* section, const char* value)
{
    // Serves output and virtual channels alike. An unknown word is reported, the old template
    // stays and the line is accepted.
    int t = find_word(CHAN_TEMPLATE_VAL, MAP_ROWS(CHAN_TEMPLATE_VAL), value);
    if (t < 0)
        tfp_printf("%s: Unknown template: %s\n", section, value);
    else
        *field = (u8)t;
    return 1;
}

static int channel_key_refused(const char* section, const char* name)
{
    tfp_printf("%s: Unknown key: %s\n", section, name);
    return 0;
}

static int read_channel(struct Model* m, const char* section, const char* name, const char* value)
{
    // Sections count from 1 and the arrays from 0: "channel3" fills limits[2]. A number below 1 or
    // a missing one is refused, while one above the maximum is accepted and dropped, so a file
    // with more channels can still be read. The other numbered sections follow the same pattern.
    const s32 n = section_number(section, "channel");
    if (n < 1) {
        tfp_printf("Unknown Channel: %s\n", section);
        return 0;
    }
    if (n > NUM_OUT_CHANNELS) {
        tfp_printf("%s: Only %d channels are supported\n", section, NUM_OUT_CHANNELS);
        return 1;
    }
    struct Limit* limit = &m->limits[n - 1];
    if (key_is(name, "reverse")) {
        set_bit(&limit->flags, CH_REVERSE, flag_value(value));
        return 1;
    }
    if (key_is(name, "failsafe")) {
        // "off" has to be tested before the number, because parse_int would read it as 0 and the
        // failsafe would be switched on at 0. The stored failsafe value stays when it is switched
        // off.
        if (strcasecmp(value, "off") == 0) {
            limit->flags &= (u8)~CH_FAILSAFE_EN;
            return 1;
        }
        s32 v;
        // Value and enable flag change only after the range test, so a refused number leaves both
        // alone.
        if (!parse_int(value, -128, 127, &v))
            return channel_key_refused(section, name);
        limit->failsafe = (s8)v;
        limit->flags |= CH_FAILSAFE_EN;
        return 1;
    }
    if (const struct struct_map* row = map_find(_seclimit, MAP_ROWS(_seclimit), name)) {
        if (map_read(limit, row, section, value))
            return 1;
        return channel_key_refused(section, name);
    }
    if (key_is(name, "min")) {
        // The file holds the lower limit as a negative number.
        s32 v;
        // "-150" is stored as 150. The range is what an unsigned byte can hold after the sign
        // change, and a positive number is refused instead of wrapping.
        if (!parse_int(value, -255, 0, &v))
            return channel_key_refused(section, name);
        limit->min = (u8)-v;
        return 1;
    }
    if (key_is(name, "template"))
        return read_template(&m->templates[n - 1], section, value);
    return channel_key_refused(section, name);
}

static int read_virtchan(struct Model* m, const char* section, const char* name, const char* value)
{
    const s32 n = section_number(section, "virtchan");
    if (n < 1) {
        tfp_printf("Unknown Virtual Channel: %s\n", section);
        return 0;
    }
    if (n > NUM_VIRT_CHANNELS) {
        tfp_printf("%s: Only %d virtual channels are supported\n", section, NUM_VIRT_CHANNELS);
        return 1;
    }
    // The templates of all channels share one array with the output channels first, so "virtchan1"
    // uses entry NUM_OUT_CHANNELS.
    if (key_is(name, "template"))
        return read_template(&m->templates[NUM_OUT_CHANNELS + n - 1], section, value);
    if (key_is(name, "name")) {
        char* vname = m->virtname[n - 1];
        memset(vname, 0, VIRT_NAME_LEN);
        // One byte less than the field is copied at most, so the last zero of the memset ends the
        // name.
        memcpy(vname, value, strnlen(value, VIRT_NAME_LEN - 1));
        return 1;
    }
    return channel_key_refused(section, name);
}

// ---- Trims ---------------------------------------------------------------------------------

static int trim_key_refused(const char* section, const char* name)
{
    tfp_printf("%s: Unknown trim setting: %s\n", section, name);
    return 0;
}

static int read_trim(struct Model* m, const char* section, const char* name, const char* value)
{
    const s32 n = section_number(section, "trim");
    if (n < 1) {
        tfp_printf("Unknown Trim: %s\n", section);
        return 0;
    }
    if (n > NUM_TRIMS) {
        tfp_printf("%s: Only %d trims are supported\n", section, NUM_TRIMS);
        return 1;
    }
    struct Trim* trim = &m->trims[n - 1];
    if (const struct struct_map* row = map_find(_sectrim, MAP_ROWS(_sectrim), name)) {
        // map_read stores the value before the rules below can look at it, so it works on a copy.
        // The trim itself changes only once the whole copy is acceptable.
        struct Trim t = *trim;
        if (!map_read(&t, row, section, value))
            return trim_key_refused(section, name);
        // A trim acts on a plain input or channel, and the step beyond the
        // switch settings means nothing.
        if (MIXER_SRC_IS_INV(t.src) || t.step > TRIM_MOMENTARY)
            return trim_key_refused(section, name);
        *trim = t;
        return 1;
    }
    if (key_is(name, "switch")) {
        // get_switch never returns the invert bit, as the switch of a trim requires. An unknown
        // name keeps the old switch, without a message.
        int sw = get_switch(value);
        if (sw >= 0)
            trim->sw = (u8)sw;
        return 1;
    }
    if (key_is(name, "value")) {
        s32 vals[3];
        // Values missing from the list keep what they had: "10,-5" sets the first two and leaves
        // the third. Larger numbers are clamped, so -200 is stored as -127.
        int count = parse_int_list(value, vals, 3, nullptr);
        for (int i = 0; i < count; i++)
            trim->value[i] = clamp_s8(vals[i]);
        return 1;
    }
    return trim_key_refused(section, name);
}

// ---- Swash, timers, telemetry alarms, safety, trainer ---------------------------------------

static int read_swash(struct Model* m, const char* section, const char* name, const char* value)
{
    if (key_is(name, "type")) {
        int t = -1;
        // The search stops before SWASH_TYPE_LAST, so a file cannot select that type by name. The
        // test of t ends the loop at the first match.
        for (int i = SWASH_TYPE_NONE; i < SWASH_TYPE_LAST && t < 0; i++)
            if (strcasecmp(MIXER_SwashType((enum SwashType)i), value) == 0)
                t = i;
        if (t < 0)
            tfp_printf("%s: Unknown swash_type: %s\n", section, value);
        else
            m->swash_type = (enum SwashType)t;
        return 1;
    }
    static const char* const inv_keys[3] = {"ele_inv", "ail_inv", "col_inv"};
    // The position in inv_keys is the bit number in swash_invert: "ail_inv" is entry 1 and sets
    // the bit of value 2.
    for (unsigned i = 0; i < 3; i++) {
        if (key_is(name, inv_keys[i])) {
            if (flag_value(value))
                m->swash_invert |= (u8)(1 << i);
            return 1;
        }
    }
    // Both an unknown key and a number that does not fit end in the refusal below.
    if (const struct struct_map* row = map_find(_secswash, MAP_ROWS(_secswash), name))
        if (map_read(m, row, section, value))
            return 1;
    return unknown_section(section);
}

static int read_timer(struct Model* m, const char* section, const char* name, const char* value)
{
    const s32 n = section_number(section, "timer");
    if (n < 1) {
        tfp_printf("Unknown Timer: %s\n", section);
        return 0;
    }
    if (n > NUM_TIMERS) {
        tfp_printf("%s: Only %d timers are supported\n", section, NUM_TIMERS);
        return 1;
    }
    // The range was checked above, so the index is valid: "timer1" is entry 0.
    struct Timer* timer = &m->timer[n - 1];
    if (key_is(name, "type")) {
        int t = find_word(TIMER_TYPE_VAL, MAP_ROWS(TIMER_TYPE_VAL), value);
        if (t < 0)
            tfp_printf("%s: Unknown timer type: %s\n", section, value);
        else
            timer->type = (enum TimerType)t;
        return 1;
    }
    if (const struct struct_map* row = map_find(_sectimer, MAP_ROWS(_sectimer), name))
        if (map_read(timer, row, section, value))
            return 1;
    return unknown_section(section);
}

static int read_telemalarm(struct Model* m, const char* section, const char* name, const char* value)
{
    const s32 n = section_number(section, "telemalarm");
    if (n < 1) {
        tfp_printf("Unknown Telem-alarm: %s\n", section);
        return 0;
    }
    // Surplus alarms are dropped without the console line that other numbered sections print.
    if (n > NUM_TELEM_ALARMS)
        return 1;
    const unsigned idx = (unsigned)n - 1;
    if (key_is(name, "source")) {
        // The number of names to try depends on the telemetry type in force. The "protocol" key
        // sets that type, so it has to be read before the alarms.
        const unsigned last = TELEMETRY_Type() != 0 ? 11 : 10;
        char str[24];
        // The search begins at 1, so this key never stores 0.
        for (unsigned v = 1; v <= last; v++) {
            if (strcasecmp(TELEMETRY_ShortName(str, v), value) == 0) {
                m->telem_alarm[idx] = (u8)v;
                return 1;
            }
        }
        tfp_printf("%s: Unknown telemetry src: %s\n", section, value);
        return 0;
    }
    if (key_is(name, "above")) {
        // All alarms share one byte with a bit for each: "telemalarm3" uses the bit of value 4.
        set_bit(&m->telem_flags, (u8)(1 << idx), flag_value(value));
        return 1;
    }
    if (key_is(name, "value")) {
        s32 v;
        // The range is that of the 16-bit field. A number outside it leaves the field alone and
        // reaches the refusal below.
        if (parse_int(value, 0, 65535, &v)) {
            m->telem_alarm_val[idx] = (u16)v;
            return 1;
        }
    }
    return unknown_section(section);
}

static int read_safety(struct Model* m, const char* section, const char* name, const char* value)
{
    // The table has one entry per plain source.
    const bool is_auto = key_is(name, "auto");
    // In this section the key is the source and the value is the safety word. Entry 0 belongs to
    // "auto", but get_source also gives 0 for an unknown name, so the two are told apart by
    // is_auto.
    const u8 src = is_auto ? 0 : get_source(section, name);
    const int safe = find_word(SAFETY_VAL, MAP_ROWS(SAFETY_VAL), value);
    // Everything is checked before the table is indexed; an inverted source would reach past its
    // end.
    if ((src == 0 && !is_auto) || MIXER_SRC_IS_INV(src) || safe < 0)
        return unknown_section(section);
    m->safety[src] = (u8)safe;
    return 1;
}

// num_ppmin holds two things: the number of channels in the low six bits and the mode in the top
// two. Mode 2 with 6 channels is 0x86.
#define PPMIN_MODE(m) ((m)->num_ppmin >> 6)

static int read_ppmin(struct Model* m, const char* section, const char* name, const char* value)
{
    if (key_is(name, "num_channels")) {
        s32 v;
        if (!parse_int(value, 0, NUM_TRAINER_INPUTS, &v))
            return unknown_section(section);
        // The mode bits are kept here, as the "mode" key keeps the count, so either key may come
        // first.
        m->num_ppmin = (u8)((m->num_ppmin & 0xC0) | v);
        return 1;
    }
    if (key_is(name, "mode")) {
        // An unknown mode leaves the bits as they are and the line is accepted.
        int mode = find_name(PPMIN_MODE_VALUE, MAP_ROWS(PPMIN_MODE_VALUE), value);
        if (mode >= 0)
            m->num_ppmin = (u8)((m->num_ppmin & 0x3F) | (mode << 6));
        return 1;
    }
    if (const struct struct_map* row = map_find(_secppm, MAP_ROWS(_secppm), name)) {
        if (map_read(m, row, section, value))
            return 1;
        return unknown_section(section);
    }
    if (strncasecmp(name, "map", 3) == 0) {
        // The number in the key counts from 1: "map3" fills ppm_map[2]. A missing or too large
        // number is ignored without a message.
        const s32 k = parse_atoi(name + 3);
        if (k < 1 || k > NUM_TRAINER_INPUTS)
            return 1;
        const u8 src = get_source(section, value);
        // The meaning of an entry depends on the mode. In PPM_IN_TRAIN1 it is a channel index from
        // 0, or -1 when the source is inverted or lies below the channels; otherwise it is the
        // source byte itself. The mode is looked up now, so the "mode" key must come before the
        // map keys.
        s8 v = (s8)src;
        if (PPMIN_MODE(m) == PPM_IN_TRAIN1)
            v = (s8)(src < MIXER_SRC_CHANNEL || MIXER_SRC_IS_INV(src) ? -1 : src - MIXER_SRC_CHANNEL);
        m->ppm_map[k - 1] = v;
        return 1;
    }
    return unknown_section(section);
}

// ---- The handler ---------------------------------------------------------------------------

int model_ini_handler(void* user, const char* section, const char* name, const char* value)
{
    struct Model* m = (struct Model*)user;
    // Done for every line, so the time since the last reset does not add up over a long file.
    CLOCK_ResetWatchdog();
    // Keys that stand before the first section arrive with an empty section name.
    if (section[0] == '\0')
        return read_top(m, name, value);
    if (section_is(section, "radio"))
        return read_radio(m, section, name, value);
    if (section_is(section, "protocol_opts")) {
        // When there are no options to match against, the lines of this section are accepted and
        // ignored.
        const char** opts = PROTOCOL_GetOptions();
        if (!opts || !opts[0])
            return 1;
        return handle_proto_opts(m, name, value, opts);
    }
    // From here on most tests compare only the beginning of the name. None of the words begins
    // with another one, so their order does not matter; a new word must keep that true.
    if (section_starts(section, "mixer"))
        return read_mixer(m, section, name, value);
    if (section_starts(section, "channel"))
        return read_channel(m, section, name, value);
    if (section_starts(section, "virtchan"))
        return read_virtchan(m, section, name, value);
    if (section_starts(section, "trim"))
        return read_trim(m, section, name, value);
    if (section_is(section, "swash"))
        return read_swash(m, section, name, value);
    if (section_starts(section, "timer"))
        return read_timer(m, section, name, value);
    if (section_starts(section, "telemalarm"))
        return read_telemalarm(m, section, name, value);
    if (section_starts(section, "safety"))
        return read_safety(m, section, name, value);
    if (section_starts(section, "gui-"))
        return layout_ini_handler(user, section, name, value);
    if (section_is(section, "ppm-in"))
        return read_ppmin(m, section, name, value);
    return unknown_section(section);
}

// Takes the limits from the protocol module and not from the record, so the protocol of the model
// must already be loaded.
void model_fit_protocol(struct Model* m)
{
    const int max = PROTOCOL_NumChannels();
    // The default is filled in before the maximum is applied, so it is capped as well. A stored 12
    // with a maximum of 8 becomes 8.
    if (m->num_channels == 0)
        m->num_channels = (u8)PROTOCOL_DefaultNumChannels();
    if (m->num_channels > max)
        m->num_channels = (u8)max;
    // Still 0 when the default or the maximum was 0; the count must be at least 1.
    if (m->num_channels == 0)
        m->num_channels = 1;
}
