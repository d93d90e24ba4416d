// Bar graphs: the filled bars and the trim scales with their centre and
// +-100 % ticks.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"

// Links a graph into the widget list and later paints its current value. A draw outlines the box,
// asks the callback for the value, clamps it and lets scale() turn it into a pixel offset. That
// offset becomes either a filled part with the rest cleared, or a marker on a scale with ticks.
// The clamp has to come before scale(), as an offset past the span would paint outside the box.
guiObject_t* GUI_CreateBarGraph(guiBarGraph_t* graph, u16 x, u16 y, u16 width, u16 height, s16 min, s16 max,
                                u8 direction, s16 (*CallBack)(void* data), void* cb_data)
{
    guiObject_t* obj = &graph->header;
    obj->box = {x, y, width, height};
    obj->Type = BarGraph;
    // Not transparent: the draw repaints the inside itself, so the refresh need not clear the box
    // first.
    obj->flags &= (u8)~(OBJ_TRANSPARENT | OBJ_SELECTABLE);
    connect_object(obj);

    graph->min = min;
    graph->max = max;
    graph->direction = direction;
    graph->CallBack = CallBack;
    graph->cb_data = cb_data;
    return obj;
}

// Part of a bar's inner area that the bar leaves empty.
static void draw_rest(int x, int y, int w, int h, const struct disp_bargraph* theme)
{
    // At full scale the rest has width or height 0; a negative size would turn into a huge one in
    // the u16 casts.
    if (w <= 0 || h <= 0)
        return;
    if (Display.flags & BAR_TRANSPARENT)
        GUI_DrawBackground((u16)x, (u16)y, (u16)w, (u16)h);
    else
        LCD_FillRect((u16)x, (u16)y, (u16)w, (u16)h, theme->bg_color);
}

// offset = span * (v - min) / (max - min), truncated towards zero; the
// product needs more than 32 bits for the widest boxes and ranges.
static int scale(int span, s32 v, s32 min, s32 max) { return (int)((s64)span * (v - min) / (max - min)); }

// A tick of a box at the screen's top or left edge starts off the screen:
// only its on-screen pixel is drawn.
static void vline_clipped(int x, int y, int h, u16 color)
{
    // A tick with y = -1 and h = 2 becomes one pixel at y = 0.
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x >= 0 && h > 0)
        LCD_DrawFastVLine((u16)x, (u16)y, (u16)h, color);
}

static void hline_clipped(int x, int y, int w, u16 color)
{
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y >= 0 && w > 0)
        LCD_DrawFastHLine((u16)x, (u16)y, (u16)w, color);
}

// A trim range wider than +-100 % gets ticks at +-100 as well.
static u8 has_100_ticks(s32 min, s32 max) { return max > 100 && max <= 200 && -min == max; }

static void draw_trim_horizontal(const struct guiBox* box, s32 v, s32 min, s32 max, u8 inverted)
{
    const int x = box->x, y = box->y, w = box->width, h = box->height;
    GUI_DrawBackground((u16)(x + 1), (u16)(y + 1), (u16)(w - 2), (u16)(h - 2));
    // Ticks straddle the top and bottom edges.
    auto ticks_at = [&](int col) {
        vline_clipped(col, y - 1, 2, 1);
        vline_clipped(col, y + h - 1, 2, 1);
    };
    // Offsets run over w - 1, so both ends stay inside the box. Inverted with w = 101, the minimum
    // (offset 0) lands on x + 100 and the maximum (offset 100) on x.
    auto column = [&](int offset) { return inverted ? x + w - offset - 1 : x + offset; };
    ticks_at(x + (w - 1) / 2);
    // For -125..125 and w = 101, +100 gives 100 * 225 / 250 = 90 and -100 gives 10.
    if (has_100_ticks(min, max)) {
        ticks_at(column(scale(w - 1, 100, min, max)));
        ticks_at(column(scale(w - 1, -100, min, max)));
    }
    const int m = column(scale(w - 1, v, min, max));
    // The exact middle gets a marker three pixels wide, cut at the box edges, which sets a centred
    // trim apart from one a step off.
    if (v == (max + min) / 2) {
        const int left = m - 1 < x ? x : m - 1;
        const int right = m + 1 > x + w - 1 ? x + w - 1 : m + 1;
        LCD_FillRect((u16)left, (u16)y, (u16)(right - left + 1), (u16)h, 1);
    } else {
        LCD_DrawFastVLine((u16)m, (u16)y, (u16)h, 1);
    }
}

static void draw_trim_vertical(const struct guiBox* box, s32 v, s32 min, s32 max)
{
    const int x = box->x, y = box->y, w = box->width, h = box->height;
    GUI_DrawBackground((u16)(x + 1), (u16)(y + 1), (u16)(w - 2), (u16)(h - 2));
    auto ticks_at = [&](int row) {
        hline_clipped(x - 1, row, 2, 1);
        hline_clipped(x + w - 1, row, 2, 1);
    };
    ticks_at(y + (h - 1) / 2);
    if (has_100_ticks(min, max)) {
        ticks_at(y + h - scale(h - 1, 100, min, max) - 1);
        ticks_at(y + h - scale(h - 1, -100, min, max) - 1);
    }
    // Screen rows grow downwards, and b is the row below the marker: with h = 51 the maximum gives
    // b = y + 1 and so row y, the minimum row y + 50.
    const int b = y + h - scale(h - 1, v, min, max);
    if (v == (max + min) / 2) {
        const int top = b - 2 < y ? y : b - 2;
        const int bottom = b > y + h - 1 ? y + h - 1 : b;
        LCD_FillRect((u16)x, (u16)top, (u16)w, (u16)(bottom - top + 1), 1);
    } else {
        LCD_DrawFastHLine((u16)x, (u16)(b - 1), (u16)w, 1);
    }
}

void GUI_DrawBarGraph(guiObject_t* obj)
{
    guiBarGraph_t* graph = (guiBarGraph_t*)obj;
    const struct guiBox* box = &obj->box;
    const u8 is_bar = graph->direction == BAR_HORIZONTAL || graph->direction == BAR_VERTICAL;
    const struct disp_bargraph* theme = is_bar ? &Display.bargraph : &Display.trim;
    LCD_DrawRect(box->x, box->y, box->width, box->height, theme->outline_color);

    const s32 min = graph->min, max = graph->max;
    // An empty range has nowhere to put a value.
    if (max <= min || box->width < 2 || box->height < 2)
        return;
    // Without a callback the value is 0, which the clamp moves to the nearer end if the range
    // excludes it.
    s32 v = graph->CallBack ? graph->CallBack(graph->cb_data) : 0;
    v = v < min ? min : v > max ? max : v;

    const int x = box->x + 1, y = box->y + 1, w = box->width - 2, h = box->height - 2;
    switch (graph->direction) {
    case BAR_HORIZONTAL: {
        // With w = 100 and -10000..10000, a value of 5000 fills 75 columns and leaves 25 to
        // draw_rest.
        const int l = scale(w, v, min, max);
        if (l > 0)
            LCD_FillRect((u16)x, (u16)y, (u16)l, (u16)h, 1);
        draw_rest(x + l, y, w - l, h, theme);
        break;
    }
    case BAR_VERTICAL: {
        const int l = scale(h, v, min, max);
        if (l > 0)
            LCD_FillRect((u16)x, (u16)(y + h - l), (u16)w, (u16)l, 1);
        draw_rest(x, y, w, h - l, theme);
        break;
    }
    case TRIM_HORIZONTAL:
    case TRIM_INVHORIZONTAL:
        draw_trim_horizontal(box, v, min, max, graph->direction == TRIM_INVHORIZONTAL);
        break;
    case TRIM_VERTICAL:
        draw_trim_vertical(box, v, min, max);
        break;
    default:
        break;
    }
}
