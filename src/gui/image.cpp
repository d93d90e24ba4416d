// Images: a window of a BMP file.
#include "gui/gui.h"

#include <cstring>

#include "misc.h"
#include "screen/lcd_gfx.h"

// Shows a window of an image file as a GUI object that can be pressed or given another picture.
// Creation fills the caller's record and links it into the object list; drawing paints background,
// picture and selection frame in that order. Both change calls share one routine, which ignores an
// unchanged picture and otherwise stores the new source, updates the transparency flag and
// requests a redraw.
static u32 name_crc(const char* file) { return file ? Crc(file, (u32)strlen(file)) : 0; }

static void set_transparent(guiObject_t* obj, const char* file)
{
    if (file && LCD_ImageIsTransparent(file))
        obj->flags |= OBJ_TRANSPARENT;
    else
        obj->flags &= (u8)~OBJ_TRANSPARENT;
}

guiObject_t* GUI_CreateImageOffset(guiImage_t* image, u16 x, u16 y, u16 width, u16 height, u16 x_off, u16 y_off,
                                   const char* file, void (*callback)(guiObject_t*, s8, const void*),
                                   const void* cb_data)
{
    guiObject_t* obj = &image->header;
    obj->box = {x, y, width, height};
    obj->Type = Image;
    set_transparent(obj, file);
    // Only an image with a callback can be selected.
    if (callback)
        obj->flags |= OBJ_SELECTABLE;
    else
        obj->flags &= (u8)~OBJ_SELECTABLE;
    connect_object(obj);
    image->file = file;
    image->x_off = x_off;
    image->y_off = y_off;
    image->crc = name_crc(file);
    image->callback = callback;
    image->cb_data = cb_data;
    return obj;
}

void GUI_DrawImage(guiObject_t* obj)
{
    guiImage_t* image = (guiImage_t*)obj;
    const struct guiBox* box = &obj->box;
    // The box grown by one pixel (room for the selection frame), kept on
    // the screen: at x or y 0 the grown edge would wrap to 65535.
    const u16 gx = box->x ? (u16)(box->x - 1) : 0;
    const u16 gy = box->y ? (u16)(box->y - 1) : 0;
    // Measured from the clamped edge: x 5 and width 10 give gx 4 and gw 12, while x 0 gives gx 0
    // and gw 11.
    const u16 gw = (u16)(box->x + box->width + 1 - gx);
    const u16 gh = (u16)(box->y + box->height + 1 - gy);
    GUI_DrawBackground(gx, gy, gw, gh);
    if (image->file)
        LCD_DrawWindowedImageFromFile(box->x, box->y, image->file, (s16)box->width, (s16)box->height, image->x_off,
                                      image->y_off);
    if (obj == objSELECTED)
        LCD_DrawRect(gx, gy, gw, gh, 1);
}

u8 GUI_TouchImage(guiObject_t* obj, const struct touch* coords, s8 press_type)
{
    (void)coords;
    guiImage_t* image = (guiImage_t*)obj;
    if (image->callback)
        image->callback(obj, press_type, image->cb_data);
    return 1;
}

static void change_image(guiImage_t* image, const char* file, u16 x_off, u16 y_off, u8 replace)
{
    const u32 crc = name_crc(file);
    // The pointer alone can't reveal new text in a reused name buffer; the checksum does.
    if (file == image->file && crc == image->crc && x_off == image->x_off && y_off == image->y_off)
        return;
    guiObject_t* obj = &image->header;
    struct guiBox* box = &obj->box;
    u16 w, h;
    // Without readable dimensions the old box stays.
    if (replace && file && LCD_ImageDimensions(file, &w, &h)) {
        // Clears what a smaller picture uncovers while the old box is still known. Going from
        // 20x20 to 12x8 clears 20x12 below, then 8x8 at the right.
        if (h < box->height)
            GUI_DrawBackground(box->x, (u16)(box->y + h), box->width, (u16)(box->height - h));
        if (w < box->width)
            GUI_DrawBackground((u16)(box->x + w), box->y, (u16)(box->width - w), h < box->height ? h : box->height);
        box->width = w;
        box->height = h;
    }
    image->file = file;
    image->crc = crc;
    image->x_off = x_off;
    image->y_off = y_off;
    set_transparent(obj, file);
    GUI_Redraw(obj);
}

void GUI_ChangeImage(guiImage_t* image, const char* file, u16 x_off, u16 y_off)
{
    change_image(image, file, x_off, y_off, 0);
}

void GUI_ReplaceImage(guiImage_t* image, const char* file, u16 x_off, u16 y_off)
{
    change_image(image, file, x_off, y_off, 1);
}
