// Scrollable areas: rows built through the page's callbacks, paging as the
// selection moves with Up and Down, rows of several units, the row offsets
// pages store, and callbacks that misbehave.
#include "gui/gui_fixture.h"

#include <cstdio>

using namespace gui_test;

namespace {

// A page's rows: a name that cannot be selected and one or two selectable
// values, kept in records indexed by the visible row as pages do.
struct Rows {
    guiLabel_t name[SCROLLABLE_MAX_ROWS];
    guiLabel_t value[SCROLLABLE_MAX_ROWS][2];
    int absrow[SCROLLABLE_MAX_ROWS];
    int cols = 1;
    int extra_reported = 0;       // added to what the row callback reports
    const u8* sizes = nullptr;    // row units, or every row one
    int no_objects_from = 1000;   // rows from here on offer no object
    int calls = 0;
};
Rows rows;

char names[64][8];
char values[64][2][4];

void press(guiObject_t*, s8, const void*) {}

int row_cb(int absrow, int relrow, int y, void*)
{
    rows.calls++;
    rows.absrow[relrow] = absrow;
    GUI_CreateLabelBox(&rows.name[relrow], 0, (u16)y, 50, 9, &Display.font[THEME_DEFAULT], nullptr, nullptr,
                       names[absrow]);
    for (int c = 0; c < rows.cols; c++)
        GUI_CreateLabelBox(&rows.value[relrow][c], (u16)(60 + 30 * c), (u16)y, 25, 9, &Display.font[THEME_DEFAULT],
                           nullptr, press, values[absrow][c]);
    return rows.cols + rows.extra_reported;
}

guiObject_t* getobj_cb(int relrow, int col, void*)
{
    if (rows.absrow[relrow] >= rows.no_objects_from)
        return nullptr;
    if (col < 0)
        col += rows.cols;
    return col >= 0 && col < rows.cols ? &rows.value[relrow][col].header : nullptr;
}

int size_cb(int absrow, void*) { return rows.sizes[absrow]; }

class Scrollable : public GuiTest {
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        rows = Rows{};
        for (int i = 0; i < 64; i++) {
            snprintf(names[i], sizeof(names[i]), "Row %d", i);
            snprintf(values[i][0], sizeof(values[i][0]), "%d", i);
            snprintf(values[i][1], sizeof(values[i][1]), "%c", 'a' + i % 26);
        }
    }

    // An area below a header line, 4 rows of 10 pixels visible.
    guiObject_t* create(u8 count, u16 height = 40, u8 row_height = 10)
    {
        GUI_CreateLabelBox(&header_, 0, 0, 128, 10, &Display.font[THEME_TITLE], nullptr, nullptr, "Rows");
        return GUI_CreateScrollable(&area_, 0, 12, 128, height, row_height, count, row_cb, getobj_cb,
                                    rows.sizes ? size_cb : nullptr, nullptr);
    }

    // Absolute row and column of the selected value, or -1.
    int selected_row(int* col = nullptr) const
    {
        for (int r = 0; r < area_.visible_rows; r++)
            for (int c = 0; c < 2; c++)
                if (objSELECTED == &rows.value[r][c].header) {
                    if (col)
                        *col = c;
                    return rows.absrow[r];
                }
        return -1;
    }

    void step(unsigned button)
    {
        hold(button, SCAN_MS);
        GUI_RefreshScreen();
    }

    guiLabel_t header_{};
    guiScrollable_t area_{};
    guiButton_t after_{};  // an object after the area
};

TEST_F(Scrollable, CreatesOnlyTheVisibleRowsIntoAListOfTheirOwn)
{
    create(10);
    EXPECT_EQ(area_.max_visible_rows, 4);
    EXPECT_EQ(area_.visible_rows, 4);
    EXPECT_EQ(rows.calls, 4);
    EXPECT_EQ(area_.num_selectable, 4);
    EXPECT_EQ(area_.header.box.width, 124);
    // The main list holds the header, the area and its bar only; the rows'
    // objects are the area's children and know it.
    EXPECT_EQ(objHEAD, &header_.header);
    EXPECT_EQ(header_.header.next, &area_.header);
    EXPECT_EQ(area_.header.next, &area_.scrollbar.header);
    EXPECT_EQ(area_.scrollbar.header.next, nullptr);
    int children = 0;
    for (guiObject_t* o = area_.head; o; o = o->next, children++) {
        EXPECT_TRUE(o->flags & OBJ_IN_SCROLLABLE);
        EXPECT_EQ(GUI_FindScrollableParent(o), &area_.header);
    }
    EXPECT_EQ(children, 8);
    EXPECT_EQ(GUI_FindScrollableParent(&header_.header), nullptr);
    EXPECT_FALSE(area_.scrollbar.header.flags & OBJ_HIDDEN);

    // All rows fit: no bar.
    GUI_RemoveAllObjects();
    area_ = {};
    GUI_CreateScrollable(&area_, 0, 12, 128, 40, 10, 3, row_cb, getobj_cb, nullptr, nullptr);
    EXPECT_EQ(area_.visible_rows, 3);
    EXPECT_TRUE(area_.scrollbar.header.flags & OBJ_HIDDEN);
}

// Ten rows, four visible: Down scrolls one row at a time once the selection
// passes the last visible row, wraps to the top at the end, and Up walks
// back; the scroll bar follows the first visible row.
TEST_F(Scrollable, DownAndUpScrollOneRowAtATimeWithTheBarFollowing)
{
    create(10);
    GUI_SelectionNotify(record_notify);
    GUI_DrawScreen();
    struct Step {
        unsigned button;
        int row, cur_row, bar;
        const char* frame;
    } steps[] = {
        {BUT_DOWN, 0, 0, 0, "scroll_rows_first"},
        {BUT_DOWN, 1, 0, 0, nullptr},
        {BUT_DOWN, 2, 0, 0, nullptr},
        {BUT_DOWN, 3, 0, 0, nullptr},
        {BUT_DOWN, 4, 1, 3, "scroll_rows_scrolled"},
        {BUT_DOWN, 5, 2, 4, nullptr},
        {BUT_DOWN, 6, 3, 5, nullptr},
        {BUT_DOWN, 7, 4, 6, nullptr},
        {BUT_DOWN, 8, 5, 7, nullptr},
        {BUT_DOWN, 9, 6, 9, "scroll_rows_end"},
        {BUT_DOWN, 0, 0, 0, "scroll_rows_first"},  // the end wraps to the top
        {BUT_UP, 9, 6, 9, "scroll_rows_end"},      // and Up from the top shows the end
        {BUT_UP, 8, 6, 9, nullptr},
        {BUT_UP, 7, 6, 9, nullptr},
        {BUT_UP, 6, 6, 9, nullptr},
        {BUT_UP, 5, 5, 7, nullptr},
        {BUT_UP, 4, 4, 6, nullptr},
        {BUT_UP, 3, 3, 5, nullptr},
        {BUT_UP, 2, 2, 4, nullptr},
        {BUT_UP, 1, 1, 3, nullptr},
        {BUT_UP, 0, 0, 0, "scroll_rows_first"},
    };
    int n = 0;
    for (const Step& s : steps) {
        step(s.button);
        SCOPED_TRACE(testing::Message() << "step " << n++);
        EXPECT_EQ(selected_row(), s.row);
        EXPECT_EQ(GUI_ScrollableCurrentRow(&area_), s.cur_row);
        EXPECT_EQ(GUI_ScrollableVisibleRows(&area_), 4);
        EXPECT_EQ(area_.scrollbar.cur_pos, s.bar);
        if (s.frame)
            expect_frame(s.frame);
    }
    // Every step was reported, even where the new row's object is the
    // record the old one used, and no key went past the GUI.
    EXPECT_EQ(notified().size(), sizeof(steps) / sizeof(steps[0]));
    EXPECT_TRUE(trailing_.seen.empty());
}

TEST_F(Scrollable, LeavingAndEnteringTheAreaAroundAnotherObject)
{
    rows.cols = 2;
    create(10);
    GUI_CreateButtonPlateText(&after_, 0, 54, 40, 10, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, nullptr, "Next");
    GUI_SelectionNotify(record_notify);

    // Up from the object after the area shows the list's end and selects
    // the last object of the last row.
    GUI_SetSelected(&after_.header);
    step(BUT_UP);
    int col = -1;
    EXPECT_EQ(selected_row(&col), 9);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(area_.cur_row, 6);
    EXPECT_EQ(notified().back(), objSELECTED);

    // Down on the very last object leaves the area for the next object.
    step(BUT_DOWN);
    EXPECT_EQ(objSELECTED, &after_.header);
    // Down again enters from above: the area returns to its first row.
    step(BUT_DOWN);
    EXPECT_EQ(selected_row(&col), 0);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(area_.cur_row, 0);

    // Up on the first object of a scrolled area scrolls up one row and
    // selects that row's last object.
    GUI_ShowScrollableRowOffset(&area_, 3 << 8);
    GUI_SetSelected(&rows.value[0][0].header);
    step(BUT_UP);
    EXPECT_EQ(area_.cur_row, 2);
    EXPECT_EQ(selected_row(&col), 2);
    EXPECT_EQ(col, 1);
    // Up on the first object of the unscrolled area leaves it upwards
    // (here wrapping round to the button).
    GUI_ShowScrollableRowOffset(&area_, 0);
    GUI_SetSelected(&rows.value[0][0].header);
    step(BUT_UP);
    EXPECT_EQ(objSELECTED, &after_.header);
}

TEST_F(Scrollable, AnAreaWithoutSelectableRowsIsSelectedItselfAndScrolls)
{
    rows.cols = 0;
    create(6);
    EXPECT_EQ(objSELECTED, &area_.header);
    const int expected_down[] = {1, 2, 2, 2};  // 6 rows, 4 visible: two rows below
    for (int cur : expected_down) {
        step(BUT_DOWN);
        EXPECT_EQ(area_.cur_row, cur);
        EXPECT_EQ(objSELECTED, &area_.header);
    }
    expect_frame("scroll_unselectable_end");
    const int expected_up[] = {1, 0, 0};
    for (int cur : expected_up) {
        step(BUT_UP);
        EXPECT_EQ(area_.cur_row, cur);
    }
}

// Rows of 1, 2, 1, 2, 1, 1 units in an area of 4 units.
TEST_F(Scrollable, TallRowsScrollSoThatWholeRowsFit)
{
    static const u8 sizes[] = {1, 2, 1, 2, 1, 1};
    rows.sizes = sizes;
    create(6);
    EXPECT_EQ(area_.visible_rows, 3);  // rows 0..2 fill the 40 pixels
    GUI_SetSelected(&rows.value[2][0].header);
    struct Step {
        unsigned button;
        int row, cur_row;
    } steps[] = {
        {BUT_DOWN, 3, 2},  // row 3 and row 2 above it fit, row 1 does not
        {BUT_DOWN, 4, 2},
        {BUT_DOWN, 5, 3},
        {BUT_UP, 4, 3},
        {BUT_UP, 3, 3},
        {BUT_UP, 2, 2},
        // Row 1 comes in with rows 2 and 3 below it, and row 0 still fits
        // above: the view moves up by two rows.
        {BUT_UP, 1, 0},
    };
    for (const Step& s : steps) {
        step(s.button);
        EXPECT_EQ(selected_row(), s.row);
        EXPECT_EQ(area_.cur_row, s.cur_row) << "at row " << s.row;
    }
    expect_frame("scroll_tall_rows");

    // Entering from below shows the tall last row, and entering again
    // while it is shown leaves the view where it is.
    GUI_RemoveAllObjects();
    area_ = {};
    static const u8 tall_last[] = {1, 1, 1, 1, 3};
    rows.sizes = tall_last;
    create(5);
    GUI_CreateButtonPlateText(&after_, 0, 54, 40, 10, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, nullptr, "Next");
    for (int entry = 0; entry < 2; entry++) {
        GUI_SetSelected(&after_.header);
        step(BUT_UP);
        EXPECT_EQ(area_.cur_row, 3) << "entry " << entry;
        EXPECT_EQ(selected_row(), 4) << "entry " << entry;
    }

    // Four rows would fit as single ones, but the two tall ones fill the
    // area: the list still scrolls, so the bar shows.
    GUI_RemoveAllObjects();
    area_ = {};
    static const u8 tall_first[] = {2, 2, 1, 1};
    rows.sizes = tall_first;
    create(4);
    EXPECT_EQ(area_.visible_rows, 2);
    EXPECT_FALSE(area_.scrollbar.header.flags & OBJ_HIDDEN);
}

TEST_F(Scrollable, RowOffsetsBringAPageBackToWhereItWas)
{
    rows.cols = 2;
    create(10);
    GUI_ShowScrollableRowOffset(&area_, 5 << 8);
    guiObject_t* obj = GUI_GetScrollableObj(&area_, 7, 1);
    ASSERT_EQ(obj, &rows.value[2][1].header);
    const int offset = GUI_ScrollableGetObjRowOffset(&area_, obj);
    EXPECT_EQ(offset, (5 << 8) | 5);  // third row, second column
    EXPECT_EQ(GUI_ScrollableGetObjRowOffset(&area_, &header_.header), -1);
    EXPECT_EQ(GUI_GetScrollableObj(&area_, 4, 0), nullptr);  // above the view
    EXPECT_EQ(GUI_GetScrollableObj(&area_, 9, 0), nullptr);  // below it

    // The page is built anew and asks for the stored place.
    GUI_RemoveAllObjects();
    area_ = {};
    create(10);
    EXPECT_EQ(GUI_ShowScrollableRowOffset(&area_, offset), &rows.value[2][1].header);
    EXPECT_EQ(area_.cur_row, 5);

    // Offsets that no longer fit the list are brought inside it.
    struct Case {
        int offset;
        int cur_row;
        guiObject_t* obj;
    } cases[] = {
        {(200 << 8) | 1, 6, &rows.value[0][1].header},   // past the end: the last full page
        {(2 << 8) | 99, 2, &rows.value[3][1].header},    // past the last object: the last one
        {-1, 0, &rows.value[0][0].header},               // nothing was selected
    };
    for (const Case& k : cases) {
        EXPECT_EQ(GUI_ShowScrollableRowOffset(&area_, k.offset), k.obj) << k.offset;
        EXPECT_EQ(area_.cur_row, k.cur_row) << k.offset;
    }
}

TEST_F(Scrollable, RemovingTheAreaTakesItsRowsAndBarAlong)
{
    create(10);
    GUI_SetSelected(&rows.value[1][0].header);
    GUI_CreateButtonPlateText(&after_, 0, 54, 40, 10, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, nullptr, "Next");
    GUI_RemoveObj(&area_.header);
    EXPECT_EQ(objSELECTED, nullptr);
    EXPECT_EQ(header_.header.next, &after_.header);
    EXPECT_FALSE(area_.scrollbar.header.flags & OBJ_USED);
    for (int r = 0; r < 4; r++)
        EXPECT_FALSE(rows.value[r][0].header.flags & OBJ_USED) << r;
    EXPECT_EQ(area_.head, nullptr);
    EXPECT_EQ(FullRedraw, 1);
}

// Pages that get their callbacks wrong, or themes without metrics, must
// not lose the selection nor reach past the per-row records.
TEST_F(Scrollable, MisbehavingCallbacksKeepTheSelectionInPlay)
{
    // Row callbacks that claim more selectable objects than they made.
    rows.extra_reported = 5;
    create(10);
    GUI_SetSelected(&rows.value[3][0].header);
    step(BUT_DOWN);
    EXPECT_EQ(selected_row(), 4);
    EXPECT_EQ(area_.cur_row, 1);

    // The selected object hidden by the page: Down goes on after the area
    // (here wrapping to its first row) instead of losing the selection.
    GUI_SetHidden(&rows.value[3][0].header, 1);
    GUI_SetSelected(&rows.value[3][0].header);
    step(BUT_DOWN);
    EXPECT_EQ(selected_row(), 0);

    // A row brought into view that offers no object.
    rows.no_objects_from = 4;
    GUI_SetSelected(&rows.value[3][0].header);
    step(BUT_DOWN);
    // The area scrolled, found nothing in row 4 and answered its end; the
    // core wrapped round to the area's top.
    EXPECT_EQ(selected_row(), 0);
    EXPECT_EQ(area_.cur_row, 0);
}

TEST_F(Scrollable, RowsThatCannotBeShownMakeNoObjects)
{
    // Rows of 0 pixels (a theme without line metrics): nothing at all.
    create(10, 40, 0);
    EXPECT_EQ(area_.visible_rows, 0);
    EXPECT_EQ(rows.calls, 0);
    EXPECT_EQ(area_.head, nullptr);
    step(BUT_DOWN);
    step(BUT_UP);
    EXPECT_EQ(area_.cur_row, 0);
    GUI_RemoveAllObjects();

    // Room for twelve rows: only as many as a page keeps records for.
    area_ = {};
    rows.calls = 0;
    create(20, 52, 4);
    EXPECT_EQ(area_.visible_rows, SCROLLABLE_MAX_ROWS);
    EXPECT_EQ(rows.calls, SCROLLABLE_MAX_ROWS);
    GUI_ShowScrollableRowOffset(&area_, 255 << 8);
    EXPECT_EQ(area_.cur_row, 20 - SCROLLABLE_MAX_ROWS);
}

}  // namespace

// ---- A menu of 20 entries, walked to its end and back -------------------------

namespace {

const char* const menu_names[20] = {
    "Model setup", "Mixer",   "Timers",  "Trims",   "Telemetry", "Curves",  "Limits",
    "Reverse",     "Sub-trim", "Travel", "Throttle", "Pitch",    "Gyro",    "Swash",
    "Fail-safe",   "Trainer", "Sounds",  "Display", "Sticks",    "About",
};

struct Menu {
    guiLabel_t index[SCROLLABLE_MAX_ROWS];
    guiLabel_t name[SCROLLABLE_MAX_ROWS];
    char index_text[SCROLLABLE_MAX_ROWS][16];
};
Menu menu;

int menu_row(int absrow, int relrow, int y, void*)
{
    snprintf(menu.index_text[relrow], sizeof(menu.index_text[relrow]), "%d.", absrow + 1);
    GUI_CreateLabelBox(&menu.index[relrow], 0, (u16)y, 16, Display.metrics.line_height, &Display.font[THEME_DEFAULT],
                       nullptr, nullptr, menu.index_text[relrow]);
    struct LabelDesc desc = Display.font[THEME_DEFAULT];
    desc.style = LABEL_LEFTCENTER;
    GUI_CreateLabelBox(&menu.name[relrow], 17, (u16)y, 0, Display.metrics.line_height, &desc, nullptr, press,
                       menu_names[absrow]);
    return 1;
}

guiObject_t* menu_obj(int relrow, int col, void*) { return col == 0 || col == -1 ? &menu.name[relrow].header : nullptr; }

TEST_F(GuiTest, MenuOfTwentyRowsScrolledToTheEndAndBack)
{
    // Static, as a page keeps its objects: they stay linked until the
    // tear-down removes them.
    static guiLabel_t title;
    static guiScrollable_t area;
    menu = Menu{};
    title = {};
    area = {};
    GUI_CreateLabelBox(&title, 0, 0, 128, Display.metrics.line_height, &Display.font[THEME_TITLE], nullptr, nullptr,
                       "Main menu");
    const u8 top = Display.metrics.header_height;
    GUI_CreateScrollable(&area, 0, top, 128, (u16)(64 - top), Display.metrics.line_space, 20, menu_row, menu_obj,
                         nullptr, nullptr);
    GUI_SetSelected(GUI_ShowScrollableRowOffset(&area, 0));
    GUI_DrawScreen();
    expect_frame("scroll_demo_top");

    auto selected_entry = [&] {
        for (int r = 0; r < area.visible_rows; r++)
            if (objSELECTED == &menu.name[r].header)
                return area.cur_row + r;
        return -1;
    };
    struct Mark {
        int entry;
        const char* frame;
    } down_marks[] = {{5, "scroll_demo_sixth"}, {19, "scroll_demo_end"}};
    int at = 0;
    for (const Mark& m : down_marks) {
        while (at < m.entry) {
            hold(BUT_DOWN, SCAN_MS);
            GUI_RefreshScreen();
            ASSERT_EQ(selected_entry(), ++at);
        }
        expect_frame(m.frame);
    }
    EXPECT_EQ(area.cur_row, 15);
    EXPECT_EQ(GUI_ScrollableGetObjRowOffset(&area, objSELECTED), (15 << 8) | 4);

    Mark up_marks[] = {{14, "scroll_demo_back"}, {0, "scroll_demo_top"}};
    for (const Mark& m : up_marks) {
        while (at > m.entry) {
            hold(BUT_UP, SCAN_MS);
            GUI_RefreshScreen();
            ASSERT_EQ(selected_entry(), --at);
        }
        expect_frame(m.frame);
    }
    EXPECT_EQ(area.cur_row, 0);
}

}  // namespace
