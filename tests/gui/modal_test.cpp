// An open dialog: the modal button handler, navigation confined to the
// dialog's objects, and the refresh that leaves the screen behind it alone.
#include "gui/gui_fixture.h"

using namespace gui_test;

namespace {

unsigned fired_ok, fired_cancel, behind_draws;
void ok_cb(guiObject_t*, const void*) { fired_ok++; }
void cancel_cb(guiObject_t*, const void*) { fired_cancel++; }
const char* behind_text(guiObject_t*, const void*)
{
    behind_draws++;
    return "behind";
}

// A page label, then a dialog with Ok and Cancel; Cancel is the button
// Exit activates. The dialog record is filled by hand here, without a
// callback.
class DialogOpen : public GuiTest {
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        fired_ok = fired_cancel = behind_draws = 0;
        GUI_CreateLabelBox(&page_label, 0, 0, 60, 10, &Display.font[0], behind_text,
                           [](guiObject_t*, s8, const void*) {}, nullptr);
        dialog_rec = {};
        dialog.box = {10, 10, 108, 44};
        dialog.Type = Dialog;
        connect_object(&dialog);
        objDIALOG = &dialog;
        GUI_CreateButton(&ok, 20, 36, BUTTON_PLATE, nullptr, 0xFFFF, ok_cb, "Ok");
        GUI_CreateButton(&cancel, 70, 36, BUTTON_PLATE, nullptr, 0xFFFF, cancel_cb, "Cancel");
        objModalButton = &cancel.header;
        GUI_HandleModalButtons(1);
    }
    void TearDown() override
    {
        GUI_HandleModalButtons(0);
        objDIALOG = nullptr;
        objModalButton = nullptr;
        GuiTest::TearDown();
    }
    unsigned modal(unsigned button, unsigned flags)
    {
        return button_modalaction.callback(CHAN_ButtonMask(button), flags, button_modalaction.data);
    }
    guiLabel_t page_label{};
    guiDialog_t dialog_rec{};
    guiObject_t& dialog = dialog_rec.header;
    guiButton_t ok{}, cancel{};
};

TEST_F(DialogOpen, ModalHandlerFiresTheModalButtonOrTheSelection)
{
    EXPECT_EQ(modal(BUT_EXIT, BUTTON_PRESS), 1u);
    EXPECT_EQ(fired_cancel, 1u);
    EXPECT_EQ(modal(BUT_ENTER, BUTTON_PRESS), 1u);  // nothing selected: the modal button too
    EXPECT_EQ(fired_cancel, 2u);
    GUI_SetSelected(&ok.header);
    EXPECT_EQ(modal(BUT_ENTER, BUTTON_LONGPRESS), 1u);
    EXPECT_EQ(fired_ok, 1u);
    EXPECT_EQ(modal(BUT_ENTER, BUTTON_RELEASE), 1u);  // releases are swallowed
    EXPECT_EQ(modal(BUT_LEFT, BUTTON_PRESS), 0u);
    EXPECT_EQ(modal(BUT_TRIM_LV_NEG, BUTTON_PRESS), 0u);
    EXPECT_EQ(fired_ok + fired_cancel, 3u);
    EXPECT_EQ(objTOUCHED, nullptr);
}

TEST_F(DialogOpen, UpAndDownStayAmongTheDialogsObjects)
{
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), &ok.header);
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), &cancel.header);
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), &ok.header);
    tap(BUT_UP);
    EXPECT_EQ(GUI_GetSelected(), &cancel.header);
    // Modal: even an event that changes nothing is taken.
    EXPECT_EQ(press(BUT_LEFT), 1u);
    EXPECT_EQ(send(BUT_DOWN, BUTTON_LONGPRESS), 1u);
}

TEST_F(DialogOpen, ExitWithASelectionClosesTheDialog)
{
    GUI_SetSelected(&ok.header);
    EXPECT_EQ(tap(BUT_EXIT), 1u);
    EXPECT_EQ(objDIALOG, nullptr);
    EXPECT_EQ(page_label.header.next, nullptr);  // the dialog and its buttons are gone
    EXPECT_EQ(GUI_GetSelected(), nullptr);
    EXPECT_EQ(FullRedraw, 1);
}

TEST_F(DialogOpen, RemovingObjectsBehindTheDialogDoesNotRepaintThem)
{
    GUI_RefreshScreen();
    behind_draws = 0;
    guiLabel_t extra{};
    GUI_CreateLabelBox(&extra, 0, 12, 10, 10, &Display.font[0], nullptr, nullptr, "x");
    GUI_RemoveObj(&extra.header);
    ASSERT_EQ(FullRedraw, 1);
    GUI_Redraw(&page_label);
    GUI_RefreshScreen();
    EXPECT_EQ(behind_draws, 0u);
    EXPECT_EQ(FullRedraw, 0);

    // A full redraw asked for with 2 repaints even under the dialog.
    GUI_RedrawAllObjects();
    GUI_RefreshScreen();
    EXPECT_EQ(behind_draws, 1u);
}

}  // namespace
