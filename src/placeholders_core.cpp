// Minimal stand-ins for functions that start-up and the main loop call but
// whose modules have not landed yet. Each does the least that keeps
// start-up right and is deleted when its module arrives.
#include <cctype>
#include <cstring>

#include "target.h"
#include "buttons.h"
#include "music.h"
#include "mixer.h"
#include "config/tx.h"
#include "config/model.h"
#include "config/hardware.h"
#include "target/common/emu/fltk.h"

// ---- placeholders until config/model lands ----------------------------------
// Until model files can be read, every model is a plain four-channel
// aeroplane built here: channel n follows stick n one to one with the
// default limits, so the read-outs and the protocols see real values.
u8 CONFIG_ReadModel(u8 model_num)
{
    memset(&Model, 0, sizeof(Model));
    tfp_sprintf(Model.name, "Model%d", model_num);
    Model.type = MODELTYPE_PLANE;
    Model.num_channels = 4;
    Model.tx_power = TXPOWER_150mW;
    for (unsigned ch = 0; ch < NUM_OUT_CHANNELS; ch++)
        MIXER_SetDefaultLimit(&Model.limits[ch]);
    for (unsigned ch = 0; ch < 4; ch++) {
        MIXER_SetTemplate(ch, MIXERTEMPLATE_SIMPLE);
        MIXER_InitMixer(&Model.mixers[ch], ch);
    }
    MIXER_RegisterTrimButtons();
    Transmitter.current_model = model_num;
    return 1;
}
u8 CONFIG_GetCurrentModel(void) { return Transmitter.current_model; }
u8 CONFIG_SaveModelIfNeeded(void) { return 1; }

// ---- placeholders until protocol lands ------
void PROTOCOL_InitModules(void) {}
void PROTOCOL_CheckDialogs(void) {}

// ---- placeholders until battery/autodimmer land ------------------------------
u8 BATTERY_Check(void) { return 0; }
void AUTODIMMER_Init(void) {}
void AUTODIMMER_Update(void) {}

// ---- placeholders until gui and pages land -------------------------------
void PAGE_Init(void) {}
void PAGE_Event(void) {}

