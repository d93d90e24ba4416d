// Scroll bars: where the thumb is drawn for a position, and the arrows'
// press, long press and release asking the owner for a new position.
#include "gui/gui_fixture.h"

using namespace gui_test;

namespace {

// The bar's middle column, top to bottom, as '0' and '1'.
std::string column(const guiScrollbar_t& bar)
{
    const struct guiBox& b = bar.header.box;
    std::string c;
    for (unsigned y = b.y; y < (unsigned)b.y + b.height; y++)
        c += screen_test::pixel(b.x + 1, y) ? '1' : '0';
    return c;
}

// The outline's top and bottom pixel and a thumb from row top, or nothing.
std::string expected_column(u16 height, int top)
{
    std::string c(height, '0');
    if (top < 0)
        return c;
    c[0] = c[height - 1] = '1';
    for (int y = top; y < top + 6 && y < height; y++)
        c[y] = '1';
    return c;
}

TEST_F(GuiTest, ScrollbarThumbPositions)
{
    struct Case {
        u8 num_items, pos;
        u16 height;
        int top;  // -1: nothing drawn
    } cases[] = {
        {10, 0, 40, 0},
        {10, 4, 40, 15},   // 4 * 34 / 9
        {10, 9, 40, 34},   // the thumb's bottom on the bar's bottom
        {10, 200, 40, 34}, // a position past the end stays at the end
        {16, 8, 50, 23},   // 8 * 44 / 15
        {1, 0, 40, -1},    // one position: no bar at all
        {2, 1, 4, 0},      // shorter than the thumb: the whole bar
    };
    static guiScrollbar_t bars[7];  // linked until the tear-down
    memset(bars, 0, sizeof(bars));
    int i = 0;
    for (const Case& k : cases) {
        GUI_CreateScrollbar(&bars[i], (u16)(4 + 10 * i), 2, k.height, k.num_items, nullptr, nullptr, nullptr);
        GUI_SetScrollbar(&bars[i], k.pos);
        i++;
    }
    GUI_DrawScreen();
    i = 0;
    for (const Case& k : cases) {
        EXPECT_EQ(column(bars[i]), expected_column(k.height, k.top)) << "bar " << i;
        i++;
    }
    expect_frame("scrollbar_positions");
}

int answer;
int asked_dir;
int answer_cb(guiObject_t*, u8, s8 dir, void*)
{
    asked_dir = dir;
    return answer;
}

TEST_F(GuiTest, ScrollbarArrowsAskTheOwner)
{
    static guiScrollbar_t bar;
    bar = {};
    GUI_CreateScrollbar(&bar, 100, 10, 40, 10, nullptr, answer_cb, nullptr);
    GUI_SetScrollbar(&bar, 5);
    EXPECT_EQ(bar.state, SCROLLBAR_IDLE);
    const struct touch up = {101, 11, 0, 0}, down = {101, 49, 0, 0}, middle = {101, 30, 0, 0};

    struct Case {
        const struct touch* at;
        u8 long_press;
        int answer;
        int asked;  // 0: not asked
        u8 pos;
        u8 released_state;
    } cases[] = {
        {&up, 0, 4, -1, 4, SCROLLBAR_UP_RELEASED},
        {&down, 0, 6, 1, 6, SCROLLBAR_DOWN_RELEASED},
        {&down, 0, -1, 1, 6, SCROLLBAR_DOWN_RELEASED},  // a negative answer keeps the position
        {&up, 1, 1, -2, 1, SCROLLBAR_UP_RELEASED},      // asked on the long press, not on the release
    };
    for (const Case& k : cases) {
        answer = k.answer;
        asked_dir = 0;
        objTOUCHED = nullptr;
        ASSERT_EQ(GUI_CheckTouch(k.at, 0), 1u);
        EXPECT_EQ(asked_dir, 0);
        if (k.long_press) {
            GUI_CheckTouch(k.at, 1);
            EXPECT_EQ(asked_dir, k.asked);
            EXPECT_TRUE(bar.state & SCROLLBAR_LONGPRESSED);
            asked_dir = 0;
            GUI_TouchRelease();
            EXPECT_EQ(asked_dir, 0);
        } else {
            GUI_TouchRelease();
            EXPECT_EQ(asked_dir, k.asked);
        }
        EXPECT_EQ(bar.cur_pos, k.pos);
        EXPECT_EQ(bar.state, k.released_state);
    }
    // Between the arrows nothing is pressed and the release does nothing.
    objTOUCHED = nullptr;
    asked_dir = 0;
    EXPECT_EQ(GUI_CheckTouch(&middle, 0), 0u);
    GUI_TouchRelease();
    EXPECT_EQ(asked_dir, 0);
    EXPECT_EQ(bar.cur_pos, 1);
}

}  // namespace
