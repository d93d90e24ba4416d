// Selection, navigation buttons, touch dispatch, hiding, removal and the
// incremental refresh of the GUI core.
#include "gui/gui_fixture.h"

using namespace gui_test;

namespace {

const struct LabelDesc& plain() { return Display.font[THEME_DEFAULT]; }

unsigned press_count;
unsigned release_count;
void count_press(guiObject_t*, s8 press_type, const void*)
{
    if (press_type == -1)
        release_count++;
    else
        press_count++;
}

unsigned button_fired;
void fire(guiObject_t*, const void*) { button_fired++; }

// A row of three pressable labels, 10 pixels apart, and a plain label
// between the first two that cannot be selected.
class Navigation : public GuiTest {
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        press_count = release_count = button_fired = 0;
        GUI_CreateLabelBox(&a, 0, 0, 40, 9, &plain(), nullptr, count_press, "A");
        GUI_CreateLabelBox(&fixed, 0, 10, 40, 9, &plain(), nullptr, nullptr, "-");
        GUI_CreateLabelBox(&b, 0, 20, 40, 9, &plain(), nullptr, count_press, "B");
        GUI_CreateLabelBox(&c, 0, 30, 40, 9, &plain(), nullptr, count_press, "C");
        GUI_SelectionNotify(record_notify);
    }
    guiLabel_t a{}, fixed{}, b{}, c{};
};

TEST_F(Navigation, DownAndUpWalkTheSelectableObjectsAndWrapAtBothEnds)
{
    struct Step {
        unsigned button;
        guiLabel_t* expected;
    } steps[] = {
        {BUT_DOWN, &a},  // nothing selected: the first selectable
        {BUT_DOWN, &b},  // the plain label is skipped
        {BUT_DOWN, &c},
        {BUT_DOWN, &a},  // wraps to the first
        {BUT_UP, &c},    // wraps to the last
        {BUT_UP, &b},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(tap(s.button), 1u);
        EXPECT_EQ(GUI_GetSelected(), &s.expected->header) << "after " << (s.button == BUT_DOWN ? "Down" : "Up");
    }
    ASSERT_EQ(notified().size(), 6u);
    EXPECT_EQ(notified().back(), &b.header);
}

TEST_F(Navigation, UpWithNothingSelectedSelectsTheFirst)
{
    EXPECT_EQ(tap(BUT_UP), 1u);
    EXPECT_EQ(GUI_GetSelected(), &a.header);
}

TEST_F(Navigation, MovingTheSelectionRedrawsTheOldAndTheNewObject)
{
    GUI_SetSelected(&a.header);
    GUI_RefreshScreen();
    tap(BUT_DOWN);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&a.header));
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&b.header));
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&c.header));
}

TEST_F(Navigation, HiddenObjectsAreSkippedByUpDownAndTouches)
{
    GUI_SetHidden(&b.header, 1);
    GUI_SetSelected(&a.header);
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), &c.header);
    tap(BUT_UP);
    EXPECT_EQ(GUI_GetSelected(), &a.header);

    struct touch on_b = {5, 25, 0, 0};
    EXPECT_EQ(GUI_CheckTouch(&on_b, 0), 0u);
    EXPECT_EQ(press_count, 0u);
}

TEST_F(Navigation, ExitClearsTheSelectionAndNotifiesNone)
{
    GUI_SetSelected(&b.header);
    GUI_RefreshScreen();
    notified().clear();
    EXPECT_EQ(tap(BUT_EXIT), 1u);
    EXPECT_EQ(GUI_GetSelected(), nullptr);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&b.header));
    ASSERT_EQ(notified().size(), 1u);
    EXPECT_EQ(notified()[0], nullptr);

    // Without a selection Exit is left to the handlers behind the GUI.
    EXPECT_EQ(release(BUT_EXIT), 0u);
}

TEST_F(Navigation, RemovingTheSelectedObjectClearsTheSelectionSilently)
{
    GUI_SetSelected(&b.header);
    notified().clear();
    GUI_RemoveObj(&b.header);
    EXPECT_EQ(GUI_GetSelected(), nullptr);
    EXPECT_TRUE(notified().empty());
    EXPECT_FALSE(b.header.flags & OBJ_USED);
    EXPECT_EQ(FullRedraw, 1);
    // The list still holds the rest, in order.
    EXPECT_EQ(objHEAD, &a.header);
    EXPECT_EQ(fixed.header.next, &c.header);
}

TEST_F(Navigation, EnterOnALabelPressesItAndTheReleaseEndsThePress)
{
    GUI_SetSelected(&b.header);
    EXPECT_EQ(press(BUT_ENTER), 1u);
    EXPECT_EQ(press_count, 1u);
    EXPECT_EQ(release_count, 0u);
    EXPECT_EQ(objTOUCHED, &b.header);
    EXPECT_EQ(release(BUT_ENTER), 1u);
    EXPECT_EQ(release_count, 1u);
    EXPECT_EQ(objTOUCHED, nullptr);
}

TEST_F(Navigation, LongEnterAndLeftRightOnAPlainObject)
{
    GUI_SetSelected(&b.header);
    // A long Enter is not turned into a touch.
    EXPECT_EQ(send(BUT_ENTER, BUTTON_LONGPRESS), 0u);
    EXPECT_EQ(press_count, 0u);
    // Left and Right are taken without effect.
    EXPECT_EQ(press(BUT_LEFT), 1u);
    EXPECT_EQ(press(BUT_RIGHT), 1u);
    EXPECT_EQ(press_count, 0u);
    // Up, Down and Exit: consumed on a press, left on a long press.
    EXPECT_EQ(press(BUT_DOWN), 1u);
    EXPECT_EQ(send(BUT_DOWN, BUTTON_LONGPRESS), 0u);
    // A release that ends a long press is left alone.
    EXPECT_EQ(send(BUT_DOWN, BUTTON_RELEASE | BUTTON_HAD_LONGPRESS), 0u);
    EXPECT_EQ(GUI_GetSelected(), &b.header);
}

TEST_F(Navigation, PressesWithNothingSelectedGoToTheHandlersBehind)
{
    // Through the button scan: the trailing handler sees what the GUI leaves.
    hold(BUT_ENTER, SCAN_MS);
    hold(BUT_LEFT, SCAN_MS);
    ASSERT_EQ(trailing_.seen.size(), 4u);  // both presses and, as it took them, both releases
    EXPECT_EQ(trailing_.seen[0].first, CHAN_ButtonMask(BUT_ENTER));
    EXPECT_EQ(trailing_.seen[2].first, CHAN_ButtonMask(BUT_LEFT));
    hold(BUT_DOWN, SCAN_MS);
    EXPECT_EQ(trailing_.seen.size(), 4u);
    EXPECT_EQ(GUI_GetSelected(), &a.header);
}

TEST(GuiSingle, DownOnTheOnlySelectableObjectIsNotConsumedUnlessModal)
{
    screen_test::FileSystemDir fs;
    objHEAD = objSELECTED = objTOUCHED = objDIALOG = nullptr;
    GUI_HandleButtons(1);
    guiLabel_t only{}, plain_label{};
    GUI_CreateLabelBox(&only, 0, 0, 20, 9, &Display.font[0], nullptr, count_press, "x");
    GUI_CreateLabelBox(&plain_label, 0, 20, 20, 9, &Display.font[0], nullptr, nullptr, "y");
    GUI_SetSelected(&only.header);
    auto release_down = [] {
        return button_action.callback(CHAN_ButtonMask(BUT_DOWN), BUTTON_RELEASE, button_action.data);
    };
    EXPECT_EQ(release_down(), 0u);
    EXPECT_EQ(GUI_GetSelected(), &only.header);

    // A modal object takes every navigation event, moved or not.
    plain_label.header.flags |= OBJ_MODAL;
    EXPECT_EQ(GUI_IsModal(), &plain_label.header);
    EXPECT_EQ(release_down(), 1u);
    GUI_HandleButtons(0);
    GUI_RemoveAllObjects();
}

TEST_F(Navigation, AModalObjectLimitsSelectionToItselfAndWhatFollows)
{
    b.header.flags |= OBJ_MODAL;
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), &b.header);
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), &c.header);
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), &b.header);  // a is behind the modal object
    tap(BUT_UP);
    EXPECT_EQ(GUI_GetSelected(), &c.header);
    // Touches also start at the modal object.
    struct touch on_a = {5, 5, 0, 0};
    EXPECT_EQ(GUI_CheckTouch(&on_a, 0), 0u);
}

TEST_F(Navigation, TouchEdgesAreInsideUpToXPlusWidthAndYPlusHeight)
{
    // b covers x 0..40 and y 20..29 with its edges; c starts at y 30.
    struct Case {
        u16 x, y;
        guiLabel_t* hit;
    } cases[] = {
        {0, 20, &b},      // top-left corner
        {40, 29, &b},     // x + width, y + height: still inside
        {41, 25, nullptr},  // one past the right edge
        {20, 30, &c},
        {5, 15, nullptr},   // the plain label takes no touch
    };
    for (const Case& k : cases) {
        objTOUCHED = nullptr;
        struct touch t = {k.x, k.y, 0, 0};
        EXPECT_EQ(GUI_CheckTouch(&t, 0), k.hit ? 1u : 0u) << k.x << "," << k.y;
        EXPECT_EQ(objTOUCHED, k.hit ? &k.hit->header : nullptr) << k.x << "," << k.y;
    }
}

TEST_F(Navigation, ASecondTouchWhileOneIsHeldIsRefused)
{
    struct touch on_a = {5, 5, 0, 0}, on_c = {5, 35, 0, 0};
    EXPECT_EQ(GUI_CheckTouch(&on_a, 0), 1u);
    EXPECT_EQ(GUI_CheckTouch(&on_c, 0), 0u);
    EXPECT_EQ(objTOUCHED, &a.header);
    EXPECT_EQ(press_count, 1u);
    GUI_TouchRelease();
    EXPECT_EQ(release_count, 1u);
    GUI_TouchRelease();  // nothing held: nothing happens
    EXPECT_EQ(release_count, 1u);
}

TEST_F(Navigation, RemoveHierObjectsCutsTheListAndFromTheHeadEmptiesIt)
{
    GUI_RemoveHierObjects(&b.header);
    EXPECT_EQ(fixed.header.next, nullptr);
    EXPECT_FALSE(c.header.flags & OBJ_USED);
    EXPECT_EQ(FullRedraw, 1);
    GUI_RemoveHierObjects(&a.header);
    EXPECT_TRUE(GUI_IsEmpty());
    EXPECT_EQ(FullRedraw, 2);
}

// ---- Buttons ------------------------------------------------------------------

TEST_F(GuiTest, EnterDrawsTheSelectedButtonPressedAndFiresOnTheRelease)
{
    button_fired = 0;
    guiButton_t ok{};
    GUI_CreateButton(&ok, 40, 20, BUTTON_PLATE, nullptr, 0xFFFF, fire, "Ok");
    GUI_SetSelected(&ok.header);
    GUI_RefreshScreen();

    gui.buttons = CHAN_ButtonMask(BUT_ENTER);
    BUTTON_Handler();
    EXPECT_EQ(button_fired, 0u);
    EXPECT_EQ(objTOUCHED, &ok.header);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&ok.header));
    GUI_RefreshScreen();
    expect_frame("button_pressed");

    HEADLESS_AddMs(SCAN_MS);
    gui.buttons = 0;
    BUTTON_Handler();
    EXPECT_EQ(button_fired, 1u);
    EXPECT_EQ(objTOUCHED, nullptr);
    EXPECT_TRUE(trailing_.seen.empty());
}

TEST_F(GuiTest, ADisabledButtonStillFires)
{
    button_fired = 0;
    guiButton_t ok{};
    GUI_CreateButton(&ok, 40, 20, BUTTON_PLATE, nullptr, 0xFFFF, fire, "Ok");
    GUI_ButtonEnable(&ok.header, 0);
    EXPECT_EQ(GUI_IsButtonEnabled(&ok.header), 0);
    GUI_SetSelected(&ok.header);
    tap(BUT_ENTER);
    EXPECT_EQ(button_fired, 1u);
}

// ---- Refresh --------------------------------------------------------------------

unsigned draws[3];
TEST_F(GuiTest, RefreshDrawsOnlyDirtyObjects)
{
    static const char names[] = "012";
    guiLabel_t l[3] = {};
    for (int i = 0; i < 3; i++)
        GUI_CreateLabelBox(&l[i], 0, (u16)(i * 10), 30, 9, &Display.font[0], nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; i++) {
        l[i].strCallback = [](guiObject_t*, const void* d) -> const char* {
            draws[(const char*)d - names]++;
            return (const char*)d;
        };
        l[i].cb_data = &names[i];
    }
    memset(draws, 0, sizeof(draws));
    GUI_RefreshScreen();  // new objects are dirty
    EXPECT_EQ(draws[0] + draws[1] + draws[2], 3u);

    memset(draws, 0, sizeof(draws));
    GUI_RefreshScreen();
    EXPECT_EQ(draws[0] + draws[1] + draws[2], 0u);

    GUI_Redraw(&l[1]);
    GUI_RefreshScreen();
    EXPECT_EQ(draws[0], 0u);
    EXPECT_EQ(draws[1], 1u);
    EXPECT_EQ(draws[2], 0u);

    // A full redraw repaints everything.
    GUI_RedrawAllObjects();
    memset(draws, 0, sizeof(draws));
    GUI_RefreshScreen();
    EXPECT_EQ(draws[0] + draws[1] + draws[2], 3u);
    EXPECT_EQ(FullRedraw, 0);
}

TEST_F(GuiTest, HidingAnObjectClearsItsAreaAtTheNextRefresh)
{
    guiRect_t r{};
    struct LabelDesc filled = Display.font[0];
    filled.style = LABEL_FILL;
    filled.fill_color = 0xFFFF;
    filled.outline_color = 0xFFFF;
    GUI_CreateRect(&r, 10, 10, 20, 8, &filled);
    GUI_RefreshScreen();
    EXPECT_TRUE(screen_test::pixel(15, 12));
    EXPECT_EQ(screen_test::count_set_pixels(), 20 * 8);

    GUI_SetHidden(&r.header, 1);
    GUI_RefreshScreen();
    EXPECT_EQ(screen_test::count_set_pixels(), 0);
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&r.header));
    // Hiding again changes nothing and schedules nothing.
    GUI_SetHidden(&r.header, 1);
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&r.header));

    GUI_SetHidden(&r.header, 0);
    GUI_RefreshScreen();
    EXPECT_EQ(screen_test::count_set_pixels(), 20 * 8);
}

TEST_F(GuiTest, SetSelectableOffOnTheSelectionDropsItSilently)
{
    guiLabel_t l{};
    GUI_CreateLabelBox(&l, 0, 0, 30, 9, &Display.font[0], nullptr, count_press, "x");
    GUI_SelectionNotify(record_notify);
    GUI_Select1stSelectableObj();
    ASSERT_EQ(GUI_GetSelected(), &l.header);
    GUI_RefreshScreen();
    notified().clear();
    GUI_SetSelectable(&l.header, 0);
    EXPECT_EQ(GUI_GetSelected(), nullptr);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&l.header));
    EXPECT_TRUE(notified().empty());
}

}  // namespace
