// Templates: model files holding a mixer set-up, applied onto the current
// model without touching its name, protocol, timers or layout.
#include <cstring>

#include "config/language.h"
#include "config/model_file.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "remap_channels.h"
#include "target.h"

#define TEMPLATE_PATH_SIZE 256

u8 CONFIG_ReadTemplate(const char* filename)
{
    char file[TEMPLATE_PATH_SIZE];
    if (strlen(filename) + sizeof("template/") > sizeof(file)) {
        // Cut short, the path would name another file.
        tfp_printf("Failed to parse Model file: template/%s\n", filename);
        return 0;
    }
    tfp_sprintf(file, "template/%s", filename);
    // The tick keeps the previous channels until the new mixers are whole.
    MIXER_BeginEdit();
    clear_model(0);
    auto_map = 0;
    model_read_begin();
    const int result = CONFIG_IniParse(file, model_ini_handler, &Model);
    // A template may name a protocol of its own.
    model_fit_protocol(&Model);
    if (result != 0) {
        MIXER_EndEdit();
        tfp_printf("Failed to parse Model file: %s\n", file);
        return 0;
    }
    if (auto_map)
        RemapChannelsForProtocol(nullptr);
    MIXER_EndEdit();
    MIXER_RegisterTrimButtons();
    STDMIXER_Preset();
    if (Model.mixer_mode == MIXER_STANDARD)
        STDMIXER_SetChannelOrderByProtocol();
    return 1;
}
