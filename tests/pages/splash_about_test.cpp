// The splash page of start-up and the about page, as a pilot meets them.
#include <unistd.h>

#include <string>
#include <vector>

#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"
#include "screen/frame.h"
#include "support/console_capture.h"
#include "version.h"

namespace {

using page_test::PageTest;

// A plain 16-bit BMP of the given size, all black.
std::vector<unsigned char> black_bmp(unsigned w, unsigned h)
{
    // BMP rows are padded to a multiple of 4 bytes. At 2 bytes a pixel only odd widths need it: 33
    // pixels take 66 + 2 = 68 bytes.
    const unsigned row = w * 2 + (w % 2 ? 2 : 0);
    // The pixels follow a 14-byte file header and a 40-byte info header.
    const unsigned offset = 54, size = offset + row * h;
    // The zeros serve as black pixels and as the header fields not set below, among them the
    // compression, where 0 means none.
    std::vector<unsigned char> b(size, 0);
    // BMP numbers are stored lowest byte first, whatever the host's byte order.
    auto put32 = [&](unsigned at, unsigned v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = (unsigned char)(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, offset);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;   // planes
    b[28] = 16;  // bits per pixel
    return b;
}

class SplashPage : public PageTest {
  protected:
    static bool image_shown() { return (gui_objs.u.splash.image.header.flags & OBJ_USED) != 0; }
    static const guiBox& image_box() { return gui_objs.u.splash.image.header.box; }
    static std::string version_line()
    {
        const guiLabel_t& l = gui_objs.u.splash.version;
        // A label that was not created reads as an empty line, so its data pointer is not touched.
        return (l.header.flags & OBJ_USED) ? (const char*)l.cb_data : "";
    }
};

TEST_F(SplashPage, ShowsThePictureAboveTheVersionForItsDelay)
{
    Transmitter.splash_delay = 12;
    start();
    run(100);
    ASSERT_EQ(PAGE_GetID(), PAGEID_SPLASH);
    EXPECT_EQ(version_line(), VelmoraVersion);
    EXPECT_TRUE(image_shown());
    page_test::expect_frame("splash");
    // The deadline starts at the first tick, 1.2 s from then.
    run(1100);
    EXPECT_EQ(PAGE_GetID(), PAGEID_SPLASH);
    run(200);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
}

TEST_F(SplashPage, AnyNavigationButtonSkipsItButATrimDoesNot)
{
    // Five seconds, so that the delay does not run out while the buttons are tried.
    Transmitter.splash_delay = 50;
    for (unsigned button : {BUT_LEFT, BUT_RIGHT, BUT_DOWN, BUT_UP, BUT_ENTER, BUT_EXIT}) {
        SCOPED_TRACE(button);
        start();
        run(200);
        // The trim comes first, while the page is still up to ignore it.
        tap(BUT_TRIM_LV_NEG);
        EXPECT_EQ(PAGE_GetID(), PAGEID_SPLASH);
        tap(button);
        // Enter's press that skipped it does not open the menu as well.
        EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
        PAGE_Release();
    }
}

TEST_F(SplashPage, WithoutDelayTheMainPageComesAtOnce)
{
    Transmitter.splash_delay = 0;
    start();
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
}

TEST_F(SplashPage, AnOpenDialogHoldsItUntilClosed)
{
    Transmitter.splash_delay = 5;
    start();
    {
        ConsoleCapture quiet;
        // The warning also prints to the console; the capture ends with this block.
        PAGE_ShowWarning(nullptr, "Missing Modules:\n NRF24l01");
    }
    // Four times the delay, all of it with the dialog open.
    run(2000);
    EXPECT_EQ(PAGE_GetID(), PAGEID_SPLASH);
    tap(BUT_ENTER);  // Ok of the dialog, not a skip
    EXPECT_EQ(PAGE_DialogVisible(), 0);
    EXPECT_EQ(PAGE_GetID(), PAGEID_SPLASH);
    // The half second counts anew once the dialog is closed: 400 ms later the page is still there,
    // 700 ms later it is gone.
    run(400);
    EXPECT_EQ(PAGE_GetID(), PAGEID_SPLASH);
    run(300);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
}

TEST_F(SplashPage, APictureThatCannotBeShownLeavesTheVersionLine)
{
    // With the 10-pixel lines of the shipped theme the picture may be at
    // most 126 wide and 50 high.
    const struct {
        const char* what;
        std::vector<unsigned char> file;
        bool shown;
        // Compared only when the picture is shown. For 33 by 11, x is (128 - 33) / 2 = 47.5, cut
        // to 47. The picture is 39 rows lower than the largest one, which sits at y 2, so 19 more
        // rows go above it: y is 21.
        guiBox box;
    } cases[] = {
        {"missing", {}, false, {}},
        {"not a picture", {'n', 'o', 'p', 'e'}, false, {}},
        {"127 wide", black_bmp(127, 20), false, {}},
        {"51 high", black_bmp(40, 51), false, {}},
        {"largest", black_bmp(126, 50), true, {1, 2, 126, 50}},
        {"odd sizes, centred rounding down", black_bmp(33, 11), true, {47, 21, 33, 11}},
    };
    Transmitter.splash_delay = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file has to be in place before start(), which builds the page from it. An empty
        // vector stands for the missing picture.
        screen_test::FileSystemCopy files("media/splash.bmp", c.file);
        ASSERT_TRUE(files.ok());
        {
            ConsoleCapture quiet;  // the image reader's complaints
            start();
            run(100);
        }
        EXPECT_EQ(version_line(), VelmoraVersion);
        ASSERT_EQ(image_shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(image_box().x, c.box.x);
            EXPECT_EQ(image_box().y, c.box.y);
            EXPECT_EQ(image_box().width, c.box.width);
            EXPECT_EQ(image_box().height, c.box.height);
        }
        if (std::string(c.what) == "missing")
            page_test::expect_frame("splash_no_picture");
        // Released inside the round, while `files` still exists, so that the next round starts
        // with a page of its own.
        PAGE_Release();
    }
}

// ---- About ---------------------------------------------------------------------------

class AboutPage : public PageTest {};

TEST_F(AboutPage, ShowsWhereTheProjectLivesAndTheVersionAndKeepsEveryButton)
{
    start_on_main();
    tap(BUT_ENTER);
    taps(BUT_DOWN, 2);
    tap(BUT_ENTER);
    ASSERT_EQ(PAGE_GetID(), PAGEID_ABOUT);
    EXPECT_EQ(header(), "About Velmora");
    page_test::expect_frame("about");

    // Exit is left out because it is the one that leaves the page, as the end of the test checks.
    for (unsigned button : {BUT_LEFT, BUT_RIGHT, BUT_DOWN, BUT_UP, BUT_ENTER})
        tap(button);
    long_press(BUT_UP);  // not a quick page from here
    EXPECT_EQ(PAGE_GetID(), PAGEID_ABOUT);
    // The same frame as before the presses: none of them scrolled or changed anything.
    page_test::expect_frame("about");

    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Main menu");
    // The menu comes back with the entry it was left from selected, not with its first one.
    EXPECT_EQ(selected(), "About Velmora");
}

}  // namespace
