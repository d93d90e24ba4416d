// List boxes: where a list opens, the keys a list box takes ahead of the
// page and the GUI, its scroll bar's steps, touches, removal, and both
// drawing styles in the shipped theme.
#include "gui/gui_fixture.h"

#include <cstdio>

using namespace gui_test;

namespace {

char entries[64][12];
std::vector<int> selects;
int long_presses;

const char* entry(u8 idx, void*) { return entries[idx]; }
void on_select(guiObject_t*, u16 idx, void*) { selects.push_back(idx); }
void on_long(guiObject_t*, u16, void*) { long_presses++; }

class Listbox : public GuiTest {
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        for (int i = 0; i < 64; i++)
            snprintf(entries[i], sizeof(entries[i]), "Entry %d", i);
        selects.clear();
        long_presses = 0;
    }

    // 5 lines of the theme's line_space (10) in 50 pixels.
    guiObject_t* plate(u8 count, s16 selected, enum ListBoxNavigateKeyType keys = LISTBOX_KEY_UPDOWN,
                       void (*longpress)(guiObject_t*, u16, void*) = nullptr)
    {
        return GUI_CreateListBoxPlateText(&lb_, 0, 12, 128, 50, count, selected, &Display.font[THEME_DEFAULT], keys,
                                          entry, on_select, longpress, nullptr);
    }

    void step(unsigned button)
    {
        hold(button, SCAN_MS);
        GUI_RefreshScreen();
    }

    guiListbox_t lb_{};
    // Further objects of a test: linked until the tear-down removes them.
    guiButton_t other_{};
    guiLabel_t title_{};
    guiListbox_t left_{}, right_{};
};

TEST_F(Listbox, OpensWithTheSelectedEntryOnThePage)
{
    struct Case {
        s16 selected;
        int first;
    } cases[] = {
        {-1, 0}, {0, 0}, {2, 0}, {3, 1},
        {10, 8},   // 20 entries, 5 a page: two lines above it
        {14, 12},  // the last that still centres
        {15, 15}, {19, 15},
        {90, 15},  // past the end: the last entry
    };
    for (const Case& k : cases) {
        GUI_RemoveAllObjects();
        lb_ = {};
        plate(20, k.selected);
        EXPECT_EQ(lb_.entries_per_page, 5);
        EXPECT_EQ(lb_.cur_pos, k.first) << "selected " << k.selected;
        EXPECT_EQ(lb_.scrollbar.num_items, 16);
        EXPECT_EQ(lb_.scrollbar.cur_pos, k.first) << "selected " << k.selected;
        EXPECT_FALSE(lb_.scrollbar.header.flags & OBJ_HIDDEN);
    }
    EXPECT_EQ(lb_.selected, 19);
    EXPECT_EQ(lb_.header.box.width, 124);

    // All entries fit: the page is as long as the list and there is no bar.
    GUI_RemoveAllObjects();
    lb_ = {};
    plate(3, 2);
    EXPECT_EQ(lb_.entries_per_page, 3);
    EXPECT_EQ(lb_.cur_pos, 0);
    EXPECT_TRUE(lb_.scrollbar.header.flags & OBJ_HIDDEN);

    // Without a text style: lines of the list-box font's height + 1.
    GUI_RemoveAllObjects();
    lb_ = {};
    GUI_CreateListBox(&lb_, 0, 12, 128, 52, 20, 0, entry, on_select, nullptr, nullptr);
    EXPECT_EQ(lb_.style, LISTBOX_OTHERS);
    EXPECT_EQ(lb_.key_style, LISTBOX_KEY_RIGHTLEFT);
    EXPECT_EQ(lb_.text_height, 8);       // the regular font is 7 pixels high
    EXPECT_EQ(lb_.entries_per_page, 6);  // (52 + 2) / 8
}

TEST_F(Listbox, UpAndDownMoveTheSelectionAndThePageAheadOfTheGui)
{
    plate(20, 10);
    GUI_CreateButtonPlateText(&other_, 0, 0, 40, 10, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, nullptr, "Other");
    GUI_SetSelected(&lb_.header);
    struct Step {
        unsigned button;
        int selected, first;
    } steps[] = {
        {BUT_DOWN, 11, 8}, {BUT_DOWN, 12, 8},
        {BUT_DOWN, 13, 9},  // below the page: it moves by one
        {BUT_UP, 12, 9}, {BUT_UP, 11, 9}, {BUT_UP, 10, 9}, {BUT_UP, 9, 9},
        {BUT_UP, 8, 8},
    };
    for (const Step& s : steps) {
        step(s.button);
        EXPECT_EQ(lb_.selected, s.selected);
        EXPECT_EQ(lb_.cur_pos, s.first) << "at " << s.selected;
        EXPECT_EQ(lb_.scrollbar.cur_pos, s.first) << "at " << s.selected;
        EXPECT_EQ(selects.back(), s.selected);
    }
    // The GUI never saw the keys: the selection stayed on the list box.
    EXPECT_EQ(objSELECTED, &lb_.header);
    EXPECT_TRUE(trailing_.seen.empty());

    // The ends: nothing moves and nothing is reported, the key is still taken.
    GUI_ListBoxSelect(&lb_, 0);
    lb_.cur_pos = 0;
    selects.clear();
    step(BUT_UP);
    EXPECT_EQ(lb_.selected, 0);
    GUI_ListBoxSelect(&lb_, 19);
    lb_.cur_pos = 15;
    selects.clear();
    step(BUT_DOWN);
    EXPECT_EQ(lb_.selected, 19);
    EXPECT_TRUE(selects.empty());
    EXPECT_EQ(objSELECTED, &lb_.header);
    EXPECT_TRUE(trailing_.seen.empty());
}

TEST_F(Listbox, RightLeftListsLeaveUpAndDownToTheGui)
{
    GUI_CreateListBox(&lb_, 0, 12, 128, 52, 20, 0, entry, on_select, nullptr, nullptr);
    GUI_CreateButtonPlateText(&other_, 0, 0, 40, 10, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, nullptr, "Other");
    GUI_SetSelected(&lb_.header);
    step(BUT_RIGHT);
    step(BUT_RIGHT);
    EXPECT_EQ(lb_.selected, 2);
    step(BUT_LEFT);
    EXPECT_EQ(lb_.selected, 1);
    step(BUT_DOWN);
    EXPECT_EQ(objSELECTED, &other_.header);
    EXPECT_EQ(lb_.selected, 1);
}

TEST_F(Listbox, EnterOnTheSelectedListBox)
{
    plate(20, 4, LISTBOX_KEY_UPDOWN, on_long);
    // Not selected: Enter is not the list box's and goes on.
    step(BUT_ENTER);
    EXPECT_EQ(long_presses, 0);
    ASSERT_FALSE(trailing_.seen.empty());
    EXPECT_EQ(trailing_.seen[0].first, CHAN_ButtonMask(BUT_ENTER));

    // Selected and held: the long-press callback runs on the press and
    // again with every long-press event.
    GUI_SetSelected(&lb_.header);
    hold(BUT_ENTER, 800);
    EXPECT_GE(long_presses, 3);
    EXPECT_TRUE(selects.empty());

    // Without a long-press callback Enter reports the entry as selected.
    GUI_RemoveObj(&lb_.header);
    lb_ = {};
    plate(20, 4);
    GUI_SetSelected(&lb_.header);
    step(BUT_ENTER);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0], 4);
}

TEST_F(Listbox, TheScrollBarStepsByOneOrByAPage)
{
    plate(20, 8);  // entries 6..10 shown
    const struct guiBox& bar = lb_.scrollbar.header.box;
    const struct touch down_arrow = {(u16)(bar.x + 1), (u16)(bar.y + bar.height - 1), 0, 0};
    const struct touch up_arrow = {(u16)(bar.x + 1), (u16)(bar.y + 1), 0, 0};

    // A tap on the lower arrow: one entry, on the release.
    EXPECT_EQ(GUI_CheckTouch(&down_arrow, 0), 1u);
    EXPECT_EQ(lb_.cur_pos, 6);
    EXPECT_EQ(lb_.scrollbar.state, SCROLLBAR_DOWN_HELD);
    GUI_TouchRelease();
    EXPECT_EQ(lb_.cur_pos, 7);
    EXPECT_EQ(lb_.scrollbar.cur_pos, 7);
    EXPECT_EQ(lb_.selected, 8);
    EXPECT_EQ(lb_.scrollbar.state, SCROLLBAR_DOWN_RELEASED);

    // Held: a page per long-press event, the selection pulled along, and
    // nothing more on the release.
    EXPECT_EQ(GUI_CheckTouch(&down_arrow, 0), 1u);
    EXPECT_EQ(GUI_CheckTouch(&down_arrow, 1), 1u);
    EXPECT_EQ(lb_.cur_pos, 12);
    EXPECT_EQ(lb_.selected, 12);
    EXPECT_EQ(GUI_CheckTouch(&down_arrow, 1), 1u);
    EXPECT_EQ(lb_.cur_pos, 15);  // not past the last page
    EXPECT_EQ(lb_.scrollbar.state, SCROLLBAR_DOWN_HELD | SCROLLBAR_LONGPRESSED);
    GUI_TouchRelease();
    EXPECT_EQ(lb_.cur_pos, 15);
    EXPECT_EQ(lb_.scrollbar.state, SCROLLBAR_DOWN_RELEASED);

    // Up: the selection stays on the page's last line.
    EXPECT_EQ(GUI_CheckTouch(&up_arrow, 0), 1u);
    EXPECT_EQ(GUI_CheckTouch(&up_arrow, 1), 1u);
    GUI_TouchRelease();
    EXPECT_EQ(lb_.cur_pos, 10);
    EXPECT_EQ(lb_.selected, 14);
    EXPECT_EQ(lb_.scrollbar.cur_pos, 10);
}

TEST_F(Listbox, TouchingAnEntry)
{
    plate(20, 0, LISTBOX_KEY_UPDOWN, on_long);
    struct touch third = {20, (u16)(12 + 2 * 10 + 3), 0, 0};
    EXPECT_EQ(GUI_CheckTouch(&third, 0), 1u);
    EXPECT_EQ(lb_.selected, 2);
    ASSERT_EQ(selects.size(), 1u);
    objTOUCHED = nullptr;
    // The selected entry again: only a long press does something.
    EXPECT_EQ(GUI_CheckTouch(&third, 0), 0u);
    EXPECT_EQ(long_presses, 0);
    objTOUCHED = nullptr;
    EXPECT_EQ(GUI_CheckTouch(&third, 1), 0u);
    EXPECT_EQ(long_presses, 1);
    EXPECT_EQ(selects.size(), 1u);
    // The bottom edge belongs to the box but to no line.
    objTOUCHED = nullptr;
    struct touch edge = {20, 62, 0, 0};
    EXPECT_EQ(GUI_CheckTouch(&edge, 0), 0u);
    EXPECT_EQ(lb_.selected, 2);
}

TEST_F(Listbox, RemovingItGivesItsKeysAndItsBarBack)
{
    plate(20, 3);
    GUI_CreateButtonPlateText(&other_, 0, 0, 40, 10, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, nullptr, "Other");
    GUI_SetSelected(&lb_.header);
    GUI_RemoveObj(&lb_.header);
    EXPECT_FALSE(lb_.scrollbar.header.flags & OBJ_USED);
    EXPECT_EQ(objHEAD, &other_.header);
    EXPECT_EQ(other_.header.next, nullptr);
    step(BUT_DOWN);
    EXPECT_EQ(objSELECTED, &other_.header);
    EXPECT_EQ(lb_.selected, 3);
}

TEST_F(Listbox, OutOfRangeSelectionsStayInsideTheList)
{
    plate(20, 5);
    GUI_ListBoxSelect(&lb_, 300);
    EXPECT_EQ(lb_.selected, 19);
    EXPECT_EQ(selects.back(), 19);
    GUI_ListBoxSelect(&lb_, (u16)-1);  // none
    EXPECT_EQ(lb_.selected, -1);
    EXPECT_EQ(selects.size(), 1u);
    // Down from no selection starts at the first entry.
    GUI_SetSelected(&lb_.header);
    step(BUT_DOWN);
    EXPECT_EQ(lb_.selected, 0);

    // An empty list and a theme without line metrics draw and take keys
    // without reporting entries that do not exist.
    GUI_RemoveAllObjects();
    lb_ = {};
    selects.clear();
    Display.metrics.line_space = 0;
    plate(20, 5, LISTBOX_KEY_UPDOWN, on_long);
    EXPECT_EQ(lb_.entries_per_page, 0);
    GUI_SetSelected(&lb_.header);
    step(BUT_DOWN);
    step(BUT_ENTER);
    GUI_DrawScreen();
    GUI_RemoveAllObjects();
    lb_ = {};
    CONFIG_ReadDisplay();
    plate(0, 0, LISTBOX_KEY_UPDOWN, on_long);
    GUI_SetSelected(&lb_.header);
    long_presses = 0;
    step(BUT_DOWN);
    step(BUT_ENTER);
    GUI_DrawScreen();
    EXPECT_EQ(lb_.selected, -1);
    EXPECT_EQ(long_presses, 0);
    EXPECT_EQ(screen_test::count_set_pixels(), 0);
}

// The plate style: the focused list fills the selected line, the other
// one only frames it.
TEST_F(Listbox, PlateFrames)
{
    GUI_CreateListBoxPlateText(&left_, 0, 0, 64, 60, 20, 10, &Display.font[THEME_DEFAULT], LISTBOX_KEY_UPDOWN, entry,
                               nullptr, nullptr, nullptr);
    GUI_CreateListBoxPlateText(&right_, 64, 0, 64, 60, 20, 3, &Display.font[THEME_DEFAULT], LISTBOX_KEY_UPDOWN, entry,
                               nullptr, nullptr, nullptr);
    GUI_SetSelected(&left_.header);
    GUI_DrawScreen();
    expect_frame("listbox_plate");
}

TEST_F(Listbox, OthersFrame)
{
    GUI_CreateLabelBox(&title_, 0, 0, 128, 10, &Display.font[THEME_TITLE], nullptr, nullptr,
                       "Load");
    GUI_CreateListBox(&lb_, 0, 12, 128, 52, 20, 7, entry, on_select, nullptr, nullptr);
    GUI_DrawScreen();
    expect_frame("listbox_others");
    step(BUT_RIGHT);
    step(BUT_RIGHT);
    step(BUT_RIGHT);
    EXPECT_EQ(lb_.cur_pos, 5);
    expect_frame("listbox_others_scrolled");
}

}  // namespace
