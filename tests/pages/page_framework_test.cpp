// The page framework's rules that no menu walk shows: refused page
// changes, names and validity, the telemetry check, the splash page and
// the backlight's waking press.
#include "pages/page_fixture.h"

#include "protocol/protocol.h"
#include "support/console_capture.h"

namespace {

using page_test::PageTest;

class PageFramework : public PageTest {};

TEST_F(PageFramework, NoPageChangeWhileASubScreenOrADialogIsOpen)
{
    start_on_main();
    // PAGE_SetModal returns the previous state, which is why the call that clears it further down
    // is expected to give 1.
    PAGE_SetModal(1);
    PAGE_ChangeByID(PAGEID_MENU, 0);
    tap(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    EXPECT_EQ(PAGE_SetModal(0), 1);

    // A modal object stands for an open dialog.
    guiLabel_t dialog{};
    struct LabelDesc desc = labelDesc;
    GUI_CreateLabelBox(&dialog, 10, 10, 60, 20, &desc, nullptr, nullptr, "Dialog");
    dialog.header.flags |= OBJ_MODAL;
    PAGE_ChangeByID(PAGEID_MENU, 0);
    tap(BUT_ENTER);
    long_press(BUT_UP);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);

    // The label lives on this function's stack, so it has to leave the GUI before the test
    // returns. The same Enter then opens the menu, which shows that only the modal object held it
    // back.
    GUI_RemoveObj((guiObject_t*)&dialog);
    tap(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
}

TEST_F(PageFramework, NamesAndValidityOfPages)
{
    struct Case {
        int page;
        const char* name;
    } names[] = {{0, "None"}, {1, "None"}, {2, "Reverse"}, {13, "Mixer"}, {22, "About Velmora"}, {23, "Welcome"}};
    for (const Case& c : names)
        EXPECT_STREQ(PAGE_GetName(c.page), c.name) << c.page;
    // Ids run from 0 to 23. The first id past either end gives a null pointer, not the "None" that
    // 0 and 1 give.
    EXPECT_EQ(PAGE_GetName(24), nullptr);
    EXPECT_EQ(PAGE_GetName(-1), nullptr);
    EXPECT_EQ(PAGE_GetNumPages(), 24);
    EXPECT_EQ(PAGE_GetStartPage(), 1);

    struct Valid {
        enum MixerMode mode;
        int page;
        int valid;
    } valid[] = {
        {MIXER_ADVANCED, PAGEID_REVERSE, 0}, {MIXER_ADVANCED, PAGEID_SWITCHASSIGN, 0},
        {MIXER_ADVANCED, PAGEID_MIXER, 1},   {MIXER_STANDARD, PAGEID_MIXER, 0},
        {MIXER_STANDARD, PAGEID_REVERSE, 1}, {MIXER_STANDARD, PAGEID_SPLASH, 0},
        {MIXER_ADVANCED, PAGEID_MAIN, 1},    {MIXER_STANDARD, PAGEID_TIMER, 1},
    };
    for (const Valid& v : valid) {
        // The mode is written straight into the model between calls, so PAGE_IsValid has to read
        // it afresh each time.
        Model.mixer_mode = v.mode;
        EXPECT_EQ(PAGE_IsValid(v.page), v.valid) << "mode " << v.mode << " page " << v.page;
    }
}

// The state source is a function without arguments, so each case passes its state through this
// variable.
int telemetry_state_now;
int fake_telemetry_state(void) { return telemetry_state_now; }

TEST_F(PageFramework, TelemetryCheckExplainsWhyThereIsNone)
{
    struct Case {
        int state;
        u8 result;
        const char* text;
    } cases[] = {
        {PROTO_TELEM_UNSUPPORTED, 0, "Telemetry\nis not supported"},
        {PROTO_TELEM_OFF, 0, "Telemetry\nis turned off"},
        {PROTO_TELEM_ON, 1, "untouched"},
    };
    PAGE_SetTelemetryStateSource(fake_telemetry_state);
    for (const Case& c : cases) {
        telemetry_state_now = c.state;
        // Filled anew for each case: with telemetry on, the check must return 1 and leave the
        // caller's text as it was.
        char buf[40] = "untouched";
        EXPECT_EQ(PAGE_TelemStateCheck(buf, sizeof(buf)), c.result) << c.state;
        EXPECT_STREQ(buf, c.text) << c.state;
    }
    // A short buffer gets what fits, terminated.
    telemetry_state_now = PROTO_TELEM_OFF;
    // Of the 12 bytes only 10 are offered: "Telemetry" takes 9 and the terminator the tenth, so
    // the text is cut before its line break. Byte 10 is the first one outside and must keep its
    // 'x'.
    char small[12];
    memset(small, 'x', sizeof(small));
    PAGE_TelemStateCheck(small, 10);
    EXPECT_STREQ(small, "Telemetry");
    EXPECT_EQ(small[10], 'x');

    // Without a protocol there is no telemetry.
    PAGE_SetTelemetryStateSource(nullptr);
    // The fake last reported PROTO_TELEM_OFF, so "is not supported" below shows that the answer
    // now comes from the protocol.
    Model.protocol = PROTOCOL_NONE;
    char buf[40] = "";
    EXPECT_EQ(PAGE_TelemStateCheck(buf, sizeof(buf)), 0);
    EXPECT_STREQ(buf, "Telemetry\nis not supported");
}

TEST_F(PageFramework, SplashMovesOnAfterItsDelayOrAtAnyButton)
{
    Transmitter.splash_delay = 5;  // half a second
    start();
    EXPECT_EQ(PAGE_GetID(), PAGEID_SPLASH);
    run(500);
    EXPECT_EQ(PAGE_GetID(), PAGEID_SPLASH);
    run(200);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    page_test::expect_frame("main_page");
    PAGE_Release();

    start();
    run(100);
    // Only 100 ms of the 500 have run, so it is the button that ends the page.
    tap(BUT_LEFT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    PAGE_Release();

    Transmitter.splash_delay = 0;
    start();
    // No time has run since start(), so a delay of 0 shows no splash page even briefly.
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
}

TEST_F(PageFramework, ThePressThatWakesTheBacklightStillReachesThePage)
{
    Transmitter.brightness = 5;
    Transmitter.auto_dimmer.timer = 20000;
    Transmitter.auto_dimmer.backlight_dim_value = 1;
    start_on_main();
    AUTODIMMER_Init();
    ConsoleCapture dim;
    // 100 ms more than the dimmer's 20000 ms.
    run(20100);
    EXPECT_EQ(dim.finish(), "Brightness: 1\n");
    ConsoleCapture wake;
    // One press has two effects: the brightness goes back to 5 and the menu opens. A press used up
    // by the waking would leave the main page.
    tap(BUT_ENTER);
    EXPECT_EQ(wake.finish(), "Brightness: 5\n");
    EXPECT_EQ(header(), "Main menu");
}

}  // namespace
