// The one way an edited channel reaches the model: the mixer pages edit a
// working copy, and only this stores it.
#include "buttons.h"
#include "mixer.h"
#include "music.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

void PAGE_SaveMixerSetup(struct mixer_page* mp)
{
    MIXER_SetLimit(mp->channel, &mp->limit);
    MIXER_SetTemplate(mp->channel, mp->cur_template);
    MIXER_SetMixers(mp->mixer, mp->num_mixers);
    MUSIC_Play(MUSIC_SAVING);
    // Saving is a long press of Enter; it must not go on repeating.
    BUTTON_InterruptLongPress();
}
