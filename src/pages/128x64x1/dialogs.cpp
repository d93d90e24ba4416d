// The system dialogs other modules raise over whatever page is current:
// the safety warning that holds back the radio, the binding box with its
// countdown, warnings (low battery, missing modules) and the two
// confirmations (standard-mixer reset, permanent-timer reset). They share
// one dialog object, so at most one is open; each gives the selection
// back when it closes and redraws only when its text changed. Each also
// prints its text on the console when it shows or changes, so that a
// transcript of the headless runner tells what the pilot was told.
#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "protocol/protocol.h"
#include "screen/lcd_string.h"
#include "timer.h"

// What the shared dialog object holds, so that one dialog's request
// never refreshes or closes another's box.
enum SysDialog {
    SYSDLG_NONE = 0,
    SYSDLG_SAFETY,
    SYSDLG_BINDING,
    SYSDLG_WARNING,
    SYSDLG_STDMIXER,
    SYSDLG_PERMTIMER,
};

#define SAFETY_MAX_INPUTS 5  // unsafe inputs listed; the rest wait their turn
#define SAFETY_W 124
#define SAFETY_H 54
#define DIALOG_BUTTON_ROOM 21  // an Ok button with its gap above and below
#define BIND_NAME_CHARS 9   // of the model name, so the first line fits

static guiObject_t* dialog;
static enum SysDialog dialog_kind;
static guiObject_t* current_selected_obj;
// CRC of the text last shown: the text is rebuilt and redrawn only when it
// changes, and a text in tempstring whose CRC still matches is our own.
static u32 dialogcrc;
static u8 disable_safety;
// A warning keeps its own copy: the pages' labels reformat tempstring on
// every redraw, and a caller's text may be gone before the dialog is.
static char warning_text[sizeof(tempstring)];
// The confirmations' subjects, for their close functions.
static guiObject_t* permtimer_obj;
static unsigned permtimer_index;

static u32 text_crc(const char* text) { return Crc(text, (u32)strlen(text)); }

static void tell_console(const char* text) { tfp_printf("%s\n", text); }

// Our close function for the dialog open now, to tell it from a page's
// own confirmation in the same record.
static void (*dialog_close_cb)(u8, void*);

// The dialog may have been wiped with the page's objects (or removed by
// anything else) without its close function running.
static u8 dialog_open(void)
{
    if (dialog && (objDIALOG != dialog || !(dialog->flags & OBJ_USED) ||
                   ((guiDialog_t*)dialog)->CallBack != dialog_close_cb)) {
        dialog = nullptr;
        dialog_kind = SYSDLG_NONE;
    }
    return dialog != nullptr;
}

// Ours or a page's confirmation: a new dialog in the shared record would
// take the open one's place unreported.
static u8 any_dialog_open(void) { return dialog_open() || objDIALOG != nullptr; }

static void remember_selection(void) { current_selected_obj = GUI_GetSelected(); }

// The remembered object is selected again only if it is still on screen.
static void reselect(void)
{
    if (current_selected_obj && (current_selected_obj->flags & OBJ_USED))
        GUI_SetSelected(current_selected_obj);
    current_selected_obj = nullptr;
}

static void forget_dialog(void)
{
    dialog = nullptr;
    dialog_kind = SYSDLG_NONE;
    reselect();
}

// Removes our dialog without reporting an outcome.
static void remove_dialog(void)
{
    if (dialog_open())
        GUI_RemoveObj(dialog);
    forget_dialog();
}

static void open_dialog(enum SysDialog kind, u16 x, u16 y, u16 w, u16 h,
                        const char* (*string_cb)(guiObject_t*, void*), void (*close_cb)(u8, void*),
                        enum DialogType type, void* data)
{
    dialog_kind = kind;
    dialog_close_cb = close_cb;
    dialog = GUI_CreateDialog(&gui_objs.dialog, x, y, w, h, nullptr, string_cb, close_cb, type, data);
}

// ---- Safety --------------------------------------------------------------------------

static const int safe_percent[SAFE_COUNT] = {0, -100, 0, 100};

// 1 when `text` fits the safety box above its Ok button.
static u8 fits_safety_box(const char* text)
{
    const u8 font = LCD_GetFont();
    LCD_SetFont(Display.font[THEME_DIALOGBODY].font);
    u16 w, h;
    LCD_GetStringDimensions((const u8*)text, &w, &h);
    LCD_SetFont(font);
    return h <= SAFETY_H - DIALOG_BUTTON_ROOM;
}

// One line pair per unsafe input, at most SAFETY_MAX_INPUTS of them and no
// more than the box shows above its button: a pair drawn under the button
// could not be read, and it comes up once those before it are safe.
static void build_safety_text(u64 unsafe)
{
    tempstring[0] = '\0';
    unsigned shown = 0;
    for (unsigned i = 0; i <= NUM_SOURCES && shown < SAFETY_MAX_INPUTS; i++) {
        if (!(unsafe & ((u64)1 << i)))
            continue;
        // Entry 0 is the protocol's throttle channel, entry i source i.
        const int k = i == 0 ? PROTOCOL_MapChannel(INP_THROTTLE, 16) : (int)i - 1;
        const int percent = k >= NUM_INPUTS ? MIXER_GetChannel((unsigned)(k - NUM_INPUTS), APPLY_SAFETY) / 100
                                            : MIXER_GetInputs()[k + 1] / 100;
        const u8 setting = Model.safety[i] < SAFE_COUNT ? Model.safety[i] : (u8)SAFE_NONE;
        char name[INPUT_NAME_SIZE];
        const size_t used = strlen(tempstring);
        tfp_snprintf(tempstring + used, (int)(sizeof(tempstring) - used), "%s%s is %d%%,\nsafe value = %d%%",
                     shown ? "\n" : "", INPUT_SourceName(name, (unsigned)k + 1), percent, safe_percent[setting]);
        if (shown && !fits_safety_box(tempstring)) {
            tempstring[used] = '\0';
            break;
        }
        shown++;
    }
}

static const char* safety_string_cb(guiObject_t*, void*)
{
    if (text_crc(tempstring) != dialogcrc)
        build_safety_text(PROTOCOL_CheckSafe());
    return tempstring;
}

static void safety_ok_cb(u8, void*)
{
    forget_dialog();
    // The pilot chose to fly as the sticks stand.
    PROTOCOL_Init(1);
}

void PAGE_DisableSafetyDialog(u8 disable) { disable_safety = disable; }

void PAGE_ShowSafetyDialog(void)
{
    if (disable_safety)
        return;
    // A start clears the binding state, so a binding box still up is stale.
    if (dialog_open() && dialog_kind == SYSDLG_BINDING)
        remove_dialog();
    if (dialog_open()) {
        if (dialog_kind != SYSDLG_SAFETY)
            return;  // shown once the other dialog is closed
        const u64 unsafe = PROTOCOL_CheckSafe();
        if (unsafe) {
            build_safety_text(unsafe);
            const u32 crc = text_crc(tempstring);
            if (crc != dialogcrc) {
                dialogcrc = crc;
                GUI_Redraw(dialog);
                tell_console(tempstring);
            }
        } else {
            remove_dialog();
            PROTOCOL_Init(0);
        }
        return;
    }
    if (any_dialog_open())
        return;  // shown once the page's dialog is closed
    // Built now rather than at the first draw, so the box never shows empty.
    build_safety_text(PROTOCOL_CheckSafe());
    dialogcrc = text_crc(tempstring);
    remember_selection();
    open_dialog(SYSDLG_SAFETY, 2, 5, SAFETY_W, SAFETY_H, safety_string_cb, safety_ok_cb, dtOk, nullptr);
    tell_console(tempstring);
}

// ---- Binding ---------------------------------------------------------------------------

static void build_binding_text(void)
{
    char name[BIND_NAME_CHARS + 1];
    strlcpy(name, Model.name, sizeof(name));
    const u32 left = PROTOCOL_Binding();
    if (left == 0xFFFFFFFF)
        tfp_snprintf(tempstring, (int)sizeof(tempstring), "Binding %s...\nPress ENT to stop", name);
    else
        tfp_snprintf(tempstring, (int)sizeof(tempstring), "Binding %s...\nPress ENT to stop\n%d seconds left", name,
                     (int)(left / 1000));
}

static const char* binding_string_cb(guiObject_t*, void*)
{
    if (text_crc(tempstring) != dialogcrc)
        build_binding_text();
    return tempstring;
}

static void binding_ok_cb(u8, void*)
{
    PROTOCOL_SetBindState(0);
    forget_dialog();
}

void PAGE_ShowBindingDialog(u8 update)
{
    // `update` asks only for a refresh, but a binding that began under
    // another dialog has no box yet: it gets one once that dialog is gone,
    // or the pilot would never see the binding nor be able to stop it.
    (void)update;
    const u8 open = dialog_open();
    if (open ? dialog_kind != SYSDLG_BINDING : any_dialog_open())
        return;
    build_binding_text();
    const u32 crc = text_crc(tempstring);
    if (open) {
        if (crc != dialogcrc) {
            GUI_Redraw(dialog);
            tell_console(tempstring);
        }
    } else {
        remember_selection();
        open_dialog(SYSDLG_BINDING, 2, 2, 124, 60, binding_string_cb, binding_ok_cb, dtOk, nullptr);
        tell_console(tempstring);
    }
    dialogcrc = crc;
}

void PAGE_CloseBindingDialog(void)
{
    if (dialog_open() && dialog_kind == SYSDLG_BINDING)
        remove_dialog();
}

u8 PAGE_DialogVisible(void) { return dialog_open(); }

// ---- Warnings ----------------------------------------------------------------------------

static void warning_ok_cb(u8, void*) { forget_dialog(); }

static void open_warning(const char* title, const char* text, u8 remember)
{
    if (any_dialog_open())
        return;
    strlcpy(warning_text, text ? text : "", sizeof(warning_text));
    dialogcrc = text_crc(warning_text);
    if (remember)
        remember_selection();
    else
        current_selected_obj = nullptr;
    dialog_kind = SYSDLG_WARNING;
    dialog_close_cb = warning_ok_cb;
    dialog = GUI_CreateDialog(&gui_objs.dialog, 5, 5, 118, 54, title, nullptr, warning_ok_cb, dtOk, warning_text);
    tell_console(warning_text);
}

void PAGE_ShowWarning(const char* title, const char* text) { open_warning(title, text, 1); }

void PAGE_ShowLowBattDialog(void) { PAGE_ShowWarning(nullptr, "Battery too low,\ncan't save!"); }

void PAGE_ShowModuleDialog(const char** missing)
{
    if (any_dialog_open())
        return;
    dialogcrc = 0;
    char text[64] = "Missing Modules:\n";
    const size_t used = strlen(text);
    if (missing && missing[MULTIMOD]) {
        tfp_snprintf(text + used, (int)(sizeof(text) - used), "%s", missing[MULTIMOD]);
    } else if (missing) {
        const char* first = nullptr;
        u8 more = 0;
        for (int i = 0; i < MULTIMOD; i++) {
            if (!missing[i] || !missing[i][0])
                continue;
            if (first)
                more = 1;
            else
                first = missing[i];
        }
        if (first)
            tfp_snprintf(text + used, (int)(sizeof(text) - used), " %s%s", first, more ? " ..." : "");
    }
    // Shown at start-up, before any page object could be selected.
    open_warning(nullptr, text, 0);
}

// ---- Confirmations -------------------------------------------------------------------------

#define STDMIXER_TEMPLATE "heli_std.ini"

static const char* stdmixer_string_cb(guiObject_t*, void*) { return "Model needs reset\nfor standard mixer"; }

// The model as it was before a reset that then failed to read its template.
static struct Model model_before_reset;

// Opened from the confirmation's close: the page is drawn again under it,
// or the confirmation's larger frame would stay around the warning.
static void warn_template_unusable(void)
{
    GUI_RedrawAllObjects();
    PAGE_ShowWarning(nullptr, "Cannot read\ntemplate/" STDMIXER_TEMPLATE);
}

static void reset_for_standard_mixer(void)
{
    // Nothing is cleared for a template that is not there to replace it.
    if (!fexists("template/" STDMIXER_TEMPLATE)) {
        warn_template_unusable();
        return;
    }
    model_before_reset = Model;
    MIXER_BeginEdit();
    memset(Model.mixers, 0, sizeof(Model.mixers));
    memset(Model.limits, 0, sizeof(Model.limits));
    MIXER_EndEdit();
    // Still in advanced mode: the model page's next step to standard mode
    // finds the shape it accepts. A template that does not give it would
    // leave the pilot with neither the old mixers nor standard mode.
    if (CONFIG_ReadTemplate(STDMIXER_TEMPLATE) && STDMIXER_ValidateTraditionModel())
        return;
    MIXER_BeginEdit();
    Model = model_before_reset;
    MIXER_EndEdit();
    MIXER_RegisterTrimButtons();
    warn_template_unusable();
}

static void stdmixer_close_cb(u8 state, void* data)
{
    forget_dialog();
    if (!state)
        return;
    reset_for_standard_mixer();
    guiObject_t* select = (guiObject_t*)data;
    if (select && (select->flags & OBJ_USED))
        GUI_Redraw(select);
}

void PAGE_ShowInvalidStandardMixerDialog(guiObject_t* select)
{
    if (any_dialog_open())
        return;
    remember_selection();
    open_dialog(SYSDLG_STDMIXER, 2, 2, 124, 60, stdmixer_string_cb, stdmixer_close_cb, dtOkCancel, select);
    tell_console(stdmixer_string_cb(nullptr, nullptr));
}

static void build_permtimer_text(void)
{
    tfp_snprintf(tempstring, (int)sizeof(tempstring), "Do you really want\nto reset the\n permanent timer %d?",
                 (int)permtimer_index + 1);
}

static const char* permtimer_string_cb(guiObject_t*, void*)
{
    if (text_crc(tempstring) != dialogcrc)
        build_permtimer_text();
    return tempstring;
}

static void permtimer_close_cb(u8 state, void*)
{
    forget_dialog();
    if (!state)
        return;
    Model.timer[permtimer_index].val = 0;
    TIMER_Init();
    if (permtimer_obj && (permtimer_obj->flags & OBJ_USED))
        GUI_Redraw(permtimer_obj);
}

void PAGE_ShowResetPermTimerDialog(guiObject_t* obj, int index)
{
    // Remembered only for a dialog that opens: a refused request must not
    // take the open dialog's selection away.
    if (any_dialog_open() || index < 0 || index >= NUM_TIMERS)
        return;
    permtimer_obj = obj;
    permtimer_index = (unsigned)index;
    build_permtimer_text();
    dialogcrc = text_crc(tempstring);
    remember_selection();
    open_dialog(SYSDLG_PERMTIMER, 2, 2, 124, 60, permtimer_string_cb, permtimer_close_cb, dtOkCancel, nullptr);
    tell_console(tempstring);
}
