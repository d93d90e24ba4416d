// Dialogs over a page: which button each type offers and pre-selects, the
// outcome Enter and Exit report through the whole button chain, the page
// behind staying out of reach, and the frame and message drawing.
#include "gui/gui_fixture.h"

#include "screen/lcd_gfx.h"

using namespace gui_test;
using screen_test::pixel;

namespace {

struct Closed {
    int count = 0;
    int state = -1;
    void* data = nullptr;
};
Closed closed;
void on_close(u8 state, void* data)
{
    closed.count++;
    closed.state = state;
    closed.data = data;
}

unsigned behind_pressed;
void behind_cb(guiObject_t*, const void*) { behind_pressed++; }

const char* message_of(guiObject_t*, void* data) { return (const char*)data; }

// A page with one selected button, over which dialogs open.
class DialogTest : public GuiTest {
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        closed = Closed{};
        behind_pressed = 0;
        GUI_CreateButtonPlateText(&behind_, 2, 2, 50, 12, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, behind_cb,
                                  "Behind");
        GUI_SetSelected(&behind_.header);
        GUI_DrawScreen();
    }
    void TearDown() override
    {
        GUI_HandleModalButtons(0);
        GuiTest::TearDown();
        objModalButton = nullptr;
    }
    void open(enum DialogType type, const char* message = "Save the model?")
    {
        GUI_CreateDialog(&dialog_, 10, 8, 108, 48, "Title", nullptr, on_close, type, (void*)message);
        GUI_RefreshScreen();
    }
    guiButton_t behind_{};
    guiDialog_t dialog_{};
};

TEST_F(DialogTest, OkCancelOpensOnCancelAndReportsEachWay)
{
    open(dtOkCancel);
    expect_frame("dialog_okcancel");
    EXPECT_EQ(objDIALOG, &dialog_.header);
    EXPECT_EQ(objSELECTED, &dialog_.but2.header);
    EXPECT_EQ(objModalButton, &dialog_.but2.header);

    struct Case {
        std::vector<unsigned> keys;
        int state;
    } cases[] = {
        {{BUT_EXIT}, 0},
        {{BUT_ENTER}, 0},
        {{BUT_DOWN, BUT_ENTER}, 1},
        {{BUT_DOWN, BUT_EXIT}, 0},
        {{BUT_UP, BUT_UP, BUT_ENTER}, 0},
    };
    for (const Case& c : cases) {
        if (!objDIALOG)
            open(dtOkCancel);
        closed = Closed{};
        for (unsigned key : c.keys)
            hold(key, 50);
        EXPECT_EQ(closed.count, 1) << "after " << c.keys.size() << " keys";
        EXPECT_EQ(closed.state, c.state) << "after " << c.keys.size() << " keys";
        EXPECT_EQ(closed.data, nullptr);  // the message was the data
        EXPECT_EQ(objDIALOG, nullptr);
        EXPECT_EQ(behind_.header.next, nullptr);  // the dialog and its buttons are gone
    }
    EXPECT_EQ(behind_pressed, 0u);
    EXPECT_TRUE(trailing_.seen.empty());

    // Closed, the page takes keys again.
    hold(BUT_DOWN, 50);
    hold(BUT_ENTER, 50);
    EXPECT_EQ(behind_pressed, 1u);
}

TEST_F(DialogTest, ThePageBehindTakesNoKeys)
{
    open(dtOkCancel);
    for (unsigned key : {BUT_LEFT, BUT_RIGHT, BUT_UP, BUT_DOWN, BUT_UP}) {
        hold(key, 50);
        ASSERT_NE(objSELECTED, &behind_.header) << "after button " << key;
    }
    for (auto& e : trailing_.seen)
        ADD_FAILURE() << "the page saw button mask " << e.first << " flags " << e.second;
    // Held long, Enter closes the dialog once and presses nothing behind it.
    hold(BUT_ENTER, 700);
    EXPECT_EQ(behind_pressed, 0u);
    EXPECT_EQ(closed.count, 1);
}

// Exit presses the only button there is, as Enter does.
TEST_F(DialogTest, SingleButtonTypes)
{
    struct Case {
        enum DialogType type;
        const char* frame;
        int state;
    } cases[] = {{dtOk, "dialog_ok", 1}, {dtCancel, "dialog_cancel", 0}};
    for (const Case& c : cases) {
        open(c.type);
        expect_frame(c.frame);
        EXPECT_EQ(objSELECTED, &dialog_.but1.header);
        EXPECT_EQ(objModalButton, &dialog_.but1.header);
        // Centred in the dialog, above its bottom edge.
        EXPECT_EQ(dialog_.but1.header.box.x, 10 + (108 - 37) / 2);
        EXPECT_EQ(dialog_.but1.header.box.y, 8 + 48 - 15 - 3);
        EXPECT_EQ(dialog_.but1.header.next, nullptr);
        hold(BUT_DOWN, 50);  // nowhere else to go
        EXPECT_EQ(objSELECTED, &dialog_.but1.header);
        closed = Closed{};
        hold(BUT_EXIT, 50);
        EXPECT_EQ(closed.state, c.state) << c.frame;
        open(c.type);
        hold(BUT_ENTER, 50);
        EXPECT_EQ(closed.state, c.state) << c.frame;
        EXPECT_EQ(closed.count, 2);
    }
}

TEST_F(DialogTest, WithoutButtonsOnlyTheOwnerCloses)
{
    open(dtNone, "Binding...");
    expect_frame("dialog_none");
    EXPECT_EQ(objSELECTED, nullptr);
    EXPECT_EQ(dialog_.header.next, nullptr);
    for (unsigned key : {BUT_EXIT, BUT_ENTER, BUT_DOWN, BUT_EXIT})
        hold(key, 50);
    EXPECT_EQ(closed.count, 0);
    EXPECT_EQ(objDIALOG, &dialog_.header);
    EXPECT_EQ(behind_pressed, 0u);

    DialogClose(&dialog_.header, 1);
    EXPECT_EQ(closed.count, 1);
    EXPECT_EQ(closed.state, 1);
    EXPECT_EQ(objDIALOG, nullptr);
    // Closing what is already closed reports nothing, and leaves a dialog
    // opened since then alone.
    guiDialog_t other{};
    GUI_CreateDialog(&other, 0, 0, 128, 64, nullptr, nullptr, on_close, dtOk, (void*)"Other");
    DialogClose(&dialog_.header, 0);
    EXPECT_EQ(closed.count, 1);
    EXPECT_EQ(objDIALOG, &other.header);
    hold(BUT_EXIT, 50);
    EXPECT_EQ(closed.count, 2);
}

TEST_F(DialogTest, MessageCallbackGetsTheDataAndRedrawsOnlyTheText)
{
    char message[32] = "Step 1";
    GUI_CreateDialog(&dialog_, 10, 8, 108, 48, "Title", message_of, on_close, dtCancel, message);
    GUI_RefreshScreen();
    // Something drawn on the frame only shows whether the frame is drawn again.
    LCD_DrawPixelXY(12, 10, 1);
    strcpy(message, "Step 22\nof 3");
    GUI_Redraw(&dialog_);
    GUI_RefreshScreen();
    expect_frame("dialog_message_changed");
    EXPECT_TRUE(pixel(12, 10));
    // Back to a shorter text: nothing of the longer one is left.
    strcpy(message, "Step 1");
    GUI_Redraw(&dialog_);
    GUI_RefreshScreen();
    LCD_DrawPixelXY(12, 10, 0);
    expect_frame("dialog_cancel_step");

    hold(BUT_EXIT, 50);
    EXPECT_EQ(closed.data, message);
}

TEST_F(DialogTest, FullRedrawUnderTheDialogKeepsItsFrame)
{
    open(dtOkCancel);
    GUI_RedrawAllObjects();
    GUI_RefreshScreen();
    // The page is repainted too, its button no longer selected.
    expect_frame("dialog_okcancel_redrawn");
}

TEST_F(DialogTest, ReopeningAnOpenRecordReplacesIt)
{
    open(dtOkCancel);
    open(dtOk, "Again");
    EXPECT_EQ(behind_.header.next, &dialog_.header);
    EXPECT_EQ(dialog_.header.next, &dialog_.but1.header);
    EXPECT_EQ(dialog_.but1.header.next, nullptr);
    EXPECT_EQ(closed.count, 0);
    hold(BUT_ENTER, 50);
    EXPECT_EQ(closed.state, 1);
    EXPECT_EQ(behind_.header.next, nullptr);
}

TEST_F(DialogTest, ClosingRepaintsThePage)
{
    open(dtOkCancel);
    hold(BUT_EXIT, 50);
    GUI_RefreshScreen();
    const std::vector<std::string> after_close = screen_test::frame_rows();

    // The page drawn afresh, its button unselected: the selection went
    // with the dialog.
    GUI_RemoveAllObjects();
    guiButton_t alone{};
    GUI_CreateButtonPlateText(&alone, 2, 2, 50, 12, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, behind_cb,
                              "Behind");
    GUI_RefreshScreen();
    EXPECT_EQ(after_close, screen_test::frame_rows());
    GUI_RemoveObj(&alone.header);
}

}  // namespace
