#pragma once
// The model record: everything about the model currently loaded.
#include "types.h"
#include "mixer.h"
#include "timer.h"
#include "protocol/protocol.h"

#define NUM_ELEMS 27
#define NUM_QUICKPAGES 4
#define NUM_TELEM_ALARMS 6
#define NUM_SOURCES 44
#define VIRT_NAME_LEN 10
#define MODEL_NAME_LEN 24
#define MODEL_ICON_LEN 24

enum ModelType {
    MODELTYPE_HELI = 0,
    MODELTYPE_PLANE,
    MODELTYPE_LAST,
};

enum PPMInMode {
    PPM_IN_OFF = 0,
    PPM_IN_TRAIN1,
    PPM_IN_TRAIN2,
    PPM_IN_SOURCE,
};

enum Safety {
    SAFE_NONE = 0,
    SAFE_MIN,
    SAFE_ZERO,
    SAFE_MAX,
    SAFE_COUNT,
};

enum MixerMode {
    MIXER_ADVANCED = 0,
    MIXER_STANDARD,
    MIXER_ALL,
};

// One main-page element: x (bits 0..8), y (9..17) and type (18..21) packed
// little-endian into blob; y = 0 marks a free slot.
struct elem {
    u8 blob[3];
    u8 src;
    u8 extra[3];
};

struct PageCfg2 {
    struct elem elem[NUM_ELEMS];
    u8 quickpage[NUM_QUICKPAGES];
};

struct Model {
    char name[MODEL_NAME_LEN];
    char icon[MODEL_ICON_LEN];
    enum ModelType type;
    enum Protocols protocol;
    s16 proto_opts[NUM_PROTO_OPTS];
    u8 num_channels;
    u8 num_ppmin;  // bits 7..6 enum PPMInMode, bits 5..0 number of inputs
    u16 ppmin_centerpw;
    u16 ppmin_deltapw;
    u8 train_sw;
    s8 ppm_map[NUM_TRAINER_INPUTS];
    u32 fixed_id;
    enum TxPower tx_power;
    enum SwashType swash_type;
    u8 swash_invert;  // bit 0 elevator, bit 1 aileron, bit 2 collective
    u8 swashmix[3];   // aileron, elevator, collective, percent
    struct Trim trims[NUM_TRIMS];
    struct Mixer mixers[NUM_MIXERS];
    struct Limit limits[NUM_OUT_CHANNELS];
    char virtname[NUM_VIRT_CHANNELS][VIRT_NAME_LEN];
    struct Timer timer[NUM_TIMERS];
    u8 templates[NUM_CHANNELS];
    struct PageCfg2 pagecfg2;
    u8 safety[NUM_SOURCES + 1];
    u8 telem_alarm[NUM_TELEM_ALARMS];
    u16 telem_alarm_val[NUM_TELEM_ALARMS];
    u8 telem_flags;
    enum MixerMode mixer_mode;
    u32 permanent_timer;
};

extern struct Model Model;

// The model file (config/model.cpp). Files are "models/model%d.ini", and
// "models/default.ini" for number 0.
// Makes `model_num` the current model and loads its file; always 1 (a
// missing file or a refused line is reported on the console).
u8 CONFIG_ReadModel(u8 model_num);
// Saves the current model to the file of `model_num`; 0, with the old file
// left as it was, when the file cannot be written.
u8 CONFIG_WriteModel(u8 model_num);
u8 CONFIG_GetCurrentModel(void);
// 1 if the model differs from what was last loaded (a save does not count).
u8 CONFIG_IsModelChanged(void);
// 1 when nothing needed saving or the save succeeded.
u8 CONFIG_SaveModelIfNeeded(void);
// A fresh default model in the current slot, named after it.
void CONFIG_ResetModel(void);

// Templates and layouts (config/template.cpp, config/layout.cpp).
// Applies "template/" + `filename` onto the current model: mixers, channel
// templates, trims and swash; 0 if the file could not be parsed.
u8 CONFIG_ReadTemplate(const char* filename);
// Replaces the layout with the one in `filename` (a full path); 0 if the
// file could not be parsed.
u8 CONFIG_ReadLayout(const char* filename);
// Line handler of layout lines (ini_handler convention); always 1.
int layout_ini_handler(void* user, const char* section, const char* name, const char* value);

// Model icons (config/icon.cpp).
// Longest icon file name: "modelico/" and the name fill Model.icon.
#define MODEL_ICON_NAME_MAX 14
const char* CONFIG_GetIcon(enum ModelType type);
// The model's icon if set and present, "media/noicon.bmp" if set and
// missing, else the type's default.
const char* CONFIG_GetCurrentIcon(void);
// "modelico/" + `value` into `name` (MODEL_ICON_LEN bytes). A name longer
// than MODEL_ICON_NAME_MAX or one that could leave the icon folder is
// refused: 0, and `name` is empty.
int CONFIG_ParseIconName(char* name, const char* value);
