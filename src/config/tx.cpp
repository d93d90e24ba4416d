// The transmitter settings file "tx.ini": defaults, reader, writer and the
// save-when-changed rule. The hardware file is read first and its fields
// take part in the change check but are never written here.
#include "config/tx.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "target.h"
#include "misc.h"
#include "telemetry.h"
#include "config/hardware.h"
#include "config/language.h"

struct Transmitter Transmitter;

static const char TX_FILE[] = "tx.ini";
static const char CALIBRATE[] = "calibrate";
#define CALIBRATE_LEN (sizeof(CALIBRATE) - 1)

// CRC of the record as loaded or last written; moves only after a write
// succeeded, so a failed save is tried again at the next chance.
static u32 crc32;

// The unit words, indexed by the bit's value (spelled as the files have
// always held them).
static const char* const TELEM_TEMP_VAL[2] = {"celcius", "farenheit"};
static const char* const TELEM_LENGTH_VAL[2] = {"meters", "feet"};

enum field_type {
    FIELD_U8,
    FIELD_U16,
    FIELD_U32,
    FIELD_S32,
    FIELD_MODE,   // enum Mode, MODE_1..MODE_4
    FIELD_MODEL,  // current_model: a model slot, never the defaults file
};

struct tx_key {
    const char* key;
    enum field_type type;
    size_t offset;  // of the field in its record
};

#define TX(f) offsetof(struct Transmitter, f)
#define CAL(f) offsetof(struct StickCalibration, f)
#define TOUCH(f) offsetof(struct TouchCalibration, f)
#define DIM(f) offsetof(struct AutoDimmer, f)
#define COUNTDOWN(f) offsetof(struct CountDownTimerSettings, f)

// In the order the writer puts them.
static const struct tx_key top_keys[] = {
    {"current_model", FIELD_MODEL, TX(current_model)},
    {"language", FIELD_U8, TX(language)},
    {"music_shutdown", FIELD_U8, TX(music_shutdown)},
    {"mode", FIELD_MODE, TX(mode)},
    {"brightness", FIELD_U8, TX(brightness)},
    {"contrast", FIELD_U8, TX(contrast)},
    {"volume", FIELD_U8, TX(volume)},
    {"vibration", FIELD_U8, TX(vibration_state)},
    {"power_alarm", FIELD_U8, TX(power_alarm)},
    {"batt_alarm", FIELD_U16, TX(batt_alarm)},
    {"batt_critical", FIELD_U16, TX(batt_critical)},
    {"batt_warning_interval", FIELD_U16, TX(batt_warning_interval)},
    {"splash_delay", FIELD_U8, TX(splash_delay)},
};
static const struct tx_key calibrate_keys[] = {
    {"max", FIELD_U16, CAL(max)},
    {"min", FIELD_U16, CAL(min)},
    {"zero", FIELD_U16, CAL(zero)},
};
static const struct tx_key touch_keys[] = {
    {"xscale", FIELD_S32, TOUCH(xscale)},
    {"yscale", FIELD_S32, TOUCH(yscale)},
    {"xoffset", FIELD_S32, TOUCH(xoffset)},
    {"yoffset", FIELD_S32, TOUCH(yoffset)},
};
static const struct tx_key autodimmer_keys[] = {
    {"timer", FIELD_U32, DIM(timer)},
    {"dimvalue", FIELD_U8, DIM(backlight_dim_value)},
};
static const struct tx_key countdown_keys[] = {
    {"prealerttime", FIELD_U32, COUNTDOWN(prealert_time)},
    {"prealertinterval", FIELD_U16, COUNTDOWN(prealert_interval)},
    {"timeupinterval", FIELD_U16, COUNTDOWN(timeup_interval)},
};

struct tx_section {
    const char* name;
    const struct tx_key* keys;
    unsigned count;
    size_t offset;  // of the sub-record in struct Transmitter
};

#define SECTION(name, keys, record) {name, keys, sizeof(keys) / sizeof(keys[0]), TX(record)}

static const struct tx_section plain_sections[] = {
    SECTION("touch", touch_keys, touch),
    SECTION("autodimmer", autodimmer_keys, auto_dimmer),
    SECTION("countdowntimersettings", countdown_keys, countdown_timer_settings),
};

// Number of models a transmitter keeps files for; the models are numbered
// from 1, model 0 being the defaults file.
#define MAX_MODEL_NUMBER 255

static long long clamp(long long v, long long lo, long long hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The value as the reader always took it (sign and leading digits, no
// digits giving 0), but without overflow: a number too big for its field
// is held at the field's limit instead of wrapping.
static void store_field(void* record, const struct tx_key* k, const char* value)
{
    const long long v = strtoll(value, nullptr, 10);  // saturates, never overflows
    char* field = (char*)record + k->offset;
    switch (k->type) {
    case FIELD_U8: {
        u8 x = (u8)clamp(v, 0, UINT8_MAX);
        memcpy(field, &x, sizeof(x));
        break;
    }
    case FIELD_U16: {
        u16 x = (u16)clamp(v, 0, UINT16_MAX);
        memcpy(field, &x, sizeof(x));
        break;
    }
    case FIELD_U32: {
        u32 x = (u32)clamp(v, 0, UINT32_MAX);
        memcpy(field, &x, sizeof(x));
        break;
    }
    case FIELD_S32: {
        s32 x = (s32)clamp(v, INT32_MIN, INT32_MAX);
        memcpy(field, &x, sizeof(x));
        break;
    }
    case FIELD_MODE: {
        enum Mode x = (enum Mode)clamp(v, MODE_1, MODE_4);
        memcpy(field, &x, sizeof(x));
        break;
    }
    case FIELD_MODEL: {
        // Model 0 is the defaults file, which must never become the model
        // being edited (and saved over).
        u8 x = (v >= 1 && v <= MAX_MODEL_NUMBER) ? (u8)v : 1;
        memcpy(field, &x, sizeof(x));
        break;
    }
    }
}

// The field as a number for the writer.
static long long read_field(const void* record, const struct tx_key* k)
{
    const char* field = (const char*)record + k->offset;
    switch (k->type) {
    case FIELD_U8:
    case FIELD_MODEL: {
        u8 x;
        memcpy(&x, field, sizeof(x));
        return x;
    }
    case FIELD_U16: {
        u16 x;
        memcpy(&x, field, sizeof(x));
        return x;
    }
    case FIELD_U32: {
        u32 x;
        memcpy(&x, field, sizeof(x));
        return x;
    }
    case FIELD_S32: {
        s32 x;
        memcpy(&x, field, sizeof(x));
        return x;
    }
    case FIELD_MODE: {
        enum Mode x;
        memcpy(&x, field, sizeof(x));
        return x;
    }
    }
    return 0;
}

// 1 when `name` is a key of the table and was stored.
static int store_key(void* record, const struct tx_key* keys, unsigned count, const char* name,
                     const char* value)
{
    for (unsigned i = 0; i < count; i++) {
        if (strcasecmp(name, keys[i].key) == 0) {
            store_field(record, &keys[i], value);
            return 1;
        }
    }
    return 0;
}

// The calibration sections: 1 stored or ignored, 0 refused, -1 when the
// section is no calibration section at all.
static int handle_calibration(struct Transmitter* t, const char* section, const char* name, const char* value)
{
    if (strncasecmp(section, CALIBRATE, CALIBRATE_LEN) != 0 || section[CALIBRATE_LEN] == '\0')
        return -1;
    // Bounded: a long run of digits must not overflow. Numbers below 1
    // (also negative ones, which would index before the table) name no stick.
    const long long n = strtoll(section + CALIBRATE_LEN, nullptr, 10);
    if (n < 1) {
        tfp_printf("%s: Unknown Calibration\n", section);
        return 0;
    }
    if (n > NUM_STICKS) {
        tfp_printf("%s: Only %d calibrations are supported\n", section, NUM_STICKS);
        return 1;
    }
    if (store_key(&t->calibration[n - 1], calibrate_keys, 3, name, value))
        return 1;
    return -1;
}

static int handle_telemetry(struct Transmitter* t, const char* name, const char* value)
{
    if (strcasecmp(name, "temp") == 0) {
        if (strcasecmp(value, TELEM_TEMP_VAL[1]) == 0)
            t->telem |= TELEMUNIT_FAREN;
        return 1;
    }
    if (strcasecmp(name, "length") == 0) {
        if (strcasecmp(value, TELEM_LENGTH_VAL[1]) == 0)
            t->telem |= TELEMUNIT_FEET;
        return 1;
    }
    return 0;
}

static int tx_ini_handler(void* user, const char* section, const char* name, const char* value)
{
    struct Transmitter* t = (struct Transmitter*)user;
    if (section[0] == '\0' && store_key(t, top_keys, sizeof(top_keys) / sizeof(top_keys[0]), name, value))
        return 1;

    const int cal = handle_calibration(t, section, name, value);
    if (cal >= 0)
        return cal;

    for (const struct tx_section& s : plain_sections) {
        if (strcasecmp(section, s.name) == 0 && store_key((char*)t + s.offset, s.keys, s.count, name, value))
            return 1;
    }
    if (strcasecmp(section, "telemetry") == 0 && handle_telemetry(t, name, value))
        return 1;

    tfp_printf("Unknown values section: %s key: %s\n", section, name);
    return 0;
}

static void set_defaults(void)
{
    memset(&Transmitter, 0, sizeof(Transmitter));
    Transmitter.current_model = 1;
    Transmitter.music_shutdown = 0;
    Transmitter.mode = MODE_2;
    Transmitter.brightness = 5;
    Transmitter.contrast = 5;
    Transmitter.volume = 10;
    Transmitter.vibration_state = 0;
    Transmitter.power_alarm = 0;
    Transmitter.batt_alarm = 4100;
    Transmitter.batt_critical = 3900;
    Transmitter.batt_warning_interval = 30;
    Transmitter.splash_delay = 35;
    Transmitter.auto_dimmer.timer = 20000;
    Transmitter.auto_dimmer.backlight_dim_value = 0;
    Transmitter.countdown_timer_settings.prealert_time = 30000;
    Transmitter.countdown_timer_settings.prealert_interval = 10000;
    Transmitter.countdown_timer_settings.timeup_interval = 10000;
}

void CONFIG_LoadTx(void)
{
    set_defaults();
    // No extra switches and the board's own module pins, unless the
    // hardware file says otherwise.
    CHAN_SetSwitchCfg("");
    MCU_InitModules();
    CONFIG_LoadHardware();
    // A missing or damaged file leaves the defaults; nothing to report.
    CONFIG_IniParse(TX_FILE, tx_ini_handler, &Transmitter);
    // Taken over the hardware fields too, which are part of the reference.
    crc32 = Crc(&Transmitter, sizeof(Transmitter));
}

static void write_keys(FILE* fh, const void* record, const struct tx_key* keys, unsigned count, const char* fmt)
{
    for (unsigned i = 0; i < count; i++) {
        const long long v = read_field(record, &keys[i]);
        if (keys[i].type == FIELD_S32)
            tfp_fprintf(fh, fmt, keys[i].key, (int)v);
        else
            tfp_fprintf(fh, fmt, keys[i].key, (unsigned)v);
    }
}

u8 CONFIG_WriteTx(void)
{
    struct FS_Save save;
    FILE* fh = FS_SaveBegin(&save, TX_FILE);
    if (!fh) {
        tfp_printf("Couldn't open %s\n", TX_FILE);
        return 0;
    }
    CONFIG_EnableLanguage(0);
    const struct Transmitter* t = &Transmitter;
    write_keys(fh, t, top_keys, sizeof(top_keys) / sizeof(top_keys[0]), "%s=%u\n");
    for (unsigned i = 0; i < NUM_STICKS; i++) {
        tfp_fprintf(fh, "[%s%d]\n", CALIBRATE, i + 1);
        write_keys(fh, &t->calibration[i], calibrate_keys, 3, "  %s=%u\n");
    }
    tfp_fprintf(fh, "[%s]\n", plain_sections[0].name);
    write_keys(fh, &t->touch, touch_keys, 4, "  %s=%d\n");
    for (unsigned s = 1; s < 3; s++) {
        tfp_fprintf(fh, "[%s]\n", plain_sections[s].name);
        write_keys(fh, (const char*)t + plain_sections[s].offset, plain_sections[s].keys, plain_sections[s].count,
                   "%s=%u\n");
    }
    tfp_fprintf(fh, "[%s]\n", "telemetry");
    tfp_fprintf(fh, "%s=%s\n", "temp", TELEM_TEMP_VAL[(t->telem & TELEMUNIT_FAREN) ? 1 : 0]);
    tfp_fprintf(fh, "%s=%s\n", "length", TELEM_LENGTH_VAL[(t->telem & TELEMUNIT_FEET) ? 1 : 0]);
    CONFIG_EnableLanguage(1);
    if (!FS_SaveFinish(&save)) {
        // The old file is still there, untouched.
        tfp_printf("Couldn't write %s\n", TX_FILE);
        return 0;
    }
    return 1;
}

u8 CONFIG_SaveTxIfNeeded(void)
{
    const u32 crc = Crc(&Transmitter, sizeof(Transmitter));
    if (crc == crc32)
        return 1;
    if (!CONFIG_WriteTx())
        return 0;
    crc32 = crc;
    return 1;
}
