// Gyro sense: the gain the gyro gets in each position of its switch, and
// the channel (5 or 7) that carries it.
#include "pages/128x64x1/standard/gyro_sense_page.h"

#include <cstdint>
#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "mixer_standard.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

// Edits the gains in place, through pointers into the model's mixer list. get_mixers finds the
// mixers and with them the channel in use, and read_outputs turns their scalars into the
// percentages shown. Init runs both before it builds one row per switch position. Moving the gain
// to the other channel rewrites the list, so chan_cb has to run both again before anything uses
// the pointers.
static struct mixer_page* const mp = &pagemem.u.mixer_page;
static struct stdgyro_objs* const gui = &gui_objs.u.stdgyro;

static u8 gyro_output;  // enum GyroOutput: the channel carrying the gain
static u8 positions;
static u8 output[GYRO_MAX_POSITIONS];  // percent, 0 .. 100

// The gain of each position as the page shows it: 0 .. 100 % for the
// mixer's scalar -100 .. 100.
static void read_outputs(void)
{
    // A scalar of -100 gives 0, 0 gives 50 and 50 gives 75. An odd scalar rounds down: 51 also
    // shows 75.
    for (int i = 0; i < positions; i++)
        output[i] = (u8)((mp->mixer_ptr[i]->scalar + 100) / 2);
}

static int get_mixers(void)
{
    // The gear channel wins if both channels have mixers. With none on either, the count is 0 and
    // gyro_output is left at AUX2.
    gyro_output = GYROOUTPUT_GEAR;
    int count = STDMIX_GetMixers(mp->mixer_ptr, mapped_std_channels.gear, GYRO_MAX_POSITIONS);
    if (count == 0) {
        gyro_output = GYROOUTPUT_AUX2;
        count = STDMIX_GetMixers(mp->mixer_ptr, mapped_std_channels.aux2, GYRO_MAX_POSITIONS);
    }
    return count;
}

static const char* chan_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    u8 changed = 0;
    // The enum value is also the destination written into the mixers. The step of 2 goes from
    // channel 5 straight to channel 7.
    const u8 to = (u8)GUI_TextSelectHelper(gyro_output, GYROOUTPUT_GEAR, GYROOUTPUT_AUX2, (s8)dir, 2, 2, &changed);
    if (changed) {
        const u8 from = gyro_output;
        // The new destination goes into copies, so the mixers in the model's list stay as they are
        // until MIXER_SetMixers takes the whole set.
        struct Mixer mixers[GYRO_MAX_POSITIONS];
        for (int i = 0; i < positions; i++) {
            mixers[i] = *mp->mixer_ptr[i];
            mixers[i].dest = to;
        }
        MIXER_BeginEdit();
        if (MIXER_SetMixers(mixers, positions)) {
            MIXER_SetTemplate(to, MIXERTEMPLATE_EXPO_DR);
            MIXER_SetTemplate(from, MIXERTEMPLATE_NONE);
            // The old channel's mixers go at once: left in the list they
            // would still drive that channel, and the page would find them
            // first the next time it opens.
            MIXER_SetMixers(nullptr, 0);
        }
        MIXER_EndEdit();
        // gyro_output is not set from the value picked but found again in the list. If
        // MIXER_SetMixers refuses the set, the page goes on showing the channel that really has
        // the mixers.
        get_mixers();
        read_outputs();
        for (int i = 0; i < positions; i++)
            GUI_Redraw(&gui->gyro[i]);
    }
    if (gyro_output == GYROOUTPUT_GEAR)
        tfp_snprintf(tempstring, sizeof(tempstring), "%s/%s5", "GEAR", "Ch");
    else
        tfp_snprintf(tempstring, sizeof(tempstring), "%s/%s7", "AUX2", "Ch");
    return tempstring;
}

static const char* gyro_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int pos = (int)(intptr_t)data;
    u8 changed = 0;
    const s32 value = GUI_TextSelectHelper(output[pos], 0, 100, (s8)dir, 1, 2, &changed);
    if (changed) {
        output[pos] = (u8)value;
        MIXER_BeginEdit();
        // The inverse of read_outputs: 75 % is stored as 50 and 0 % as -100, so the result always
        // fits the signed byte.
        mp->mixer_ptr[pos]->scalar = (s8)(2 * value - 100);
        MIXER_EndEdit();
    }
    tfp_snprintf(tempstring, sizeof(tempstring), "%d%%", output[pos]);
    return tempstring;
}

static const char* gyrolbl_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    tfp_snprintf(tempstring, sizeof(tempstring), "%s %d", "Value", (int)(intptr_t)data);
    return tempstring;
}

void PAGE_GyroSenseInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    memset(mp, 0, sizeof(*mp));
    const int count = get_mixers();
    const int expected = INPUT_NumSwitchPos(mapped_std_channels.switches[SWITCHFUNC_GYROSENSE]);
    // Each switch position needs a mixer of its own. The search stops at GYRO_MAX_POSITIONS, so a
    // switch with more positions than that is turned down here too, before any row is built.
    if (expected < 1 || count != expected) {
        STDMIX_ShowInvalidModel(&gui->msg);
        return;
    }
    // Must be set before read_outputs, which loops over it.
    positions = (u8)count;
    read_outputs();

    PAGE_ShowHeader("Gyro sense");
    const u8 h = Display.metrics.line_height;
    const u8 space = Display.metrics.line_space;
    u16 y = space;
    GUI_CreateLabelBox(&gui->chlbl, 0, y, 0, h, &labelDesc, nullptr, nullptr, "Channel");
    GUI_CreateTextSelectPlate(&gui->chan, 63, y, 65, h, &labelDesc, nullptr, chan_cb, nullptr);
    for (int i = 0; i < positions; i++) {
        y = (u16)(y + space);
        void* pos = (void*)(intptr_t)i;
        GUI_CreateLabelBox(&gui->gyrolbl[i], 0, y, 0, h, &labelDesc, gyrolbl_cb, nullptr, pos);
        GUI_CreateTextSelectPlate(&gui->gyro[i], 63, y, 40, h, &labelDesc, nullptr, gyro_cb, pos);
    }
    GUI_SetSelected(&gui->chan.header);
}
