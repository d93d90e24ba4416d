// The reorder list on its own: its buttons at the ends of the list and
// what it hands back on Save and on Exit.
#include <cstdint>

#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/reorder_list.h"
#include "pages/page_fixture.h"

namespace {

using page_test::PageTest;

u8 list[12];
int returned;  // 0 none yet, 1 with a list, -1 without
u8 result[12];

const char* entry_cb(u8 value)
{
    static char text[8];
    if (value == 0)
        return "";
    if (value == REORDER_NEW_ENTRY)
        return "New";
    tfp_snprintf(text, sizeof(text), "E%d", value);
    return text;
}

void return_cb(u8* l)
{
    returned = l ? 1 : -1;
    if (l)
        memcpy(result, l, sizeof(result));
    PAGE_SetModal(0);
}

class ReorderList : public PageTest {
  protected:
    void open(u8 count, u8 selected, u8 max)
    {
        start_on_main();
        returned = 0;
        memset(list, 0xAA, sizeof(list));
        PAGE_ShowReorderList(list, count, selected, max, entry_cb, return_cb);
        run(100);
    }
    static std::string sel_text()
    {
        guiObject_t* obj = GUI_GetSelected();
        if (!obj || obj->Type != Button)
            return "";
        return (const char*)((guiButton_t*)obj)->cb_data;
    }
    void press(const std::string& name)
    {
        for (int i = 0; i < 10 && sel_text() != name; i++)
            tap(BUT_DOWN);
        ASSERT_EQ(sel_text(), name);
        tap(BUT_ENTER);
    }
    std::vector<int> entries(int n) { return std::vector<int>(list, list + n); }
};

TEST_F(ReorderList, OpensWithTheEntriesNumberedAndTheRestEmpty)
{
    open(3, 1, 5);
    EXPECT_EQ(entries(6), (std::vector<int>{1, 2, 3, 0, 0, 0xAA})) << "written past the entries allowed";
    EXPECT_EQ(PAGE_GetModal(), 1);
    EXPECT_EQ(sel_text(), "Up");
    page_test::expect_frame("reorder_list");
}

TEST_F(ReorderList, EndsOfTheListAndOfTheRoomChangeNothing)
{
    struct Case {
        const char* what;
        u8 count, selected, max;
        const char* button;
        std::vector<int> after;
    } cases[] = {
        {"Up on the first", 3, 0, 5, "Up", {1, 2, 3, 0, 0}},
        {"Dn on the last", 3, 2, 5, "Dn", {1, 2, 3, 0, 0}},
        {"Up on the second", 3, 1, 5, "Up", {2, 1, 3, 0, 0}},
        {"- with one left", 1, 0, 5, "-", {1, 0, 0, 0, 0}},
        {"- in the middle", 3, 1, 5, "-", {1, 3, 0, 0, 0}},
        {"+ with the list full", 3, 1, 3, "+", {1, 2, 3, 0xAA, 0xAA}},
        {"+ before the selected", 3, 1, 5, "+", {1, 255, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.count, c.selected, c.max);
        press(c.button);
        EXPECT_EQ(entries(5), c.after);
        PAGE_Release();
    }
}

TEST_F(ReorderList, SaveHandsTheListBackAndExitDoesNot)
{
    open(4, 0, 0);
    // Without room given there is no "+" or "-".
    for (int i = 0; i < 8; i++) {
        EXPECT_NE(sel_text(), "+");
        tap(BUT_DOWN);
    }
    // "Copy To": the first entry over the third.
    while (GUI_GetSelected() != (guiObject_t*)&gui_objs.u.reorder.copyto)
        tap(BUT_DOWN);
    taps(BUT_LEFT, 2);
    press("Copy To");
    press("Save");
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(std::vector<int>(result, result + 4), (std::vector<int>{1, 2, 1, 4}));
    PAGE_Release();

    open(4, 0, 0);
    press("Dn");
    tap(BUT_EXIT);
    EXPECT_EQ(returned, -1);
}

TEST_F(ReorderList, ChoosingARowInTheListMovesTheSelection)
{
    open(3, 0, 6);
    // The list box takes Right and Left while the copy target is not selected.
    tap(BUT_RIGHT);
    tap(BUT_RIGHT);
    EXPECT_EQ(gui_objs.u.reorder.listbox.selected, 2);
    // Past the used entries the selection stays on the last one.
    tap(BUT_RIGHT);
    EXPECT_EQ(gui_objs.u.reorder.listbox.selected, 2);
    press("Up");
    EXPECT_EQ(entries(3), (std::vector<int>{1, 3, 2}));
}

}  // namespace
