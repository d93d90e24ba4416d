// The one way an edited channel reaches the model: the mixer pages edit a
// working copy, and only this stores it.
#include "buttons.h"
#include "config/model.h"
#include "mixer.h"
#include "misc.h"
#include "music.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

// Used mixers of the other channels: what the channel's mixers must fit beside.
static int mixers_of_other_channels(unsigned dest)
{
    int others = 0;
    for (unsigned i = 0; i < NUM_MIXERS; i++)
        if (MIXER_SRC(Model.mixers[i].src) != 0 && Model.mixers[i].dest != dest)
            others++;
    return others;
}

int PAGE_SaveMixerSetup(struct mixer_page* mp)
{
    // Expo & D/R keeps its rates in three fixed slots; a rate without a
    // switch is left out, so a set second rate is not lost behind an
    // unset first one.
    struct Mixer rates[3];
    struct Mixer* mixers = mp->mixer;
    int count = mp->num_mixers;
    if (mp->cur_template == MIXERTEMPLATE_EXPO_DR && count > 0) {
        rates[0] = mp->mixer[0];
        count = 1;
        for (int k = 1; k < 3; k++)
            if (mp->mixer[k].sw)
                rates[count++] = mp->mixer[k];
        mixers = rates;
    }
    if (count > MIXER_PAGE_MIXERS)
        count = MIXER_PAGE_MIXERS;

    // The whole channel or nothing: the tick must not see the new template
    // with the old mixers, and a refused store leaves the model as it was.
    MIXER_BeginEdit();
    const enum TemplateType old_template = MIXER_GetTemplate(mp->channel);
    MIXER_SetTemplate(mp->channel, mp->cur_template);
    if (!MIXER_SetMixers(mixers, count)) {
        MIXER_SetTemplate(mp->channel, old_template);
        MIXER_EndEdit();
        tfp_snprintf(tempstring, sizeof(tempstring), "Need %d free mixers,\nbut only %d are\navailable", count,
                     NUM_MIXERS - mixers_of_other_channels(mixers[0].dest));
        PAGE_ShowWarning(nullptr, tempstring);
        BUTTON_InterruptLongPress();
        return 0;
    }
    MIXER_SetLimit(mp->channel, &mp->limit);
    MIXER_EndEdit();
    MUSIC_Play(MUSIC_SAVING);
    // Saving is a long press of Enter; it must not go on repeating.
    BUTTON_InterruptLongPress();
    return 1;
}
