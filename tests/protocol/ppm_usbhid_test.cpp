// The PPM output and USB HID commands on the headless board: the option
// table the option page steps through, the PPM channel count from the
// options (unset, defaults, clamped, capped), the defaults written only
// while the centre is unset, the trainer input keeping the output off,
// and callbacks that allocate nothing. The pulse trains and reports
// themselves are checked on the runner (ppm_runner_test.sh,
// usbhid_runner_test.sh).
#include "protocol/cc2500_fixture.h"
#include "protocol/ppmout.h"
#include "protocol/usbhid.h"
#include "support/alloc_count.h"

namespace {

// The fixture's cleared model, channels and scheduler suit any protocol.
using PpmOut = Cc2500Test;
using UsbHid = Cc2500Test;

// Feeds option values and model settings to the PPM and USB HID command functions, then checks
// their answers, the options written back to Model and the line the PPM callback prints. The
// callback tests send PROTOCMD_INIT first and then call the callback by hand, because its answer
// depends on what the start set up. A callback answer of 0 stands for an output that is not
// running.
intptr_t ask(ProtoCmdFn cmds, enum ProtoCmds cmd) { return (intptr_t)cmds(cmd); }

// The slots follow the order of the option groups: centre, delta, notch, frame. They are s16, so
// the longest frame, 30000, still fits.
void set_opts(s16 center, s16 delta, s16 notch, s16 frame)
{
    Model.proto_opts[0] = center;
    Model.proto_opts[1] = delta;
    Model.proto_opts[2] = notch;
    Model.proto_opts[3] = frame;
}

TEST_F(PpmOut, OptionsAreFourNumericGroupsWithTheirRangesAndSteps)
{
    const char* const* opts = static_cast<const char* const*>(PPMOUT_Cmds(PROTOCMD_GETOPTIONS));
    const struct {
        const char* label;
        int min, max, step, long_step;
    } groups[] = {
        {"Center PW", 1000, 1800, 10, 50},
        {"Delta PW", 100, 700, 10, 50},
        {"Notch PW", 100, 500, 10, 50},
        {"Frame Size", 10000, 30000, 100, 500},
    };
    // Stops the test on a wrong count, before the loop asks for groups that may not be there.
    ASSERT_EQ(PROTOCOL_OptionCount(opts), 4u);
    for (unsigned i = 0; i < 4; i++) {
        SCOPED_TRACE(groups[i].label);
        const char* const* group = PROTOCOL_OptionGroup(opts, i);
        EXPECT_STREQ(group[0], groups[i].label);
        struct ProtoOptRange r {};
        ASSERT_TRUE(PROTOCOL_OptionIsNumeric(group, &r));
        EXPECT_EQ(r.min, groups[i].min);
        EXPECT_EQ(r.max, groups[i].max);
        EXPECT_EQ(r.step, groups[i].step);
        EXPECT_EQ(r.long_step, groups[i].long_step);
    }
}

TEST_F(PpmOut, AskingForTheOptionsFillsTheDefaultsOnlyWhileTheCentreIsUnset)
{
    // 0 can mark an unset centre because it lies below the option's range, 1000 to 1800, and so is
    // never a value picked on the page.
    set_opts(0, 0, 0, 0);
    PPMOUT_Cmds(PROTOCMD_GETOPTIONS);
    EXPECT_EQ(Model.proto_opts[0], 1100);
    EXPECT_EQ(Model.proto_opts[1], 400);
    EXPECT_EQ(Model.proto_opts[2], 400);
    EXPECT_EQ(Model.proto_opts[3], 22500);

    set_opts(1500, 0, 300, 0);
    PPMOUT_Cmds(PROTOCMD_GETOPTIONS);
    EXPECT_EQ(Model.proto_opts[0], 1500);
    EXPECT_EQ(Model.proto_opts[1], 0) << "a set centre keeps the other options as they are";
    EXPECT_EQ(Model.proto_opts[2], 300);
}

// The count is (frame - notch) / (centre + delta + notch), rounded down and capped at 12, with
// each option first held to its range. The defaults give (22500 - 400) / (1100 + 400 + 400) =
// 22100 / 1900 = 11. A centre of 0 skips the sum and answers 10.
TEST_F(PpmOut, TheChannelCountFollowsTheOptions)
{
    const struct {
        const char* what;
        s16 center, delta, notch, frame;
        intptr_t channels;
    } cases[] = {
        {"unset", 0, 0, 0, 0, 10},
        {"defaults: 22100 / 1900", 1100, 400, 400, 22500, 11},
        {"29900 / 1200 = 24, capped", 1000, 100, 100, 30000, 12},
        {"9700 / 2300", 1500, 500, 300, 10000, 4},
        {"zeros beside a set centre: 9900 / 1200", 1000, 0, 0, 0, 8},
        {"out of range: 1800, 700, 500, 10000: 9500 / 3000", 32000, 32000, 32000, -5, 3},
        {"negative widths held at their low ends", 1000, -700, -500, 10000, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_opts(c.center, c.delta, c.notch, c.frame);
        EXPECT_EQ(ask(PPMOUT_Cmds, PROTOCMD_NUMCHAN), c.channels);
    }
}

// PPM works its PROTOCMD_NUMCHAN out from the options, so only the constant 12 of USB HID is
// checked here.
TEST_F(PpmOut, FixedAnswers)
{
    EXPECT_EQ(ask(PPMOUT_Cmds, PROTOCMD_DEFAULT_NUMCHAN), 6);
    EXPECT_EQ(ask(PPMOUT_Cmds, PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ(ask(PPMOUT_Cmds, PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(ask(PPMOUT_Cmds, PROTOCMD_CURRENT_ID), 0);
    EXPECT_EQ(ask(USBHID_Cmds, PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(ask(USBHID_Cmds, PROTOCMD_DEFAULT_NUMCHAN), 6);
    EXPECT_EQ(ask(USBHID_Cmds, PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ(ask(USBHID_Cmds, PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(USBHID_Cmds(PROTOCMD_GETOPTIONS), nullptr);
}

TEST_F(PpmOut, ATrainerInputKeepsTheOutputOff)
{
    Model.num_channels = 6;
    for (u8 mode : {PPM_IN_TRAIN1, PPM_IN_TRAIN2, PPM_IN_SOURCE}) {
        SCOPED_TRACE(mode);
        // The trainer mode sits in the top two bits and the input count below them, so 4 alone
        // means four inputs with the mode off.
        Model.num_ppmin = (u8)(mode << 6 | 4);
        EXPECT_EQ(command(PPMOUT_Cmds, PROTOCMD_INIT), "");
        EXPECT_EQ(PPMOUT_RunCallback(), 0) << "no train after a start in trainer mode";
        EXPECT_EQ(Model.proto_opts[0], 0) << "nothing of the output is set up";
    }
    Model.num_ppmin = 4;  // inputs counted, mode off
    command(PPMOUT_Cmds, PROTOCMD_INIT);
    // Opened after the start, so it holds the callback's line alone: six channels at 0, each
    // giving the default centre of 1100.
    ConsoleCapture console;
    EXPECT_EQ(PPMOUT_RunCallback(), 3000);
    EXPECT_EQ(console.finish(), "PPM: low=400 1100 1100 1100 1100 1100 1100 \n");
    EXPECT_EQ(Model.proto_opts[0], 1100);
}

TEST_F(PpmOut, ACountAboveTwelveIsCutToThePulseTable)
{
    // The default options answer 11 to PROTOCMD_NUMCHAN, yet twelve values are printed: the
    // callback goes by the model's count, held to twelve. A channel at -10000 lies one full delta
    // below the centre, 1100 - 400 = 700.
    Model.num_channels = 40;
    for (auto& c : Channels)
        c = -10000;
    command(PPMOUT_Cmds, PROTOCMD_INIT);
    ConsoleCapture console;
    PPMOUT_RunCallback();
    EXPECT_EQ(console.finish(), "PPM: low=400 0700 0700 0700 0700 0700 0700 0700 0700 0700 0700 0700 0700 \n");
}

TEST_F(PpmOut, TheCallbacksAllocateNothing)
{
    // Twelve channels make the longest pulse line, so the callback is counted at its fullest.
    Model.num_channels = 12;
    command(PPMOUT_Cmds, PROTOCMD_INIT);
    command(USBHID_Cmds, PROTOCMD_INIT);
    ConsoleCapture console;
    // Counting begins after both starts and the console capture, so that only what the two
    // callbacks allocate can fail the test.
    AllocCount allocs;
    PPMOUT_RunCallback();
    USBHID_RunCallback();
    EXPECT_EQ(allocs.finish(), 0u);
}

TEST_F(UsbHid, ReportsEvery50msFromItsStartUntilItsStop)
{
    command(USBHID_Cmds, PROTOCMD_INIT);
    // The answer is the wait until the next call in microseconds: 50000 is 50 ms.
    EXPECT_EQ(USBHID_RunCallback(), 50000);
    command(USBHID_Cmds, PROTOCMD_DEINIT);
    EXPECT_EQ(USBHID_RunCallback(), 0);
}

}  // namespace
