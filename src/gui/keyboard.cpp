// The on-screen keyboard: its three layouts, the key geometry that drawing
// and touch share, the button cursor and the editing of the caller's text.
#include "gui/gui.h"

#include <cstring>

#include "music.h"
#include "screen/lcd_gfx.h"
#include "screen/lcd_string.h"

// Control codes in the layouts; every other code is typed as it stands.
enum {
    KEY_TO_SYMBOLS = 1,
    KEY_TO_LETTERS = 2,
    KEY_DONE = 6,
    KEY_DELETE = 8,
    KEY_CAPS = 9,
    KEY_SPACE = ' ',
};

#define KB_ROWS 4
#define KB_BOTTOM_ROW 3
#define KEY_PITCH 11  // a character key's width with the gap after it
#define KEY_HEIGHT 11
#define ROW_TOP 14
#define ROW_PITCH 12
// The text line's box, and the room for text inside it from x = 3.
#define LINE_X 1
#define LINE_Y 1
#define LINE_W 126
#define LINE_H 11
#define TEXT_X 3
#define TEXT_ROOM 122

static const char* const alpha[KB_ROWS] = {"QWERTYUIOP", "ASDFGHJKL", "\x09ZXCVBNM\x08", "\x01 \x06"};
static const char* const numpad[KB_ROWS] = {"123", "456", "789\x08", "0\x06"};
static const char* const mixed[KB_ROWS] = {"1234567890", "-/:#()$&@\"", ".,?!'\x08", "\x02 \x06"};
// Indexed by KeyboardType.
static const char* const* const array[] = {alpha, numpad, mixed};

static const char* const* layout_of(const guiKeyboard_t* kb) { return array[kb->type]; }

static unsigned min_u(unsigned a, unsigned b) { return a < b ? a : b; }

// Control codes and the space bar have boxes of their own.
static u8 is_char_key(u8 c) { return c > ' '; }

// Keys the Enter button repeats while held: the ones that edit the text.
static u8 is_typing_key(u8 c) { return c == KEY_DELETE || c >= ' '; }

static u8 key_font(void)
{
    return Display.keyboard.font ? Display.keyboard.font : Display.font[THEME_DEFAULT].font;
}

// The box of key i of row r: as wide as the key's width less the gap.
static struct guiBox key_box(const char* row, unsigned r, unsigned i)
{
    switch ((u8)row[i]) {
    case KEY_CAPS: return {0, 38, 22, KEY_HEIGHT};
    case KEY_DELETE: return {104, 38, 22, KEY_HEIGHT};
    case KEY_TO_SYMBOLS:
    case KEY_TO_LETTERS: return {0, 50, 28, KEY_HEIGHT};
    case KEY_SPACE: return {29, 50, 68, KEY_HEIGHT};
    case KEY_DONE: return {98, 50, 28, KEY_HEIGHT};
    default: break;
    }
    // The row's character keys are one group centred on the screen.
    unsigned n = 0, first = 0;
    for (unsigned k = 0; row[k]; k++) {
        if (is_char_key((u8)row[k])) {
            if (n == 0)
                first = k;
            n++;
        }
    }
    return {(u16)((i - first) * KEY_PITCH + (GUI_SCREEN_WIDTH - n * KEY_PITCH) / 2), (u16)(ROW_TOP + ROW_PITCH * r),
            KEY_PITCH - 1, KEY_HEIGHT};
}

static void key_colors(u8 c, u16* fg, u16* bg)
{
    const struct disp_keyboard* theme = &Display.keyboard;
    if (c == KEY_DONE) {
        *fg = theme->fg_key3;
        *bg = theme->bg_key3;
    } else if (c == KEY_CAPS || c == KEY_DELETE || c == KEY_TO_SYMBOLS || c == KEY_TO_LETTERS) {
        *fg = theme->fg_key2;
        *bg = theme->bg_key2;
    } else {
        *fg = theme->fg_key1;
        *bg = theme->bg_key1;
    }
}

static const char* key_label(const guiKeyboard_t* kb, u8 c, char* buf)
{
    switch (c) {
    case KEY_CAPS: return "CAP";
    case KEY_DELETE: return "DEL";
    case KEY_TO_SYMBOLS: return ".?12";
    case KEY_TO_LETTERS: return "ABC";
    case KEY_DONE: return "DONE";
    case KEY_SPACE: return "";
    default: break;
    }
    buf[0] = (char)(c >= 'A' && c <= 'Z' && !(kb->flags & KEYBOARD_CAPS) ? c - 'A' + 'a' : c);
    buf[1] = '\0';
    return buf;
}

// A key shows its theme colours, face and text swapping while it is
// pressed. On this LCD a face in a set colour is a filled plate and one in
// the clear colour an outlined one, so a key whose theme has a light face
// and dark text (the shipped theme's control keys) still shows its label.
static void draw_key(const guiKeyboard_t* kb, const struct guiBox* box, u8 c, u8 pressed)
{
    u16 fg, bg;
    key_colors(c, &fg, &bg);
    const u16 face = pressed ? fg : bg;
    const u16 ink = pressed ? bg : fg;
    if (face) {
        LCD_FillRoundRect(box->x, box->y, box->width, box->height, 1, 1);
    } else {
        LCD_FillRoundRect(box->x, box->y, box->width, box->height, 1, 0);
        LCD_DrawRoundRect(box->x, box->y, box->width, box->height, 1, 1);
    }
    char buf[2];
    const char* label = key_label(kb, c, buf);
    u16 tw, th;
    LCD_GetStringDimensions((const u8*)label, &tw, &th);
    const int tx = box->x + ((int)box->width - tw) / 2 + 1;
    const int ty = box->y + ((int)box->height - th) / 2 + 1;
    LCD_SetFontColor(ink);
    LCD_PrintStringXY((unsigned)(tx > box->x ? tx : box->x), (unsigned)(ty > box->y ? ty : box->y), label);
}

// Walks the keys of the current layout. KB_DRAW draws them all, the
// highlighted one pressed; KB_PRESS and KB_RELEASE draw the key c;
// KB_COMPARE_AND_PRESS draws the key under coords pressed. Returns the
// key drawn by the last three, 0 when there is none.
static u8 keyboard_cmd(const guiKeyboard_t* kb, enum DrawCmds cmd, u8 c, const struct touch* coords)
{
    const char* const* layout = layout_of(kb);
    LCD_SetFont(key_font());
    for (unsigned r = 0; r < KB_ROWS; r++) {
        for (unsigned i = 0; layout[r][i]; i++) {
            const u8 key = (u8)layout[r][i];
            const struct guiBox box = key_box(layout[r], r, i);
            switch (cmd) {
            case KB_DRAW:
                draw_key(kb, &box, key, key == kb->lastchar);
                break;
            case KB_COMPARE_AND_PRESS:
                if (coords_in_box(&box, coords)) {
                    draw_key(kb, &box, key, 1);
                    return key;
                }
                break;
            case KB_PRESS:
            case KB_RELEASE:
                if (key == c) {
                    draw_key(kb, &box, key, cmd == KB_PRESS);
                    return key;
                }
                break;
            }
        }
    }
    return 0;
}

static void draw_text_line(const guiKeyboard_t* kb)
{
    LCD_SetFont(key_font());
    LCD_FillRoundRect(LINE_X, LINE_Y, LINE_W, LINE_H, 1, 0);
    LCD_DrawRoundRect(LINE_X, LINE_Y, LINE_W, LINE_H, 1, 0xFFFF);
    u16 w, h;
    LCD_GetCharDimensions('A', &w, &h);
    const int y = (LINE_H - (int)h) / 2 + 1;
    // A text wider than the line shows its end, where the typing happens.
    const char* str = kb->text ? kb->text : "";
    LCD_GetStringDimensions((const u8*)str, &w, &h);
    while (w > TEXT_ROOM && *str) {
        const u8 b = (u8)*str++;
        if (b < 0x80 && b != '\n') {
            u16 cw, ch;
            LCD_GetCharDimensions(b, &cw, &ch);
            w = (u16)(w > cw + 1 ? w - cw - 1 : 0);
        } else {
            while (((u8)*str & 0xC0) == 0x80)
                str++;
            LCD_GetStringDimensions((const u8*)str, &w, &h);
        }
    }
    LCD_SetFontColor(0xFFFF);
    LCD_PrintStringXY(TEXT_X, (unsigned)(y > 0 ? y : 0), str);
}

// The number a numeric keyboard's text starts with; anything past the
// range of the largest value counts as too large.
static s64 text_number(const char* text)
{
    s64 value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > 0x7FFFFFFF)
            break;
    }
    return value;
}

static void write_decimal(char* text, u32 value)
{
    char digits[10];
    unsigned n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value && n < sizeof(digits));
    for (unsigned i = 0; i < n; i++)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
}

static size_t text_limit(const guiKeyboard_t* kb)
{
    if (kb->max_size <= 0)
        return 0;
    return min_u((unsigned)kb->max_size, KEYBOARD_MAX_LEN);
}

static void kb_update_string(guiKeyboard_t* kb, u8 c)
{
    char* text = kb->text;
    if (!text)
        return;
    const size_t len = strlen(text);
    if (c == KEY_DELETE) {
        if (len)
            text[len - 1] = '\0';
    } else if (kb->type == KEYBOARD_NUM) {
        if (c < '0' || c > '9')
            return;
        const s64 value = text_number(text) * 10 + (c - '0');
        if (value > kb->max_size)
            MUSIC_Play(MUSIC_MAXLEN);
        else
            write_decimal(text, (u32)value);
    } else if (len >= text_limit(kb)) {
        MUSIC_Play(MUSIC_MAXLEN);
    } else {
        text[len] = (char)(c >= 'A' && c <= 'Z' && !(kb->flags & KEYBOARD_CAPS) ? c - 'A' + 'a' : c);
        text[len + 1] = '\0';
    }
    draw_text_line(kb);
}

static void clear_text(guiKeyboard_t* kb)
{
    if (kb->text)
        kb->text[0] = '\0';
    draw_text_line(kb);
}

// Hands the keyboard back to its owner, who removes it.
static void finish(guiKeyboard_t* kb)
{
    BUTTON_UnregisterCallback(&kb->action);
    kb->CallBack(&kb->header, kb->cb_data);
}

// Acts on key c: the same for Enter and for the end of a touch, except
// that only the buttons set the result word.
static void press_key(guiKeyboard_t* kb, u8 c, u8 from_buttons)
{
    switch (c) {
    case 0:
        break;
    case KEY_CAPS:
        kb->flags ^= KEYBOARD_CAPS;
        keyboard_cmd(kb, KB_DRAW, 0, nullptr);
        break;
    case KEY_TO_SYMBOLS:
    case KEY_TO_LETTERS:
        kb->type = kb->type == KEYBOARD_ALPHA ? KEYBOARD_SPECIAL : KEYBOARD_ALPHA;
        // The highlight stays on the switch key, now the other layout's.
        kb->lastchar = c == KEY_TO_SYMBOLS ? KEY_TO_LETTERS : KEY_TO_SYMBOLS;
        GUI_Redraw(kb);
        break;
    case KEY_DONE:
        if (kb->CallBack) {
            s32* result = (s32*)kb->cb_data;
            if (from_buttons && result && *result <= 0)
                *result = 1;
            finish(kb);
        }
        break;
    default:
        kb_update_string(kb, c);
        break;
    }
}

// Where key c sits in row, or the remembered column limited to the row.
static unsigned key_column(const char* row, u8 c, unsigned remembered)
{
    const char* at = c ? strchr(row, c) : nullptr;
    return at ? (unsigned)(at - row) : min_u(remembered, (unsigned)strlen(row) - 1);
}

static void move_highlight(guiKeyboard_t* kb, u32 button)
{
    const char* const* layout = layout_of(kb);
    u8 old = kb->lastchar;
    if (!(kb->flags & KEYBOARD_BUTTON_NAV)) {
        kb->flags |= KEYBOARD_BUTTON_NAV;
        old = (u8)layout[0][0];
    }
    unsigned row = kb->last_row % KB_ROWS;
    unsigned col;
    if (button == CHAN_ButtonMask(BUT_LEFT) || button == CHAN_ButtonMask(BUT_RIGHT)) {
        const unsigned len = (unsigned)strlen(layout[row]);
        // The bottom row's few wide keys lie under no column of the rows
        // above: moving along it keeps the column for the way back up.
        const u8 bottom = row == KB_BOTTOM_ROW && kb->type != KEYBOARD_NUM;
        col = bottom ? key_column(layout[row], old, kb->last_col) : min_u(kb->last_col, len - 1);
        if (button == CHAN_ButtonMask(BUT_RIGHT))
            col = col + 1 < len ? col + 1 : 0;
        else
            col = col ? col - 1 : len - 1;
        if (!bottom)
            kb->last_col = (u8)col;
    } else {
        row = button == CHAN_ButtonMask(BUT_DOWN) ? (row + 1) % KB_ROWS : (row + KB_ROWS - 1) % KB_ROWS;
        kb->last_row = (u8)row;
        col = min_u(kb->last_col, (unsigned)strlen(layout[row]) - 1);
    }
    MUSIC_Play(MUSIC_KEY_PRESSING);
    const u8 key = (u8)layout[row][col];
    keyboard_cmd(kb, KB_RELEASE, old, nullptr);
    keyboard_cmd(kb, KB_PRESS, key, nullptr);
    kb->lastchar = key;
}

// Every navigation button is the keyboard's while it is open.
static unsigned keyboard_buttons(u32 button, unsigned flags, void* data)
{
    guiKeyboard_t* kb = (guiKeyboard_t*)data;
    const u8 long_press = (flags & BUTTON_LONGPRESS) ? 1 : 0;
    if (button == CHAN_ButtonMask(BUT_ENTER)) {
        if (long_press && kb->lastchar == KEY_DELETE)
            clear_text(kb);
        else if (!long_press || is_typing_key(kb->lastchar))
            press_key(kb, kb->lastchar, 1);
    } else if (button == CHAN_ButtonMask(BUT_EXIT)) {
        if (kb->CallBack && !long_press) {
            if (kb->cb_data)
                *(s32*)kb->cb_data = 0;
            finish(kb);
        }
    } else if (button == CHAN_ButtonMask(BUT_LEFT) || button == CHAN_ButtonMask(BUT_RIGHT) ||
               button == CHAN_ButtonMask(BUT_UP) || button == CHAN_ButtonMask(BUT_DOWN)) {
        move_highlight(kb, button);
    }
    return 1;
}

guiObject_t* GUI_CreateKeyboard(guiKeyboard_t* keyboard, enum KeyboardType type, char* text, s32 max_size,
                                void (*CallBack)(guiObject_t* obj, void* data), void* cb_data)
{
    guiObject_t* obj = &keyboard->header;
    obj->box = {0, 0, 0, 0};  // the whole screen
    obj->Type = Keyboard;
    obj->flags = OBJ_MODAL;
    connect_object(obj);

    keyboard->type = (unsigned)type <= KEYBOARD_SPECIAL ? type : KEYBOARD_ALPHA;
    keyboard->text = text;
    keyboard->max_size = max_size;
    keyboard->CallBack = CallBack;
    keyboard->cb_data = cb_data;
    keyboard->flags = KEYBOARD_BUTTON_NAV;
    keyboard->last_row = 0;
    keyboard->last_col = 0;
    keyboard->lastchar = (u8)layout_of(keyboard)[0][0];
    BUTTON_RegisterCallback(&keyboard->action, NAVIGATION_BUTTONS,
                            BUTTON_PRESS | BUTTON_LONGPRESS | BUTTON_PRIORITY, keyboard_buttons, keyboard);
    return obj;
}

void GUI_DrawKeyboard(guiObject_t* obj)
{
    guiKeyboard_t* kb = (guiKeyboard_t*)obj;
    LCD_FillRect(0, 0, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT, 0);
    keyboard_cmd(kb, KB_DRAW, 0, nullptr);
    draw_text_line(kb);
}

u8 GUI_TouchKeyboard(guiObject_t* obj, const struct touch* coords, s8 press_type)
{
    guiKeyboard_t* kb = (guiKeyboard_t*)obj;
    if (press_type < 0) {
        const u8 c = kb->lastchar;
        kb->lastchar = 0;
        if (c) {
            keyboard_cmd(kb, KB_RELEASE, c, nullptr);
            press_key(kb, c, 0);
        }
        return 1;
    }
    if (!coords)
        return 0;
    if (press_type > 0) {
        if (kb->lastchar == KEY_DELETE)
            clear_text(kb);
        return 1;
    }
    if (kb->lastchar)
        keyboard_cmd(kb, KB_RELEASE, kb->lastchar, nullptr);
    kb->lastchar = keyboard_cmd(kb, KB_COMPARE_AND_PRESS, 0, coords);
    kb->flags &= (u8)~KEYBOARD_BUTTON_NAV;
    return kb->lastchar != 0;
}

buttonAction_t* GUI_KeyboardButtonAction(guiObject_t* keyboard) { return &((guiKeyboard_t*)keyboard)->action; }
