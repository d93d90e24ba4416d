#pragma once
// The model setup page, its sub-screens (swash, protocol options, PPM
// input) and the load / save / template list: their objects and state,
// kept in the shared page storage, and their entry points.
#include "config/model.h"
#include "gui/gui.h"
#include "pages/128x64x1/pages.h"

// What the load / save sub-screen does with the entry chosen.
enum LoadSaveMode {
    LOAD_MODEL = 0,
    SAVE_MODEL = 1,
    LOAD_TEMPLATE = 2,
    LOAD_ICON = 3,
    LOAD_LAYOUT = 4,
};

// Opens the load / save sub-screen in `mode`; once an entry is chosen (or
// Exit pressed) the screen is left through `return_page`, called with -1,
// which rebuilds the caller's page. The main page configuration opens it
// with LOAD_LAYOUT.
void MODELPage_ShowLoadSave(int mode, void (*return_page)(int page));

// The sub-screens of the model setup page; each returns to that page on Exit.
void MODELPAGE_Config(void);   // helicopter swash
void MODELPROTO_Config(void);  // the protocol's options
void MODELTRAIN_Config(void);  // PPM input / trainer

// ---- Objects ------------------------------------------------------------------
struct modelpage_objs {
    guiScrollable_t scrollable;
    guiLabel_t label[PAGE_LIST_ROWS];
    guiTextSelect_t value[PAGE_LIST_ROWS];
    guiButton_t button[PAGE_LIST_ROWS];
    guiKeyboard_t keyboard;
};

// The sub-screens' rows: a label and a select each.
struct modelcfg_objs {
    guiScrollable_t scrollable;
    guiLabel_t label[PAGE_LIST_ROWS];
    guiTextSelect_t value[PAGE_LIST_ROWS];
};

struct modelload_objs {
    guiTextSelect_t ico;
    guiImage_t image;
    guiListbox_t listbox;
};

// ---- State --------------------------------------------------------------------
// Room for the decimal form of any stored ID (a u32), as files may hold
// IDs longer than the keyboard lets one type.
#define MODELPAGE_ID_TEXT_LEN 11

// Shared by the setup page and the load / save screen, which never run
// at the same time.
struct model_page {
    // The setup page.
    char fixed_id[MODELPAGE_ID_TEXT_LEN];
    u8 file_state;  // the "File" row's operation; the load screen: layout files
    u8 last_txpower;
    // The text on the keyboard: the name, or the fixed ID in decimal. The
    // page's own, as dialogs opening meanwhile reformat tempstring.
    char edit_text[MODEL_NAME_LEN];
    // The load / save screen.
    s16 selected;  // the chosen entry, from 1; 0 for none (layouts and models may pass 127)
    char iconstr[MODEL_ICON_LEN];
    enum ModelType modeltype;
    void (*return_page)(int page);
};
