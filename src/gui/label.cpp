// Labels and the label box drawing shared with the text selectors.
#include "gui/gui.h"

#include <cstring>

#include "screen/lcd_gfx.h"
#include "screen/lcd_string.h"

// Text colour of blinking labels, inverted at every draw of one.
static u16 blink_fontcolor;

static inline u16 max_u16(u16 a, u16 b) { return a > b ? a : b; }

// Only a label with a pressCallback is marked selectable. The data pointer itself is kept, and
// without a strCallback it is the text read at every draw, so it has to outlive the label.
guiObject_t* GUI_CreateLabelBox(guiLabel_t* label, u16 x, u16 y, u16 width, u16 height,
                                const struct LabelDesc* desc,
                                const char* (*strCallback)(guiObject_t*, const void*),
                                void (*pressCallback)(guiObject_t*, s8, const void*), const void* data)
{
    guiObject_t* obj = &label->header;
    obj->box = {x, y, width, height};
    obj->Type = Label;
    obj->flags &= (u8)~OBJ_TRANSPARENT;
    if (pressCallback)
        obj->flags |= OBJ_SELECTABLE;
    else
        obj->flags &= (u8)~OBJ_SELECTABLE;
    connect_object(obj);

    // The description is copied, so the changes to style and font below do not reach the caller's
    // desc.
    label->desc = *desc;
    // Without a box there is nothing to frame or fill.
    if ((width == 0 || height == 0) && label->desc.style != LABEL_UNDERLINE)
        label->desc.style = LABEL_NO_BOX;
    if (label->desc.font == 0)
        label->desc.font = Display.font[THEME_DEFAULT].font;
    label->strCallback = strCallback;
    label->pressCallback = pressCallback;
    label->cb_data = data;
    return obj;
}

// Compares field by field, so that setting an unchanged description causes no redraw.
void GUI_SetLabelDesc(guiLabel_t* label, const struct LabelDesc* desc)
{
    const struct LabelDesc* cur = &label->desc;
    if (cur->font != desc->font || cur->font_color != desc->font_color || cur->fill_color != desc->fill_color ||
        cur->outline_color != desc->outline_color || cur->style != desc->style) {
        label->desc = *desc;
        GUI_Redraw(label);
    }
}

// Asks strCallback afresh at each call, so a changed text shows at the next draw; a null result
// becomes the empty string.
static const char* label_text(const guiLabel_t* label)
{
    const char* str = label->strCallback ? label->strCallback((guiObject_t*)label, label->cb_data)
                                         : (const char*)label->cb_data;
    return str ? str : "";
}

void GUI_DrawLabel(guiObject_t* obj)
{
    guiLabel_t* label = (guiLabel_t*)obj;
    LCD_SetFont(label->desc.font);
    const char* str = label_text(label);
    const struct guiBox* box = &obj->box;
    GUI_DrawLabelHelper(box->x, box->y, box->width, box->height, str, &label->desc, obj == objSELECTED);
}

// Three connected segments through four points relative to (x, y).
static void draw_mark(u16 x, u16 y, const int pts[8])
{
    for (int i = 0; i < 3; i++)
        LCD_DrawLine((u16)(x + pts[2 * i]), (u16)(y + pts[2 * i + 1]), (u16)(x + pts[2 * i + 2]),
                     (u16)(y + pts[2 * i + 3]), 1);
}

// Marks top and bottom when H is more than twice w, otherwise left and right. A 60 by 16 box has R
// = 59 and B = 15, and its left mark runs (2, 0), (0, 2), (0, 13), (2, 15).
static void draw_brackets(u16 x, u16 y, u16 w, u16 W, u16 H)
{
    const int R = W - 1, B = H - 1;
    if (H > 2 * w) {
        const int top[8] = {0, 2, 2, 0, R - 2, 0, R, 2};
        const int bottom[8] = {0, B - 2, 2, B, R - 2, B, R, B - 2};
        draw_mark(x, y, top);
        draw_mark(x, y, bottom);
    } else {
        const int left[8] = {2, 0, 0, 2, 0, B - 2, 2, B};
        const int right[8] = {R - 2, 0, R, 2, R, B - 2, R - 2, B};
        draw_mark(x, y, left);
        draw_mark(x, y, right);
    }
}

// Without the test, text taller than the box would start above it. With y = 10, H = 16 and th = 8
// the result is 10 + 4 + 1 = 15.
static u16 centred_y(u16 y, u16 H, u16 th) { return H > th ? (u16)(y + (H - th) / 2 + 1) : y; }

// The style first draws its background and sets tx and ty, then the colour is chosen to suit that
// background, and the text is printed last, over it.
void GUI_DrawLabelHelper(u16 x, u16 y, u16 W, u16 H, const char* str, const struct LabelDesc* desc, u8 is_selected)
{
    if (!str)
        str = "";
    // Has to precede the measuring, which depends on the current font.
    LCD_SetFont(desc->font);
    u16 tw, th;
    LCD_GetStringDimensions((const u8*)str, &tw, &th);
    const enum LabelType style = desc->style;
    u16 tx, ty;

    if (style == LABEL_SQUAREBOX || style == LABEL_BOX || style == LABEL_BRACKET) {
        // A size of 0 takes the text's own, but only for the box: the centring below uses W and H,
        // so the text then starts at x or y itself.
        const u16 w = W ? W : tw;
        const u16 h = H ? H : th;
        GUI_DrawBackground(x, y, w, h);
        if (is_selected) {
            // A box at most 4 pixels wide is filled square in the rounded styles too.
            if (style == LABEL_SQUAREBOX || w <= 4)
                LCD_FillRect(x, y, w, h, 1);
            else
                LCD_FillRoundRect(x, y, w, h, 3, 1);
        } else if (style == LABEL_SQUAREBOX) {
            if (desc->fill_color)
                LCD_FillRect(x, y, w, h, desc->fill_color);
            else
                LCD_DrawRect(x, y, w, h, 1);
        } else if (style == LABEL_BRACKET) {
            draw_brackets(x, y, w, W, H);
        } else {
            LCD_DrawRoundRect(x, y, w, h, 3, 1);
        }
        ty = centred_y(y, H, th);
        tx = W > tw ? (u16)(x + (W - tw) / 2 + 1) : x;
    } else if (style == LABEL_INVERTED || (is_selected && style != LABEL_FILL)) {
        const u16 w = max_u16(W, tw);
        // The bar grows to cover text larger than the label, but keeps H for an empty string.
        const u16 h = str[0] ? max_u16(H, th) : H;
        LCD_FillRect(x, y, w, h, 0xFFFF);
        ty = centred_y(y, H, th);
        tx = (W > tw && style != LABEL_LEFT) ? (u16)(x + (W - tw) / 2) : x;
    } else if (style == LABEL_NO_BOX) {
        GUI_DrawBackground(x, y, max_u16(W, tw), max_u16(H, th));
        tx = x;
        ty = (u16)(y + 1);
    } else if (style == LABEL_UNDERLINE) {
        const u16 w = max_u16(W, tw);
        GUI_DrawBackground(x, y, w, max_u16(H, th));
        ty = centred_y(y, H, th);
        tx = x;
        // Lies on the last pixel row of the text, not of the box: with y = 0, H = 12 and th = 8,
        // ty is 3 and the line is at 10.
        LCD_DrawFastHLine(x, (u16)(ty + th - 1), w, 1);
    } else {
        // Set once a fill or frame is drawn: text too tall to centre then starts one pixel lower,
        // clear of the top edge.
        u8 framed = 0;
        if (style == LABEL_FILL) {
            LCD_FillRect(x, y, W, H, desc->fill_color);
            framed = 1;
        } else {
            GUI_DrawBackground(x, y, W, H);
        }
        if (style == LABEL_TRANSPARENT || desc->outline_color != desc->fill_color) {
            LCD_DrawRect(x, y, W, H, desc->outline_color);
            framed = 1;
        }
        ty = H > th ? (u16)(y + (H - th) / 2 + 1) : (u16)(y + framed);
        tx = (W > tw && style != LABEL_LEFT && style != LABEL_LEFTCENTER) ? (u16)(x + (W - tw) / 2) : x;
    }

    u16 color;
    if (style == LABEL_BLINK) {
        // The colour is shared, so what a label gets depends on how many blink draws came before
        // it: from 0, the first gives 0xFFFF and the second 0.
        blink_fontcolor = (u16)~blink_fontcolor;
        color = blink_fontcolor;
    } else if (style == LABEL_INVERTED || (is_selected && style != LABEL_FILL)) {
        color = (u16)~desc->font_color;
    } else {
        color = desc->font_color;
    }
    LCD_SetFontColor(color);
    LCD_PrintStringXY(tx, ty, str);
}

u8 GUI_TouchLabel(guiObject_t* obj, const struct touch* coords, s8 press_type)
{
    (void)coords;
    guiLabel_t* label = (guiLabel_t*)obj;
    if (label->pressCallback)
        label->pressCallback(obj, press_type, label->cb_data);
    return 1;
}
