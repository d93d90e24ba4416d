// The radio test's commands on the headless board: the option table the
// option page and the model file go by, option values outside their
// ranges used at their bounds while the unset 0s keep their meaning, a
// radio number outside the module table starting nothing, an A7105
// calibration failure ending the set-up, the switch module routed to the
// keyed chip, the restart from the options keeping the safety hold, and
// callbacks that neither allocate nor print. The bytes on the bus for
// each chip are checked on the runner (testrf_runner_test.sh).
#include "inputs.h"
#include "protocol/a7105_fixture.h"
#include "protocol/cc2500_fixture.h"
#include "protocol/spi/nrf24l01.h"
#include "protocol/testrf.h"
#include "support/alloc_count.h"

namespace {

enum { RADIO, POWER, CHANNEL, RATE };

class TestRf : public Cc2500Test {
protected:
    void SetUp() override
    {
        Cc2500Test::SetUp();
        // All four chips fitted, the nRF24L01 too (its reset fails on the
        // echo, which the test ignores).
        Transmitter.module_enable[A7105].port = 0xAAAAAAAA;
        Transmitter.module_enable[NRF24L01].port = 0xAAAAAAAA;
        Model.protocol = PROTOCOL_TESTRF;
    }
    void TearDown() override
    {
        {
            ConsoleCapture quiet;
            PROTOCOL_DeInit();
            Model.protocol = PROTOCOL_NONE;
            PROTOCOL_Load(0);
        }
        MIXER_GetInputs()[INP_AILERON] = 0;
        Cc2500Test::TearDown();
    }

    // An option changed on the option page; returns what it printed.
    static std::string set_options()
    {
        ConsoleCapture console;
        PROTOCOL_SetOptions();
        return console.finish();
    }

    static void set_opts(s16 radio, s16 power, s16 channel, s16 rate)
    {
        Model.proto_opts[RADIO] = radio;
        Model.proto_opts[POWER] = power;
        Model.proto_opts[CHANNEL] = channel;
        Model.proto_opts[RATE] = rate;
    }
};

TEST_F(TestRf, OptionsAreTheRadioListAndThreeNumbers)
{
    const char* const* opts = static_cast<const char* const*>(TESTRF_Cmds(PROTOCMD_GETOPTIONS));
    ASSERT_EQ(PROTOCOL_OptionCount(opts), 4u);
    const char* const* radio = PROTOCOL_OptionGroup(opts, 0);
    EXPECT_STREQ(radio[0], "Radio");
    EXPECT_FALSE(PROTOCOL_OptionIsNumeric(radio, nullptr));
    // Listed in the order of the module numbers, which the value indexes.
    const char* const names[] = {"CYRF6936", "A7105", "CC2500", "NRF24L01"};
    ASSERT_EQ(PROTOCOL_OptionValueCount(radio), 4u);
    for (unsigned i = 0; i < 4; i++)
        EXPECT_STREQ(PROTOCOL_OptionValue(radio, i), names[i]);
    const struct {
        const char* label;
        int min, max;
    } numbers[] = {{"Tx Power", 0, 7}, {"RF Channel", 1, 85}, {"Rate(ms)", 5, 50}};
    for (unsigned i = 0; i < 3; i++) {
        SCOPED_TRACE(numbers[i].label);
        const char* const* group = PROTOCOL_OptionGroup(opts, i + 1);
        EXPECT_STREQ(group[0], numbers[i].label);
        struct ProtoOptRange r {};
        ASSERT_TRUE(PROTOCOL_OptionIsNumeric(group, &r));
        EXPECT_EQ(r.min, numbers[i].min);
        EXPECT_EQ(r.max, numbers[i].max);
        EXPECT_EQ(r.step, 1);
    }
}

// On the CC2500, whose set-up writes both the channel and the power, and
// whose callback answers the delay to the next packet.
TEST_F(TestRf, ValuesOutsideTheRangesAreUsedAtTheirBoundsAndUnsetOnesAsZero)
{
    static const u8 patable[8] = {0xC5, 0x97, 0x6E, 0x7F, 0xA9, 0xBB, 0xFE, 0xFF};
    const struct {
        const char* what;
        s16 power, channel, rate;
        u8 power_used, channel_used;
        u16 delay;
    } cases[] = {
        {"never edited: channel 0, no wait", 0, 0, 0, 0, 0, 0},
        {"in range", 3, 42, 20, 3, 42, 20000},
        {"the range ends", 7, 85, 50, 7, 85, 50000},
        {"just outside", 8, 86, 51, 7, 85, 50000},
        {"a rate whose microseconds would wrap 16 bits", 4, 1, 66, 4, 1, 50000},
        {"the largest values", 32767, 32767, 32767, 7, 85, 50000},
        {"negative", -1, -1, -1, 0, 1, 5000},
        {"the smallest values", -32768, -32768, -32768, 0, 1, 5000},
        {"below the lower ends", 0, 0, 4, 0, 0, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_opts(CC2500, c.power, c.channel, c.rate);
        SpiLog log;
        command(TESTRF_Cmds, PROTOCMD_INIT);
        EXPECT_EQ(TESTRF_RunCallback(), c.delay);
        EXPECT_EQ(TESTRF_RunCallback(), c.delay);
        std::vector<u8> channels, powers;
        for (const SpiTransfer& t : log.transfers()) {
            if (t.module == CC2500 && t.bytes.size() == 2 && t.bytes[0] == CC2500_0A_CHANNR)
                channels.push_back(t.bytes[1]);
            if (t.module == CC2500 && t.bytes.size() == 2 && t.bytes[0] == CC2500_3E_PATABLE)
                powers.push_back(t.bytes[1]);
        }
        // The register table's own channel, then the test's; the power of
        // the set-up, then again with the first packet only.
        EXPECT_EQ(channels, (std::vector<u8>{0xCD, c.channel_used}));
        EXPECT_EQ(powers, (std::vector<u8>{patable[c.power_used], patable[c.power_used]}));
        EXPECT_EQ(Model.proto_opts[POWER], c.power) << "the options themselves stay as they are";
        EXPECT_EQ(Model.proto_opts[RATE], c.rate);
    }
}

TEST_F(TestRf, ARadioOutsideTheModuleTableStartsNothing)
{
    const struct {
        const char* what;
        s16 radio;
        bool switch_fitted;
        const char* printed;
    } cases[] = {
        {"negative", -1, false, ""},
        {"past the table", 5, false, ""},
        {"far past it", 200, true, ""},
        {"the switch module, not fitted", MULTIMOD, false, ""},
        {"the switch module, fitted: named, but no radio", MULTIMOD, true, "TestRF: Proto: 4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transmitter.module_enable[MULTIMOD].port = c.switch_fitted ? 0xCCCCCCCC : 0;
        set_opts(c.radio, 5, 42, 5);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        SpiLog log;
        EXPECT_EQ(command(TESTRF_Cmds, PROTOCMD_INIT), c.printed);
        run_until(100000);
        EXPECT_EQ(TESTRF_RunCallback(), 0) << "not armed";
        // Only the resets of the stop, the nRF24L01's on the bus.
        for (const SpiTransfer& t : log.transfers())
            EXPECT_EQ(t.module, NRF24L01);
        EXPECT_EQ(log.transfers().size(), 5u) << log.text();
    }
}

// The A7105 is set up once, not retried as a model's protocol is: a
// calibration step that fails ends the set-up there, before transmit
// mode, and the chip is keyed as it stands.
TEST_F(TestRf, AnA7105CalibrationFailureEndsItsSetUp)
{
    const struct {
        const char* what;
        u8 if_calib;
        bool calibrated;
    } cases[] = {{"calibrated", 0, true}, {"IF band failure", A7105_MASK_FBCF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeA7105 chip;
        chip.regs[A7105_22_IF_CALIB_I] = c.if_calib;
        EMU_SpiAnswer(FakeA7105::answer, &chip);
        set_opts(A7105, 5, 42, 5);
        SpiLog log;
        EXPECT_EQ(command(TESTRF_Cmds, PROTOCMD_INIT), "TestRF: Proto: 1\n");
        unsigned tries = 0, tx_modes = 0;
        for (const SpiTransfer& t : log.transfers()) {
            tries += t.bytes.size() == 5 && t.bytes[0] == A7105_06_ID_DATA;
            tx_modes += t.bytes == Bytes{A7105_0B_GPIO1_PIN1, 0x33};
        }
        EXPECT_EQ(tries, 1u);
        EXPECT_EQ(tx_modes, c.calibrated ? 1u : 0u);
        EXPECT_EQ(TESTRF_RunCallback(), 5000);
        EXPECT_EQ(log.transfers().back().bytes, Bytes{A7105_TX});
        EMU_SpiAnswer(nullptr, nullptr);
    }
}

// The framework routes the chip select to no module for a protocol that
// needs none, so the test routes it itself: to each chip it resets, then
// to the chip it keys.
TEST_F(TestRf, AStartRoutesTheSwitchModuleToEachChipItTouches)
{
    // The nRF24L01 left out: its chip enable goes through the switch too.
    Transmitter.module_enable[NRF24L01].port = 0;
    set_opts(A7105, 5, 42, 5);
    const unsigned before = EMU_LastSwitchConfig().calls;
    command(TESTRF_Cmds, PROTOCMD_INIT);
    EXPECT_EQ(EMU_LastSwitchConfig().calls, before) << "no switch module, nothing routed";

    Transmitter.module_enable[MULTIMOD].port = 0xCCCCCCCC;
    const unsigned with_switch = EMU_LastSwitchConfig().calls;
    command(TESTRF_Cmds, PROTOCMD_INIT);
    EXPECT_EQ(EMU_LastSwitchConfig().calls, with_switch + 3 + 1) << "three chips reset, one keyed";
}

TEST_F(TestRf, ARestartFromTheOptionsKeepsTheSafetyHold)
{
    set_opts(CC2500, 5, 42, 5);
    {
        ConsoleCapture quiet;
        PROTOCOL_Init(1);
    }
    // The aileron must be at its maximum, and is not: an option change
    // leaves the test stopped instead of keying the chip.
    Model.safety[INP_AILERON] = SAFE_MAX;
    Model.proto_opts[CHANNEL] = 43;
    {
        SpiLog log;
        EXPECT_EQ(set_options(), "");
        EXPECT_EQ(PROTOCOL_WaitingForSafe(), 1);
        EXPECT_EQ(sent(log).size(), 0u);
        run_until(100000);
        EXPECT_EQ(sent(log).size(), 0u);
    }
    MIXER_GetInputs()[INP_AILERON] = 10000;
    SpiLog log;
    EXPECT_EQ(set_options(), "TestRF: Proto: 2\n");
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 0);
    run_until(now() + 20000);
    const std::vector<SentPacket> packets = sent(log);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].channel, 43);
}

// The callback runs on the tick with the main thread parked: on each chip,
// through the count's wrap and its power refresh, it neither allocates
// nor prints.
TEST_F(TestRf, CallbacksAllocateAndPrintNothing)
{
    for (s16 radio : {CYRF6936, A7105, CC2500, NRF24L01}) {
        SCOPED_TRACE(radio);
        set_opts(radio, 6, 20, 0);
        command(TESTRF_Cmds, PROTOCMD_INIT);
        CLOCK_StopTimer();
        ConsoleCapture console;
        AllocCount allocations;
        for (int i = 0; i < 600; i++)
            TESTRF_RunCallback();
        EXPECT_EQ(allocations.finish(), 0u);
        EXPECT_EQ(console.finish(), "");
        // And under the scheduler, a packet on every tick.
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        command(TESTRF_Cmds, PROTOCMD_INIT);
        ConsoleCapture ticks;
        AllocCount tick_allocations;
        for (int ms = 0; ms < 30000; ms++)
            HEADLESS_Tick();
        EXPECT_EQ(tick_allocations.finish(), 0u);
        EXPECT_EQ(ticks.finish(), "");
        CLOCK_StopTimer();
    }
}

}  // namespace
