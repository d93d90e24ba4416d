// Text selectors: the drawn plate, the press state machine and the value
// stepping routine their owners use.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"

// Shows a value as text between two arrows and turns touches and buttons into steps or a select
// call. The value stays with the owner: ValueCB is called with 0 when drawing and with a signed
// step to change it, and GUI_TextSelectHelper does the bounded arithmetic for such callbacks.
// Buttons become touch points, so both inputs share one path. A press records a state that the
// release acts on, while a long press on an arrow steps at once and leaves the release only the
// reset to idle.
guiObject_t* GUI_CreateTextSelectPlate(guiTextSelect_t* select, u16 x, u16 y, u16 width, u16 height,
                                       const struct LabelDesc* desc, void (*select_cb)(guiObject_t*, void*),
                                       const char* (*value_cb)(guiObject_t*, int, void*), void* cb_data)
{
    guiObject_t* obj = &select->header;
    obj->box = {x, y, width, height};
    obj->Type = TextSelect;
    obj->flags |= OBJ_SELECTABLE;
    connect_object(obj);

    select->button = nullptr;
    select->state = TEXTSEL_IDLE;
    select->type = TEXTSELECT_PLATE;
    select->fontColor = 0xFFFF;
    // The descriptor is copied, so later style changes stay within this selector.
    select->desc = *desc;
    select->ValueCB = value_cb;
    select->SelectCB = select_cb;
    select->cb_data = cb_data;
    select->enable = TEXTSEL_ENABLE_STEP;
    // Needs type, desc and enable set first: it adds its bit to enable and, for a plate, compares
    // and sets the style.
    GUI_TextSelectEnablePress(select, select_cb != nullptr);
    if ((width == 0 || height == 0) && select->desc.style != LABEL_UNDERLINE)
        select->desc.style = LABEL_NO_BOX;
    return obj;
}

void GUI_TextSelectEnablePress(guiTextSelect_t* select, u8 enable)
{
    if (enable)
        select->enable |= TEXTSEL_ENABLE_SELECT;
    else
        select->enable &= (u8)~TEXTSEL_ENABLE_SELECT;
    if (select->type == TEXTSELECT_PLATE) {
        // A frame tells the user that Enter does something.
        const enum LabelType style = enable ? LABEL_BOX : LABEL_CENTER;
        if (select->desc.style != style) {
            select->desc.style = style;
            GUI_Redraw(select);
        }
    }
}

void GUI_TextSelectEnable(guiTextSelect_t* select, u8 enable)
{
    const u8 old = select->enable;
    if (enable)
        select->enable |= TEXTSEL_ENABLE_STEP;
    else
        select->enable &= (u8)~TEXTSEL_ENABLE_STEP;
    if (old != select->enable)
        GUI_Redraw(select);
}

// Tells only about stepping: a plate that can just be pressed answers 0.
u8 GUI_IsTextSelectEnabled(guiObject_t* obj) { return ((guiTextSelect_t*)obj)->enable & TEXTSEL_ENABLE_STEP; }

// Replaces a missing callback or a null text by an empty string, so drawing always has a string to
// pass on. With a nonzero dir the call is made for its effect on the owner's value.
static const char* value_text(guiTextSelect_t* select, int dir)
{
    if (!select->ValueCB)
        return "";
    const char* str = select->ValueCB(&select->header, dir, select->cb_data);
    return str ? str : "";
}

void GUI_DrawTextSelect(guiObject_t* obj)
{
    guiTextSelect_t* select = (guiTextSelect_t*)obj;
    const struct guiBox* box = &obj->box;
    // Asked for before enable and the style are read, so changes the callback makes to them
    // already count in this drawing.
    const char* str = value_text(select, 0);
    GUI_DrawBackground(box->x, box->y, box->width, box->height);
    if (select->enable & TEXTSEL_ENABLE_STEP) {
        // Each arrow is two strokes meeting at the outer edge, 3 columns wide. With x 10 and width
        // 50 they cover columns 10 to 12 and 57 to 59, and the text gets the 44 columns from 13 to
        // 56.
        const u16 yc = (u16)(box->y + box->height / 2);
        const u16 left = box->x, right = (u16)(box->x + box->width - 1);
        LCD_DrawLine(left, yc, (u16)(left + 2), (u16)(yc - 2), 0xFFFF);
        LCD_DrawLine(left, yc, (u16)(left + 2), (u16)(yc + 2), 0xFFFF);
        LCD_DrawLine((u16)(right - 2), (u16)(yc - 2), right, yc, 0xFFFF);
        LCD_DrawLine((u16)(right - 2), (u16)(yc + 2), right, yc, 0xFFFF);
    }
    // While stepping is enabled, neither case applies and the style in desc stands.
    if (select->enable == TEXTSEL_ENABLE_SELECT)
        select->desc.style = LABEL_BOX;
    else if (select->enable == 0)
        select->desc.style = LABEL_CENTER;
    // The text sits between the arrows; a plate narrower than both arrows
    // has no room left for it.
    const u16 text_w = box->width > 6 ? (u16)(box->width - 6) : 0;
    GUI_DrawLabelHelper((u16)(box->x + 3), box->y, text_w, box->height, str, &select->desc, obj == objSELECTED);
}

static u8 release(guiTextSelect_t* select)
{
    const u8 state = select->state;
    if (state == TEXTSEL_IDLE)
        return 0;
    // Tested as a bit, because the held arrow's bit may be set beside it. The steps were already
    // made, so no callback runs.
    if (state & TEXTSEL_LONGPRESSED) {
        select->state = TEXTSEL_IDLE;
        GUI_Redraw(select);
        return 1;
    }
    switch (state) {
    case TEXTSEL_LEFT:
    case TEXTSEL_RIGHT:
        // The state is idle before the owner's callback runs; the local copy still tells which
        // arrow was held.
        select->state = TEXTSEL_IDLE;
        GUI_Redraw(select);
        value_text(select, state == TEXTSEL_LEFT ? -1 : 1);
        return 1;
    case TEXTSEL_MIDDLE:
        select->state = TEXTSEL_IDLE;
        GUI_Redraw(select);
        if (select->SelectCB)
            select->SelectCB(&select->header, select->cb_data);
        return 1;
    default:
        tfp_printf("Error: Should not get here\n");
        return 0;
    }
}

// An arrow held: a press marks it, every long-press event steps by the
// long step.
static void press_arrow(guiTextSelect_t* select, s8 press_type, u8 held_state, int long_step)
{
    if (press_type == 0) {
        // Only an idle selector takes a press, so a second press before the release cannot swap
        // the held arrow.
        if (select->state == TEXTSEL_IDLE) {
            select->state = held_state;
            GUI_Redraw(select);
        }
    } else if (select->ValueCB) {
        GUI_Redraw(select);
        select->ValueCB(&select->header, long_step, select->cb_data);
        // Without a value callback this mark is not set, and the release then ends like that of a
        // short press.
        select->state |= TEXTSEL_LONGPRESSED;
    }
}

u8 GUI_TouchTextSelect(guiObject_t* obj, const struct touch* coords, s8 press_type)
{
    guiTextSelect_t* select = (guiTextSelect_t*)obj;
    if (press_type == -1)
        return release(select);
    if (!coords)
        return 0;
    const struct guiBox* box = &obj->box;
    if (select->enable & TEXTSEL_ENABLE_STEP) {
        const struct guiBox left = {box->x, box->y, 4, box->height};
        // On plates narrower than 8 the two touch areas overlap, and the left one, tested first,
        // wins.
        const struct guiBox right = {(u16)(box->x + box->width - 4), box->y, 4, box->height};
        if (coords_in_box(&left, coords)) {
            press_arrow(select, press_type, TEXTSEL_LEFT, -2);
            return 1;
        }
        if (coords_in_box(&right, coords)) {
            press_arrow(select, press_type, TEXTSEL_RIGHT, 2);
            return 1;
        }
    }
    // No coordinates are checked here: whatever the arrows did not take counts as the middle,
    // which includes the edges when stepping is off. A long press does not touch the state, so a
    // middle press held for long still selects on release.
    if (press_type == 0 && select->state == TEXTSEL_IDLE && select->SelectCB &&
        (select->enable & TEXTSEL_ENABLE_SELECT)) {
        GUI_Redraw(select);
        select->state = TEXTSEL_MIDDLE;
        return 1;
    }
    return 0;
}

// Picks a point inside the area the button stands for. With x 10 and width 50, left gives column
// 11, right 57 and Enter 35. Other buttons do nothing.
void GUI_PressTextSelect(guiObject_t* obj, u32 button, u8 press_type)
{
    const struct guiBox* box = &obj->box;
    struct touch coords = {};
    coords.y = (u16)(box->y + 1);
    if (button == BUT_RIGHT)
        coords.x = (u16)(box->x + box->width - 3);
    else if (button == BUT_LEFT)
        coords.x = (u16)(box->x + 1);
    else if (button == BUT_ENTER)
        coords.x = (u16)(box->x + box->width / 2);
    else
        return;
    // The cast turns a press_type of 255 into -1, which is the release.
    GUI_TouchTextSelect(obj, &coords, (s8)press_type);
}

s32 GUI_TextSelectHelper(s32 value, s32 min, s32 max, s8 dir, u32 shortstep, u32 longstep, u8* changed)
{
    // Only shown, not stepped: a stored value outside min..max (from a file,
    // or left by another editor) stays as it is, so that opening a page
    // never changes the model. The first step by the user brings it in.
    if (dir == 0) {
        if (changed)
            *changed = 0;
        return value;
    }
    // Wide enough that a step near the ends of s32 cannot overflow.
    long long b = value;
    // With max 100 and a long step of 10, 95 goes to 105 and is cut to 100, changed 1; the next
    // step leaves 100, changed 0. A value of 130 takes no step up but is still cut to 100.
    if (dir > 0 && value < max)
        b = (long long)value + (dir < 2 ? shortstep : longstep);
    else if (dir < 0 && value > min)
        b = (long long)value - (dir < -1 ? longstep : shortstep);
    if (b > max)
        b = max;
    // Tested last, so min wins if the limits are ever crossed.
    if (b < min)
        b = min;
    if (changed)
        *changed = b != value;
    return (s32)b;
}
