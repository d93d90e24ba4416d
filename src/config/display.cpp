// The display theme reader. Keys are assigned through tables of
// (key, field type, field offset) so that each section is one table.
#include "config/display.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "target.h"
#include "config/language.h"
#include "screen/lcd_string.h"

struct display_settings Display;

// Style names of the "font" sections, in the order of Display.font.
static const char* const FONT_VAL[NUM_THEME_FONTS] = {
    "default",     "modelname",  "title",     "bigbox",    "smallbox",     "battery", "batt_alarm",
    "tiny",        "micro",      "bold",      "narrow",    "small",        "bigboxneg", "smallboxneg",
    "dialogtitle", "dialogbody", "normalbox", "normalboxneg", "section",   "textsel", "button",
};

// Box type names, indexed by the LabelType they select.
static const char* const BOX_VAL[] = {"none", "center", "fill", "outline", "underline", "squarebox", "inverted"};

// The type decides both how the text is parsed and how many bytes are written: one for U8 and
// FONT, two for U16, COLOR and FONT16, four for U32. It must match the field's real width, or the
// write spills into the neighbouring field or leaves part of its own unset.
enum map_type {
    TYPE_U8,
    TYPE_U16,
    TYPE_COLOR,
    TYPE_U32,
    TYPE_FONT,    // font name into a u8 field
    TYPE_FONT16,  // font name into a u16 field
};

// The offset counts from the base handed to assign_int, which is a struct disp_bargraph for
// section_bargraph and the whole display_settings for the other tables.
struct struct_map {
    const char* str;
    enum map_type type;
    size_t offset;  // of the field in struct display_settings
};

#define FIELD(f) offsetof(struct display_settings, f)

static const struct struct_map section_general[] = {
    {"header_height", TYPE_U8, FIELD(metrics.header_height)},
    {"header_widget_height", TYPE_U8, FIELD(metrics.header_widget_height)},
    {"line_height", TYPE_U8, FIELD(metrics.line_height)},
    {"line_space", TYPE_U8, FIELD(metrics.line_space)},
};
static const struct struct_map section_select[] = {
    {"width", TYPE_U8, FIELD(select_width)},
    {"color", TYPE_COLOR, FIELD(select_color)},
};
static const struct struct_map section_keyboard[] = {
    {"font", TYPE_FONT, FIELD(keyboard.font)},
    {"bg_color", TYPE_COLOR, FIELD(keyboard.fill_color)},
    {"fg_key1", TYPE_COLOR, FIELD(keyboard.fg_key1)},
    {"bg_key1", TYPE_COLOR, FIELD(keyboard.bg_key1)},
    {"fg_key2", TYPE_COLOR, FIELD(keyboard.fg_key2)},
    {"bg_key2", TYPE_COLOR, FIELD(keyboard.bg_key2)},
    {"fg_key3", TYPE_COLOR, FIELD(keyboard.fg_key3)},
    {"bg_key3", TYPE_COLOR, FIELD(keyboard.bg_key3)},
};
// The font field is a u16 here but a u8 in the keyboard record, hence FONT16. bg_bar and fg_bar
// have no key, so this reader leaves them at 0.
static const struct struct_map section_listbox[] = {
    {"font", TYPE_FONT16, FIELD(listbox.font)},
    {"bg_color", TYPE_COLOR, FIELD(listbox.bg_color)},
    {"fg_color", TYPE_COLOR, FIELD(listbox.fg_color)},
    {"bg_select", TYPE_COLOR, FIELD(listbox.bg_select)},
    {"fg_select", TYPE_COLOR, FIELD(listbox.fg_select)},
};
static const struct struct_map section_scrollbar[] = {
    {"bg_color", TYPE_COLOR, FIELD(scrollbar.bg_color)},
    {"fg_color", TYPE_COLOR, FIELD(scrollbar.fg_color)},
};
static const struct struct_map section_xygraph[] = {
    {"bg_color", TYPE_COLOR, FIELD(xygraph.bg_color)},
    {"fg_color", TYPE_COLOR, FIELD(xygraph.fg_color)},
    {"axis_color", TYPE_COLOR, FIELD(xygraph.axis_color)},
    {"grid_color", TYPE_COLOR, FIELD(xygraph.grid_color)},
    {"point_color", TYPE_COLOR, FIELD(xygraph.point_color)},
    {"outline_color", TYPE_COLOR, FIELD(xygraph.outline_color)},
};
// Offsets within struct disp_bargraph: the same table serves "bargraph"
// and "trim".
static const struct struct_map section_bargraph[] = {
    {"bg_color", TYPE_COLOR, offsetof(struct disp_bargraph, bg_color)},
    {"fg_color_pos", TYPE_COLOR, offsetof(struct disp_bargraph, fg_color_pos)},
    {"fg_color_neg", TYPE_COLOR, offsetof(struct disp_bargraph, fg_color_neg)},
    {"fg_color_zero", TYPE_COLOR, offsetof(struct disp_bargraph, fg_color_zero)},
    {"outline_color", TYPE_COLOR, offsetof(struct disp_bargraph, outline_color)},
};

// RRGGBB to the 5-6-5 layout.
static u16 get_color(const char* value)
{
    // Each shift drops a channel's low bits: FF8000 gives red 31, green 32, blue 0, so 0xFC00.
    // Very dark colours such as 010101 become 0, which the monochrome LCD takes as a clear pixel.
    // Text that is not hexadecimal also gives 0.
    long v = strtol(value, nullptr, 16);
    return (u16)((((v >> 19) & 0x1F) << 11) | (((v >> 10) & 0x3F) << 5) | ((v >> 3) & 0x1F));
}

// Fields are written through memcpy: the record is plain memory and the
// offsets come from offsetof.
static void store(void* base, size_t offset, const void* value, size_t size)
{
    memcpy((u8*)base + offset, value, size);
}

// 1 if `name` is a key of the table; its value is then stored in the
// record at `base`.
static int assign_int(void* base, const struct struct_map* map, size_t count, const char* name, const char* value)
{
    // Key names are unique within a table, so the first match, ignoring case, settles the result.
    for (size_t i = 0; i < count; i++) {
        if (strcasecmp(name, map[i].str) != 0)
            continue;
        switch (map[i].type) {
        case TYPE_U8:
        case TYPE_FONT: {
            // Numbers are cut to the field's width without a range check: 300 is stored as 44, and
            // text that is no number as 0.
            u8 v = (u8)(map[i].type == TYPE_FONT ? FONT_GetFromString(value) : atoi(value));
            store(base, map[i].offset, &v, sizeof(v));
            break;
        }
        case TYPE_U16:
        case TYPE_FONT16: {
            u16 v = (u16)(map[i].type == TYPE_FONT16 ? FONT_GetFromString(value) : atoi(value));
            store(base, map[i].offset, &v, sizeof(v));
            break;
        }
        case TYPE_COLOR: {
            u16 v = get_color(value);
            store(base, map[i].offset, &v, sizeof(v));
            break;
        }
        case TYPE_U32: {
            u32 v = (u32)atoi(value);
            store(base, map[i].offset, &v, sizeof(v));
            break;
        }
        }
        // Tells that the key is known, not that its value made sense.
        return 1;
    }
    return 0;
}

// The table must be a real array, not a pointer, for ARRAY_SIZE to count its rows.
#define ASSIGN(base, table, name, value) assign_int(base, table, ARRAY_SIZE(table), name, value)

int handle_label(struct LabelDesc* label, const char* name, const char* value)
{
    if (strcasecmp(name, "font") == 0) {
        label->font = FONT_GetFromString(value);
        return 1;
    }
    if (strcasecmp(name, "font_color") == 0) {
        label->font_color = get_color(value);
        return 1;
    }
    if (strcasecmp(name, "bg_color") == 0) {
        label->fill_color = get_color(value);
        return 1;
    }
    if (strcasecmp(name, "outline_color") == 0) {
        label->outline_color = get_color(value);
        return 1;
    }
    if (strcasecmp(name, "box_type") == 0) {
        for (unsigned i = 0; i < ARRAY_SIZE(BOX_VAL); i++) {
            if (strcasecmp(value, BOX_VAL[i]) == 0) {
                // The position in BOX_VAL is the enum value itself, e.g. "fill" at 2 is
                // LABEL_FILL, so reordering either list changes what theme files mean.
                label->style = (enum LabelType)i;
                break;
            }
        }
        // An unknown box name keeps the previous style, yet the key still counts as handled.
        return 1;
    }
    return 0;
}

// Only the start of the section name is compared, so "general" also matches a longer name such as
// "general2".
static int has_prefix(const char* section, const char* word) { return strncasecmp(section, word, strlen(word)) == 0; }

static void set_flag(struct display_settings* d, enum DispFlags flag, int on)
{
    d->flags = (enum DispFlags)(on ? (d->flags | flag) : (d->flags & ~flag));
}

// Receives one key at a time along with its section. A branch that does not know the key falls
// through to the message at the end, which still accepts it; an unknown font style is the only
// case that returns 0.
static int display_ini_handler(void* user, const char* section, const char* name, const char* value)
{
    struct display_settings* d = (struct display_settings*)user;
    // "font" and one separator character precede the style name.
    if (has_prefix(section, "font") && strlen(section) > 5) {
        // For "font-title", section + 5 is "title", found at index 2, which is THEME_TITLE.
        // FONT_VAL must therefore keep the order of enum ThemeFont. The length test above ensures
        // that at least one character follows the separator.
        for (unsigned i = 0; i < NUM_THEME_FONTS; i++) {
            if (strcasecmp(section + 5, FONT_VAL[i]) == 0) {
                handle_label(&d->font[i], name, value);
                return 1;
            }
        }
        tfp_printf("Couldn't parse font: %s\n", section);
        return 0;
    }
    if (has_prefix(section, "general")) {
        if (strcasecmp(name, "bat_icon") == 0) {
            set_flag(d, SHOW_BAT_ICON, atoi(value));
            return 1;
        }
        // Accepted without storing anything, so a theme that has this key causes no message.
        if (strcasecmp(name, "header_time") == 0)
            return 1;
        if (ASSIGN(d, section_general, name, value))
            return 1;
    }
    if (has_prefix(section, "select") && ASSIGN(d, section_select, name, value))
        return 1;
    if (has_prefix(section, "keyboard") && ASSIGN(d, section_keyboard, name, value))
        return 1;
    if (has_prefix(section, "listbox") && ASSIGN(d, section_listbox, name, value))
        return 1;
    if (has_prefix(section, "scrollbar") && ASSIGN(d, section_scrollbar, name, value))
        return 1;
    if (strcasecmp(section, "xygraph") == 0 && ASSIGN(d, section_xygraph, name, value))
        return 1;
    // Both sections fill the same kind of record, so only the base address and the transparency
    // flag differ between them.
    int is_trim = strcasecmp(section, "trim") == 0;
    if (is_trim || strcasecmp(section, "bargraph") == 0) {
        struct disp_bargraph* bar = is_trim ? &d->trim : &d->bargraph;
        if (strcasecmp(name, "transparent") == 0) {
            set_flag(d, is_trim ? TRIM_TRANSPARENT : BAR_TRANSPARENT, atoi(value));
        } else if (strcasecmp(name, "fg_color") == 0) {
            u16 color = get_color(value);
            // Shorthand for all three foreground colours. Keys apply in file order, so a later
            // fg_color_neg overrides its part, while an fg_color placed after it overwrites it
            // again.
            bar->fg_color_pos = bar->fg_color_neg = bar->fg_color_zero = color;
        } else {
            ASSIGN(bar, section_bargraph, name, value);
        }
        // Ends the bar sections here: a key missing from the table is accepted without the message
        // below.
        return 1;
    }
    tfp_printf("Could not handle [%s] %s=%s\n", section, name, value);
    return 1;
}

u8 CONFIG_ReadDisplay(void)
{
    // Must come before the parse: the handler writes only the keys it meets, so everything the
    // theme leaves out keeps the values set here. Zero means style LABEL_NO_BOX, cleared flags and
    // colour 0.
    memset(&Display, 0, sizeof(Display));
    // Only the default style gets a font and a visible colour in advance; the other styles stay
    // zero unless their own section sets them.
    Display.font[THEME_DEFAULT].font = 7;
    Display.font[THEME_DEFAULT].font_color = 0xFFFF;
    return (u8)CONFIG_IniParse("media/config.ini", display_ini_handler, &Display);
}
