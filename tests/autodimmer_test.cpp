// The backlight dimmer driven through the button scan, as the main loop
// runs it: dim after the idle time, undim on the next press, which the
// handlers still get.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "autodimmer.h"
#include "buttons.h"
#include "config/tx.h"
#include "panel.h"
#include "headless.h"
#include "support/console_capture.h"
#include "target.h"

namespace {

const u32 SCAN_MS = 5;
const u32 SPARE_BIT = 1u << 20;  // no handler listens to it

unsigned presses;
unsigned count_press(u32, unsigned flags, void*)
{
    presses += (flags & BUTTON_PRESS) != 0;
    return 1;
}

class Dimmer : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Transmitter;
        memset(&Transmitter, 0, sizeof(Transmitter));
        Transmitter.brightness = 5;
        Transmitter.auto_dimmer.timer = 20000;
        Transmitter.auto_dimmer.backlight_dim_value = 2;
        presses = 0;
        BUTTON_RegisterCallback(&action_, CHAN_ButtonMask(BUT_ENTER), BUTTON_PRESS | BUTTON_RELEASE, count_press,
                                nullptr);
    }
    void TearDown() override
    {
        gui.buttons = 0;
        BUTTON_Handler();
        BUTTON_UnregisterCallback(&action_);
        Transmitter = saved_;
    }
    // Moves the clock to `ms` with every button up, in steps the button
    // module takes as going forward.
    void start_at(u32 ms)
    {
        u32 now = CLOCK_getms();
        u64 distance = (u64)(u32)(ms - now) + 0x100000000ull;
        while (distance) {
            u32 step = distance > 0x30000000u ? 0x30000000u : (u32)distance;
            now += step;
            distance -= step;
            HEADLESS_SetMs(now);
            gui.buttons = SPARE_BIT;
            BUTTON_Handler();
            gui.buttons = 0;
            BUTTON_Handler();
        }
        AUTODIMMER_Init();
    }
    // `ms` of main loop with `buttons` held: scans every 5 ms, the dimmer
    // every 100 ms. Returns the console (the backlight level changes).
    std::string run(u32 ms, u32 buttons = 0)
    {
        ConsoleCapture console;
        gui.buttons = buttons;
        for (u32 t = 0; t < ms; t += SCAN_MS) {
            BUTTON_Handler();
            if (t % 100 == 0)
                AUTODIMMER_Update();
            HEADLESS_AddMs(SCAN_MS);
        }
        return console.finish();
    }
    std::string tap()
    {
        std::string held = run(50, CHAN_ButtonMask(BUT_ENTER));
        return held + run(50);
    }

    buttonAction_t action_{};
    struct Transmitter saved_;
};

TEST_F(Dimmer, DimsTwentySecondsAfterTheLastPressAndWakesOnTheNext)
{
    // Crossing the clock's wrap on the way.
    start_at(0xFFFFFFFFu - 15000);
    EXPECT_EQ(tap(), "");
    EXPECT_EQ(run(19800), "");  // 19.9 s after the press
    EXPECT_EQ(run(200), "Brightness: 2\n");
    EXPECT_EQ(run(60000), "");  // dimmed once, not again
    EXPECT_EQ(presses, 1u);
    EXPECT_EQ(tap(), "Brightness: 5\n");
    EXPECT_EQ(presses, 2u);  // the waking press still reaches the handler
    // A press in the idle time starts it again.
    EXPECT_EQ(run(15000), "");
    EXPECT_EQ(tap(), "");
    EXPECT_EQ(run(15000), "");
    EXPECT_EQ(run(5000), "Brightness: 2\n");
}

TEST_F(Dimmer, NeverActsWhenDisabledOrNotDarker)
{
    struct Case {
        u32 timer;
        u8 dim;
    } cases[] = {{0, 2}, {20000, 5}, {20000, 9}};
    for (const Case& c : cases) {
        Transmitter.auto_dimmer.timer = c.timer;
        Transmitter.auto_dimmer.backlight_dim_value = c.dim;
        start_at(1000000);
        std::string idle = run(40000);
        EXPECT_EQ(idle + tap(), "") << "timer " << c.timer << " dim " << c.dim;
    }
}

}  // namespace
