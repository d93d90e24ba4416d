// A model made of random bytes (as a damaged or hostile model file could
// leave it) through the channel computation and the list editing: no
// access outside the records and no undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "buttons.h"
#include "mixer.h"
#include "target.h"
#include "config/model.h"
#include "config/tx.h"
#include "panel.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

static void require(bool ok)
{
    if (!ok)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    memset(&Model, 0, sizeof(Model));
    memset(&Transmitter, 0, sizeof(Transmitter));
    // The mixer's part of the model, byte for byte.
    u8* parts[] = {(u8*)Model.mixers, (u8*)Model.limits, (u8*)Model.trims, Model.templates, Model.swashmix};
    const size_t lens[] = {sizeof(Model.mixers), sizeof(Model.limits), sizeof(Model.trims),
                           sizeof(Model.templates), sizeof(Model.swashmix)};
    size_t at = 0;
    for (unsigned p = 0; p < 5 && at < size; p++) {
        const size_t n = size - at < lens[p] ? size - at : lens[p];
        memcpy(parts[p], data + at, n);
        at += n;
    }
    auto next = [&](void) -> u8 { return at < size ? data[at++] : 0; };
    // Enumerations are only ever given values their type can hold.
    Model.swash_type = (enum SwashType)(next() & 7);
    Model.swash_invert = next();
    Model.num_ppmin = next();
    Model.train_sw = next();
    for (auto& m : Model.ppm_map)
        m = (s8)next();
    Transmitter.mode = (enum Mode)(next() & 7);
    Transmitter.volume = next();
    gui.aileron = next() % 11;
    gui.elevator = next() % 11;
    gui.throttle = next() % 11;
    gui.rudder = next() % 11;
    gui.rud_dr = next() % 6;
    gui.gear = next() % 6;
    ppmSync = next() & 1;
    for (auto& p : ppmChannels)
        p = (s16)(next() << 8 | next());

    MIXER_Init();
    for (int run = 0; run < 3; run++)
        MIXER_CalcChannels();
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++) {
        const s32 limit = 100 * (Channels[c] >= 0 ? Model.limits[c].max : Model.limits[c].min);
        const bool trained = (Model.num_ppmin >> 6) == 1;
        require(trained || (Channels[c] >= 0 ? Channels[c] <= limit : -Channels[c] <= limit));
    }
    for (unsigned ch = 0; ch < 40; ch++)
        (void)MIXER_GetChannel(ch, APPLY_ALL);
    s16 cache[MIXER_NUM_SOURCES] = {};
    (void)MIXER_GetCachedInputs(cache, next());

    // A trim press of every button and event kind on the random trims.
    for (unsigned b = 1; b < BUT_LAST; b++)
        MIXER_UpdateTrim(CHAN_ButtonMask(b), 1u << (next() % 3), nullptr);

    // Regrouping keeps only mixers with a destination and a mixer template.
    MIXER_SetMixers(nullptr, 0);
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        const Mixer& m = Model.mixers[i];
        if (MIXER_SRC(m.src) == 0)
            break;
        require(m.dest < NUM_CHANNELS);
        if (i > 0)
            require(Model.mixers[i - 1].dest <= m.dest);
    }
    require(!MIXER_EditInProgress());
    MIXER_CalcChannels();
    return 0;
}
