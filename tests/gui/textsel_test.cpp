// The text selector's press state machine, its stepping through the
// navigation buttons, and the value stepping routine.
#include "gui/gui_fixture.h"

#include <cstdio>

#include "support/console_capture.h"

using namespace gui_test;

namespace {

TEST(TextSelectHelper, StepsAndClamps)
{
    struct Case {
        s32 value, min, max;
        s8 dir;
        u32 shortstep, longstep;
        s32 result;
        u8 changed;
    } cases[] = {
        {5, 0, 10, 1, 1, 5, 6, 1},
        {5, 0, 10, -1, 1, 5, 4, 1},
        {5, 0, 10, 2, 1, 5, 10, 1},
        {5, 0, 10, -2, 1, 5, 0, 1},
        {98, 0, 100, 2, 1, 5, 100, 1},     // overshoot clamps to the limit
        {2, 0, 100, -2, 1, 5, 0, 1},
        {100, 0, 100, 1, 1, 5, 100, 0},    // at max nothing changes
        {0, 0, 100, -1, 1, 5, 0, 0},       // at min nothing changes
        {5, 0, 10, 0, 1, 5, 5, 0},         // dir 0 only asks
        {0x7FFFFFF0, 0, 0x7FFFFFFF, 2, 1, 100, 0x7FFFFFFF, 1},  // no s32 overflow
        {-0x7FFFFFF0, -0x7FFFFFFF - 1, 0, -2, 1, 100, -0x7FFFFFFF - 1, 1},
    };
    for (const Case& k : cases) {
        u8 changed = 7;
        EXPECT_EQ(GUI_TextSelectHelper(k.value, k.min, k.max, k.dir, k.shortstep, k.longstep, &changed), k.result)
            << k.value << " dir " << (int)k.dir;
        EXPECT_EQ(changed, k.changed) << k.value << " dir " << (int)k.dir;
    }
    EXPECT_EQ(GUI_TextSelectHelper(1, 0, 9, 1, 1, 1, nullptr), 2);
}

// A stored value outside the select's range, as a file or another editor
// may leave it (a curve point of -127 in a -100..100 select, a value above
// a select's maximum): asking for the text keeps and shows it as stored,
// and any step lands inside the range, moving the way of the step where
// the range lies that way and onto the near limit where it does not.
TEST(TextSelectHelper, OutOfRangeValuesAreShownAsStoredAndEnterTheRangeOnAStep)
{
    struct Case {
        s32 value;
        s8 dir;
        s32 result;
        u8 changed;
    } cases[] = {
        {-127, 0, -127, 0},  // shown: left alone
        {127, 0, 127, 0},
        {-127, 1, -100, 1},  // up into the range
        {-127, 2, -100, 1},
        {-105, 2, -95, 1},   // a long step from just outside goes a step up
        {-127, -1, -100, 1}, // nothing lies below: the near limit
        {-127, -2, -100, 1},
        {127, -1, 100, 1},   // down into the range
        {127, -2, 100, 1},
        {105, -2, 95, 1},
        {127, 1, 100, 1},    // nothing lies above: the near limit
        {127, 2, 100, 1},
    };
    for (const Case& k : cases) {
        u8 changed = 7;
        EXPECT_EQ(GUI_TextSelectHelper(k.value, -100, 100, k.dir, 1, 10, &changed), k.result)
            << k.value << " dir " << (int)k.dir;
        EXPECT_EQ(changed, k.changed) << k.value << " dir " << (int)k.dir;
    }
}

// The owner's value: steps through the helper and records every call.
struct Owner {
    s32 value = 50;
    s32 min = 0, max = 100;
    std::vector<int> dirs;  // non-zero steps in order
    unsigned selects = 0;
    char text[12] = {};
};

const char* owner_value(guiObject_t*, int dir, void* data)
{
    Owner* o = (Owner*)data;
    if (dir)
        o->dirs.push_back(dir);
    o->value = GUI_TextSelectHelper(o->value, o->min, o->max, (s8)dir, 1, 10, nullptr);
    snprintf(o->text, sizeof(o->text), "%d", (int)o->value);
    return o->text;
}

void owner_select(guiObject_t*, void* data) { ((Owner*)data)->selects++; }

class TextSel : public GuiTest {
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        GUI_CreateTextSelectPlate(&ts, 20, 20, 60, 11, &Display.font[THEME_TEXTSEL], owner_select, owner_value,
                                  &owner);
        GUI_SetSelected(&ts.header);
    }
    guiTextSelect_t ts{};
    Owner owner;
};

TEST_F(TextSel, ShortPressesStepOnceOnTheRelease)
{
    gui.buttons = CHAN_ButtonMask(BUT_RIGHT);
    BUTTON_Handler();
    EXPECT_TRUE(owner.dirs.empty());
    EXPECT_EQ(ts.state, TEXTSEL_RIGHT);
    hold(BUT_RIGHT, SCAN_MS);
    hold(BUT_LEFT, 100);
    hold(BUT_LEFT, 100);
    EXPECT_EQ(owner.dirs, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(owner.value, 49);
    EXPECT_EQ(ts.state, TEXTSEL_IDLE);
    EXPECT_EQ(objTOUCHED, nullptr);
    EXPECT_TRUE(trailing_.seen.empty());
}

TEST_F(TextSel, HoldingStepsInLargeStepsAtEveryLongPressAndNotOnRelease)
{
    // Long presses come after 500 ms and then every 100 ms.
    hold(BUT_LEFT, 800);
    EXPECT_EQ(owner.dirs, (std::vector<int>{-2, -2, -2}));
    EXPECT_EQ(owner.value, 20);
    EXPECT_EQ(ts.state, TEXTSEL_IDLE);
    EXPECT_EQ(objTOUCHED, nullptr);
    hold(BUT_RIGHT, 700);
    EXPECT_EQ(owner.value, 40);
}

TEST_F(TextSel, EnterRunsTheSelectActionOnRelease)
{
    press(BUT_ENTER);
    EXPECT_EQ(owner.selects, 0u);
    EXPECT_EQ(ts.state, TEXTSEL_MIDDLE);
    release(BUT_ENTER);
    EXPECT_EQ(owner.selects, 1u);
    EXPECT_TRUE(owner.dirs.empty());
}

TEST_F(TextSel, WithoutASelectActionEnterChangesNothing)
{
    GUI_TextSelectEnablePress(&ts, 0);
    EXPECT_EQ(ts.desc.style, LABEL_CENTER);
    tap(BUT_ENTER);
    EXPECT_EQ(ts.state, TEXTSEL_IDLE);
    EXPECT_EQ(owner.selects, 0u);
    EXPECT_TRUE(owner.dirs.empty());
}

TEST_F(TextSel, DisabledSteppingSendsArrowTouchesToTheMiddle)
{
    GUI_TextSelectEnable(&ts, 0);
    EXPECT_EQ(GUI_IsTextSelectEnabled(&ts.header), 0);
    tap(BUT_LEFT);
    EXPECT_TRUE(owner.dirs.empty());
    EXPECT_EQ(owner.selects, 1u);
}

TEST_F(TextSel, TouchAreasOfTheArrows)
{
    struct Case {
        u16 x;
        u8 state;
    } cases[] = {
        {20, TEXTSEL_LEFT}, {24, TEXTSEL_LEFT}, {25, TEXTSEL_MIDDLE},
        {75, TEXTSEL_MIDDLE}, {76, TEXTSEL_RIGHT}, {80, TEXTSEL_RIGHT},
    };
    for (const Case& k : cases) {
        ts.state = TEXTSEL_IDLE;
        struct touch t = {k.x, 25, 0, 0};
        EXPECT_EQ(GUI_TouchTextSelect(&ts.header, &t, 0), 1u) << k.x;
        EXPECT_EQ(ts.state, k.state) << k.x;
    }
}

// Opening a page draws its selects: a stored value the select's range does
// not hold is drawn as stored and stays in the model; the pilot's first
// press of an arrow writes a value inside the range.
TEST_F(TextSel, DrawingAValueOutOfRangeShowsTheStoredValueAndWritesNothing)
{
    struct Case {
        s32 min, max, stored;
        const char* shown;
        unsigned button;
        s32 stepped;
    } cases[] = {
        {-100, 100, -127, "-127", BUT_RIGHT, -100},
        {-100, 100, -127, "-127", BUT_LEFT, -100},
        {0, 100, 150, "150", BUT_LEFT, 100},
        {0, 100, 150, "150", BUT_RIGHT, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.stored) + " in " + std::to_string(k.min) + ".." + std::to_string(k.max));
        owner.min = k.min;
        owner.max = k.max;
        owner.value = k.stored;
        for (int i = 0; i < 3; i++) {
            GUI_Redraw(&ts);
            GUI_RefreshScreen();
            EXPECT_EQ(owner.value, k.stored);
            EXPECT_STREQ(owner.text, k.shown);
        }
        tap(k.button);
        EXPECT_EQ(owner.value, k.stepped);
        GUI_RefreshScreen();
        EXPECT_EQ(owner.value, k.stepped);
    }
    EXPECT_EQ(owner.dirs, (std::vector<int>{1, -1, -1, 1}));
}

TEST_F(TextSel, ReleaseWithoutPressAndAnUnknownState)
{
    EXPECT_EQ(GUI_TouchTextSelect(&ts.header, nullptr, -1), 0u);
    ts.state = 3;
    ConsoleCapture console;
    EXPECT_EQ(GUI_TouchTextSelect(&ts.header, nullptr, -1), 0u);
    EXPECT_EQ(console.finish(), "Error: Should not get here\n");
}

}  // namespace
