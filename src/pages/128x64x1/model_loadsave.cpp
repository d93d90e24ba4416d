// The load / save screen: loading another model, copying the current one
// to a slot, applying a template, choosing the icon and loading a layout.
// It lists the candidate files by their display names and, on Enter,
// performs the operation and goes back to the page that opened it.
#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "pages/128x64x1/model_files.h"
#include "pages/128x64x1/model_page.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "protocol/protocol.h"
#include "target.h"

#define ICON_DIR "modelico"
#define TEMPLATE_DIR "template"
#define LAYOUT_DIR "layout"
// Icon names are matched by their first characters: the stored name is
// the file name, cut to what the record holds.
#define ICON_MATCH_LEN 13
#define ICON_FOLDER_LEN 9  // "modelico/"
// A list box counts its entries in a byte.
#define MAX_ENTRIES 255

static struct modelload_objs* const gui = &gui_objs.u.modelload;
static struct model_page* const mp = &pagemem.u.model_page;

static int load_save;
static int entry_count;

static const char* model_path(char* path, unsigned size, int n)
{
    tfp_snprintf(path, (int)size, "models/model%d.ini", n);
    return path;
}

// The display name of a file of `dir`, "Unknown" when it has no file `index`.
static const char* file_entry(const char* dir, int index, int n)
{
    char name[MODELFILES_NAME_LEN];
    if (!MODELFILES_Get(dir, ".ini", index, name))
        return "Unknown";
    char path[32];
    tfp_snprintf(path, sizeof(path), "%s/%s", dir, name);
    MODELFILES_DisplayName(tempstring, sizeof(tempstring), path, n);
    return tempstring;
}

static const char* model_entry(int model, int n)
{
    if (model == CONFIG_GetCurrentModel()) {
        tfp_snprintf(tempstring, sizeof(tempstring), "%d: %s%s", n, Model.name,
                     CONFIG_IsModelChanged() ? " (unsaved)" : "");
        return tempstring;
    }
    char path[32];
    MODELFILES_DisplayName(tempstring, sizeof(tempstring), model_path(path, sizeof(path), model), n);
    return tempstring;
}

static const char* entry_text(int n)
{
    switch (load_save) {
    case LOAD_TEMPLATE: return file_entry(TEMPLATE_DIR, n - 1, n);
    case LOAD_ICON:
        if (n == 1)
            return "Default";
        if (!MODELFILES_Get(ICON_DIR, ".bmp", n - 2, tempstring))
            return "Unknown";
        return tempstring;
    case LOAD_LAYOUT:
        if (n <= mp->file_state)
            return file_entry(LAYOUT_DIR, n - 1, n);
        {
            char path[32];
            MODELFILES_DisplayName(tempstring, sizeof(tempstring) - 4,
                                   model_path(path, sizeof(path), n - mp->file_state), n);
            strcat(tempstring, "(M)");
            return tempstring;
        }
    default: return model_entry(n, n);
    }
}

static void leave(void)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    mp->return_page(-1);
}

static void load_model(int model)
{
    if (model == CONFIG_GetCurrentModel())
        return;
    PROTOCOL_DeInit();
    CONFIG_ReadModel((u8)model);
    CONFIG_SaveTxIfNeeded();
    MIXER_Init();
    MIXER_CalcChannels();
    PROTOCOL_Init(0);
}

// Performs the operation on entry `selected`; 0 when the current model
// could not be saved, so it was kept as it is.
static int perform(void)
{
    const int n = mp->selected;
    switch (load_save) {
    case LOAD_MODEL:
        if (n == CONFIG_GetCurrentModel())
            return 1;
        // The model being left is saved first; if that fails it stays.
        if (!CONFIG_SaveModelIfNeeded())
            return 0;
        load_model(n);
        return 1;
    case SAVE_MODEL:
        if (!CONFIG_WriteModel((u8)n))
            return 0;
        CONFIG_ReadModel((u8)n);
        return 1;
    case LOAD_TEMPLATE: {
        char name[MODELFILES_NAME_LEN];
        if (MODELFILES_Get(TEMPLATE_DIR, ".ini", n - 1, name))
            CONFIG_ReadTemplate(name);
        return 1;
    }
    case LOAD_ICON:
        // Zero-filled: the record is checksummed whole.
        memset(Model.icon, 0, sizeof(Model.icon));
        if (n != 1)
            strlcpy(Model.icon, mp->iconstr, sizeof(Model.icon));
        return 1;
    case LOAD_LAYOUT: {
        char path[32];
        if (n > mp->file_state) {
            CONFIG_ReadLayout(model_path(path, sizeof(path), n - mp->file_state));
        } else {
            char name[MODELFILES_NAME_LEN];
            if (MODELFILES_Get(LAYOUT_DIR, ".ini", n - 1, name)) {
                tfp_snprintf(path, sizeof(path), LAYOUT_DIR "/%s", name);
                CONFIG_ReadLayout(path);
            }
        }
        return 1;
    }
    default: return 1;
    }
}

static void perform_and_leave(void)
{
    const int ok = perform();
    leave();
    if (!ok) {
        // The page comes back first: a dialog draws only itself over
        // what the screen showed.
        GUI_RefreshScreen();
        PAGE_ShowWarning(nullptr, "Model could not\nbe saved!");
    }
}

// ---- The list ---------------------------------------------------------------------

static const char* string_cb(u8 idx, void*) { return entry_text(idx + 1); }

static void select_cb(guiObject_t*, u16 selected, void*) { mp->selected = (s16)(selected + 1); }

static void enter_cb(guiObject_t*, u16 selected, void*)
{
    // Nothing highlighted yet (the copy list opens so): nothing to do.
    if (gui->listbox.selected < 0)
        return;
    mp->selected = (s16)(selected + 1);
    perform_and_leave();
}

// ---- The icon chooser -------------------------------------------------------------

static void preview_icon(void)
{
    char name[MODELFILES_NAME_LEN];
    if (mp->selected <= 1 || !MODELFILES_Get(ICON_DIR, ".bmp", mp->selected - 2, name) ||
        !CONFIG_ParseIconName(mp->iconstr, name))
        strlcpy(mp->iconstr, CONFIG_GetIcon(mp->modeltype), sizeof(mp->iconstr));
}

static const char* icon_value_cb(guiObject_t*, int dir, void*)
{
    u8 changed = 0;
    mp->selected = (s16)GUI_TextSelectHelper(mp->selected, 1, entry_count, (s8)dir, 1, 1, &changed);
    if (changed) {
        preview_icon();
        GUI_ReplaceImage(&gui->image, mp->iconstr, 0, 0);
    }
    return entry_text(mp->selected);
}

static void icon_press_cb(guiObject_t*, void*) { perform_and_leave(); }

// ---- Buttons -------------------------------------------------------------------------

static unsigned loadsave_action(u32 buttons, unsigned flags, void*)
{
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        leave();
        return 1;
    }
    // The layout list leaves on Left and Right too, which it does not use.
    if (load_save == LOAD_LAYOUT && (buttons & (CHAN_ButtonMask(BUT_LEFT) | CHAN_ButtonMask(BUT_RIGHT)))) {
        leave();
        return 1;
    }
    return 0;
}

// ---- Opening ----------------------------------------------------------------------

static int capped(int n) { return n > MAX_ENTRIES ? MAX_ENTRIES : n; }

void MODELPage_ShowLoadSave(int mode, void (*return_page)(int page))
{
    PAGE_RemoveAllObjects();
    PAGE_SetModal(1);
    memset(mp, 0, sizeof(*mp));
    mp->return_page = return_page;
    load_save = mode;
    PAGE_SetActionCB(loadsave_action);
    PAGE_ShowHeader(mode == SAVE_MODEL ? "Press ENT to copy to" : "Press ENT to load");
    const u8 header = Display.metrics.header_height;

    switch (mode) {
    case LOAD_TEMPLATE:
        entry_count = capped(MODELFILES_Count(TEMPLATE_DIR, ".ini"));
        mp->selected = 1;
        break;
    case LOAD_ICON: {
        const int count = MODELFILES_Count(ICON_DIR, ".bmp");
        int found = 0;
        if (Model.icon[0] && strlen(Model.icon) > ICON_FOLDER_LEN)
            found = MODELFILES_Find(ICON_DIR, ".bmp", Model.icon + ICON_FOLDER_LEN, ICON_MATCH_LEN);
        mp->modeltype = Model.type;
        strlcpy(mp->iconstr, found ? CONFIG_GetCurrentIcon() : CONFIG_GetIcon(Model.type), sizeof(mp->iconstr));
        entry_count = capped(count + 1);
        mp->selected = (s16)(found + 1);
        break;
    }
    case LOAD_LAYOUT: {
        const int layouts = capped(MODELFILES_Count(LAYOUT_DIR, ".ini"));
        const int found = MODELFILES_Find(LAYOUT_DIR, ".ini", "default.ini", ICON_MATCH_LEN);
        mp->selected = (s16)(found ? found : 1);
        mp->file_state = (u8)layouts;
        entry_count = capped(layouts + MODELFILES_CountModels());
        break;
    }
    case SAVE_MODEL:
        // One slot past the last model, so a copy can start a new file.
        entry_count = MODELFILES_CountModels();
        if (entry_count < MODELFILES_MAX_MODELS)
            entry_count++;
        mp->selected = 0;
        strlcpy(mp->iconstr, CONFIG_GetCurrentIcon(), sizeof(mp->iconstr));
        break;
    default:
        load_save = LOAD_MODEL;
        entry_count = MODELFILES_CountModels();
        mp->selected = CONFIG_GetCurrentModel();
        strlcpy(mp->iconstr, CONFIG_GetCurrentIcon(), sizeof(mp->iconstr));
        break;
    }

    if (load_save == LOAD_ICON) {
        struct LabelDesc desc = labelDesc;
        GUI_CreateTextSelectPlate(&gui->ico, 10, header, 108, Display.metrics.line_height, &desc, icon_press_cb,
                                  icon_value_cb, nullptr);
        GUI_CreateImage(&gui->image, 46, 27, 52, 36, mp->iconstr);
        GUI_SetSelected((guiObject_t*)&gui->ico);
        return;
    }
    GUI_CreateListBoxPlateText(&gui->listbox, 0, header, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT - header,
                               (u8)entry_count, (s16)(mp->selected - 1), &labelDesc, LISTBOX_KEY_UPDOWN, string_cb,
                               select_cb, enter_cb, nullptr);
    GUI_SetSelected((guiObject_t*)&gui->listbox);
}
