// XY graphs: background, grid, axes, the curve column by column, the
// highlighted points, and touches turned back into values.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"

#define POINT_HALF 2  // a highlighted point is a square of up to 5 x 5

guiObject_t* GUI_CreateXYGraph(guiXYGraph_t* graph, u16 x, u16 y, u16 width, u16 height, s16 min_x, s16 min_y,
                               s16 max_x, s16 max_y, u16 gridx, u16 gridy, s16 (*CallBack)(s16 x, void* data),
                               u8 (*point_cb)(s16* x, s16* y, u8 pos, void* data),
                               u8 (*touch_cb)(s16 x, s16 y, void* data), void* cb_data)
{
    guiObject_t* obj = &graph->header;
    obj->box = {x, y, width, height};
    obj->Type = XYGraph;
    obj->flags &= (u8)~OBJ_TRANSPARENT;
    connect_object(obj);

    graph->min_x = min_x;
    graph->min_y = min_y;
    graph->max_x = max_x;
    graph->max_y = max_y;
    graph->grid_x = gridx;
    graph->grid_y = gridy;
    graph->CallBack = CallBack;
    graph->point_cb = point_cb;
    graph->touch_cb = touch_cb;
    graph->cb_data = cb_data;
    return obj;
}

static int clamp_int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Products of a value span and a box size need more than 32 bits at the
// extremes of both.
static int scale(s32 value, int size, s32 range) { return (int)((s64)value * size / range); }

// Pixel column of value xv, and pixel line of value yv, as the grid, the
// curve and the points place them (over the range plus one).
static int column_of(const guiXYGraph_t* g, s32 xv)
{
    return g->header.box.x + scale(xv - g->min_x, g->header.box.width, (s32)g->max_x - g->min_x + 1);
}
static int line_of(const guiXYGraph_t* g, s32 yv)
{
    const struct guiBox* box = &g->header.box;
    return box->y + box->height - scale(yv - g->min_y, box->height, (s32)g->max_y - g->min_y + 1);
}

static void draw_grid(const guiXYGraph_t* g, u16 color)
{
    const struct guiBox* box = &g->header.box;
    const int last_col = box->x + box->width - 1, last_line = box->y + box->height - 1;
    if (g->grid_x) {
        for (s32 xv = (s32)g->min_x + g->grid_x; xv < g->max_x; xv += g->grid_x) {
            if (xv != 0)
                LCD_DrawFastVLine((u16)clamp_int(column_of(g, xv), box->x, last_col), box->y, box->height, color);
        }
    }
    if (g->grid_y) {
        for (s32 yv = (s32)g->min_y + g->grid_y; yv < g->max_y; yv += g->grid_y) {
            if (yv != 0)
                LCD_DrawFastHLine(box->x, (u16)clamp_int(line_of(g, yv), box->y, last_line), box->width, color);
        }
    }
}

static void draw_axes(const guiXYGraph_t* g, u16 color)
{
    const struct guiBox* box = &g->header.box;
    const s32 rx = (s32)g->max_x - g->min_x, ry = (s32)g->max_y - g->min_y;
    if (g->min_x < 0 && g->max_x > 0)
        LCD_DrawFastVLine((u16)(box->x + scale(-g->min_x, box->width, rx)), box->y, box->height, color);
    if (g->min_y < 0 && g->max_y > 0)
        LCD_DrawFastHLine(box->x, (u16)(box->y + box->height - scale(-g->min_y, box->height, ry)), box->width,
                          color);
}

// Values beyond the ranges are drawn at their edges, so nothing lands
// outside the box.
static s32 clamp_x(const guiXYGraph_t* g, s32 xv) { return clamp_int(xv, g->min_x, g->max_x); }
static s32 clamp_y(const guiXYGraph_t* g, s32 yv) { return clamp_int(yv, g->min_y, g->max_y); }

static void draw_curve(const guiXYGraph_t* g, u16 color)
{
    const struct guiBox* box = &g->header.box;
    const s32 rx = (s32)g->max_x - g->min_x;
    LCD_DrawStart(box->x, box->y, box->x + box->width - 1u, box->y + box->height - 1u, DRAW_NWSE);
    int last_x = 0, last_y = 0;
    for (int i = 0; i < box->width; i++) {
        const s16 xv = (s16)(g->min_x + scale(rx + 1, i, box->width));
        const int px = box->x + i;
        const int py = line_of(g, clamp_y(g, g->CallBack(xv, g->cb_data))) - 1;
        if (i)
            LCD_DrawLine((u16)last_x, (u16)last_y, (u16)px, (u16)py, color);
        last_x = px;
        last_y = py;
    }
    LCD_DrawStop();
}

static void draw_points(const guiXYGraph_t* g, u16 color)
{
    const struct guiBox* box = &g->header.box;
    const int last_col = box->x + box->width - 1, last_line = box->y + box->height - 1;
    s16 px, py;
    // pos is 8 bits: a callback that never says "no more" stops after 256.
    for (unsigned pos = 0; pos <= 0xFF && g->point_cb(&px, &py, (u8)pos, g->cb_data); pos++) {
        // The centre of a point at the bottom of the range lies just below
        // the box: its square is cut to the lines inside.
        const int cx = column_of(g, clamp_x(g, px));
        const int cy = line_of(g, clamp_y(g, py));
        const int x0 = clamp_int(cx - POINT_HALF, box->x, last_col), x1 = clamp_int(cx + POINT_HALF, box->x, last_col);
        const int y0 = clamp_int(cy - POINT_HALF, box->y, last_line),
                  y1 = clamp_int(cy + POINT_HALF, box->y, last_line);
        LCD_FillRect((u16)x0, (u16)y0, (u16)(x1 - x0 + 1), (u16)(y1 - y0 + 1), color);
    }
}

void GUI_DrawXYGraph(guiObject_t* obj)
{
    guiXYGraph_t* graph = (guiXYGraph_t*)obj;
    const struct guiBox* box = &obj->box;
    const struct disp_xygraph* theme = &Display.xygraph;
    LCD_FillRect(box->x, box->y, box->width, box->height, theme->bg_color);
    // An empty range has nowhere to put a value: only the outline is drawn.
    if (graph->max_x > graph->min_x && graph->max_y > graph->min_y && box->width && box->height) {
        draw_grid(graph, theme->grid_color);
        draw_axes(graph, theme->axis_color);
        if (graph->CallBack)
            draw_curve(graph, theme->fg_color);
        if (graph->point_cb)
            draw_points(graph, theme->point_color);
    }
    if (theme->outline_color != theme->bg_color)
        LCD_DrawRect(box->x, box->y, box->width, box->height, theme->outline_color);
}

u8 GUI_TouchXYGraph(guiObject_t* obj, const struct touch* coords, u8 long_press)
{
    (void)long_press;
    guiXYGraph_t* graph = (guiXYGraph_t*)obj;
    const struct guiBox* box = &obj->box;
    if (!graph->touch_cb || !coords || graph->max_x <= graph->min_x || graph->max_y <= graph->min_y ||
        !box->width || !box->height)
        return 0;
    const s32 rx = (s32)graph->max_x - graph->min_x, ry = (s32)graph->max_y - graph->min_y;
    // A touch on the box's right or bottom edge plus one still counts as
    // inside: its value is kept within the range.
    const s32 x = graph->min_x + scale((s32)coords->x - box->x, rx + 1, box->width);
    const s32 y = graph->min_y + scale((s32)box->y + box->height - coords->y - 1, ry + 1, box->height);
    if (!graph->touch_cb((s16)clamp_int(x, graph->min_x, graph->max_x), (s16)clamp_int(y, graph->min_y, graph->max_y),
                         graph->cb_data))
        return 0;
    GUI_Redraw(obj);
    return 1;
}
