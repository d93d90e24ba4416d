// The protocol framework: loading and starting behind the safety check,
// the bind state, the queries, the dialog hand-off and the module survey,
// with fake protocols that log the commands they get.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "panel.h"
#include "headless.h"
#include "inputs.h"
#include "mixer.h"
#include "pages/128x64x1/pages.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "radio.h"
#include "scheduler.h"
#include "support/cleared_transmitter.h"
#include "support/console_capture.h"
#include "support/music_log.h"
#include "target.h"

namespace {

// Index in the mixer's input array of the first output channel; set_channel() adds a 0-based
// channel to it, so channel 5 is entry 19.
#define SRC_CH1 15

// ---- Fake protocols ---------------------------------------------------------------

// What a fake answers; RESET_BY_NRF24 makes its reset the nRF24L01 chip's.
const intptr_t RESET_BY_NRF24 = 100;
// The integer fields are intptr_t because a protocol hands its answers back through a const void*
// and the framework casts them back. A new object describes a protocol with 8 channels, no
// autobind, no telemetry and a reset it does not handle.
struct FakeAnswers {
    intptr_t numchan = 8;
    intptr_t default_numchan = 6;
    intptr_t autobind = 0;
    intptr_t current_id = 0;
    intptr_t telemetry = PROTO_TELEM_UNSUPPORTED;
    intptr_t reset = 0;
    const char* const* options = nullptr;
    bool bind_on_init = false;  // enters binding while it starts, as autobinding ones do
};

// Indexed by protocol number and read afresh at each command, so a test may change an answer after
// the protocol is loaded.
FakeAnswers answers[PROTOCOL_COUNT];
std::vector<std::pair<int, ProtoCmds>> sent;  // (protocol, command)

// A command carries no hint of which protocol it was sent to, so each protocol gets its own
// instantiation, with its number fixed as P.
template <int P>
const void* fake_cmds(enum ProtoCmds cmd)
{
    // Logged before the switch, so commands that have no answer here, such as PROTOCMD_BIND and
    // PROTOCMD_DEINIT, still show up in the log.
    sent.push_back({P, cmd});
    const FakeAnswers& a = answers[P];
    switch (cmd) {
    case PROTOCMD_INIT:
        // The bind state is set from inside the start, which lets a test see whether the framework
        // clears it before or after sending PROTOCMD_INIT.
        if (a.bind_on_init)
            PROTOCOL_SetBindState(0xFFFFFFFF);
        return nullptr;
    case PROTOCMD_NUMCHAN: return (const void*)a.numchan;
    case PROTOCMD_DEFAULT_NUMCHAN: return (const void*)a.default_numchan;
    case PROTOCMD_CHECK_AUTOBIND: return (const void*)a.autobind;
    case PROTOCMD_CURRENT_ID: return (const void*)a.current_id;
    case PROTOCMD_TELEMETRYSTATE: return (const void*)a.telemetry;
    case PROTOCMD_GETOPTIONS: return a.options;
    case PROTOCMD_RESET:
        // For the survey a positive answer means the module responded, a negative one that it
        // failed, and 0 that this protocol does not handle the command. NRF24L01_Reset() returns
        // zero or nonzero, so it is mapped to -1 or 1 and never to "not handled".
        if (a.reset == RESET_BY_NRF24)
            return (const void*)(intptr_t)(NRF24L01_Reset() ? 1 : -1);
        return (const void*)a.reset;
    default: return nullptr;
    }
}

// The commands protocol `p` got, in order.
std::vector<ProtoCmds> sent_to(int p)
{
    std::vector<ProtoCmds> cmds;
    for (const auto& s : sent)
        if (s.first == p)
            cmds.push_back(s.second);
    return cmds;
}

u16 idle_callback(void) { return 100; }

// Protocol timer still armed (the medium and low callbacks are off here).
bool protocol_timer_armed(void) { return SCHED_MsUntilDue(CLOCK_getms(), 100000) != 100000; }

// Positions served by read_test_stick(), indexed by the channel number the framework asks for;
// other channels read as 0.
s16 stick_values[INP_LAST];
s16 read_test_stick(int channel) { return channel >= 0 && channel < INP_LAST ? stick_values[channel] : 0; }

// Gives each test a cleared model, a known clock, no running protocol and fake command handlers
// for eight protocols. Model, the dialogs, the handlers and the stick reader are globals, so
// TearDown() has to put back what a test changed.
class Framework : public ClearedTransmitterTest {
protected:
    void SetUp() override
    {
        ClearedTransmitterTest::SetUp();
        // Copied before the memset, as TearDown() writes this copy back.
        saved_model_ = Model;
        memset(&Model, 0, sizeof(Model));
        strcpy(Model.name, "Model1");
        // The stick mode decides which panel axis is the elevator, and the panel test below counts
        // on mode 2.
        Transmitter.mode = MODE_2;
        for (unsigned i = 0; i < MIXER_NUM_SOURCES; i++)
            MIXER_GetInputs()[i] = 0;
        for (auto& a : answers)
            a = FakeAnswers();
        memset(stick_values, 0, sizeof(stick_values));
        CLOCK_Init();
        HEADLESS_SetMs(1000000);
        // The dialogs open over an empty screen, whatever earlier tests left.
        objHEAD = nullptr;
        objSELECTED = nullptr;
        objDIALOG = nullptr;
        // Nothing loaded and nothing running, whatever an earlier test left.
        PROTOCOL_Load(0);
        // Done before the fakes go in, while the cleared model selects no protocol, so the stop
        // cannot reach a fake left running by an earlier test.
        PROTOCOL_DeInit();
        install<PROTOCOL_DEVO>();
        install<PROTOCOL_DSM2>();
        install<PROTOCOL_FLYSKY>();
        install<PROTOCOL_FRSKY2WAY>();
        install<PROTOCOL_V202>();
        install<PROTOCOL_SLT>();
        install<PROTOCOL_HiSky>();
        install<PROTOCOL_PPM>();
        sent.clear();
    }

    void TearDown() override
    {
        // Checked after every test, over the commands logged since its last sent.clear(): the
        // framework itself must not send PROTOCMD_SET_TXPOWER to a protocol.
        for (const auto& s : sent)
            EXPECT_NE(s.second, PROTOCMD_SET_TXPOWER) << "sent to protocol " << s.first;
        // Close the dialogs so the next test sees them fresh.
        memset(Model.safety, 0, sizeof(Model.safety));
        PAGE_Release();
        {
            // Swallows whatever stopping and unloading print; the inner block ends the capture
            // before the rest of the teardown.
            ConsoleCapture quiet;
            // Stops the protocol while its fake is still installed, so PROTOCMD_DEINIT goes to the
            // fake. The handlers may be taken out only after the unload below.
            PROTOCOL_DeInit();
            Model.protocol = PROTOCOL_NONE;
            PROTOCOL_Load(0);
        }
        for (int p = 1; p < PROTOCOL_COUNT; p++)
            PROTOCOL_OverrideCmds(p, nullptr);
        PROTOCOL_OverrideStickReader(nullptr);
        CLOCK_StopTimer();
        // Comes after the steps above because they still write to Model.
        Model = saved_model_;
        ClearedTransmitterTest::TearDown();
    }

    template <int P>
    static void install() { PROTOCOL_OverrideCmds(P, fake_cmds<P>); }

    // The model's protocol, loaded, with its module fitted.
    static void use(enum Protocols p)
    {
        // TX_MODULE_LAST is the answer for a protocol that needs no module, and then there is no
        // port to set. Otherwise the port must be nonzero before PROTOCOL_Load(), which turns down
        // a protocol whose module is not fitted.
        int m = get_module(p);
        if (m != TX_MODULE_LAST)
            Transmitter.module_enable[m].port = 0xBBBBBBBB;
        Model.protocol = p;
        PROTOCOL_Load(0);
    }

    // Output channel `ch` (0-based) as the mixer would leave it.
    static void set_channel(unsigned ch, s16 v) { MIXER_GetInputs()[SRC_CH1 + ch] = v; }

private:
    struct Model saved_model_;
};

// ---- No protocol ----------------------------------------------------------------------

TEST_F(Framework, WithoutAProtocolEveryQueryAnswersAlone)
{
    // Three ways to end up with nothing loaded. Only the missing module is worth a message; the
    // other two stay silent.
    const struct {
        const char* what;
        int protocol;
        bool fit_module;
        const char* console;
    } cases[] = {
        {"none", PROTOCOL_NONE, false, ""},
        {"out of range", PROTOCOL_COUNT, false, ""},
        {"module not fitted", PROTOCOL_DSM2, false, "Module is not defined!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transmitter.module_enable[CYRF6936].port = c.fit_module ? 0xBBBBBBBB : 0;
        Transmitter.module_enable[NRF24L01].port = c.fit_module ? 0xBBBBBBBB : 0;
        Model.protocol = (enum Protocols)c.protocol;
        sent.clear();
        // Arms the protocol timer so that the check below proves PROTOCOL_Init() disarms it even
        // when it has no protocol to start.
        CLOCK_StartTimer(50, idle_callback);
        ConsoleCapture console;
        PROTOCOL_Init(0);
        EXPECT_EQ(console.finish(), c.console);
        EXPECT_FALSE(protocol_timer_armed());
        EXPECT_EQ(PROTOCOL_WaitingForSafe(), 0);
        // Without a protocol both channel counts fall back to 12, the same number that caps a
        // protocol's own answer.
        EXPECT_EQ(PROTOCOL_NumChannels(), 12);
        EXPECT_EQ(PROTOCOL_DefaultNumChannels(), 12);
        EXPECT_EQ(PROTOCOL_CurrentID(), 0u);
        EXPECT_EQ(PROTOCOL_GetOptions(), nullptr);
        EXPECT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_UNSUPPORTED);
        EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 1);
        // These three have nothing to talk to and must simply return; the empty log shows that no
        // fake was reached.
        PROTOCOL_Bind();
        PROTOCOL_SetOptions();
        PROTOCOL_DeInit();
        // The message operands are evaluated only when the check fails, so front() is not called
        // on an empty vector.
        EXPECT_TRUE(sent.empty()) << "protocol " << sent.front().first << " got " << sent.front().second;
    }
}

// ---- A loaded protocol ----------------------------------------------------------------------

TEST_F(Framework, QueriesReachTheLoadedProtocol)
{
    static const char* const opts[] = {"Telemetry", "On", "Off", nullptr, nullptr};
    // The fields left out, reset and bind_on_init, keep their defaults. The autobind answer 0x100
    // has a low byte of 0, so PROTOCOL_AutoBindEnabled() must report 0 although the whole value is
    // nonzero.
    answers[PROTOCOL_DSM2] = {.numchan = 10,
                              .default_numchan = 7,
                              .autobind = 0x100,  // only the low byte counts
                              .current_id = 0x123456,
                              .telemetry = PROTO_TELEM_ON,
                              .options = opts};
    use(PROTOCOL_DSM2);
    EXPECT_EQ(PROTOCOL_NumChannels(), 10);
    EXPECT_EQ(PROTOCOL_DefaultNumChannels(), 7);
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 0);
    EXPECT_EQ(PROTOCOL_CurrentID(), 0x123456u);
    EXPECT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_ON);
    // Compares pointers, not texts: the framework passes on the protocol's own table.
    EXPECT_EQ(PROTOCOL_GetOptions(), (const char**)opts);
    PROTOCOL_SetOptions();
    // One command per query, in call order. The list starts with PROTOCMD_NUMCHAN, which also
    // shows that loading a protocol sends it nothing.
    EXPECT_EQ(sent_to(PROTOCOL_DSM2),
              (std::vector<ProtoCmds>{PROTOCMD_NUMCHAN, PROTOCMD_DEFAULT_NUMCHAN, PROTOCMD_CHECK_AUTOBIND,
                                      PROTOCMD_CURRENT_ID, PROTOCMD_TELEMETRYSTATE, PROTOCMD_GETOPTIONS,
                                      PROTOCMD_SETOPTIONS}));
}

TEST_F(Framework, ChannelCountsAreCappedAtTwelve)
{
    const struct {
        intptr_t answer;
        int reported;
    } cases[] = {{16, 12}, {13, 12}, {12, 12}, {4, 4}};
    use(PROTOCOL_DSM2);
    // The answers change without a reload, so the counts must be asked for at each call and not
    // remembered from loading.
    for (const auto& c : cases) {
        answers[PROTOCOL_DSM2].numchan = c.answer;
        answers[PROTOCOL_DSM2].default_numchan = c.answer;
        EXPECT_EQ(PROTOCOL_NumChannels(), c.reported) << c.answer;
        EXPECT_EQ(PROTOCOL_DefaultNumChannels(), c.reported) << c.answer;
    }
}

TEST_F(Framework, StartStopAndBindSendTheirCommands)
{
    use(PROTOCOL_DSM2);
    // Every start stops the loaded protocol first.
    PROTOCOL_Init(0);
    PROTOCOL_Init(0);
    PROTOCOL_Bind();
    PROTOCOL_DeInit();
    PROTOCOL_Bind();  // stopped: starts it before asking it to bind
    // Each of the two starts gives DEINIT and INIT, the bind of a running protocol BIND alone, the
    // stop DEINIT, and the bind after it DEINIT, INIT, BIND: nine commands in all.
    EXPECT_EQ(sent_to(PROTOCOL_DSM2),
              (std::vector<ProtoCmds>{PROTOCMD_DEINIT, PROTOCMD_INIT, PROTOCMD_DEINIT, PROTOCMD_INIT, PROTOCMD_BIND,
                                      PROTOCMD_DEINIT, PROTOCMD_DEINIT, PROTOCMD_INIT, PROTOCMD_BIND}));
}

TEST_F(Framework, BindingEnteredWhileStartingSurvivesTheStart)
{
    // The protocol enters binding during PROTOCMD_INIT, so the framework has to clear the old bind
    // state before sending that command. Clearing it afterwards would wipe out the binding just
    // begun.
    answers[PROTOCOL_DSM2].bind_on_init = true;
    use(PROTOCOL_DSM2);
    PROTOCOL_SetBindState(0xFFFFFFFF);
    PROTOCOL_Init(0);
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 0);

    // The endless binding of the first start is still set here, and nothing renews it during the
    // second.
    answers[PROTOCOL_DSM2].bind_on_init = false;
    PROTOCOL_Init(0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "every start clears the binding";
}

// ---- Safety ------------------------------------------------------------------------------

TEST_F(Framework, ThrottleEntryFollowsTheChannelOrder)
{
    const struct {
        int protocol;
        unsigned throttle_ch;  // 0-based output channel checked by entry 0
    } cases[] = {
        {PROTOCOL_DSM2, 0},  // TAERG
        {PROTOCOL_DEVO, 2},  // EATRG
        {PROTOCOL_PPM, 2},   // no order: the third output
        {PROTOCOL_NONE, 2},
    };
    // Safety entry 0 does not name a fixed input: it stands for the throttle's output channel,
    // wherever the protocol's channel order puts it.
    Model.safety[0] = SAFE_MIN;
    for (const auto& c : cases) {
        Model.protocol = (enum Protocols)c.protocol;
        // The other channels sit at 5000, which breaks the SAFE_MIN limit, so checking the wrong
        // channel would set bit 0 and fail the test.
        for (unsigned ch = 0; ch < NUM_OUT_CHANNELS; ch++)
            set_channel(ch, ch == c.throttle_ch ? -10000 : 5000);
        EXPECT_EQ(PROTOCOL_CheckSafe(), 0u) << c.protocol;
        set_channel(c.throttle_ch, 0);
        EXPECT_EQ(PROTOCOL_CheckSafe(), 1u) << c.protocol;
    }
}

// An input's position in the protocol's channel order is added to 14. In TAERG the throttle is at
// 0 and gives 14, the aileron at 1 gives 15; in EATRG the fifth place, INP_HOLD1, gives 18. An
// input without a place, or a protocol without an order, returns the second argument, here 99.
TEST_F(Framework, MapChannelFindsTheInputsPosition)
{
    const struct {
        int protocol;
        int input;
        int expected;
    } cases[] = {
        {PROTOCOL_DSM2, INP_THROTTLE, 14}, {PROTOCOL_DSM2, INP_AILERON, 15}, {PROTOCOL_DEVO, INP_ELEVATOR, 14},
        {PROTOCOL_DEVO, INP_HOLD1, 18},    {PROTOCOL_DEVO, INP_HOLD0, 99},   {PROTOCOL_PPM, INP_THROTTLE, 99},
        {PROTOCOL_COUNT, INP_THROTTLE, 99},
    };
    for (const auto& c : cases) {
        Model.protocol = (enum Protocols)c.protocol;
        EXPECT_EQ(PROTOCOL_MapChannel(c.input, 99), c.expected) << c.protocol << " input " << c.input;
    }
}

TEST_F(Framework, SafetyLimitsInWholePercent)
{
    // The same number indexes Model.safety and the mixer inputs, and is also the bit that
    // PROTOCOL_CheckSafe() sets for a violated entry.
    const int ENTRY_THR = INP_THROTTLE;   // a raw input
    const int ENTRY_CH5 = SRC_CH1 + 4;    // an output channel
    const int ENTRY_LAST = NUM_SOURCES;   // the last trainer input, bit 44
    // Values are cut to whole percent toward zero and may miss the limit by one. For SAFE_MIN
    // -9899 becomes -98 and fails, while -9900 becomes -99 and passes. For SAFE_ZERO 199 becomes 1
    // and passes, while 200 becomes 2 and fails.
    const struct {
        int entry;
        u8 setting;
        s16 value;
        bool violated;
    } cases[] = {
        {ENTRY_THR, SAFE_MIN, -9890, true},  // -98.9 % reads as -98 %
        {ENTRY_THR, SAFE_MIN, -9900, false}, {ENTRY_THR, SAFE_MIN, -10000, false},
        {ENTRY_CH5, SAFE_MIN, -9899, true},  {ENTRY_CH5, SAFE_MIN, -9900, false},
        {ENTRY_THR, SAFE_ZERO, 199, false},  {ENTRY_THR, SAFE_ZERO, -199, false},
        {ENTRY_THR, SAFE_ZERO, 200, true},   {ENTRY_CH5, SAFE_ZERO, -200, true},
        {ENTRY_THR, SAFE_MAX, 9900, false},  {ENTRY_CH5, SAFE_MAX, 9899, true},
        {ENTRY_LAST, SAFE_MAX, 0, true},     {ENTRY_LAST, SAFE_MAX, 10000, false},
        {ENTRY_THR, SAFE_NONE, 0, false},
    };
    for (const auto& c : cases) {
        memset(Model.safety, 0, sizeof(Model.safety));
        Model.safety[c.entry] = c.setting;
        MIXER_GetInputs()[c.entry] = c.value;
        // The cast matters for ENTRY_LAST: bit 44 does not fit a 32-bit shift.
        EXPECT_EQ(PROTOCOL_CheckSafe(), c.violated ? (u64)1 << c.entry : 0)
            << "entry " << c.entry << " setting " << (int)c.setting << " value " << c.value;
        // Leaves no value behind for the next case, which may test a different entry.
        MIXER_GetInputs()[c.entry] = 0;
    }
}

TEST_F(Framework, SafetyHeldStartBeginsOnceTheThrottleIsDown)
{
    use(PROTOCOL_DSM2);
    Model.safety[0] = SAFE_MIN;
    set_channel(0, 5000);
    PROTOCOL_Init(0);
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 1);
    // A held start still stops the protocol at once; only PROTOCMD_INIT is put off until the
    // inputs are within their limits.
    EXPECT_EQ(sent_to(PROTOCOL_DSM2), std::vector<ProtoCmds>{PROTOCMD_DEINIT}) << "stopped, not started";
    sent.clear();

    // Three checks but two messages: 50% is shown by the first and not repeated by the second,
    // then -30% is shown because the value changed.
    ConsoleCapture shown;
    PROTOCOL_CheckDialogs();
    PROTOCOL_CheckDialogs();  // unchanged: shown once
    set_channel(0, -3000);
    PROTOCOL_CheckDialogs();
    EXPECT_EQ(shown.finish(), "Ch1 is 50%,\nsafe value = -100%\nCh1 is -30%,\nsafe value = -100%\n");
    EXPECT_TRUE(sent_to(PROTOCOL_DSM2).empty());

    set_channel(0, -10000);
    ConsoleCapture started;
    PROTOCOL_CheckDialogs();
    EXPECT_EQ(started.finish(), "");
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 0);
    // The release goes through a complete start, so PROTOCMD_DEINIT is sent again ahead of
    // PROTOCMD_INIT.
    EXPECT_EQ(sent_to(PROTOCOL_DSM2), (std::vector<ProtoCmds>{PROTOCMD_DEINIT, PROTOCMD_INIT}));
}

TEST_F(Framework, ForcedStartSkipsTheSafetyCheck)
{
    use(PROTOCOL_DSM2);
    Model.safety[0] = SAFE_MIN;
    set_channel(0, 5000);
    // A nonzero argument starts the protocol although channel 1 is at 50% and its limit is -100%.
    PROTOCOL_Init(1);
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 0);
    EXPECT_EQ(sent_to(PROTOCOL_DSM2), (std::vector<ProtoCmds>{PROTOCMD_DEINIT, PROTOCMD_INIT}));
    // Held back, a bind request neither starts nor binds it.
    sent.clear();
    // The channel still breaks its limit, so this unforced start stops the running protocol and
    // then waits. The DEINIT in the log is from this call; PROTOCOL_Bind() adds nothing.
    PROTOCOL_Init(0);
    PROTOCOL_Bind();
    EXPECT_EQ(sent_to(PROTOCOL_DSM2), std::vector<ProtoCmds>{PROTOCMD_DEINIT});
}

// ---- Binding -----------------------------------------------------------------------------

TEST_F(Framework, BindingCountsDownAndStaysSetAfterItsTime)
{
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    PROTOCOL_SetBindState(5000);
    EXPECT_EQ(PROTOCOL_Binding(), 5000u);
    HEADLESS_AddMs(4999);
    EXPECT_EQ(PROTOCOL_Binding(), 1u);
    // The time left is now 0, but 0 is the answer for "not binding", so 1 is returned until
    // PROTOCOL_SetBindState(0) ends the binding.
    HEADLESS_AddMs(1);
    EXPECT_EQ(PROTOCOL_Binding(), 1u) << "run out, still binding";
    HEADLESS_AddMs(60000);
    EXPECT_EQ(PROTOCOL_Binding(), 1u);
    PROTOCOL_SetBindState(0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);

    // 0xFFFFFFFF is not a duration but binding without an end, and it is reported unchanged
    // however much time passes.
    PROTOCOL_SetBindState(0xFFFFFFFF);
    HEADLESS_AddMs(60000);
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);

    // Across the wrap of the clock, and a due time that would read as
    // "until stopped".
    HEADLESS_SetMs(0xFFFFFF00);
    // The due time is 0xFFFFFF00 + 0x200, which wraps to 0x100. After 0x180 ms the clock reads
    // 0x80, so 0x80 ms are left; a plain comparison of clock and due time would get this wrong.
    PROTOCOL_SetBindState(0x200);
    HEADLESS_AddMs(0x180);
    EXPECT_EQ(PROTOCOL_Binding(), 0x80u);
    HEADLESS_SetMs(0xFFFFFF00);
    // 0xFFFFFF00 + 0xFF is exactly 0xFFFFFFFF, the value that stands for endless binding, yet this
    // binding has to remain a timed one.
    PROTOCOL_SetBindState(0xFF);
    EXPECT_NE(PROTOCOL_Binding(), 0xFFFFFFFFu);
    PROTOCOL_SetBindState(0);
}

TEST_F(Framework, SticksMovedCountsElevatorAndAileronTogether)
{
    PROTOCOL_OverrideStickReader(read_test_stick);
    const unsigned ele = MIXER_MapChannel(INP_ELEVATOR);
    const unsigned ail = MIXER_MapChannel(INP_AILERON);
    // The absolute movements of both sticks are added, and the sum must exceed 3000: 1500 + 1501
    // counts as moved, 1500 + 1500 does not. The signs do not cancel or matter.
    const struct {
        s16 ele, ail;  // movement from the start position
        int moved;
    } cases[] = {
        {1500, 1501, 1}, {1500, 1500, 0}, {-1500, -1501, 1}, {3000, 0, 0},
        {0, -3001, 1},   {-3000, 0, 0},   {0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting away from the centre shows that movement is measured from the recorded position
        // and not from zero.
        stick_values[ele] = 4000;
        stick_values[ail] = -2000;
        PROTOCOL_SetBindState(10000);  // records the sticks
        stick_values[ele] = (s16)(4000 + c.ele);
        stick_values[ail] = (s16)(-2000 + c.ail);
        EXPECT_EQ(PROTOCOL_SticksMoved(0), c.moved) << c.ele << " " << c.ail;
    }
    // The other sticks do not count.
    stick_values[MIXER_MapChannel(INP_THROTTLE)] = 10000;
    // Elevator and aileron are back at their start after the last case, so only the throttle
    // differs here, by far more than 3000.
    EXPECT_EQ(PROTOCOL_SticksMoved(0), 0);
}

TEST_F(Framework, SticksMovedReadsThePanelsSticksByStickMode)
{
    // In mode 2 the elevator sits on the panel's throttle axis.
    const struct Gui saved = gui;
    // No stick reader is installed in this test, so the positions come from the panel's state in
    // gui.
    gui.throttle = gui.elevator = gui.aileron = 5;
    // The argument 1 records the present positions as the reference; the calls with 0 only compare
    // against it.
    PROTOCOL_SticksMoved(1);
    gui.elevator = 10;  // the throttle, in this mode
    EXPECT_EQ(PROTOCOL_SticksMoved(0), 0);
    gui.throttle = 6;  // 2000
    EXPECT_EQ(PROTOCOL_SticksMoved(0), 0);
    // One panel step is 2000, so the throttle axis alone stays below 3000, while both together
    // make 4000.
    gui.aileron = 4;  // and 2000 the other way
    EXPECT_EQ(PROTOCOL_SticksMoved(0), 1);
    gui = saved;
}

TEST_F(Framework, BindDialogShowsTheTimeLeftAndPlaysTheDoneTune)
{
    MusicLog_Begin();
    // A name of 13 characters, too long for the dialog, which shows the first nine followed by
    // three dots.
    strcpy(Model.name, "Glider1234567");
    use(PROTOCOL_DSM2);
    PROTOCOL_Init(0);
    PROTOCOL_SetBindState(3000);
    ConsoleCapture console;
    PROTOCOL_CheckDialogs();
    // 2500 ms are left, shown as 2 seconds because the division drops the rest. At 2400 ms the
    // text would be the same, so it is not printed again.
    HEADLESS_AddMs(500);
    PROTOCOL_CheckDialogs();
    HEADLESS_AddMs(100);
    PROTOCOL_CheckDialogs();  // still 2 s: nothing new
    EXPECT_EQ(console.finish(),
              "Binding Glider123...\nPress ENT to stop\n3 seconds left\n"
              "Binding Glider123...\nPress ENT to stop\n2 seconds left\n");
    EXPECT_EQ(MusicLog_Total(), 0u);

    // Ending the binding plays the tune at the next dialog check; the second check must not play
    // it again.
    PROTOCOL_SetBindState(0);
    PROTOCOL_CheckDialogs();
    PROTOCOL_CheckDialogs();
    EXPECT_EQ(MusicLog_Count(MUSIC_DONE_BINDING), 1u);
    EXPECT_EQ(MusicLog_Total(), 1u);

    ConsoleCapture endless;
    PROTOCOL_SetBindState(0xFFFFFFFF);
    PROTOCOL_CheckDialogs();
    // Endless binding has no line with the seconds left.
    EXPECT_EQ(endless.finish(), "Binding Glider123...\nPress ENT to stop\n");
    PROTOCOL_SetBindState(0);
    PROTOCOL_CheckDialogs();
    MusicLog_End();
}

// ---- Module survey and switch ---------------------------------------------------------------

TEST_F(Framework, SurveyReportsAModuleThatFailsItsReset)
{
    const struct {
        const char* what;
        u8 extra_hardware;
        u32 nrf_port_after;
    } cases[] = {
        {"not answering: no longer fitted", 0, 0},
        {"forced: kept", FORCE_MODULES, 0xEEEEEEEE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transmitter.extra_hardware = c.extra_hardware;
        // CYRF6936 and NRF24L01 are the fitted modules here. The fakes for DEVO and V202 answer
        // for them: the first passes its reset, the second fails it.
        Transmitter.module_enable[CYRF6936].port = 0xBBBBBBBB;
        Transmitter.module_enable[NRF24L01].port = 0xEEEEEEEE;
        answers[PROTOCOL_DEVO].reset = 1;
        answers[PROTOCOL_V202].reset = RESET_BY_NRF24;  // the echoing bus fails it
        // Neither the fake's default of 8 nor the fallback of 12, so a channel count of 9 below
        // can only come from the DSM2 fake.
        answers[PROTOCOL_DSM2].numchan = 9;
        // Set without use(), because the survey loads protocols itself to probe the modules and
        // has to load the model's own one at the end.
        Model.protocol = PROTOCOL_DSM2;
        sent.clear();

        ConsoleCapture console;
        PROTOCOL_InitModules();
        EXPECT_EQ(console.finish(), "Missing Modules:\n NRF24l01\n");
        EXPECT_EQ(Transmitter.module_enable[NRF24L01].port, c.nrf_port_after);
        EXPECT_EQ(Transmitter.module_enable[CYRF6936].port, 0xBBBBBBBBu);
        // SLT runs on the same NRF24L01, so it is available only where the failed module is kept.
        EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_SLT), c.nrf_port_after != 0);
        EXPECT_EQ(Model.protocol, PROTOCOL_DSM2);
        EXPECT_EQ(sent_to(PROTOCOL_DEVO), std::vector<ProtoCmds>{PROTOCMD_RESET});
        EXPECT_EQ(sent_to(PROTOCOL_V202), std::vector<ProtoCmds>{PROTOCMD_RESET});
        EXPECT_TRUE(sent_to(PROTOCOL_SLT).empty()) << "a failed reset ends the module's search";
        EXPECT_EQ(PROTOCOL_NumChannels(), 9) << "the model's protocol is the loaded one again";

        // Nothing starts under the dialog; closing it starts the protocol.
        sent.clear();
        PROTOCOL_Init(0);
        PROTOCOL_CheckDialogs();
        EXPECT_TRUE(sent.empty());
        ASSERT_EQ(PAGE_DialogVisible(), 1);
        // Closing the dialog starts nothing by itself; the next PROTOCOL_CheckDialogs() finds it
        // gone and does the start.
        DialogClose(GUI_IsModal(), 1);
        PROTOCOL_CheckDialogs();
        EXPECT_EQ(sent_to(PROTOCOL_DSM2), (std::vector<ProtoCmds>{PROTOCMD_DEINIT, PROTOCMD_INIT}));
        PROTOCOL_DeInit();
    }
}

TEST_F(Framework, SurveyAsksEachModulesProtocolsUntilOneAnswers)
{
    Transmitter.module_enable[A7105].port = 0xAAAAAAAA;
    Transmitter.module_enable[CC2500].port = 0xAAAAAAAA;
    Transmitter.module_enable[NRF24L01].port = 0xEEEEEEEE;
    // The single A7105 and CC2500 fakes fail their resets. On NRF24L01 the search passes over
    // V202, which does not handle the command, and ends with SLT, so the failure prepared for
    // HiSky must never be asked for.
    answers[PROTOCOL_FLYSKY].reset = -1;
    answers[PROTOCOL_FRSKY2WAY].reset = -1;
    answers[PROTOCOL_V202].reset = 0;  // not handled: ask the next one
    answers[PROTOCOL_SLT].reset = 1;
    answers[PROTOCOL_HiSky].reset = -1;
    Model.protocol = PROTOCOL_PPM;

    ConsoleCapture console;
    PROTOCOL_InitModules();
    // With more than one module missing, the dialog names the first and puts dots for the rest.
    // CYRF6936 has no port and was never fitted, so it does not count as missing.
    EXPECT_EQ(console.finish(), "Missing Modules:\n A7105 ...\n");
    EXPECT_EQ(sent_to(PROTOCOL_SLT), std::vector<ProtoCmds>{PROTOCMD_RESET});
    EXPECT_TRUE(sent_to(PROTOCOL_HiSky).empty());
    EXPECT_TRUE(sent_to(PROTOCOL_PPM).empty()) << "not started under the dialog";
    EXPECT_EQ(Transmitter.module_enable[NRF24L01].port, 0xEEEEEEEEu);
    EXPECT_EQ(Transmitter.module_enable[A7105].port, 0u);
    EXPECT_EQ(Transmitter.module_enable[CC2500].port, 0u);
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].port, 0u);
}

TEST_F(Framework, SurveyWithEveryModuleAnsweringStartsTheProtocol)
{
    Transmitter.module_enable[CYRF6936].port = 0xBBBBBBBB;
    Transmitter.module_enable[MULTIMOD].port = 0xFFFFFFFF;  // a switch that answers
    answers[PROTOCOL_DEVO].reset = 1;
    Model.protocol = PROTOCOL_DSM2;
    ConsoleCapture console;
    PROTOCOL_InitModules();
    // With nothing missing no dialog opens, and the survey starts the model's protocol right away.
    EXPECT_EQ(console.finish(), "");
    EXPECT_EQ(sent_to(PROTOCOL_DSM2), (std::vector<ProtoCmds>{PROTOCMD_DEINIT, PROTOCMD_INIT}));
}

TEST_F(Framework, LoadingWithoutTheModuleReportsIt)
{
    Model.protocol = PROTOCOL_FLYSKY;
    ConsoleCapture console;
    PROTOCOL_Load(1);
    PROTOCOL_Init(0);
    // The message comes once from PROTOCOL_Load() and once from PROTOCOL_Init(), which tries the
    // load again when nothing is loaded.
    EXPECT_EQ(console.finish(), "Module is not defined!\nModule is not defined!\n");
    EXPECT_TRUE(sent.empty());
}

TEST_F(Framework, SwitchWithSilentPinsRoutesNothing)
{
    Transmitter.module_enable[MULTIMOD].port = 0xFFFFFFFF;
    for (int m = CYRF6936; m <= TX_MODULE_LAST; m++) {
        // The switch itself is not a module that it can route to.
        if (m == MULTIMOD)
            continue;
        const unsigned before = EMU_LastSwitchConfig().calls;
        EXPECT_EQ(PROTOCOL_SetSwitch(m), 1);
        const EmuSwitchConfig cfg = EMU_LastSwitchConfig();
        // Each request configures the switch exactly once, even though no select pin is driven
        // high or low.
        EXPECT_EQ(cfg.calls, before + 1) << m;
        EXPECT_EQ(cfg.csn_high, 0u) << m;
        EXPECT_EQ(cfg.csn_low, 0u) << m;
    }
    // Loading a protocol routes the switch to its module.
    const unsigned before = EMU_LastSwitchConfig().calls;
    use(PROTOCOL_DSM2);
    EXPECT_EQ(EMU_LastSwitchConfig().calls, before + 1);
}

// ---- Option lists ------------------------------------------------------------------------

const char* const test_opts[] = {
    "Center PW", "1000", "1800", "3276810", nullptr,  // numeric, steps 10 and 50
    "Telemetry", "On", "Off", nullptr,                // list
    "Period", "-40", "40", nullptr,                   // numeric, steps 1 and 1
    "Zeros", "0", "0", nullptr,                       // both 0: a list
    "No step", "1", "10", "0", nullptr,               // a step of 0: a list
    "Four", "1", "2", "3", "4", nullptr,              // four texts: a list
    "Long only", "0", "900", "196608", nullptr,       // short step 1, long 3
    "Wide", "-50000", "50000", nullptr,               // beyond what s16 holds
    "Fine", "0", "100", "5", nullptr,                 // long step as the short one
    "Empty", nullptr,                                 // a label alone
    nullptr,
};
// Must match the number of labels in test_opts. Each group is a label and its values, closed by a
// null; one more null ends the list. A third numeric text packs two steps, the short one in the
// low 16 bits and the long one above: 3276810 = 50 * 65536 + 10.
const unsigned TEST_OPT_COUNT = 10;

TEST_F(Framework, OptionListGroupsAndTexts)
{
    EXPECT_EQ(PROTOCOL_OptionCount(test_opts), TEST_OPT_COUNT);
    EXPECT_EQ(PROTOCOL_OptionCount(nullptr), 0u);
    static const char* const none[] = {nullptr};
    EXPECT_EQ(PROTOCOL_OptionCount(none), 0u);
    // The index equal to the count is the first one past the end and must give null, as any larger
    // one does.
    EXPECT_EQ(PROTOCOL_OptionGroup(test_opts, TEST_OPT_COUNT), nullptr);
    EXPECT_EQ(PROTOCOL_OptionGroup(test_opts, 100), nullptr);

    const struct {
        unsigned group;
        const char* label;
        unsigned values;
        const char* last;
    } cases[] = {
        {0, "Center PW", 3, "3276810"}, {1, "Telemetry", 2, "Off"}, {5, "Four", 4, "4"}, {9, "Empty", 0, nullptr},
    };
    for (const auto& c : cases) {
        const char* const* g = PROTOCOL_OptionGroup(test_opts, c.group);
        ASSERT_NE(g, nullptr) << c.group;
        EXPECT_STREQ(g[0], c.label);
        EXPECT_EQ(PROTOCOL_OptionValueCount(g), c.values) << c.label;
        // A group with only a label has no last value, and values - 1 would wrap around in
        // unsigned arithmetic.
        if (c.values) {
            EXPECT_STREQ(PROTOCOL_OptionValue(g, c.values - 1), c.last) << c.label;
        }
        EXPECT_EQ(PROTOCOL_OptionValue(g, c.values), nullptr) << c.label;
    }
}

TEST_F(Framework, OptionGroupsNumericOrListAndTheirBounds)
{
    const struct {
        unsigned group;
        int numeric;
        ProtoOptRange range;
        // A numeric option stores the value itself, held between its minimum and maximum; a list
        // stores an index, held between 0 and its last text. "Wide" allows 50000, but 40000 is
        // stored as 32767, the most an s16 can hold. "Empty" has no texts and gives 0.
        int asked, stored;  // a value brought into bounds
    } cases[] = {
        {0, 1, {1000, 1800, 10, 50}, 2000, 1800},
        {1, 0, {}, 2, 1},
        {2, 1, {-40, 40, 1, 1}, -41, -40},
        {3, 0, {}, -1, 0},
        {4, 0, {}, 3, 2},
        {5, 0, {}, 3, 3},
        {6, 1, {0, 900, 1, 3}, 450, 450},
        {7, 1, {-50000, 50000, 1, 1}, 40000, 32767},
        {8, 1, {0, 100, 5, 5}, -3, 0},
        {9, 0, {}, 5, 0},
    };
    for (const auto& c : cases) {
        const char* const* g = PROTOCOL_OptionGroup(test_opts, c.group);
        // No expected range contains -7, so a field that the function fails to fill in is noticed.
        ProtoOptRange r{-7, -7, -7, -7};
        EXPECT_EQ(PROTOCOL_OptionIsNumeric(g, &r), c.numeric) << g[0];
        if (c.numeric) {
            EXPECT_EQ(r.min, c.range.min) << g[0];
            EXPECT_EQ(r.max, c.range.max) << g[0];
            EXPECT_EQ(r.step, c.range.step) << g[0];
            EXPECT_EQ(r.long_step, c.range.long_step) << g[0];
        }
        EXPECT_EQ(PROTOCOL_OptionClamp(g, c.asked), c.stored) << g[0];
    }
    // The range pointer may be null when the caller only wants to know the kind of option.
    EXPECT_EQ(PROTOCOL_OptionIsNumeric(PROTOCOL_OptionGroup(test_opts, 0), nullptr), 1);
}

}  // namespace
