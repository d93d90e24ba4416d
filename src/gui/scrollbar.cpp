// Scroll bars: the thumb drawing and the arrow presses that ask the owner
// for a new position.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"

// Shows a position as a thumb in a narrow bar and turns touches near its two ends into step
// requests. A short press only marks the state, and its release asks the owner's callback for a
// step of one. A long press asks for a step of two at once and marks the state so that the release
// adds none. The owner answers with the new position, which the bar stores and redraws.
#define THUMB_HEIGHT 6
#define ARROW_HEIGHT 3

guiObject_t* GUI_CreateScrollbar(guiScrollbar_t* scrollbar, u16 x, u16 y, u16 height, u8 num_items,
                                 guiObject_t* parent, int (*callback)(guiObject_t*, u8, s8, void*), void* data)
{
    guiObject_t* obj = &scrollbar->header;
    obj->box = {x, y, SCROLLBAR_WIDTH, height};
    obj->Type = Scrollbar;
    obj->flags &= (u8)~(OBJ_TRANSPARENT | OBJ_SELECTABLE);
    connect_object(obj);

    scrollbar->state = SCROLLBAR_IDLE;
    scrollbar->num_items = num_items;
    scrollbar->cur_pos = 0;
    scrollbar->parent = parent;
    scrollbar->callback = callback;
    scrollbar->cb_data = data;
    return obj;
}

// Never calls the callback, so an owner may set the position from inside it: step() then finds the
// returned position already stored and does nothing more.
void GUI_SetScrollbar(guiScrollbar_t* scrollbar, u8 pos)
{
    if (scrollbar->cur_pos != pos) {
        scrollbar->cur_pos = pos;
        GUI_Redraw(scrollbar);
    }
}

void GUI_DrawScrollbar(guiObject_t* obj)
{
    guiScrollbar_t* scrollbar = (guiScrollbar_t*)obj;
    // Two items are the minimum for drawing: with one, last below would be 0 and the thumb
    // position a division by zero.
    if (scrollbar->num_items < 2)
        return;
    const struct guiBox* box = &obj->box;
    GUI_DrawBackground(box->x, box->y, box->width, box->height);
    LCD_DrawRect(box->x, box->y, box->width, box->height, 0xFFFF);
    // A position past the end, or a bar shorter than the thumb, still keeps
    // the thumb inside the box.
    const u8 last = (u8)(scrollbar->num_items - 1);
    const u32 pos = scrollbar->cur_pos < last ? scrollbar->cur_pos : last;
    const u16 travel = box->height > THUMB_HEIGHT ? (u16)(box->height - THUMB_HEIGHT) : 0;
    const u16 thumb = box->height < THUMB_HEIGHT ? box->height : THUMB_HEIGHT;
    // Height 46 leaves a travel of 40: with 5 items, position 2 puts the thumb 40 * 2 / 4 = 20
    // lines down, and position 4 puts it flush with the bottom.
    LCD_FillRect(box->x, (u16)(box->y + pos * travel / last), box->width, thumb, 0xFFFF);
}

// Asks the owner where a step of dir leads; an answer that is negative or
// the same position changes nothing.
static void step(guiScrollbar_t* scrollbar, s8 dir)
{
    if (!scrollbar->callback)
        return;
    const int pos = scrollbar->callback(scrollbar->parent, scrollbar->cur_pos, dir, scrollbar->cb_data);
    if (pos >= 0 && pos != scrollbar->cur_pos)
        GUI_SetScrollbar(scrollbar, (u8)(pos > 255 ? 255 : pos));
}

static u8 release(guiScrollbar_t* scrollbar)
{
    const u8 state = scrollbar->state;
    const u8 held = state & (u8)~SCROLLBAR_LONGPRESSED;
    // Idle and released states end here, so a release without a press, or a second one, does
    // nothing.
    if (held != SCROLLBAR_UP_HELD && held != SCROLLBAR_DOWN_HELD)
        return 0;
    const u8 up = held == SCROLLBAR_UP_HELD;
    if (!(state & SCROLLBAR_LONGPRESSED))
        step(scrollbar, up ? -1 : 1);
    scrollbar->state = up ? SCROLLBAR_UP_RELEASED : SCROLLBAR_DOWN_RELEASED;
    GUI_Redraw(scrollbar);
    return 1;
}

u8 GUI_TouchScrollbar(guiObject_t* obj, const struct touch* coords, s8 press_type)
{
    guiScrollbar_t* scrollbar = (guiScrollbar_t*)obj;
    if (press_type == -1)
        return release(scrollbar);
    if (!coords)
        return 0;
    const struct guiBox* box = &obj->box;
    const struct guiBox up = {box->x, box->y, SCROLLBAR_WIDTH, ARROW_HEIGHT};
    // On a bar no taller than one arrow both areas start at the same line, and the up arrow,
    // tested first, wins.
    const struct guiBox down = {box->x, (u16)(box->y + (box->height > ARROW_HEIGHT ? box->height - ARROW_HEIGHT : 0)),
                                SCROLLBAR_WIDTH, ARROW_HEIGHT};
    u8 held;
    if (coords_in_box(&up, coords))
        held = SCROLLBAR_UP_HELD;
    else if (coords_in_box(&down, coords))
        held = SCROLLBAR_DOWN_HELD;
    else
        return 0;
    GUI_Redraw(scrollbar);
    if (press_type == 0) {
        scrollbar->state = held;
        return 1;
    }
    // Replaces the whole state, so no earlier press is needed. A long press on the down arrow
    // gives 0x84; the release masks it to 4, skips its step and ends in SCROLLBAR_DOWN_RELEASED.
    scrollbar->state = held | SCROLLBAR_LONGPRESSED;
    step(scrollbar, held == SCROLLBAR_UP_HELD ? -2 : 2);
    return 1;
}

buttonAction_t* GUI_ScrollbarButtonAction(guiObject_t* scrollbar) { return &((guiScrollbar_t*)scrollbar)->action; }
