#pragma once
// The display theme: which font, colours and box style each kind of text
// uses, the colours of the widgets and the line metrics, read at start-up
// from "media/config.ini". On the monochrome LCD a colour only tells a
// clear pixel (0) from a set one (anything else).
#include "types.h"

// How a label's box is drawn (the `style` of a LabelDesc).
enum LabelType {
    LABEL_NO_BOX = 0,
    LABEL_CENTER = 1,
    LABEL_FILL = 2,
    LABEL_TRANSPARENT = 3,
    LABEL_UNDERLINE = 4,
    LABEL_SQUAREBOX = 5,
    LABEL_INVERTED = 6,
    LABEL_LEFT = 7,
    LABEL_LEFTCENTER = 8,
    LABEL_BOX = 9,
    LABEL_BRACKET = 10,
    LABEL_BLINK = 11,
};

// Text style of labels and widgets.
struct LabelDesc {
    u8 font;  // font number (see FONT_GetFromString)
    u16 font_color;
    u16 fill_color;
    u16 outline_color;
    enum LabelType style;
};

// Entries of Display.font, in the theme file's "font" sections.
enum ThemeFont {
    THEME_DEFAULT = 0,
    THEME_MODELNAME,
    THEME_TITLE,
    THEME_BIGBOX,
    THEME_SMALLBOX,
    THEME_BATTERY,
    THEME_BATT_ALARM,
    THEME_TINY,
    THEME_MICRO,
    THEME_BOLD,
    THEME_NARROW,
    THEME_SMALL,
    THEME_BIGBOXNEG,
    THEME_SMALLBOXNEG,
    THEME_DIALOGTITLE,
    THEME_DIALOGBODY,
    THEME_NORMALBOX,
    THEME_NORMALBOXNEG,
    THEME_SECTION,
    THEME_TEXTSEL,
    THEME_BUTTON,
    NUM_THEME_FONTS,
};

enum DispFlags {
    BAR_TRANSPARENT = 1,
    TRIM_TRANSPARENT = 2,
    SHOW_TIME = 64,
    SHOW_BAT_ICON = 128,
};

struct disp_keyboard {
    u8 font;
    u16 fill_color;
    u16 fg_key1;
    u16 bg_key1;
    u16 fg_key2;
    u16 bg_key2;
    u16 fg_key3;
    u16 bg_key3;
};

struct disp_listbox {
    u16 font;  // font number in the low byte
    u16 bg_color;
    u16 fg_color;
    u16 bg_select;
    u16 fg_select;
    u16 bg_bar;
    u16 fg_bar;
};

struct disp_scrollbar {
    u16 bg_color;
    u16 fg_color;
};

// Pixels.
struct disp_metrics {
    u8 header_height;
    u8 header_widget_height;
    u8 line_height;
    u8 line_space;
};

struct disp_bargraph {
    u16 bg_color;
    u16 fg_color_pos;
    u16 fg_color_neg;
    u16 fg_color_zero;
    u16 outline_color;
};

struct disp_xygraph {
    u16 bg_color;
    u16 fg_color;
    u16 grid_color;
    u16 axis_color;
    u16 point_color;
    u16 outline_color;
};

struct display_settings {
    struct LabelDesc font[NUM_THEME_FONTS];
    struct disp_keyboard keyboard;
    struct disp_listbox listbox;
    struct disp_scrollbar scrollbar;
    struct disp_metrics metrics;
    struct disp_bargraph bargraph;
    struct disp_xygraph xygraph;
    struct disp_bargraph trim;
    u16 select_color;
    u8 select_width;
    enum DispFlags flags;
};

// Read by the GUI and the pages whenever they draw; written only here.
extern struct display_settings Display;

// Resets Display to its defaults and reads the theme file; returns the
// parse result cut to 8 bits (0 when every line was accepted).
u8 CONFIG_ReadDisplay(void);

// Applies one key of a text-style section; 1 if the key is one of a style.
int handle_label(struct LabelDesc* label, const char* name, const char* value);
