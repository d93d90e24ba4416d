#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buttons.h"
#include "panel.h"
#include "headless.h"
#include "support/console_capture.h"
#include "target.h"

namespace {

const u32 ENTER = CHAN_ButtonMask(BUT_ENTER);
const u32 EXIT = CHAN_ButtonMask(BUT_EXIT);
const u32 TRIM = CHAN_ButtonMask(BUT_TRIM_LV_POS);
const u32 ALL_BUTTONS = 0x3FFF;
// A mask bit that belongs to no button, so no handler ever sees it.
const u32 SPARE_BIT = 1u << 20;
const unsigned ALL_EVENTS = BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS;
const u32 SCAN_MS = 5;

struct Event {
    int handler;
    u32 at;  // ms after the start of the script
    u32 buttons;
    unsigned flags;
};

std::string describe(const std::vector<Event>& events)
{
    std::string out;
    char line[96];
    for (const Event& e : events) {
        snprintf(line, sizeof(line), "h%d @%u %04x %s%s%s%s\n", e.handler, e.at, e.buttons,
                 e.flags & BUTTON_PRESS ? "PRESS" : "", e.flags & BUTTON_RELEASE ? "RELEASE" : "",
                 e.flags & BUTTON_LONGPRESS ? "LONGPRESS" : "",
                 e.flags & BUTTON_HAD_LONGPRESS ? "+HAD_LONGPRESS" : "");
        out += line;
    }
    return out;
}

struct Handler {
    int id;
    unsigned accepts;  // event kinds this handler consumes
    std::vector<Event>* log;
    u32 base;
    buttonAction action{};
    bool leave = false;  // unregisters itself when called, as a closing page does
    bool interrupt = false;  // stops the long press when called, as a page change does
};

unsigned record_event(u32 buttons, unsigned flags, void* data)
{
    Handler* h = (Handler*)data;
    h->log->push_back({h->id, CLOCK_getms() - h->base, buttons, flags});
    if (h->leave)
        BUTTON_UnregisterCallback(&h->action);
    if (h->interrupt)
        BUTTON_InterruptLongPress();
    return (flags & h->accepts) ? 1 : 0;
}

// Brings the button module to a known state at clock `target`: every
// button up and the last change of the mask at `target`, whatever earlier
// tests left behind. The clock is walked forward a full circle plus the
// distance in steps under 2^30 ms, toggling a bit no handler listens to,
// so no scan is ever skipped as lying before the last change.
void settle_at(u32 target)
{
    u32 now = CLOCK_getms();
    u64 distance = (u64)(u32)(target - now) + 0x100000000ull;
    while (distance > 0) {
        u32 step = distance > 0x30000000u ? 0x30000000u : (u32)distance;
        now += step;
        distance -= step;
        HEADLESS_SetMs(now);
        gui.buttons = 0;
        BUTTON_Handler();
        gui.buttons = SPARE_BIT;
        BUTTON_Handler();
        gui.buttons = 0;
        BUTTON_Handler();
    }
}

class ButtonTest : public ::testing::Test {
protected:
    void start(u32 base)
    {
        base_ = base;
        settle_at(base);
    }
    Handler& add(int id, u32 mask, unsigned flags, unsigned accepts)
    {
        handlers_.push_back(new Handler{id, accepts, &log_, base_});
        Handler* h = handlers_.back();
        BUTTON_RegisterCallback(&h->action, mask, flags, record_event, h);
        return *h;
    }
    // Holds `mask` from now for `ms`, scanning every 5 ms, then releases.
    void hold(u32 mask, u32 ms)
    {
        gui.buttons = mask;
        for (u32 t = 0; t < ms; t += SCAN_MS) {
            BUTTON_Handler();
            HEADLESS_AddMs(SCAN_MS);
        }
        gui.buttons = 0;
        BUTTON_Handler();
    }
    void TearDown() override
    {
        gui.buttons = 0;
        for (Handler* h : handlers_) {
            BUTTON_UnregisterCallback(&h->action);
            delete h;
        }
    }

    u32 base_ = 1000;
    std::vector<Event> log_;
    std::vector<Handler*> handlers_;
};

// ---- Scripted sequences, run from an ordinary clock and across the wrap ----

struct Step {
    u32 at;  // ms after the start, a multiple of the scan period
    u32 held;
    bool interrupt = false;  // BUTTON_InterruptLongPress() before this scan
};

struct Script {
    const char* name;
    std::vector<Step> steps;
    u32 end;
    std::vector<Event> expected;
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

const unsigned REL_HAD = BUTTON_RELEASE | BUTTON_HAD_LONGPRESS;

const Script scripts[] = {
    {"Tap",
     {{0, ENTER}, {300, 0}},
     600,
     {{1, 0, ENTER, BUTTON_PRESS}, {1, 300, ENTER, BUTTON_RELEASE}}},
    // First long press once strictly past 500 ms, then every 100 ms.
    {"HoldOneSecond",
     {{0, ENTER}, {1000, 0}},
     1200,
     {{1, 0, ENTER, BUTTON_PRESS},
      {1, 505, ENTER, BUTTON_LONGPRESS},
      {1, 605, ENTER, BUTTON_LONGPRESS},
      {1, 705, ENTER, BUTTON_LONGPRESS},
      {1, 805, ENTER, BUTTON_LONGPRESS},
      {1, 905, ENTER, BUTTON_LONGPRESS},
      {1, 1000, ENTER, REL_HAD}}},
    {"InterruptStopsLongPressUntilNextPress",
     {{0, ENTER}, {700, ENTER, true}, {1000, 0}, {1100, ENTER}, {1700, 0}},
     1800,
     {{1, 0, ENTER, BUTTON_PRESS},
      {1, 505, ENTER, BUTTON_LONGPRESS},
      {1, 605, ENTER, BUTTON_LONGPRESS},
      {1, 1000, ENTER, REL_HAD},
      {1, 1100, ENTER, BUTTON_PRESS},
      {1, 1605, ENTER, BUTTON_LONGPRESS},
      {1, 1700, ENTER, REL_HAD}}},
    {"InterruptBeforeFirstLongPress",
     {{0, ENTER}, {300, ENTER, true}, {800, 0}},
     900,
     {{1, 0, ENTER, BUTTON_PRESS}, {1, 800, ENTER, BUTTON_RELEASE}}},
    // A second button during a long press gives no press event; its
    // release ends the long-press flag, and the held button's long
    // presses go on.
    {"PressDuringLongPress",
     {{0, ENTER}, {700, ENTER | EXIT}, {800, ENTER}, {1000, 0}},
     1100,
     {{1, 0, ENTER, BUTTON_PRESS},
      {1, 505, ENTER, BUTTON_LONGPRESS},
      {1, 605, ENTER, BUTTON_LONGPRESS},
      {1, 705, ENTER, BUTTON_LONGPRESS},
      {1, 800, EXIT, REL_HAD},
      {1, 805, ENTER, BUTTON_LONGPRESS},
      {1, 905, ENTER, BUTTON_LONGPRESS},
      {1, 1000, ENTER, REL_HAD}}},
    {"ChordReleasedOneByOne",
     {{0, ENTER | EXIT}, {200, EXIT}, {300, 0}},
     400,
     {{1, 0, ENTER | EXIT, BUTTON_PRESS},
      {1, 200, ENTER, BUTTON_RELEASE},
      {1, 300, EXIT, BUTTON_RELEASE}}},
};

class ButtonScript : public ButtonTest,
                     public ::testing::WithParamInterface<std::tuple<Script, u32>> {};

TEST_P(ButtonScript, GivesExpectedEvents)
{
    const Script& script = std::get<0>(GetParam());
    start(std::get<1>(GetParam()));
    add(1, ALL_BUTTONS, ALL_EVENTS, ALL_EVENTS);
    size_t next = 0;
    for (u32 t = 0; t <= script.end; t += SCAN_MS) {
        while (next < script.steps.size() && script.steps[next].at == t) {
            gui.buttons = script.steps[next].held;
            if (script.steps[next].interrupt)
                BUTTON_InterruptLongPress();
            next++;
        }
        BUTTON_Handler();
        HEADLESS_AddMs(SCAN_MS);
    }
    EXPECT_EQ(describe(log_), describe(script.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonScript,
    ::testing::Combine(::testing::ValuesIn(scripts), ::testing::Values(1000u, 0xFFFFFF00u)),
    [](const ::testing::TestParamInfo<ButtonScript::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == 1000u ? "" : "AcrossWrap");
    });

// ---- Delivery order ------------------------------------------------------------

TEST_F(ButtonTest, FirstAcceptingHandlerInListOrderConsumes)
{
    start(5000);
    add(1, ENTER, BUTTON_PRESS, 0);  // offered first, declines
    add(2, ENTER, BUTTON_PRESS, BUTTON_PRESS);
    add(3, ENTER, BUTTON_PRESS, BUTTON_PRESS);  // never reached
    ConsoleCapture quiet;                       // overlap warnings
    hold(ENTER, 100);
    EXPECT_EQ(describe(log_), describe({{1, 0, ENTER, BUTTON_PRESS}, {2, 0, ENTER, BUTTON_PRESS}}));
}

TEST_F(ButtonTest, PriorityGoesToHeadAndReRegisteringMoves)
{
    start(5000);
    ConsoleCapture quiet;
    Handler& a = add(1, ENTER, BUTTON_PRESS, 0);
    add(2, ENTER, BUTTON_PRESS, 0);
    add(3, ENTER, BUTTON_PRESS | BUTTON_PRIORITY, 0);
    // Registering a linked record again moves it: now 3, 2, 1.
    BUTTON_RegisterCallback(&a.action, ENTER, BUTTON_PRESS, record_event, &a);
    hold(ENTER, 10);
    std::vector<int> order;
    for (const Event& e : log_)
        order.push_back(e.handler);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}

TEST_F(ButtonTest, ReleaseGoesOnlyToPressConsumer)
{
    start(5000);
    ConsoleCapture quiet;
    add(1, ENTER, BUTTON_PRESS | BUTTON_RELEASE, BUTTON_RELEASE);  // declines the press
    add(2, ENTER, BUTTON_PRESS | BUTTON_RELEASE, ALL_EVENTS);
    hold(ENTER, 100);
    EXPECT_EQ(describe(log_), describe({{1, 0, ENTER, BUTTON_PRESS},
                                        {2, 0, ENTER, BUTTON_PRESS},
                                        {2, 100, ENTER, BUTTON_RELEASE}}));
}

TEST_F(ButtonTest, HandlerSeesOnlyItsButtonsAndKinds)
{
    start(5000);
    add(1, TRIM, BUTTON_LONGPRESS, ALL_EVENTS);
    add(2, ENTER, ALL_EVENTS, ALL_EVENTS);
    hold(ENTER, 100);
    hold(TRIM, 600);
    EXPECT_EQ(describe(log_), describe({{2, 0, ENTER, BUTTON_PRESS},
                                        {2, 100, ENTER, BUTTON_RELEASE},
                                        {1, 605, TRIM, BUTTON_LONGPRESS}}));
}

TEST_F(ButtonTest, HandlerLeavingDuringDeliveryDoesNotEndTheWalk)
{
    start(5000);
    ConsoleCapture quiet;
    add(1, ENTER, BUTTON_PRESS, 0).leave = true;
    add(2, ENTER, BUTTON_PRESS, BUTTON_PRESS);
    hold(ENTER, 10);
    hold(ENTER, 10);
    EXPECT_EQ(describe(log_), describe({{1, 0, ENTER, BUTTON_PRESS},
                                        {2, 0, ENTER, BUTTON_PRESS},
                                        {2, 10, ENTER, BUTTON_PRESS}}));
}

// A press that changes the page (or closes a dialog) stops the long press
// of that same hold, so holding Exit a moment too long does not go back
// a second level on the new page.
TEST_F(ButtonTest, InterruptFromThePressHandlerHoldsForThatPress)
{
    start(5000);
    add(1, EXIT, ALL_EVENTS, ALL_EVENTS).interrupt = true;
    hold(EXIT, 700);
    EXPECT_EQ(describe(log_), describe({{1, 0, EXIT, BUTTON_PRESS}, {1, 700, EXIT, BUTTON_RELEASE}}));
}

TEST_F(ButtonTest, UnregisteredHandlerGetsNothing)
{
    start(5000);
    Handler& h = add(1, ENTER, ALL_EVENTS, ALL_EVENTS);
    BUTTON_UnregisterCallback(&h.action);
    BUTTON_UnregisterCallback(&h.action);  // not linked any more: no effect
    hold(ENTER, 700);
    EXPECT_TRUE(log_.empty()) << describe(log_);
}

TEST_F(ButtonTest, OverlappingRegistrationPrintsWarning)
{
    start(5000);
    ConsoleCapture console;
    add(1, ENTER, BUTTON_PRESS, 0);
    add(2, TRIM, BUTTON_PRESS, 0);                            // other button
    add(3, ENTER, BUTTON_LONGPRESS, 0);                       // other kind
    add(4, ENTER | EXIT, BUTTON_PRESS | BUTTON_PRIORITY, 0);  // priority: never warns
    add(5, ENTER | EXIT, BUTTON_PRESS | BUTTON_RELEASE, 0);   // overlaps 1 only
    add(6, ENTER | TRIM, BUTTON_PRESS | BUTTON_LONGPRESS, 0); // overlaps 1, 2, 3, 5
    EXPECT_EQ(console.finish(),
              "WARNING: Button 00003000 with flags 3 is already assigned\n"
              "WARNING: Button 00001002 with flags 5 is already assigned\n"
              "WARNING: Button 00001002 with flags 5 is already assigned\n"
              "WARNING: Button 00001002 with flags 5 is already assigned\n"
              "WARNING: Button 00001002 with flags 5 is already assigned\n");
}

// ---- Clock ---------------------------------------------------------------------

// The main loop keeps scanning while nothing is pressed for weeks; a press
// after more than 2^31 ms of that must still be seen.
TEST_F(ButtonTest, PressAfterLongIdleIsSeen)
{
    start(5000);
    add(1, ENTER, ALL_EVENTS, ALL_EVENTS);
    hold(ENTER, 10);
    for (int i = 0; i < 9; i++) {  // 9 * 2^28 ms > 2^31 ms
        HEADLESS_AddMs(1u << 28);
        BUTTON_Handler();
    }
    log_.clear();
    hold(ENTER, 10);
    ASSERT_EQ(log_.size(), 2u) << describe(log_);
    EXPECT_EQ(log_[0].flags, (unsigned)BUTTON_PRESS);
}

TEST_F(ButtonTest, ScanIsSkippedWhileClockIsBeforeLastChange)
{
    start(5000);
    add(1, ENTER, ALL_EVENTS, ALL_EVENTS);
    gui.buttons = ENTER;
    BUTTON_Handler();
    HEADLESS_SetMs(4000);
    gui.buttons = 0;
    BUTTON_Handler();  // before the press: ignored
    EXPECT_EQ(log_.size(), 1u);
    HEADLESS_SetMs(5010);
    BUTTON_Handler();
    EXPECT_EQ(describe(log_), describe({{1, 0, ENTER, BUTTON_PRESS}, {1, 10, ENTER, BUTTON_RELEASE}}));
}

}  // namespace
