// Bar graphs and XY graphs: the bar lengths and trim markers the value
// gives, the grid, axes, curve and points of an XY graph, touches turned
// back into values, and ranges or values that would divide by zero or
// draw outside the box.
#include "gui/gui_fixture.h"

#include <algorithm>

#include "curves.h"

using namespace gui_test;
using screen_test::count_set_pixels;
using screen_test::pixel;

namespace {

// The graph keeps only the pointer and reads through it while drawing, so the s16 must outlive the
// drawing, and a change shows at the next redraw.
s16 value_of(void* data) { return *(s16*)data; }

// Counts the set pixels of a box that must lie on the screen, since negative coordinates would
// turn into huge unsigned ones. A result of w * h means solid, 0 means blank.
int set_in(int x, int y, int w, int h)
{
    int n = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            n += pixel((unsigned)i, (unsigned)j);
    return n;
}

bool column_full(int x, int y, int h) { return set_in(x, y, 1, h) == h; }

// Set pixels outside the box (x, y, w, h).
int set_outside(int x, int y, int w, int h) { return count_set_pixels() - set_in(x, y, w, h); }

class GraphTest : public GuiTest {
  protected:
    // Takes the next unused record, with room for 16 at a time. Reset n_bars_ only after
    // GUI_RemoveAllObjects(), or a record still linked in the object list would be set up a second
    // time.
    guiObject_t* bar(u16 x, u16 y, u16 w, u16 h, s16 min, s16 max, u8 direction, s16* value)
    {
        guiBarGraph_t* g = &bars_[n_bars_++];
        return GUI_CreateBarGraph(g, x, y, w, h, min, max, direction, value_of, value);
    }
    guiBarGraph_t bars_[16] = {};
    int n_bars_ = 0;
    guiXYGraph_t xy{};  // records stay linked until TearDown
};

// The length is 40 * (value - min) / (max - min), rounded down: for -100..100 at 99 that is 40 *
// 199 / 200 = 39.8, so 39. Values beyond the range count as its nearest end. The full s16 range
// spans 65535, more than an s16 can hold, so it also tests the width of the arithmetic.
TEST_F(GraphTest, BarLengthFollowsTheValue)
{
    struct Case {
        s16 min, max, value;
        // The box is 42 long and its outline takes one pixel at either end.
        int filled;  // of an inner length of 40
    } cases[] = {
        {-100, 100, 0, 20},     {-100, 100, 100, 40},  {-100, 100, 99, 39},   {-100, 100, -99, 0},
        {-100, 100, 500, 40},   {-100, 100, -30000, 0}, {0, 3, 1, 13},        {-32768, 32767, 0, 20},
        {-32768, 32767, 32767, 40},
    };
    for (const Case& c : cases) {
        s16 v = c.value;
        // Both the pixels and the objects of the previous case must go: old pixels would be
        // counted again, and the records are about to be reused.
        LCD_Clear(0);
        GUI_RemoveAllObjects();
        n_bars_ = 0;
        bar(10, 10, 42, 6, c.min, c.max, BAR_HORIZONTAL, &v);
        bar(60, 10, 6, 42, c.min, c.max, BAR_VERTICAL, &v);
        GUI_DrawScreen();
        const std::string what = std::to_string(c.min) + ".." + std::to_string(c.max) + " at " + std::to_string(c.value);
        EXPECT_EQ(set_in(11, 11, 40, 4), c.filled * 4) << what;
        // The line before fixes how many pixels are set, this one where they are; only a solid bar
        // from the left edge meets both.
        EXPECT_EQ(set_in(11, 11, c.filled, 4), c.filled * 4) << what << ": the bar starts at the left";
        EXPECT_EQ(set_in(61, 11, 4, 40), c.filled * 4) << what;
        EXPECT_EQ(set_in(61, 51 - c.filled, 4, c.filled), c.filled * 4) << what << ": the bar grows from the bottom";
    }
}

TEST_F(GraphTest, TrimMarkerSitsWhereTheValueIs)
{
    // Box 51 wide at x 10: the scale's 51 columns are 10..60.
    struct Case {
        u8 direction;
        // The column is 10 + 50 * (value - min) / (max - min), rounded down: 1 gives 35.25 and so
        // 35, -1 gives 34.75 and so 34. Exactly 0 widens the marker to three columns. The inverted
        // scale rounds first and then subtracts from 60: 50 gives 60 - 37 = 23.
        s16 min, max, value;
        int first, last;  // the marker's columns
    } cases[] = {
        {TRIM_HORIZONTAL, -100, 100, 0, 34, 36},      {TRIM_HORIZONTAL, -100, 100, 1, 35, 35},
        {TRIM_HORIZONTAL, -100, 100, -1, 34, 34},     {TRIM_HORIZONTAL, -100, 100, -100, 10, 10},
        {TRIM_HORIZONTAL, -100, 100, 100, 60, 60},    {TRIM_HORIZONTAL, -100, 100, 999, 60, 60},
        {TRIM_INVHORIZONTAL, -100, 100, -100, 60, 60}, {TRIM_INVHORIZONTAL, -100, 100, 100, 10, 10},
        {TRIM_INVHORIZONTAL, -100, 100, 0, 34, 36},   {TRIM_INVHORIZONTAL, -100, 100, 50, 23, 23},
    };
    for (const Case& c : cases) {
        s16 v = c.value;
        LCD_Clear(0);
        GUI_RemoveAllObjects();
        n_bars_ = 0;
        bar(10, 20, 51, 8, c.min, c.max, c.direction, &v);
        GUI_DrawScreen();
        const std::string what = std::to_string(c.direction) + " at " + std::to_string(c.value);
        // Columns 10 and 60 belong to the outline and are full anyway. For a marker at either end
        // the loop therefore checks that no inner column is filled.
        for (int col = 11; col < 60; col++) {
            const bool in_marker = col >= c.first && col <= c.last;
            EXPECT_EQ(column_full(col, 20, 8), in_marker) << what << ", column " << col;
        }
    }
}

TEST_F(GraphTest, VerticalTrimMarkerAndTicks)
{
    // Box 8 wide and 61 high at y 2: b = 63 - 60 * (v + 150) / 300.
    struct Case {
        s16 value;
        int first, last;  // the marker's lines
    } cases[] = {{0, 31, 33}, {1, 32, 32}, {150, 2, 2}, {-150, 62, 62}, {-100, 52, 52}};
    for (const Case& c : cases) {
        s16 v = c.value;
        LCD_Clear(0);
        GUI_RemoveAllObjects();
        n_bars_ = 0;
        bar(20, 2, 8, 61, -150, 150, TRIM_VERTICAL, &v);
        GUI_DrawScreen();
        for (int line = 3; line < 62; line++) {
            const bool in_marker = line >= c.first && line <= c.last;
            EXPECT_EQ(set_in(20, line, 8, 1) == 8, in_marker) << "at " << c.value << ", line " << line;
        }
        // Ticks stick out left and right at the centre and at +-100.
        for (int line : {32, 12, 52}) {
            // The box covers columns 20..27, so 19 and 28 lie just outside it and only a tick can
            // set them.
            EXPECT_TRUE(pixel(19, line) && pixel(28, line)) << "tick at line " << line;
        }
        EXPECT_FALSE(pixel(19, 22));
    }
}

// The ticks at +-100 follow the scale: for +-150 they are 60 * 50 / 300 = 10 columns in from the
// ends, at 20 and 60. At +-100 they would fall on the ends, and at +-250 none are expected. The
// centre tick marks the middle of the box, not zero: for -150..100 it stays at 40, although zero
// lies at 46.
TEST_F(GraphTest, TicksAtHundredOnlyForWiderTrims)
{
    struct Case {
        s16 min, max;
        std::vector<int> ticks;  // columns; a box 61 wide at x 10
    } cases[] = {
        {-150, 150, {40, 20, 60}},
        {-100, 100, {40}},
        {-200, 200, {40, 25, 55}},
        {-250, 250, {40}},
        {-150, 100, {40}},  // not symmetric
    };
    for (const Case& c : cases) {
        s16 v = 10;
        LCD_Clear(0);
        GUI_RemoveAllObjects();
        n_bars_ = 0;
        bar(10, 20, 61, 8, c.min, c.max, TRIM_HORIZONTAL, &v);
        GUI_DrawScreen();
        std::vector<int> ticks;
        for (int col = 0; col < 128; col++)
            if (pixel((unsigned)col, 19) && pixel((unsigned)col, 28))
                ticks.push_back(col);
        std::vector<int> expected = c.ticks;
        // The table lists the centre tick first, while the scan finds columns from left to right.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ticks, expected) << c.min << ".." << c.max;
    }
}

// With max equal to min, or below it as in the last bar, there is no scale to divide by. The
// graphs must draw their outline without asking for a value.
TEST_F(GraphTest, EmptyRangesDrawTheOutlineOnly)
{
    unsigned calls = 0;
    // Capturing nothing, the lambda converts to a plain function pointer; the counter reaches it
    // through the data pointer.
    auto counted = [](void* data) -> s16 {
        (*(unsigned*)data)++;
        return 5;
    };
    const u8 directions[] = {BAR_HORIZONTAL, BAR_VERTICAL, TRIM_HORIZONTAL, TRIM_INVHORIZONTAL, TRIM_VERTICAL};
    // A spacing of 25 for boxes 20 wide keeps the outlines apart, so their pixels can simply be
    // added up.
    for (int i = 0; i < 5; i++)
        GUI_CreateBarGraph(&bars_[i], (u16)(2 + 25 * i), 10, 20, 12, 7, i == 4 ? 3 : 7, directions[i], counted, &calls);
    // Only the x range is empty here; y still runs from -10 to 10.
    GUI_CreateXYGraph(&xy, 10, 30, 40, 30, 0, -10, 0, 10, 5, 5, [](s16, void*) -> s16 { return 0; }, nullptr,
                      nullptr, nullptr);
    GUI_DrawScreen();
    // An outline has 2w + 2h - 4 pixels, its corners counted once: 5 * 60 + 136 = 436. A stray
    // tick, marker, axis or grid line would raise the count.
    EXPECT_EQ(count_set_pixels(), 5 * (2 * 20 + 2 * 12 - 4) + (2 * 40 + 2 * 30 - 4));
    EXPECT_EQ(calls, 0u);
}

TEST_F(GraphTest, BarsAndTrimsInTheTheme)
{
    // The bars hold pointers to these, so they stay in scope for both screens.
    s16 zero = 0, half = 50, full = 100, below = -300, low = -100, one = 1;
    bar(2, 2, 60, 7, -100, 100, BAR_HORIZONTAL, &zero);
    bar(2, 11, 60, 7, -100, 100, BAR_HORIZONTAL, &half);
    bar(2, 20, 60, 7, -100, 100, BAR_HORIZONTAL, &below);
    bar(66, 2, 7, 40, -100, 100, BAR_VERTICAL, &half);
    bar(76, 2, 7, 40, -100, 100, BAR_VERTICAL, &full);
    bar(90, 1, 7, 50, -150, 150, TRIM_VERTICAL, &zero);
    bar(104, 1, 7, 50, -100, 100, TRIM_VERTICAL, &low);
    bar(115, 1, 7, 50, -100, 100, TRIM_VERTICAL, &full);
    GUI_DrawScreen();
    expect_frame("bargraph_bars");

    // The list is emptied before n_bars_ goes back to 0, because the second screen reuses the
    // first one's records.
    GUI_RemoveAllObjects();
    n_bars_ = 0;
    bar(4, 4, 101, 6, -100, 100, TRIM_HORIZONTAL, &zero);
    bar(4, 16, 101, 6, -100, 100, TRIM_HORIZONTAL, &low);
    bar(4, 28, 101, 6, -100, 100, TRIM_HORIZONTAL, &full);
    bar(4, 40, 101, 6, -150, 150, TRIM_HORIZONTAL, &one);
    bar(4, 52, 101, 6, -100, 100, TRIM_INVHORIZONTAL, &low);
    bar(110, 0, 8, 64, -100, 100, TRIM_VERTICAL, &half);  // ticks at the screen's edges
    GUI_DrawScreen();
    expect_frame("bargraph_trims");
}

// Changing the variable alone paints nothing: GUI_Redraw marks the object and GUI_RefreshScreen
// then draws it. Going from 80 to -50 shrinks the bar from 36 columns to 10, which shows that the
// old, longer bar is erased.
TEST_F(GraphTest, ARedrawShowsTheNewValue)
{
    s16 v = 80;
    guiObject_t* obj = bar(10, 10, 42, 6, -100, 100, BAR_HORIZONTAL, &v);
    GUI_RefreshScreen();
    EXPECT_EQ(set_in(11, 11, 40, 4), 36 * 4);
    v = -50;
    GUI_Redraw(obj);
    GUI_RefreshScreen();
    EXPECT_EQ(set_in(11, 11, 40, 4), 10 * 4);
    v = 0;
    guiObject_t* trim = bar(10, 30, 51, 8, -100, 100, TRIM_HORIZONTAL, &v);
    GUI_RefreshScreen();
    v = 100;
    GUI_Redraw(trim);
    GUI_RefreshScreen();
    EXPECT_FALSE(column_full(35, 30, 8)) << "the old marker is cleared";
    EXPECT_TRUE(column_full(60, 30, 8));
}

// ---- XY graphs ----------------------------------------------------------------

struct Curve expo_curve;
// The curve is found through the global, as the graph passes on a null data pointer. It must be
// filled in before the screen is drawn.
s16 expo_of(s16 x, void*) { return CURVE_Evaluate(x, &expo_curve); }

// Points at the ends and the middle of the curve.
u8 expo_points(s16* x, s16* y, u8 pos, void*)
{
    // The graph asks with pos 0, 1, 2 and so on, until the answer is 0.
    static const s16 xs[] = {-10000, 0, 10000};
    if (pos >= 3)
        return 0;
    *x = xs[pos];
    *y = CURVE_Evaluate(xs[pos], &expo_curve);
    return 1;
}

TEST_F(GraphTest, ExpoCurveWithItsGrid)
{
    // Cleared first, so that no field keeps a value from earlier use.
    expo_curve = {};
    expo_curve.type = CURVE_EXPO;
    expo_curve.points[0] = 60;
    expo_curve.points[1] = 60;
    GUI_CreateXYGraph(&xy, 32, 0, 64, 64, -10000, -10000, 10000, 10000, 5000, 5000, expo_of, expo_points, nullptr,
                      nullptr);
    GUI_DrawScreen();
    expect_frame("xygraph_expo");
    // The end points sit on the box's corners, where an unclipped marker would spill outside.
    EXPECT_EQ(set_outside(32, 0, 64, 64), 0);
}

TEST_F(GraphTest, GridSkipsZeroWhereTheAxisIs)
{
    // A range of -100..60 puts the axis one pixel away from where a grid
    // line at 0 would go.
    GUI_CreateXYGraph(&xy, 0, 0, 128, 64, -100, -100, 60, 60, 50, 50, nullptr, nullptr, nullptr, nullptr);
    GUI_DrawScreen();
    std::vector<int> columns, lines;
    // The outline is left out of the scan, and only lines running the whole inner length count.
    for (int col = 1; col < 127; col++)
        if (column_full(col, 1, 62))
            columns.push_back(col);
    for (int line = 1; line < 63; line++)
        if (set_in(1, line, 126, 1) == 126)
            lines.push_back(line);
    // Grid at -50 and 50 (x * 128 / 161), the axis at 100 * 128 / 160.
    EXPECT_EQ(columns, (std::vector<int>{39, 80, 119}));
    EXPECT_EQ(lines, (std::vector<int>{5, 24, 45}));
}

// A point is a 5 by 5 square around its centre, cut off at the box: (0, 0) is centred on (60, 31)
// and covers 58..62 by 29..33. Values beyond the range are first brought to its edge, so (30000,
// -30000) draws the same as (100, -100).
TEST_F(GraphTest, PointsAreClippedSquaresInsideTheBox)
{
    struct Case {
        s16 x, y;
        int x0, y0, x1, y1;  // the square drawn
    } cases[] = {
        {0, 0, 58, 29, 62, 33},
        {-100, 100, 10, 10, 12, 13},  // top left: centre (10, 11)
        {100, -100, 108, 49, 110, 50}, // bottom right: centre just below the box
        {30000, -30000, 108, 49, 110, 50},
        {-30000, 30000, 10, 10, 12, 13},
    };
    for (const Case& c : cases) {
        // Static, so that the lambda below can use them without a capture and still convert to a
        // function pointer.
        static s16 px, py;
        px = c.x;
        py = c.y;
        LCD_Clear(0);
        GUI_RemoveAllObjects();
        xy = {};
        Display.xygraph.outline_color = Display.xygraph.bg_color;  // no outline to tell apart
        GUI_CreateXYGraph(&xy, 10, 10, 101, 41, -100, -100, 100, 100, 0, 0, nullptr,
                          [](s16* x, s16* y, u8 pos, void*) -> u8 {
                              *x = px;
                              *y = py;
                              // Only position 0 yields a point; the next call ends the list.
                              return pos == 0;
                          },
                          nullptr, nullptr);
        // The axes would add set pixels to the count below, so they are drawn in the clear colour.
        Display.xygraph.axis_color = 0;
        GUI_DrawScreen();
        const int w = c.x1 - c.x0 + 1, h = c.y1 - c.y0 + 1;
        EXPECT_EQ(set_in(c.x0, c.y0, w, h), w * h) << c.x << "," << c.y;
        // With the square known to be solid, an equal total for the whole screen proves that
        // nothing else was drawn.
        EXPECT_EQ(count_set_pixels(), w * h) << c.x << "," << c.y;
    }
}

// Only staying inside the box is tested, not the curve's shape. The cases go far beyond the y
// range (100 * 300 = 30000 against 100), span the full s16 range, wrap round where -x is cast back
// at -32768, and use a range just one unit wide.
TEST_F(GraphTest, CurveValuesOutsideTheRangeStayInTheBox)
{
    struct Case {
        s16 min, max;
        s16 (*fn)(s16, void*);
    } cases[] = {
        {-100, 100, [](s16 x, void*) -> s16 { return (s16)(x * 300); }},
        {-32768, 32767, [](s16 x, void*) -> s16 { return (s16)-x; }},
        {-32768, 32767, [](s16, void*) -> s16 { return 32767; }},
        {5, 6, [](s16, void*) -> s16 { return -32768; }},
    };
    for (const Case& c : cases) {
        LCD_Clear(0);
        GUI_RemoveAllObjects();
        // Cleared only after the list has been emptied; wiping a linked record would lose the
        // objects chained behind it.
        xy = {};
        GUI_CreateXYGraph(&xy, 20, 8, 80, 48, c.min, c.min, c.max, c.max, 7, 7, c.fn, nullptr, nullptr, nullptr);
        GUI_DrawScreen();
        EXPECT_EQ(set_outside(20, 8, 80, 48), 0) << c.min << ".." << c.max;
    }
}

// The offset from the left or bottom edge is scaled by the number of values, 201, over the box's
// size: x 60 gives -100 + 50 * 201 / 101 = -1, and y 30 gives -100 + 20 * 201 / 41 = -2, both
// rounded down. The result is then held within the range, so x 111 gives 100 and not 101.
TEST_F(GraphTest, TouchGivesTheValueUnderThePoint)
{
    struct Seen {
        int calls = 0;
        s16 x = 0, y = 0;
        // What the callback returns; the test sets it to 0 later to refuse a touch.
        u8 answer = 1;
    } seen;
    GUI_CreateXYGraph(&xy, 10, 10, 101, 41, -100, -100, 100, 100, 0, 0, nullptr, nullptr,
                      [](s16 x, s16 y, void* data) -> u8 {
                          Seen* s = (Seen*)data;
                          s->calls++;
                          s->x = x;
                          s->y = y;
                          return s->answer;
                      },
                      &seen);
    GUI_RefreshScreen();
    struct Case {
        u16 tx, ty;
        s16 x, y;
    } cases[] = {
        {10, 50, -100, -100},
        {110, 10, 99, 96},
        {111, 51, 100, -100},  // the edge plus one still counts, within the range
        {60, 30, -1, -2},
    };
    for (const Case& c : cases) {
        struct touch t = {};
        t.x = c.tx;
        t.y = c.ty;
        EXPECT_EQ(GUI_CheckTouch(&t, 0), 1u);
        // Lets go before the next case, so that it starts as a new touch.
        GUI_TouchRelease();
        EXPECT_EQ(seen.x, c.x) << c.tx << "," << c.ty;
        EXPECT_EQ(seen.y, c.y) << c.tx << "," << c.ty;
        EXPECT_TRUE(GUI_ObjectNeedsRedraw(&xy.header));
        // Drawing clears the redraw mark; otherwise the next case would find it still set from
        // this one.
        GUI_RefreshScreen();
    }
    // A refused touch still reaches the callback, but counts as not taken and asks for no redraw.
    seen.answer = 0;
    struct touch t = {};
    t.x = 60;
    t.y = 30;
    EXPECT_EQ(GUI_CheckTouch(&t, 0), 0u);
    GUI_TouchRelease();
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&xy.header));
    // Four accepted touches and the refused one.
    EXPECT_EQ(seen.calls, 5);

    // Without a callback the graph takes no touch, even at a point inside its box.
    xy.touch_cb = nullptr;
    EXPECT_EQ(GUI_CheckTouch(&t, 0), 0u);
    GUI_TouchRelease();
}

}  // namespace
