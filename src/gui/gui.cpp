// The object list, the incremental refresh, the selection and the
// navigation and touch handling shared by every widget.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"

// Keeps the widgets in one linked list whose order decides drawing, navigation and touch priority.
// Widgets append themselves through connect_object and are marked dirty when they change; the
// refresh then repaints the dirty ones, or the whole screen if FullRedraw asks for it. Touches and
// navigation keys meet in objTOUCHED: a press records the object there and GUI_TouchRelease runs
// its action. While a modal object is shown, refresh, touch and navigation start at it instead of
// at the list head, so what was created before it is out of reach.
guiObject_t* objHEAD;
guiObject_t* objSELECTED;
guiObject_t* objTOUCHED;
guiObject_t* objDIALOG;
// Button that Exit presses in a dialog, and Enter too when nothing is selected; null for a dialog
// without buttons.
guiObject_t* objModalButton;
// 0: dirty objects only. 1: repaint the screen, unless a dialog is open. 2: repaint it even behind
// a dialog.
u8 FullRedraw;

// Told about selection changes made by GUI_SetSelected, by navigation and by Exit (with null), but
// not when removal or GUI_SetSelectable drops the selection.
static void (*select_notify)(guiObject_t* obj);
buttonAction_t button_action;
buttonAction_t button_modalaction;

// Only the drawn button plate has an entry in this build.
const struct ImageMap image_map[IMAGE_MAP_END] = {
    {nullptr, 37, 15, 0, 0},  // DRAW_BTN32_15
};

static inline void set_dirty(guiObject_t* obj) { obj->flags |= OBJ_DIRTY; }
static inline u8 is_hidden(const guiObject_t* obj) { return (obj->flags & OBJ_HIDDEN) != 0; }
static inline u8 is_selectable(const guiObject_t* obj) { return (obj->flags & OBJ_SELECTABLE) != 0; }

// ---- Object list ------------------------------------------------------------------

void connect_object(guiObject_t* obj)
{
    // The object must not be in the list yet: its next pointer is reset here, and appending it
    // again would make it its own successor.
    obj->flags |= OBJ_USED | OBJ_DIRTY;
    obj->next = nullptr;
    if (!objHEAD) {
        objHEAD = obj;
        return;
    }
    // Appending at the tail puts a dialog's buttons behind the dialog, which the modal start point
    // and the removal of everything after it rely on.
    guiObject_t* last = objHEAD;
    while (last->next)
        last = last->next;
    last->next = obj;
}

void GUI_RemoveObj(guiObject_t* obj)
{
    if (!obj)
        return;
    // Parts that belong to the widget go first, while it is still linked; the common unlinking
    // follows below.
    switch (obj->Type) {
    case Dialog:
        // The modal handler goes before the buttons it could press. The dialog itself is still
        // linked at this point, so GUI_RemoveHierObjects finds it as the predecessor of the first
        // button.
        GUI_HandleModalButtons(0);
        if (obj->next)
            GUI_RemoveHierObjects(obj->next);
        objDIALOG = nullptr;
        break;
    case Listbox:
    case Keyboard:
    case Scrollbar: {
        // Unregistered first, so that the button layer no longer refers to a widget that is gone.
        buttonAction_t* action = GUI_WidgetButtonAction(obj);
        if (action)
            BUTTON_UnregisterCallback(action);
        if (obj->Type == Listbox) {
            guiObject_t* bar = GUI_ListboxScrollbar(obj);
            // The flag tells whether the list's scrollbar is linked at present; one that is not
            // must not be removed again.
            if (bar->flags & OBJ_USED)
                GUI_RemoveObj(bar);
        }
        break;
    }
    case Scrollable: {
        GUI_RemoveScrollableObjs(obj);
        guiObject_t* bar = GUI_ScrollableScrollbar(obj);
        if (bar)
            GUI_RemoveObj(bar);
        break;
    }
    default:
        break;
    }
    // A button's action may remove the button itself, so the touch and selection pointers must not
    // outlive the object.
    if (objTOUCHED == obj)
        objTOUCHED = nullptr;
    if (objSELECTED == obj)
        objSELECTED = nullptr;

    // DialogClose tests this flag to ignore a dialog that has already been closed.
    obj->flags &= (u8)~OBJ_USED;
    if (objHEAD == obj) {
        objHEAD = obj->next;
    } else {
        for (guiObject_t* prev = objHEAD; prev; prev = prev->next) {
            if (prev->next == obj) {
                prev->next = obj->next;
                break;
            }
        }
    }
    obj->next = nullptr;
    // With the list empty there is nothing left but a bare screen to paint, so the repaint is
    // forced.
    FullRedraw = objHEAD ? 1 : 2;
}

void GUI_RemoveAllObjects(void)
{
    // Reads the head again on each round because removing a dialog also removes what follows it.
    while (objHEAD)
        GUI_RemoveObj(objHEAD);
    FullRedraw = 2;
}

// Removes obj and everything linked after it; an object that is not in the list changes nothing.
void GUI_RemoveHierObjects(guiObject_t* obj)
{
    if (!obj)
        return;
    if (obj == objHEAD) {
        GUI_RemoveAllObjects();
        return;
    }
    // Always remove the successor of the object before obj: that one stays
    // linked even when a removal (a dialog's) takes further objects along.
    guiObject_t* prev = objHEAD;
    while (prev && prev->next != obj)
        prev = prev->next;
    if (!prev)
        return;  // not in the list
    while (prev->next)
        GUI_RemoveObj(prev->next);
    FullRedraw = 1;
}

void GUI_SetHidden(guiObject_t* obj, u8 state)
{
    const u8 old = obj->flags;
    if (state)
        obj->flags |= OBJ_HIDDEN;
    else
        obj->flags &= (u8)~OBJ_HIDDEN;
    // A repeated call with the same state costs no redraw. On a change the next refresh clears the
    // box of a hidden object or draws a shown one.
    if (old != obj->flags)
        set_dirty(obj);
}

void _GUI_Redraw(guiObject_t* obj) { set_dirty(obj); }

void GUI_RedrawAllObjects(void) { FullRedraw = 2; }

u8 GUI_IsEmpty(void) { return objHEAD == nullptr; }

void GUI_GetSize(guiObject_t* obj, u16* width, u16* height)
{
    *width = obj->box.width;
    *height = obj->box.height;
}

// ---- Drawing ------------------------------------------------------------------------

void GUI_DrawObject(guiObject_t* obj)
{
    switch (obj->Type) {
    case UnknownGUI:
    case CheckBox:
    case Dropdown:
        break;
    case Button: GUI_DrawButton(obj); break;
    case Label: GUI_DrawLabel(obj); break;
    case Image: GUI_DrawImage(obj); break;
    case Dialog: GUI_DrawDialog(obj); break;
    case XYGraph: GUI_DrawXYGraph(obj); break;
    case BarGraph: GUI_DrawBarGraph(obj); break;
    case TextSelect: GUI_DrawTextSelect(obj); break;
    case Listbox: GUI_DrawListbox(obj, 1); break;
    case Keyboard: GUI_DrawKeyboard(obj); break;
    case Scrollbar: GUI_DrawScrollbar(obj); break;
    case Scrollable: GUI_DrawScrollable(obj); break;
    case Rect: GUI_DrawRect(obj); break;
    }
    // Cleared after the draw, so a dirty mark that the object's own callbacks set on it while
    // drawing is dropped as well.
    obj->flags &= (u8)~OBJ_DIRTY;
}

void GUI_DrawBackground(u16 x, u16 y, u16 w, u16 h)
{
    if (w == 0 || h == 0)
        return;
    // Partial clears are pointless while the whole screen is repainted.
    if (FullRedraw && !(x == 0 && y == 0 && w == GUI_SCREEN_WIDTH && h == GUI_SCREEN_HEIGHT))
        return;
    // Only the part on the LCD: boxes may reach past its edges.
    if (x >= GUI_SCREEN_WIDTH || y >= GUI_SCREEN_HEIGHT)
        return;
    // x is below the screen width here, so the subtraction cannot wrap. On a screen 128 pixels
    // wide, x = 120 and w = 20 leaves w = 8.
    if (w > GUI_SCREEN_WIDTH - x)
        w = (u16)(GUI_SCREEN_WIDTH - x);
    if (h > GUI_SCREEN_HEIGHT - y)
        h = (u16)(GUI_SCREEN_HEIGHT - y);
    // With a dialog open the cleared part gets rounded corners, like the dialog's own background.
    if (objDIALOG)
        GUI_DialogDrawBackground(x, y, w, h);
    else
        LCD_FillRect(x, y, w, h, 0);
}

void GUI_DrawImageHelper(u16 x, u16 y, const struct ImageMap* map, u8 idx)
{
    // The frames of a strip lie below one another: with a height of 15, frame 1 starts 15 rows
    // under y_off.
    LCD_DrawWindowedImageFromFile(x, y, map->file, map->width, map->height, map->x_off,
                                  (u16)(map->y_off + idx * map->height));
}

void GUI_DrawScreen(void)
{
    // Set before the loop so that widgets skip their partial clears and a dialog draws its frame
    // again; the background call below passes because it covers the full screen.
    FullRedraw = 1;
    GUI_DrawBackground(0, 0, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT);
    for (guiObject_t* obj = objHEAD; obj; obj = obj->next) {
        // The screen has just been cleared, so a hidden object has nothing left to erase.
        if (is_hidden(obj))
            obj->flags &= (u8)~OBJ_DIRTY;
        else
            GUI_DrawObject(obj);
    }
    FullRedraw = 0;
}

// Repaints what is dirty from head onwards. A null head means the modal object if there is one,
// else the whole list; the call for a scrollable's children passes their first object.
void _GUI_RefreshScreen(guiObject_t* head)
{
    guiObject_t* modal = GUI_IsModal();
    if (FullRedraw) {
        // A modal object that is not a dialog does not hold back the repaint.
        if (!modal || modal->Type != Dialog || FullRedraw == 2) {
            GUI_DrawScreen();
            return;
        }
        // A dialog is open: the screen behind it is not repainted.
        FullRedraw = 0;
    }
    guiObject_t* start = head ? head : modal ? modal : objHEAD;
    // Hidden objects are erased in a pass of their own, before the drawing pass, so that erasing
    // cannot wipe out something drawn in the same refresh.
    for (guiObject_t* obj = start; obj; obj = obj->next) {
        if (is_hidden(obj) && (obj->flags & OBJ_DIRTY)) {
            GUI_DrawBackground(obj->box.x, obj->box.y, obj->box.width, obj->box.height);
            obj->flags &= (u8)~OBJ_DIRTY;
        }
    }
    for (guiObject_t* obj = start; obj; obj = obj->next) {
        if (is_hidden(obj))
            continue;
        // The children form a list of their own that this loop would not reach; with none, the
        // area is treated like a plain object.
        if (obj->Type == Scrollable) {
            guiObject_t* children = GUI_ScrollableChildren(obj);
            if (children) {
                _GUI_RefreshScreen(children);
                continue;
            }
        }
        if (obj->flags & OBJ_DIRTY) {
            // Transparent objects do not paint their whole box, so old pixels would show through
            // without this clear.
            if (obj->flags & OBJ_TRANSPARENT)
                GUI_DrawBackground(obj->box.x, obj->box.y, obj->box.width, obj->box.height);
            GUI_DrawObject(obj);
        }
    }
}

void GUI_RefreshScreen(void) { _GUI_RefreshScreen(nullptr); }

// ---- Selection --------------------------------------------------------------------

guiObject_t* GUI_GetSelected(void) { return objSELECTED; }

// Null is ignored, so this cannot clear the selection. Selecting the current object again still
// notifies and redraws it, unlike move_selection.
void GUI_SetSelected(guiObject_t* obj)
{
    if (!obj)
        return;
    // The old selection needs a redraw too, to lose its highlight.
    if (objSELECTED && objSELECTED != obj)
        set_dirty(objSELECTED);
    objSELECTED = obj;
    if (select_notify)
        select_notify(obj);
    set_dirty(obj);
}

void GUI_SetSelectable(guiObject_t* obj, u8 selectable)
{
    if (selectable) {
        obj->flags |= OBJ_SELECTABLE;
        return;
    }
    obj->flags &= (u8)~OBJ_SELECTABLE;
    // An object that navigation can no longer reach must not stay selected; the redraw removes its
    // highlight.
    if (obj == objSELECTED) {
        objSELECTED = nullptr;
        set_dirty(obj);
    }
}

u8 GUI_IsSelectable(guiObject_t* obj) { return is_selectable(obj); }

u8 GUI_ObjectNeedsRedraw(guiObject_t* obj) { return (obj->flags & OBJ_DIRTY) != 0; }

void GUI_Select1stSelectableObj(void)
{
    for (guiObject_t* obj = objHEAD; obj; obj = obj->next) {
        if (is_selectable(obj)) {
            GUI_SetSelected(obj);
            return;
        }
    }
}

void GUI_SelectionNotify(void (*notify_cb)(guiObject_t* obj)) { select_notify = notify_cb; }

// An open dialog wins over other modal objects; after that the first one in the list that is in
// use and not hidden counts.
guiObject_t* GUI_IsModal(void)
{
    if (objDIALOG)
        return objDIALOG;
    for (guiObject_t* obj = objHEAD; obj; obj = obj->next) {
        if ((obj->flags & (OBJ_USED | OBJ_MODAL | OBJ_HIDDEN)) == (OBJ_USED | OBJ_MODAL))
            return obj;
    }
    return nullptr;
}

// Finds the object that Down moves to. Rows inside a scrollable are walked first, then the main
// list, and the end wraps to the start. Null asks for the first one.
guiObject_t* GUI_GetNextSelectable(guiObject_t* obj)
{
    if (!objHEAD)
        return nullptr;
    if (obj && (obj->flags & OBJ_IN_SCROLLABLE)) {
        guiObject_t* area = GUI_FindScrollableParent(obj);
        if (area) {
            guiObject_t* n = GUI_ScrollableGetNextSelectable(area, obj);
            if (n && n != area)
                return n;
            // The end of the area's rows: go on after the area.
            obj = area;
        }
    }
    guiObject_t* modal = GUI_IsModal();
    // From null the walk starts at the modal object, so the objects it covers are not offered.
    guiObject_t* from = obj ? obj->next : modal ? modal : objHEAD;
    for (guiObject_t* o = from; o; o = o->next) {
        if (is_hidden(o) || !is_selectable(o))
            continue;
        // An area is not selected itself here: the selection enters it at the row its own search
        // returns for null.
        if (o->Type == Scrollable)
            return GUI_ScrollableGetNextSelectable(o, nullptr);
        return o;
    }
    // Wraps by searching once more from the start. That second call has a null obj, so it ends
    // here even if nothing is selectable.
    return obj ? GUI_GetNextSelectable(nullptr) : nullptr;
}

static guiObject_t* last_selectable_of(guiObject_t* obj)
{
    return obj && obj->Type == Scrollable ? GUI_ScrollableGetPrevSelectable(obj, nullptr) : obj;
}

// The list has no backward links, so this walks from the start and keeps the last selectable
// object seen before obj. With A, B and C selectable, C gives B, and A finds nothing before it and
// wraps to C.
guiObject_t* GUI_GetPrevSelectable(guiObject_t* obj)
{
    if (obj && (obj->flags & OBJ_IN_SCROLLABLE)) {
        guiObject_t* area = GUI_FindScrollableParent(obj);
        if (area) {
            guiObject_t* p = GUI_ScrollableGetPrevSelectable(area, obj);
            if (p && p != area)
                return p;
            obj = area;
        }
    }
    guiObject_t* modal = GUI_IsModal();
    guiObject_t* found = nullptr;
    guiObject_t* o = modal ? modal : objHEAD;
    for (; o && o != obj; o = o->next) {
        if (!is_hidden(o) && is_selectable(o))
            found = o;
    }
    if (o == obj && obj && !found) {
        // Up on the first one wraps to the last.
        for (o = obj->next; o; o = o->next) {
            if (!is_hidden(o) && is_selectable(o))
                found = o;
        }
    }
    // With no other candidate obj comes back, which move_selection treats as no move. An area is
    // entered from its end.
    return last_selectable_of(found ? found : obj);
}

// ---- Touch -------------------------------------------------------------------------

u8 coords_in_box(const struct guiBox* box, const struct touch* coords)
{
    // The right and bottom edges count as inside: x = 10 with width 20 takes 10 to 30. Where boxes
    // share an edge, the one earlier in the list gets the touch.
    return coords->x >= box->x && coords->x <= (u32)box->x + box->width && coords->y >= box->y &&
           coords->y <= (u32)box->y + box->height;
}

// Marks obj as the object being pressed; 0 when another one already is.
static u8 take_touch(guiObject_t* obj)
{
    // While a press lasts it stays with the object it began on; sliding onto another one has no
    // effect.
    if (objTOUCHED && objTOUCHED != obj)
        return 0;
    objTOUCHED = obj;
    return 1;
}

// Offers the touch to the visible objects in list order and stops at the first that takes it. The
// result is 0 if nothing did or if another object holds the press.
static u8 check_touch(guiObject_t* head, const struct touch* coords, u8 long_press)
{
    for (guiObject_t* obj = head; obj; obj = obj->next) {
        if (is_hidden(obj))
            continue;
        const u8 inside = coords_in_box(&obj->box, coords);
        switch (obj->Type) {
        case Button:
            if (inside) {
                if (!take_touch(obj))
                    return 0;
                // Shows the pressed look; the action itself waits for GUI_TouchRelease.
                set_dirty(obj);
                return 1;
            }
            break;
        case Label:
            // A label without a press callback lets the touch through to objects later in the
            // list.
            if (inside && ((guiLabel_t*)obj)->pressCallback)
                return take_touch(obj) ? GUI_TouchLabel(obj, coords, (s8)long_press) : 0;
            break;
        case Image:
            if (inside && ((guiImage_t*)obj)->callback)
                return take_touch(obj) ? GUI_TouchImage(obj, coords, (s8)long_press) : 0;
            break;
        case XYGraph:
            if (inside)
                return take_touch(obj) ? GUI_TouchXYGraph(obj, coords, long_press) : 0;
            break;
        case TextSelect:
            if (inside)
                return take_touch(obj) ? GUI_TouchTextSelect(obj, coords, (s8)long_press) : 0;
            break;
        case Listbox:
            if (inside)
                return take_touch(obj) ? GUI_TouchListbox(obj, coords, long_press) : 0;
            break;
        case Keyboard:
            // The box is not tested: a keyboard claims touches anywhere, so objects after it in
            // the list get none.
            return take_touch(obj) ? GUI_TouchKeyboard(obj, coords, (s8)long_press) : 0;
        case Scrollbar:
            if (inside)
                return take_touch(obj) ? GUI_TouchScrollbar(obj, coords, (s8)long_press) : 0;
            break;
        case Scrollable:
            if (inside) {
                guiObject_t* children = GUI_ScrollableChildren(obj);
                // Inside an area its children alone are tried; a touch that misses them is not
                // passed on to objects behind the area.
                return children ? check_touch(children, coords, long_press) : 0;
            }
            break;
        default:
            break;
        }
    }
    return 0;
}

u8 GUI_CheckTouch(const struct touch* coords, u8 long_press)
{
    guiObject_t* modal = GUI_IsModal();
    return check_touch(modal ? modal : objHEAD, coords, long_press);
}

void GUI_TouchRelease(void)
{
    guiObject_t* obj = objTOUCHED;
    if (!obj)
        return;
    switch (obj->Type) {
    case Button: {
        guiButton_t* button = (guiButton_t*)obj;
        // Marked before the callback, since the callback may remove the button or reuse its
        // record.
        set_dirty(obj);
        if (button->CallBack)
            button->CallBack(obj, button->cb_data);
        break;
    }
    // For these widgets, null coordinates with -1 stand for the release.
    case Label: GUI_TouchLabel(obj, nullptr, -1); break;
    case Image: GUI_TouchImage(obj, nullptr, -1); break;
    case TextSelect: GUI_TouchTextSelect(obj, nullptr, -1); break;
    case Keyboard: GUI_TouchKeyboard(obj, nullptr, -1); break;
    case Scrollbar: GUI_TouchScrollbar(obj, nullptr, -1); break;
    default: break;
    }
    // Cleared last, so the object still counts as touched while its callback runs.
    objTOUCHED = nullptr;
}

// ---- Navigation buttons --------------------------------------------------------------

// Moves the selection to n if that changes it; 1 when it moved.
static u8 move_selection(guiObject_t* n)
{
    if (!n || n == objSELECTED)
        return 0;
    if (objSELECTED)
        set_dirty(objSELECTED);
    objSELECTED = n;
    set_dirty(n);
    if (select_notify)
        select_notify(n);
    return 1;
}

static unsigned handle_release(u32 button, unsigned flags, u8 modal)
{
    // Ends a press that handle_press gave to the selected object. This comes before the long press
    // test, because an object held for long must be released too.
    if (objSELECTED && objSELECTED == objTOUCHED &&
        (button == CHAN_ButtonMask(BUT_LEFT) || button == CHAN_ButtonMask(BUT_RIGHT) ||
         button == CHAN_ButtonMask(BUT_ENTER))) {
        GUI_TouchRelease();
        return 1;
    }
    if (flags & BUTTON_HAD_LONGPRESS)
        return 0;
    // Navigation happens on release. Up with nothing selected acts like Down and picks the first
    // object. The key is also claimed when a modal object is shown and the selection did not move.
    if (button == CHAN_ButtonMask(BUT_DOWN) || (button == CHAN_ButtonMask(BUT_UP) && !objSELECTED))
        return move_selection(GUI_GetNextSelectable(objSELECTED)) || modal;
    if (button == CHAN_ButtonMask(BUT_UP))
        return move_selection(GUI_GetPrevSelectable(objSELECTED)) || modal;
    // Exit first closes the dialog or drops the selection; with nothing selected and nothing modal
    // it is left unclaimed.
    if (button == CHAN_ButtonMask(BUT_EXIT) && objSELECTED) {
        if (objDIALOG) {
            DialogClose(objDIALOG, 0);
        } else {
            set_dirty(objSELECTED);
            objSELECTED = nullptr;
            if (select_notify)
                select_notify(nullptr);
        }
        return 1;
    }
    return modal;
}

static unsigned handle_press(u32 button, unsigned flags, u8 modal)
{
    const u8 long_press = (flags & BUTTON_LONGPRESS) ? 1 : 0;
    if (!objHEAD)
        return modal;
    // A short press is claimed here although its effect comes with the release; a long one is left
    // to others unless a modal object is shown.
    if (button == CHAN_ButtonMask(BUT_DOWN) || button == CHAN_ButtonMask(BUT_UP) ||
        button == CHAN_ButtonMask(BUT_EXIT))
        return long_press ? modal : 1;
    if (!objSELECTED || (button == CHAN_ButtonMask(BUT_ENTER) && long_press))
        return modal;
    // Another object is held by touch: the key is swallowed so that two presses do not mix.
    if (objTOUCHED && objTOUCHED != objSELECTED)
        return 1;
    if (objSELECTED->Type == TextSelect) {
        if (button == CHAN_ButtonMask(BUT_LEFT))
            GUI_PressTextSelect(objSELECTED, BUT_LEFT, long_press);
        else if (button == CHAN_ButtonMask(BUT_RIGHT))
            GUI_PressTextSelect(objSELECTED, BUT_RIGHT, long_press);
        else if (button == CHAN_ButtonMask(BUT_ENTER))
            GUI_PressTextSelect(objSELECTED, BUT_ENTER, long_press);
        // Lets the release of the key reach the widget through handle_release.
        objTOUCHED = objSELECTED;
        return 1;
    }
    if (button == CHAN_ButtonMask(BUT_ENTER)) {
        // Enter acts as a touch at the middle of the selected box, so keys and touch share one
        // path. With x = 10 and width 37 that is column 28.
        const struct guiBox* box = &objSELECTED->box;
        struct touch coords = {};
        coords.x = (u16)(box->x + box->width / 2);
        coords.y = (u16)(box->y + box->height / 2);
        GUI_CheckTouch(&coords, long_press);
    }
    return 1;
}

static unsigned handle_buttons(u32 button, unsigned flags, void* data)
{
    (void)data;
    const u8 modal = GUI_IsModal() ? 1 : 0;
    if (flags & BUTTON_RELEASE)
        return handle_release(button, flags, modal);
    return handle_press(button, flags, modal);
}

// Acts on the press, and releases are merely claimed. It sets objTOUCHED itself and releases at
// once, so the button's callback runs without a position test.
static unsigned handle_modalbuttons_plate(u32 button, unsigned flags, void* data)
{
    (void)data;
    if (flags & BUTTON_RELEASE)
        return 1;
    if (button == CHAN_ButtonMask(BUT_EXIT) || (button == CHAN_ButtonMask(BUT_ENTER) && !objSELECTED)) {
        objTOUCHED = objModalButton;
    } else if (button == CHAN_ButtonMask(BUT_ENTER)) {
        objTOUCHED = objSELECTED;
    } else {
        return 0;
    }
    // For a dialog without buttons objTOUCHED is null here: nothing runs, but the key is still
    // claimed.
    GUI_TouchRelease();
    return 1;
}

void GUI_HandleButtons(u8 enable)
{
    if (enable)
        BUTTON_RegisterCallback(&button_action, NAVIGATION_BUTTONS,
                                BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY, handle_buttons,
                                nullptr);
    else
        BUTTON_UnregisterCallback(&button_action);
}

void GUI_HandleModalButtons(u8 enable)
{
    // The mask covers all 32 button bits, not just the navigation keys, while a dialog is open.
    if (enable)
        BUTTON_RegisterCallback(&button_modalaction, 0xFFFFFFFFu,
                                BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY,
                                handle_modalbuttons_plate, nullptr);
    else
        BUTTON_UnregisterCallback(&button_modalaction);
}

// Gives GUI_RemoveObj the key handler record that a widget owns, or null for types without one.
buttonAction_t* GUI_WidgetButtonAction(guiObject_t* obj)
{
    switch (obj->Type) {
    case Listbox:
        return GUI_ListboxButtonAction(obj);
    case Scrollbar:
        return GUI_ScrollbarButtonAction(obj);
    case Keyboard:
        return GUI_KeyboardButtonAction(obj);
    default:
        return nullptr;
    }
}
