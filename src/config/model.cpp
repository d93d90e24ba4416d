// The current model: loading it from its file, saving it, and telling
// whether it changed since it was loaded.
#include "config/model.h"

#include <cstring>

#include "config/language.h"
#include "config/model_file.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "config/layout_elem.h"
#include "remap_channels.h"
#include "target.h"
#include "timer.h"

struct Model Model;

// CRC of the whole record at the end of the last load. A save leaves it
// as it is: the model counts as changed until it is loaded again.
static u32 crc32;

#define MODEL_PATH_SIZE 32

static void get_model_file(char* file, u8 model_num)
{
    if (model_num == 0)
        tfp_sprintf(file, "models/default.ini");
    else
        tfp_sprintf(file, "models/model%d.ini", model_num);
}

void clear_model(u8 full)
{
    if (full) {
        memset(&Model, 0, sizeof(Model));
    } else {
        memset(Model.mixers, 0, sizeof(Model.mixers));
        memset(Model.templates, 0, sizeof(Model.templates));
        memset(Model.trims, 0, sizeof(Model.trims));
        Model.swash_type = SWASH_TYPE_NONE;
        Model.swash_invert = 0;
    }
    Model.swashmix[0] = Model.swashmix[1] = Model.swashmix[2] = 60;
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        Model.mixers[i].scalar = 100;
        Model.mixers[i].flags |= MIXER_APPLY_TRIM;
    }
    for (unsigned ch = 0; ch < NUM_OUT_CHANNELS; ch++)
        MIXER_SetDefaultLimit(&Model.limits[ch]);
    for (unsigned i = 0; i < NUM_TRIMS; i++)
        Model.trims[i].step = 1;
    for (unsigned i = 0; i < NUM_TRAINER_INPUTS; i++)
        Model.ppm_map[i] = -1;
    Model.ppmin_centerpw = 1500;
    Model.ppmin_deltapw = 400;
}

static u32 model_crc(void) { return Crc(&Model, sizeof(Model)); }

u8 CONFIG_ReadModel(u8 model_num)
{
    char file[MODEL_PATH_SIZE];
    crc32 = 0;
    Transmitter.current_model = model_num;
    get_model_file(file, model_num);
    // The tick keeps the previous channels until the new model is whole.
    MIXER_BeginEdit();
    clear_model(1);
    auto_map = 0;
    model_read_begin();
    if (CONFIG_IniParse(file, model_ini_handler, &Model) != 0)
        tfp_printf("Failed to parse Model file: %s\n", file);

    if (!ELEM_USED(&Model.pagecfg2.elem[0]))
        CONFIG_ReadLayout("layout/default.ini");
    if (!PROTOCOL_HasPowerAmp(Model.protocol))
        Model.tx_power = TXPOWER_150mW;
    model_fit_protocol(&Model);
    MIXER_SetMixers(nullptr, 0);
    if (auto_map)
        RemapChannelsForProtocol(nullptr);
    MIXER_EndEdit();
    TIMER_Init();
    MIXER_RegisterTrimButtons();
    crc32 = model_crc();
    // After the CRC: a model read without a name is saved with this one.
    if (Model.name[0] == '\0')
        tfp_sprintf(Model.name, "Model%d", model_num);
    if (Model.num_ppmin >> 6)
        PPMin_Start();
    else
        PPMin_Stop();
    STDMIXER_Preset();
    return 1;
}

u8 CONFIG_WriteModel(u8 model_num)
{
    char file[MODEL_PATH_SIZE];
    get_model_file(file, model_num);
    struct FS_Save save;
    FILE* fh = FS_SaveBegin(&save, file);
    if (!fh) {
        tfp_printf("Couldn't open file: %s\n", file);
        return 0;
    }
    CONFIG_EnableLanguage(0);
    struct ModelOut out = {fh, 0};
    model_write(&out, &Model);
    CONFIG_EnableLanguage(1);
    // On any failure the old file stays as it was.
    if (out.failed)
        save.failed = 1;
    if (!FS_SaveFinish(&save)) {
        tfp_printf("Couldn't open file: %s\n", file);
        return 0;
    }
    return 1;
}

u8 CONFIG_IsModelChanged(void) { return model_crc() != crc32; }

u8 CONFIG_SaveModelIfNeeded(void)
{
    if (!CONFIG_IsModelChanged())
        return 1;
    return CONFIG_WriteModel(Transmitter.current_model);
}

void CONFIG_ResetModel(void)
{
    const u8 model_num = Transmitter.current_model;
    PROTOCOL_DeInit();
    CONFIG_ReadModel(0);
    Transmitter.current_model = model_num;
    tfp_sprintf(Model.name, "Model%d", model_num);
}

u8 CONFIG_GetCurrentModel(void) { return Transmitter.current_model; }
