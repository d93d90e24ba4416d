// Swash: the swash plate's servo layout and how much elevator, aileron and
// collective pitch go into it, each of them possibly reversed.
#include "pages/128x64x1/standard/swash_page.h"

#include <cstdint>

#include "config/display.h"
#include "config/model.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

// The page's rows, top to bottom.
enum {
    ROW_ELE = 0,
    ROW_AIL,
    ROW_PIT,
    // The count of rows. The lbl and mix arrays in stdswash_objs have three entries, so another
    // row needs larger arrays there as well.
    SWASH_ROWS,
};

static struct stdswash_objs* const gui = &gui_objs.u.stdswash;

// Indexed by the row numbers above. The model keeps aileron before elevator, so a row number must
// go through model_index and never index Model.swashmix directly.
static const struct {
    const char* label;
    u8 model_index;  // in Model.swashmix
    u8 invert_bit;   // in Model.swash_invert
} rows[SWASH_ROWS] = {
    {"ELE Mix", 1, 0x01},
    {"AIL Mix", 0, 0x02},
    {"PIT Mix", 2, 0x04},
};

// The signed mix of a row: the model keeps magnitude and sign apart.
static int swashmix(int r)
{
    // A stored 60 with the row's invert bit set reads as -60.
    const int mag = Model.swashmix[rows[r].model_index];
    return (Model.swash_invert & rows[r].invert_bit) ? -mag : mag;
}

static void enable_mixes(void)
{
    for (int r = 0; r < SWASH_ROWS; r++) {
        // Without a swash type the mixes have no effect to set, so they cannot be selected. The
        // redraw is needed because mix_cb's text switches between "None" and a number.
        GUI_TextSelectEnable(&gui->mix[r], Model.swash_type != SWASH_TYPE_NONE);
        GUI_Redraw(&gui->mix[r]);
    }
}

static const char* type_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    u8 changed = 0;
    // The limits rely on SWASH_TYPE_NONE being the first and SWASH_TYPE_90 the last of the enum.
    const s32 type = GUI_TextSelectHelper(Model.swash_type, SWASH_TYPE_NONE, SWASH_TYPE_90, (s8)dir, 1, 1, &changed);
    if (changed) {
        MIXER_BeginEdit();
        Model.swash_type = (enum SwashType)type;
        MIXER_EndEdit();
        // Reads the type back from the model, so it must follow the assignment.
        enable_mixes();
    }
    switch (Model.swash_type) {
    case SWASH_TYPE_NONE: tfp_snprintf(tempstring, sizeof(tempstring), "1%s", "Servo"); break;
    case SWASH_TYPE_120:  tfp_snprintf(tempstring, sizeof(tempstring), "3%s 120", "Servo"); break;
    case SWASH_TYPE_120X: tfp_snprintf(tempstring, sizeof(tempstring), "3%s 120x", "Servo"); break;
    case SWASH_TYPE_140:  tfp_snprintf(tempstring, sizeof(tempstring), "3%s 140", "Servo"); break;
    default:              tfp_snprintf(tempstring, sizeof(tempstring), "3%s 90", "Servo"); break;
    }
    return tempstring;
}

static const char* mix_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int r = (int)(intptr_t)data;
    // Returns before the helper, so the stored mixes survive a change to no swash type and back.
    if (Model.swash_type == SWASH_TYPE_NONE)
        return "None";
    u8 changed = 0;
    const s32 value = GUI_TextSelectHelper(swashmix(r), -100, 100, (s8)dir, 1, 5, &changed);
    if (changed) {
        MIXER_BeginEdit();
        // Splits the value again: -35 is stored as 35 with the invert bit set. Zero has no sign,
        // so stepping to it clears the bit.
        Model.swashmix[rows[r].model_index] = (u8)(value < 0 ? -value : value);
        if (value < 0)
            Model.swash_invert |= rows[r].invert_bit;
        else
            Model.swash_invert &= (u8)~rows[r].invert_bit;
        MIXER_EndEdit();
    }
    // Built from the model again, so the text shows what was stored.
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", swashmix(r));
    return tempstring;
}

void PAGE_SwashInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    PAGE_ShowHeader("SwashType");
    const u8 h = Display.metrics.line_height;
    // The type sits at the top of the screen, beside the title, and the mixes start below the
    // header.
    GUI_CreateTextSelectPlate(&gui->type, 60, 0, 68, (u16)(h - 1), &labelDesc, nullptr, type_cb, nullptr);
    u16 y = Display.metrics.header_height;
    for (int r = 0; r < SWASH_ROWS; r++) {
        GUI_CreateLabelBox(&gui->lbl[r], 0, y, 0, h, &labelDesc, nullptr, nullptr, rows[r].label);
        // The row number is the data from which mix_cb finds its entry in the table.
        GUI_CreateTextSelectPlate(&gui->mix[r], 63, y, 60, h, &labelDesc, nullptr, mix_cb, (void*)(intptr_t)r);
        y = (u16)(y + Display.metrics.line_space);
    }
    // Works on the mix selects, so it has to wait until the loop has created them.
    enable_mixes();
    GUI_SetSelected(&gui->type.header);
}
