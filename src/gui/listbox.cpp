// List boxes: paging, the keys they take for themselves, drawing of both
// styles and touches on an entry.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"
#include "screen/lcd_string.h"

// Shows one page of a list of strings, keeping the selected entry and the first shown one as
// separate positions. Keys, touches and the scroll bar change these positions, report the
// selection through select_cb and ask for a redraw, and the draw then fetches the visible strings
// anew from string_cb. Key steps that leave the page go through the same scroll_cb as the scroll
// bar. Creation has to come first, as it works out the line height and page size that paging,
// drawing and touches rely on.
#define RIGHTLEFT_KEYS (CHAN_ButtonMask(BUT_LEFT) | CHAN_ButtonMask(BUT_RIGHT) | CHAN_ButtonMask(BUT_ENTER))
#define UPDOWN_KEYS (CHAN_ButtonMask(BUT_DOWN) | CHAN_ButtonMask(BUT_UP) | CHAN_ButtonMask(BUT_ENTER))

// Uses only the low byte of the theme's value; a low byte of 0 means the default font.
static u8 others_font(void)
{
    const u8 font = (u8)(Display.listbox.font & 0xff);
    return font ? font : Display.font[THEME_DEFAULT].font;
}

// Registration and press_cb both ask this, so the keys taken and the keys understood stay the
// same. key_style matters only for LISTBOX_PLATE.
static u8 uses_rightleft(const guiListbox_t* lb)
{
    return lb->style == LISTBOX_OTHERS || lb->key_style == LISTBOX_KEY_RIGHTLEFT;
}

static u8 all_fit(const guiListbox_t* lb) { return lb->entries_per_page >= lb->item_count; }

// False for an empty list as well as for a selection of -1.
static u8 has_selection(const guiListbox_t* lb) { return lb->selected >= 0 && lb->selected < lb->item_count; }

// Leaves cur_pos alone, so the entry chosen may lie outside the shown page. Choosing the current
// entry again still runs select_cb.
void GUI_ListBoxSelect(guiListbox_t* lb, u16 selected)
{
    // What does not name an entry (a negative s16 included) is kept inside
    // the list, or means no selection.
    s16 sel = (s16)selected;
    // With 5 entries, 9 becomes 4; with none, 0 becomes -1 and so no selection.
    if (sel >= lb->item_count)
        sel = (s16)(lb->item_count - 1);
    if (sel < 0)
        sel = -1;
    lb->selected = sel;
    if (lb->select_cb && sel >= 0)
        lb->select_cb(&lb->header, (u16)sel, lb->cb_data);
    GUI_Redraw(lb);
}

// The scroll bar's callback: moves the first shown entry by one or by a
// page and keeps the selection on the page.
static int scroll_cb(guiObject_t* parent, u8 pos, s8 dir, void* data)
{
    (void)pos;
    (void)data;
    guiListbox_t* lb = (guiListbox_t*)parent;
    const int page = lb->entries_per_page;
    // The highest first entry that still fills the page: 10 entries with 4 to a page give 6.
    const int last_first = lb->item_count > page ? lb->item_count - page : 0;
    int first = lb->cur_pos;
    if (dir > 0) {
        // A dir of 1 is one entry, 2 or more a page. With 10 entries, 4 to a page and cur_pos 4, a
        // page down gives 8, held to 6, and a selection of 5 moves to 6.
        first += dir < 2 ? 1 : page;
        if (first > last_first)
            first = last_first;
        if (first != lb->cur_pos && lb->selected < first)
            lb->selected = (s16)first;
    } else if (dir < 0) {
        first -= dir > -2 ? 1 : page;
        if (first < 0)
            first = 0;
        if (first != lb->cur_pos && lb->selected > first + page - 1)
            lb->selected = (s16)(first + page - 1);
    }
    // Stored before the selection is reported, so that select_cb already finds the new page.
    lb->cur_pos = (u8)first;
    GUI_ListBoxSelect(lb, (u16)lb->selected);
    return lb->cur_pos;
}

// A key step does not come from the scroll bar, so the bar has to be told the new position
// afterwards.
static void scroll(guiListbox_t* lb, s8 dir)
{
    scroll_cb(&lb->header, lb->cur_pos, dir, nullptr);
    GUI_SetScrollbar(&lb->scrollbar, lb->cur_pos);
}

static unsigned press_cb(u32 button, unsigned flags, void* data)
{
    guiListbox_t* lb = (guiListbox_t*)data;
    // Other events, such as a release, are answered with 0 and change nothing.
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 0;
    const u8 rightleft = uses_rightleft(lb);
    const u32 next = rightleft ? CHAN_ButtonMask(BUT_RIGHT) : CHAN_ButtonMask(BUT_DOWN);
    const u32 prev = rightleft ? CHAN_ButtonMask(BUT_LEFT) : CHAN_ButtonMask(BUT_UP);
    // Compared for equality, so a mask of several buttons matches none of the cases. From no
    // selection, -1, the first step selects entry 0.
    if (button == next) {
        if (lb->selected < lb->item_count - 1) {
            lb->selected++;
            if (lb->selected >= lb->cur_pos + lb->entries_per_page)
                scroll(lb, 1);
            if (lb->select_cb)
                lb->select_cb(&lb->header, (u16)lb->selected, lb->cb_data);
            GUI_Redraw(lb);
        }
        // Also answered at the end of the list, where the key is taken though nothing moves.
        return 1;
    }
    if (button == prev) {
        if (lb->selected > 0) {
            lb->selected--;
            if (lb->selected < lb->cur_pos)
                scroll(lb, -1);
            if (lb->select_cb)
                lb->select_cb(&lb->header, (u16)lb->selected, lb->cb_data);
            GUI_Redraw(lb);
        }
        return 1;
    }
    // Enter counts only while the list box is the selected object, unlike the two direction keys,
    // which work regardless.
    if (button == CHAN_ButtonMask(BUT_ENTER) && objSELECTED == &lb->header) {
        // Held, this repeats with every long-press event.
        if (has_selection(lb)) {
            if (lb->longpress_cb)
                lb->longpress_cb(&lb->header, (u16)lb->selected, lb->cb_data);
            else if (lb->select_cb)
                lb->select_cb(&lb->header, (u16)lb->selected, lb->cb_data);
        }
        return 1;
    }
    return 0;
}

guiObject_t* GUI_CreateListBoxPlateText(guiListbox_t* lb, u16 x, u16 y, u16 width, u16 height, u8 item_count,
                                        s16 selected, const struct LabelDesc* desc,
                                        enum ListBoxNavigateKeyType keyType,
                                        const char* (*string_cb)(u8 idx, void* data),
                                        void (*select_cb)(guiObject_t* obj, u16 selected, void* data),
                                        void (*longpress_cb)(guiObject_t* obj, u16 selected, void* data),
                                        void* cb_data)
{
    guiObject_t* obj = &lb->header;
    // The scroll bar takes its width from the right side; a box narrower than the bar leaves no
    // width for the entries.
    const u16 bar_x = width >= SCROLLBAR_WIDTH ? (u16)(x + width - SCROLLBAR_WIDTH) : x;
    obj->box = {x, y, (u16)(bar_x - x), height};
    obj->Type = Listbox;
    obj->flags &= (u8)~OBJ_TRANSPARENT;
    obj->flags |= OBJ_SELECTABLE;
    connect_object(obj);

    int per_page;
    if (desc) {
        lb->style = LISTBOX_PLATE;
        lb->desc = *desc;
        lb->text_height = Display.metrics.line_space;
        per_page = lb->text_height ? height / lb->text_height : 0;
    } else {
        lb->style = LISTBOX_OTHERS;
        lb->desc = {};
        // The measuring needs the list's font, so the current one is put back afterwards.
        const u8 old = LCD_SetFont(others_font());
        u16 w, h;
        LCD_GetCharDimensions('A', &w, &h);
        LCD_SetFont(old);
        lb->text_height = (u8)(h + 1 > 255 ? 255 : h + 1);
        // The 2 added lets the last line miss up to two pixels: at height 46 with 8-pixel lines,
        // 48 / 8 gives 6 lines instead of 5.
        per_page = (height + 2) / lb->text_height;
    }
    // A theme without line metrics gives lines of height 0: nothing fits.
    lb->entries_per_page = (u8)(per_page > 255 ? 255 : per_page);

    if (selected >= item_count)
        selected = (s16)(item_count - 1);
    int first = 0, last_first = 0;
    // Limiting the page to the entries there are means that a list that fits starts at 0 and needs
    // no scrolling.
    if (lb->entries_per_page >= item_count) {
        lb->entries_per_page = item_count;
    } else {
        last_first = item_count - lb->entries_per_page;
        if (selected < 0)
            first = 0;
        else if (selected < last_first)
            first = selected - lb->entries_per_page / 2 < 0 ? 0 : selected - lb->entries_per_page / 2;
        else
            first = last_first;
    }
    lb->cur_pos = (u8)first;
    lb->item_count = item_count;
    lb->selected = selected < 0 ? -1 : selected;
    lb->key_style = keyType;
    lb->string_cb = string_cb;
    lb->select_cb = select_cb;
    lb->longpress_cb = longpress_cb;
    lb->cb_data = cb_data;

    // The bar has one position per possible first entry, 0 to last_first.
    GUI_CreateScrollbar(&lb->scrollbar, bar_x, y, height, (u8)(last_first + 1), obj, scroll_cb, nullptr);
    GUI_SetScrollbar(&lb->scrollbar, lb->cur_pos);
    if (all_fit(lb))
        GUI_SetHidden(&lb->scrollbar.header, 1);

    // Needs the style and key_style set above. The list box is passed by address, so it must stay
    // in place while the action is registered.
    BUTTON_RegisterCallback(&lb->action, uses_rightleft(lb) ? RIGHTLEFT_KEYS : UPDOWN_KEYS,
                            BUTTON_PRESS | BUTTON_LONGPRESS | BUTTON_PRIORITY, press_cb, lb);
    return obj;
}

guiObject_t* GUI_CreateListBox(guiListbox_t* lb, u16 x, u16 y, u16 width, u16 height, u8 item_count,
                               s16 selected, const char* (*string_cb)(u8 idx, void* data),
                               void (*select_cb)(guiObject_t* obj, u16 selected, void* data),
                               void (*longpress_cb)(guiObject_t* obj, u16 selected, void* data), void* cb_data)
{
    // The null desc selects LISTBOX_OTHERS, which uses left and right whatever key type is given.
    return GUI_CreateListBoxPlateText(lb, x, y, width, height, item_count, selected, nullptr, LISTBOX_KEY_RIGHTLEFT,
                                      string_cb, select_cb, longpress_cb, cb_data);
}

static const char* entry_text(const guiListbox_t* lb, int idx)
{
    const char* str = lb->string_cb ? lb->string_cb((u8)idx, lb->cb_data) : nullptr;
    return str ? str : "";
}

void GUI_DrawListbox(guiObject_t* obj, u8 redraw_all)
{
    guiListbox_t* lb = (guiListbox_t*)obj;
    const struct guiBox* box = &obj->box;
    // Worked out at each draw, so a changed item_count shows or hides the bar.
    GUI_SetHidden(&lb->scrollbar.header, all_fit(lb));
    LCD_SetFont(lb->style == LISTBOX_PLATE ? lb->desc.font : others_font());
    if (redraw_all)
        GUI_DrawBackground(box->x, box->y, box->width, box->height);

    const int page = lb->entries_per_page;
    const int th = lb->text_height;
    const int sel = lb->selected - lb->cur_pos;  // line of the selection on the page
    const u8 focused = objSELECTED == obj;
    // A selection outside the shown page gets no bar.
    if (has_selection(lb) && sel >= 0 && sel < page) {
        const u16 line_y = (u16)(box->y + sel * th);
        // Drawn before the strings, which would otherwise be covered. LISTBOX_PLATE fills the line
        // only while it has the focus and frames it otherwise.
        if (lb->style == LISTBOX_OTHERS || focused)
            LCD_FillRect(box->x, line_y, box->width, (u16)th, 1);
        else
            LCD_DrawRect(box->x, line_y, box->width, (u16)th, 1);
    }
    // These entries follow one another by line feeds from this point; LISTBOX_PLATE places each
    // line itself.
    if (lb->style == LISTBOX_OTHERS)
        LCD_SetXY((u16)(box->x + 5), box->y);
    for (int i = 0; i < page && lb->cur_pos + i < lb->item_count; i++) {
        const char* str = entry_text(lb, lb->cur_pos + i);
        if (lb->style == LISTBOX_OTHERS) {
            LCD_SetFontColor(i == sel ? 0 : 1);
            LCD_PrintString(str);
            LCD_PrintString("\n");
        } else {
            // Colour 0 is for text on the filled bar only; a framed line keeps 1.
            LCD_SetFontColor(i == sel && focused ? 0 : 1);
            LCD_PrintStringXY(box->x, (u16)(box->y + i * th + 1), str);
        }
    }
    // A long entry runs on under the scroll bar: the bar is drawn again
    // over it in the same refresh, as it comes later in the list.
    if (!(lb->scrollbar.header.flags & OBJ_HIDDEN))
        GUI_Redraw(&lb->scrollbar);
}

// Answers 1 only when the touch changes the selection. The first touch on an entry selects it,
// even a long one; longpress_cb needs a long touch on the entry already selected.
u8 GUI_TouchListbox(guiObject_t* obj, const struct touch* coords, u8 long_press)
{
    guiListbox_t* lb = (guiListbox_t*)obj;
    // A line height of 0 would divide by zero below, and a touch above the box would give a wrong
    // line.
    if (!coords || lb->text_height == 0 || coords->y < obj->box.y)
        return 0;
    const int line = (coords->y - obj->box.y) / lb->text_height;
    const int idx = lb->cur_pos + line;
    if (line >= lb->entries_per_page || idx >= lb->item_count)
        return 0;
    if (idx == lb->selected) {
        if (long_press && lb->longpress_cb)
            lb->longpress_cb(obj, (u16)idx, lb->cb_data);
        return 0;
    }
    lb->selected = (s16)idx;
    if (lb->select_cb)
        lb->select_cb(obj, (u16)idx, lb->cb_data);
    GUI_Redraw(lb);
    return 1;
}

buttonAction_t* GUI_ListboxButtonAction(guiObject_t* listbox) { return &((guiListbox_t*)listbox)->action; }

guiObject_t* GUI_ListboxScrollbar(guiObject_t* listbox) { return &((guiListbox_t*)listbox)->scrollbar.header; }
