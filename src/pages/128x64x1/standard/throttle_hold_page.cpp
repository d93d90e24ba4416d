// Throttle hold: the throttle channel held at a safe value while the hold
// switch is on, through the channel's safety switch.
#include "pages/128x64x1/standard/throttle_hold_page.h"

#include "config/display.h"
#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "mixer_standard.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

// Edits the safety switch and safety value in the throttle channel's limit. A non-zero safetysw is
// the only record that the hold is on: hold_cb sets or clears it, and both callbacks and Init take
// the state from it. The position select is enabled only while the hold is on, so hold_cb has to
// update that widget after each change.
#define SAFE_RANGE 200
// Below the lowest travel, so that a held throttle is surely off.
#define HOLD_DEFAULT_VALUE -110

static struct stdthold_objs* const gui = &gui_objs.u.stdthold;

static struct Limit* throttle_limit(void) { return &Model.limits[mapped_std_channels.throttle]; }

static const char* hold_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    struct Limit* limit = throttle_limit();
    u8 changed = 0;
    const s32 on = GUI_TextSelectHelper(limit->safetysw != 0, 0, 1, (s8)dir, 1, 1, &changed);
    if (changed) {
        MIXER_BeginEdit();
        if (on) {
            // Held while the hold switch is away from its position 0.
            const u8 sw = mapped_std_channels.switches[SWITCHFUNC_HOLD];
            // With no hold switch assigned the source stays 0, so the step has no effect and the
            // row still reads "Off". The invert flag must not be added to 0, since the result
            // would count as on.
            limit->safetysw = sw ? (u8)(INPUT_GetFirstSwitch(sw) | MIXER_SRC_INVERT) : 0;
            // Zero counts as not set yet, so a hold position of 0 is replaced by the default the
            // next time the hold is turned on. Other values are kept.
            if (limit->safetyval == 0)
                limit->safetyval = HOLD_DEFAULT_VALUE;
        } else {
            // Only the switch is cleared; safetyval stays for the next time.
            limit->safetysw = 0;
        }
        MIXER_EndEdit();
        // Uses the stored switch and not `on`, since turning the hold on can fail for want of a
        // switch.
        GUI_TextSelectEnable(&gui->pos, limit->safetysw != 0);
        GUI_Redraw(&gui->pos);
    }
    return limit->safetysw ? "On" : "Off";
}

static const char* pos_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    struct Limit* limit = throttle_limit();
    // Returns before the helper, so the position cannot change while the hold is off.
    if (!limit->safetysw)
        return "Off";
    u8 changed = 0;
    const s32 value = GUI_TextSelectHelper(limit->safetyval, -SAFE_RANGE, SAFE_RANGE, (s8)dir, 1, 5, &changed);
    if (changed) {
        MIXER_BeginEdit();
        limit->safetyval = (s16)value;
        MIXER_EndEdit();
    }
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", limit->safetyval);
    return tempstring;
}

void PAGE_ThroHoldInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    PAGE_ShowHeader("Throttle hold");
    const u8 h = Display.metrics.line_height;
    u16 y = Display.metrics.header_height;
    GUI_CreateLabelBox(&gui->holdlbl, 0, y, 0, h, &labelDesc, nullptr, nullptr, "Thr hold");
    GUI_CreateTextSelectPlate(&gui->hold, 75, y, 40, h, &labelDesc, nullptr, hold_cb, nullptr);
    y = (u16)(y + Display.metrics.line_space);
    GUI_CreateLabelBox(&gui->poslbl, 0, y, 0, h, &labelDesc, nullptr, nullptr, "Hold position");
    GUI_CreateTextSelectPlate(&gui->pos, 75, y, 40, h, &labelDesc, nullptr, pos_cb, nullptr);
    // Both selects exist by now; the position starts out disabled if the model has the hold off.
    GUI_TextSelectEnable(&gui->pos, throttle_limit()->safetysw != 0);
    GUI_SetSelected(&gui->hold.header);
}
