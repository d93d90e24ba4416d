// The model setup page: the model's file operations, name, icon, type,
// transmit power, PPM input, protocol (with its options and bind), fixed
// ID, channel count and mixer mode, one row each in a scrolling list.
#include <cstdint>
#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "music.h"
#include "pages/128x64x1/model_page.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "protocol/protocol.h"
#include "remap_channels.h"
#include "screen/lcd_string.h"
#include "target.h"
#include "telemetry.h"

// The page is driven by one table, `rows`, which gives each row its label and callbacks in the
// order of this enum; row_cb builds widgets from it and getobj_cb finds them again for the
// selection. Turning a select edits Model at once, while a press opens a sub-screen or keyboard or
// acts directly, as Reset and Bind do. Whatever leaves the page calls remember_position first and
// comes back through PAGE_ModelInit, which rebuilds the list at that row. That function also
// clears `mp`, so the edit text and cached values there last for one showing of the page only.
enum {
    ITEM_FILE,
    ITEM_NAME,
    ITEM_ICON,
    ITEM_TYPE,
    ITEM_TXPOWER,
    ITEM_PPMIN,
    ITEM_PROTO,
    ITEM_FIXEDID,
    ITEM_NUMCHAN,
    ITEM_GUI,
    ITEM_LAST,
};

#define LABEL_X 0
#define VALUE_X 63
#define VALUE_W 59
// The longest name typed, and the largest fixed ID.
#define NAME_KEYBOARD_LEN 20
// Given to the number keyboard as its limit; the digit count below is checked separately when the
// edit is done, so the two must agree.
#define FIXED_ID_MAX 999999
#define FIXED_ID_DIGITS 6

static struct modelpage_objs* const gui = &gui_objs.u.modelpage;
static struct model_page* const mp = &pagemem.u.model_page;

// The row offset the page comes back to, kept while the page is left.
static u16 current_selected;
// The keyboard's result word: 0 after Exit, positive after DONE.
static s32 callback_result;

// The position is the case number in file_press_cb, where Reset (3) is the default case.
static const char* const file_ops[] = {"Load...", "Copy To...", "Template..", "Reset"};
static const char* const power_names[TXPOWER_LAST] = {"100uW", "300uW", "1mW",  "3mW",
                                                      "10mW",  "30mW",  "100mW", "150mW"};
// Indexed by the top two bits of Model.num_ppmin, so four entries cover every value.
static const char* const ppmin_names[] = {"None", "Channel", "Stick", "Extend"};

// Reads the current selection, so it has to run before the objects are removed. A negative offset
// leaves the earlier position in place.
static void remember_position(void)
{
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    if (offset >= 0)
        current_selected = (u16)offset;
}

// The object of `item` if its row is on screen (at most one of the two
// arrays holds it), else null.
static guiObject_t* row_object(int item, int button)
{
    // Widgets belong to places on the screen, not to rows: with row 6 at the top, item 8 is in
    // slot 2. Without the range check an item scrolled away would give an index outside the arrays
    // or another row's widget.
    const int relrow = item - GUI_ScrollableCurrentRow(&gui->scrollable);
    if (relrow < 0 || relrow >= GUI_ScrollableVisibleRows(&gui->scrollable))
        return nullptr;
    return button ? (guiObject_t*)&gui->button[relrow] : (guiObject_t*)&gui->value[relrow];
}

// Lets one row refresh another whose value it changed; a row that is off screen is skipped.
static void redraw_row(int item, int button)
{
    guiObject_t* obj = row_object(item, button);
    if (obj)
        GUI_Redraw(obj);
}

// `text` shortened in place until it fits `width` pixels: the end becomes
// "..", and each further step takes two more characters before it. A text
// of fewer than 3 characters is left as it is.
static void shorten_to_fit(char* text, u16 width)
{
    u16 w, h;
    // Widths depend on the font, so it is set before the first measurement.
    LCD_SetFont(Display.font[THEME_DEFAULT].font);
    LCD_GetStringDimensions((const u8*)text, &w, &h);
    while (w > width) {
        // "Helicopter" becomes "Helicop..", then "Helic..": the last dot is not counted, and the
        // two characters before the dots give way to new ones. Once fewer than 3 characters are
        // left the loop gives up, even if the text is still too wide, so it always ends.
        int n = (int)strlen(text);
        if (n > 0 && text[n - 1] == '.')
            n--;
        if (n < 3)
            return;
        text[n - 3] = '.';
        text[n - 2] = '.';
        text[n - 1] = '\0';
        LCD_GetStringDimensions((const u8*)text, &w, &h);
    }
}

static void show_fixed_id(void);

// ---- File -----------------------------------------------------------------------

static const char* file_cb(guiObject_t*, int dir, void*)
{
    mp->file_state = (u8)GUI_TextSelectHelper(mp->file_state, 0, 3, (s8)dir, 1, 1, nullptr);
    return file_ops[mp->file_state < 4 ? mp->file_state : 0];
}

static void file_press_cb(guiObject_t*, void*)
{
    remember_position();
    switch (mp->file_state) {
    case 0: MODELPage_ShowLoadSave(LOAD_MODEL, PAGE_ModelInit); break;
    case 1: MODELPage_ShowLoadSave(SAVE_MODEL, PAGE_ModelInit); break;
    case 2: MODELPage_ShowLoadSave(LOAD_TEMPLATE, PAGE_ModelInit); break;
    default:
        // Unlike the other three operations, Reset stays on the page. PAGE_ModelInit does not run,
        // so the values cached in `mp` are refreshed by hand below.
        CONFIG_ResetModel();
        CONFIG_SaveModelIfNeeded();
        // The reset left the protocol stopped; the fresh model's one runs.
        PROTOCOL_Init(0);
        // What the rows keep of the model they showed.
        mp->last_txpower = (u8)Model.tx_power;
        // The fixed ID row draws the text cached in `mp`, not the model's number, so the text is
        // remade before the redraw.
        show_fixed_id();
        GUI_RedrawAllObjects();
        break;
    }
}

// ---- Name -------------------------------------------------------------------------

static const char* name_text_cb(guiObject_t*, const void*)
{
    // Shortening works in place, so it is done on a copy and the model keeps its full name.
    strlcpy(tempstring, Model.name, sizeof(tempstring));
    shorten_to_fit(tempstring, VALUE_W - 2);
    return tempstring;
}

static void name_done_cb(guiObject_t*, void*)
{
    GUI_RemoveObj(&gui->keyboard.header);
    // After Exit the result is 0 and the model's name stays untouched.
    if (callback_result) {
        // Zero-filled: the record is checksummed whole.
        memset(Model.name, 0, sizeof(Model.name));
        strlcpy(Model.name, mp->edit_text, sizeof(Model.name));
        CONFIG_SaveModelIfNeeded();
    }
    // Comes last because it clears `mp`, and with it the edited text.
    PAGE_ModelInit(-1);
}

static void name_press_cb(guiObject_t*, const void*)
{
    remember_position();
    PAGE_SetModal(1);
    PAGE_RemoveAllObjects();
    // A name read from a file may be longer than one may type: it is
    // edited from its first NAME_KEYBOARD_LEN characters.
    static_assert(NAME_KEYBOARD_LEN < sizeof(mp->edit_text), "the name keyboard's text does not fit");
    // The keyboard works on this copy, which is what lets Exit drop the edit. The size is 20
    // characters and the terminator.
    strlcpy(mp->edit_text, Model.name, NAME_KEYBOARD_LEN + 1);
    callback_result = 1;
    GUI_CreateKeyboard(&gui->keyboard, KEYBOARD_ALPHA, mp->edit_text, NAME_KEYBOARD_LEN, name_done_cb,
                       &callback_result);
}

// ---- Icon ---------------------------------------------------------------------------

static const char* icon_text_cb(guiObject_t*, const void*)
{
    if (!Model.icon[0])
        return "Default";
    // Past the icon folder's "modelico/", cut at the extension.
    strlcpy(tempstring, strlen(Model.icon) > 9 ? Model.icon + 9 : "", sizeof(tempstring));
    // "modelico/heli.bmp" is shown as "heli".
    char* dot = strchr(tempstring, '.');
    if (dot)
        *dot = '\0';
    return tempstring;
}

static void icon_press_cb(guiObject_t*, const void*)
{
    remember_position();
    MODELPage_ShowLoadSave(LOAD_ICON, PAGE_ModelInit);
}

// ---- Model type ---------------------------------------------------------------------

static const char* type_cb(guiObject_t* obj, int dir, void*)
{
    u8 changed = 0;
    const int type = GUI_TextSelectHelper(Model.type, MODELTYPE_HELI, MODELTYPE_PLANE, (s8)dir, 1, 1, &changed);
    if (changed) {
        Model.type = (enum ModelType)type;
        // Standard mode is made for helicopters only.
        if (Model.type == MODELTYPE_PLANE && Model.mixer_mode != MIXER_ADVANCED) {
            Model.mixer_mode = MIXER_ADVANCED;
            // The mixer mode is shown by another row, which has to be redrawn to follow the
            // change.
            redraw_row(ITEM_GUI, 0);
        }
    }
    // Only a helicopter has a swash screen to open, so the press is switched on and off as the
    // type changes; type_press_cb makes the same check.
    GUI_TextSelectEnablePress((guiTextSelect_t*)obj, Model.type == MODELTYPE_HELI);
    return Model.type == MODELTYPE_PLANE ? "Plane" : "Heli";
}

static void type_press_cb(guiObject_t*, void*)
{
    if (Model.type != MODELTYPE_HELI)
        return;
    remember_position();
    MODELPAGE_Config();
}

// ---- Tx power ---------------------------------------------------------------------

static const char* power_cb(guiObject_t*, int dir, void*)
{
    // Without a power amplifier the row is fixed: it returns before the helper, so a turn changes
    // nothing.
    if (!PROTOCOL_HasPowerAmp(Model.protocol))
        return "Default";
    u8 changed = 0;
    const int power = GUI_TextSelectHelper(Model.tx_power, TXPOWER_100uW, TXPOWER_150mW, (s8)dir, 1, 1, &changed);
    if (changed) {
        Model.tx_power = (enum TxPower)power;
        // Remembers the user's choice for change_protocol. After choosing 10mW, stepping through a
        // protocol without an amplifier sets 150mW, and the next one with an amplifier gets 10mW
        // back.
        mp->last_txpower = (u8)power;
    }
    return (unsigned)Model.tx_power < TXPOWER_LAST ? power_names[Model.tx_power] : "";
}

// ---- PPM input ----------------------------------------------------------------------

static void set_ppmin_mode(int mode)
{
    // The input is started or stopped only when the mode goes from or to off; a change between two
    // active modes leaves it running.
    const int old = Model.num_ppmin >> 6;
    if (old == PPM_IN_OFF && mode != PPM_IN_OFF)
        PPMin_Start();
    else if (old != PPM_IN_OFF && mode == PPM_IN_OFF)
        PPMin_Stop();
    // Entering either trainer mode overwrites the map, because its entries mean different things
    // in the two. In PPM_IN_TRAIN1 input i drives channel i, and inputs beyond the model's
    // channels get -1. In PPM_IN_TRAIN2 the first four inputs get sources 1 to 4 and the rest -1.
    // Other modes leave the map as it is.
    if (mode == PPM_IN_TRAIN1) {
        for (int i = 0; i < NUM_TRAINER_INPUTS; i++)
            Model.ppm_map[i] = i < Model.num_channels ? (s8)i : -1;
    } else if (mode == PPM_IN_TRAIN2) {
        for (int i = 0; i < NUM_TRAINER_INPUTS; i++)
            Model.ppm_map[i] = i < 4 ? (s8)(i + 1) : -1;
    }
    // The input count in the low six bits survives: 0x46 set to mode 2 becomes 0x86.
    Model.num_ppmin = (u8)((Model.num_ppmin & 0x3F) | (mode << 6));
}

static const char* ppmin_cb(guiObject_t* obj, int dir, void*)
{
    u8 changed = 0;
    const int mode = GUI_TextSelectHelper(Model.num_ppmin >> 6, PPM_IN_OFF, PPM_IN_SOURCE, (s8)dir, 1, 1, &changed);
    if (changed)
        set_ppmin_mode(mode);
    // There is nothing to configure while the input is off, so the row then takes no press.
    GUI_TextSelectEnablePress((guiTextSelect_t*)obj, (Model.num_ppmin >> 6) != PPM_IN_OFF);
    return ppmin_names[Model.num_ppmin >> 6];
}

static void ppmin_press_cb(guiObject_t*, void*)
{
    if ((Model.num_ppmin >> 6) == PPM_IN_OFF)
        return;
    remember_position();
    MODELTRAIN_Config();
}

// ---- Protocol ----------------------------------------------------------------------

static void change_protocol(enum Protocols protocol)
{
    // Fetched before Model.protocol changes, since the remapping at the end needs the channel
    // order being left.
    const u8* old_map = ProtocolChannelMap[Model.protocol];
    PROTOCOL_DeInit();
    // The tick keeps the previous channels until the mixers are moved.
    MIXER_BeginEdit();
    Model.protocol = protocol;
    PROTOCOL_Load(1);
    // This and the defaults below belong to the new protocol, so they come after it has been
    // stored and loaded.
    TELEMETRY_SetTypeByProtocol(Model.protocol);
    Model.num_channels = (u8)PROTOCOL_DefaultNumChannels();
    Model.tx_power = PROTOCOL_HasPowerAmp(Model.protocol) ? (enum TxPower)mp->last_txpower : TXPOWER_150mW;
    // The stored values are numbers or indexes that only make sense with the old protocol's option
    // list, so they start again from 0.
    memset(Model.proto_opts, 0, sizeof(Model.proto_opts));
    redraw_row(ITEM_NUMCHAN, 0);
    redraw_row(ITEM_TXPOWER, 0);
    // A standard model has its channel order set anew for the protocol; an advanced one has its
    // existing mixers moved from the old order.
    if (Model.mixer_mode == MIXER_STANDARD)
        STDMIXER_SetChannelOrderByProtocol();
    else
        RemapChannelsForProtocol(old_map);
    // Ends the edit only after the channel count and the mixers both fit the new protocol.
    MIXER_EndEdit();
    // The button's text depends on whether the new protocol binds automatically.
    redraw_row(ITEM_PROTO, 1);
}

static const char* proto_cb(guiObject_t* obj, int dir, void*)
{
    u8 changed = 0;
    // Each step of a turn that changes the value is a complete protocol change, including for
    // protocols merely passed on the way to another.
    const int protocol = GUI_TextSelectHelper(Model.protocol, PROTOCOL_NONE, PROTOCOL_COUNT - 1, (s8)dir, 1, 1,
                                              &changed);
    if (changed)
        change_protocol((enum Protocols)protocol);
    // Evaluated after a possible change, so it reflects the new protocol's options.
    GUI_TextSelectEnablePress((guiTextSelect_t*)obj, PROTOCOL_GetOptions() != nullptr);
    if (Model.protocol == PROTOCOL_NONE)
        return "None";
    if ((unsigned)Model.protocol >= PROTOCOL_COUNT)
        return "";
    // A leading "*": the module this protocol needs is not fitted.
    if (PROTOCOL_HasModule(Model.protocol))
        return ProtocolNames[Model.protocol];
    tfp_snprintf(tempstring, sizeof(tempstring), "*%s", ProtocolNames[Model.protocol]);
    return tempstring;
}

static void proto_press_cb(guiObject_t*, void*)
{
    if (!PROTOCOL_GetOptions())
        return;
    remember_position();
    MODELPROTO_Config();
}

static const char* bind_text_cb(guiObject_t*, const void*)
{
    return PROTOCOL_AutoBindEnabled() ? "Re-Init" : "Bind";
}

static void bind_press_cb(guiObject_t*, const void*)
{
    // Makes the same test as bind_text_cb, so the action matches the label: an auto-binding
    // protocol is started again, any other is asked to bind.
    if (PROTOCOL_AutoBindEnabled())
        PROTOCOL_Init(0);
    else
        PROTOCOL_Bind();
}

// ---- Fixed ID ---------------------------------------------------------------------

static void show_fixed_id(void)
{
    // A fixed ID of 0 stands for none.
    if (Model.fixed_id)
        tfp_snprintf(mp->fixed_id, sizeof(mp->fixed_id), "%u", (unsigned)Model.fixed_id);
    else
        strlcpy(mp->fixed_id, "None", sizeof(mp->fixed_id));
}

static const char* fixed_id_text_cb(guiObject_t*, const void*)
{
    strlcpy(tempstring, mp->fixed_id, sizeof(tempstring));
    shorten_to_fit(tempstring, VALUE_W - 2);
    return tempstring;
}

static void fixed_id_done_cb(guiObject_t*, void*);

// The text to edit must already be in mp->edit_text; fixed_id_done_cb relies on this when it
// reopens the keyboard on what was typed.
static void open_id_keyboard(void)
{
    callback_result = 1;
    GUI_CreateKeyboard(&gui->keyboard, KEYBOARD_NUM, mp->edit_text, FIXED_ID_MAX, fixed_id_done_cb,
                       &callback_result);
}

static void fixed_id_done_cb(guiObject_t*, void*)
{
    // "1234567" has seven digits, so DONE reopens the keyboard instead of storing it. Exit gives a
    // result of 0 and passes by this check, so the edit can still be abandoned.
    if (callback_result && strlen(mp->edit_text) > FIXED_ID_DIGITS) {
        // Longer than an ID may be: the keyboard stays, as it was, until
        // the text is shortened or the edit abandoned.
        const guiKeyboard_t kb = gui->keyboard;
        GUI_RemoveObj(&gui->keyboard.header);
        memset(&gui->keyboard, 0, sizeof(gui->keyboard));
        open_id_keyboard();
        // The memset wiped the keyboard's cursor, so it is put back from the copy taken before it.
        gui->keyboard.last_row = kb.last_row;
        gui->keyboard.last_col = kb.last_col;
        gui->keyboard.lastchar = kb.lastchar;
        MUSIC_Play(MUSIC_MAXLEN);
        return;
    }
    GUI_RemoveObj(&gui->keyboard.header);
    if (callback_result)
        Model.fixed_id = (u32)exact_atoi(mp->edit_text);
    PAGE_ModelInit(-1);
}

static void fixed_id_press_cb(guiObject_t*, const void*)
{
    remember_position();
    PAGE_SetModal(1);
    static_assert(sizeof(mp->fixed_id) <= sizeof(mp->edit_text), "an ID does not fit the keyboard's text");
    // An existing fixed ID is edited from its cached text. With none set, the ID in use is offered
    // as a starting point, or an empty field if that is 0; the model changes only on DONE.
    if (Model.fixed_id) {
        strlcpy(mp->edit_text, mp->fixed_id, sizeof(mp->edit_text));
    } else {
        const u32 id = PROTOCOL_CurrentID();
        if (id)
            tfp_snprintf(mp->edit_text, sizeof(mp->edit_text), "%u", (unsigned)id);
        else
            mp->edit_text[0] = '\0';
    }
    PAGE_RemoveAllObjects();
    open_id_keyboard();
}

// ---- Channels and mixer mode ---------------------------------------------------------

static const char* numchan_cb(guiObject_t*, int dir, void*)
{
    u8 changed = 0;
    // The upper limit comes from the current protocol, which is why change_protocol redraws this
    // row.
    const int n = GUI_TextSelectHelper(Model.num_channels, 1, PROTOCOL_NumChannels(), (s8)dir, 1, 1, &changed);
    if (changed)
        Model.num_channels = (u8)n;
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", Model.num_channels);
    return tempstring;
}

static void set_mixer_mode(guiObject_t* obj, int mode)
{
    // Going to advanced changes only the mode; the mixers stay as they are.
    if (mode != MIXER_STANDARD) {
        Model.mixer_mode = MIXER_ADVANCED;
        return;
    }
    // A model that does not fit standard mode is left unchanged here, so mixer_mode_cb goes on to
    // return the name of the mode still in force.
    if (!STDMIXER_ValidateTraditionModel()) {
        // The dialog offers to make the model a standard one.
        PAGE_ShowInvalidStandardMixerDialog(obj);
        return;
    }
    // The mode, channel order and switches change inside one edit, so that the mixer tick does not
    // work from a half-changed model.
    MIXER_BeginEdit();
    Model.mixer_mode = MIXER_STANDARD;
    STDMIXER_SetChannelOrderByProtocol();
    STDMIXER_SaveSwitches();
    MIXER_EndEdit();
}

static const char* mixer_mode_cb(guiObject_t* obj, int dir, void*)
{
    // For a plane the range shrinks to the single value MIXER_ADVANCED, so turning cannot reach
    // standard mode.
    const int max = Model.type == MODELTYPE_HELI ? MIXER_STANDARD : MIXER_ADVANCED;
    u8 changed = 0;
    const int mode = GUI_TextSelectHelper(Model.mixer_mode, MIXER_ADVANCED, max, (s8)dir, 1, 1, &changed);
    if (changed)
        set_mixer_mode(obj, mode);
    return STDMIXER_ModeName(Model.mixer_mode);
}

// ---- The rows -----------------------------------------------------------------------

// A row's value: a select (value_cb, optional select_cb) or a button.
struct model_row {
    // Null moves the select to the left edge, into the label's place.
    const char* label;
    const char* (*value_cb)(guiObject_t*, int, void*);
    void (*select_cb)(guiObject_t*, void*);
    const char* (*button_text_cb)(guiObject_t*, const void*);
    void (*button_cb)(guiObject_t*, const void*);
};

// Must stay in the order of the ITEM_ values: the list picks entries by row number, and redraw_row
// looks rows up by item.
static const struct model_row rows[ITEM_LAST] = {
    {"File", file_cb, file_press_cb, nullptr, nullptr},
    {"Model name", nullptr, nullptr, name_text_cb, name_press_cb},
    {"Icon", nullptr, nullptr, icon_text_cb, icon_press_cb},
    {"Model type", type_cb, type_press_cb, nullptr, nullptr},
    {"Tx power", power_cb, nullptr, nullptr, nullptr},
    {"PPM In", ppmin_cb, ppmin_press_cb, nullptr, nullptr},
    // No label: the protocol select takes its place, the bind button the value's.
    {nullptr, proto_cb, proto_press_cb, bind_text_cb, bind_press_cb},
    {"Fixed ID", nullptr, nullptr, fixed_id_text_cb, fixed_id_press_cb},
    {"# Channels", numchan_cb, nullptr, nullptr, nullptr},
    {"Mixer GUI", mixer_mode_cb, nullptr, nullptr, nullptr},
};

// Returns how many selectable objects the row has: 2 for the protocol row, with its select and
// bind button, and 1 for the others. getobj_cb counts its columns from the same two callbacks, so
// the two functions have to change together.
static int row_cb(int absrow, int relrow, int y, void*)
{
    if (absrow < 0 || absrow >= ITEM_LAST || relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return 0;
    const struct model_row* row = &rows[absrow];
    const u8 h = Display.metrics.line_height;
    int selectable = 0;
    if (row->label) {
        // There is no text callback here; the label string itself is passed as the data.
        GUI_CreateLabelBox(&gui->label[relrow], LABEL_X, (u16)y, 0, h, &labelDesc, nullptr, nullptr, row->label);
        if (row->value_cb) {
            GUI_CreateTextSelectPlate(&gui->value[relrow], VALUE_X, (u16)y, VALUE_W, h, &labelDesc, row->select_cb,
                                      row->value_cb, nullptr);
            selectable++;
        }
    } else {
        GUI_CreateTextSelectPlate(&gui->value[relrow], LABEL_X, (u16)y, VALUE_W, h, &labelDesc, row->select_cb,
                                  row->value_cb, nullptr);
        selectable++;
    }
    if (row->button_cb) {
        GUI_CreateButtonPlateText(&gui->button[relrow], VALUE_X, (u16)y, VALUE_W, h, &labelDesc, row->button_text_cb,
                                  0xFFFF, row->button_cb, nullptr);
        selectable++;
    }
    return selectable;
}

static guiObject_t* getobj_cb(int relrow, int col, void*)
{
    // The kind of widget depends on the absolute row, so the place on screen is converted first.
    const int absrow = GUI_ScrollableCurrentRow(&gui->scrollable) + relrow;
    if (absrow < 0 || absrow >= ITEM_LAST || relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    const struct model_row* row = &rows[absrow];
    const int columns = (row->value_cb ? 1 : 0) + (row->button_cb ? 1 : 0);
    // A negative column counts from the end. On the protocol row, with 2 columns, -1 becomes 1,
    // the bind button; on the name row, with 1 column, it becomes 0, which is the button because
    // that row has no select.
    if (col < 0)
        col += columns;
    if (col < 0 || col >= columns)
        return nullptr;
    if (row->value_cb && col == 0)
        return (guiObject_t*)&gui->value[relrow];
    return (guiObject_t*)&gui->button[relrow];
}

void PAGE_ModelInit(int page)
{
    (void)page;
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    memset(mp, 0, sizeof(*mp));
    mp->file_state = 0;
    // Has to follow the memset, which would otherwise clear it.
    mp->last_txpower = (u8)Model.tx_power;
    PAGE_ShowHeader("Model setup");
    // Fills the cached text before the list is created, because fixed_id_text_cb reads it.
    show_fixed_id();
    const u8 header = Display.metrics.header_height;
    GUI_CreateScrollable(&gui->scrollable, 0, header, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT - header,
                         Display.metrics.line_space, ITEM_LAST, row_cb, getobj_cb, nullptr, nullptr);
    // Reopens at the remembered row, which starts as 0 and is kept between visits.
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, current_selected);
    if (obj)
        GUI_SetSelected(obj);
}

// Keeps the position when the page is left by another way than one of its own rows.
void PAGE_ModelExit(void) { remember_position(); }
