/*
 * Runs the mixer computation on small models and compares the results with values worked out by
 * hand. A test sets up lines, limits, trims or trainer input, moves the panel and calls tick(),
 * which advances the clock by 5 ms and computes once. Sticks and switches become source values,
 * the lines combine them in list order into raw channel values, and the limits turn those into
 * Channels. Speed limits, delays, virtual channels and the trainer switch also depend on the run
 * before, so the number of ticks matters.
 */
#include "mixer/mixer_fixture.h"

using MixerEval = MixerFixture;

TEST_F(MixerEval, ClearedModelHoldsEveryOutputAtZero)
{
    gui.aileron = gui.elevator = gui.throttle = gui.rudder = 10;
    set_hold(1);
    tick();
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        EXPECT_EQ(Channels[c], 0) << "Ch" << c + 1;

    // A mixer alone does not help: the limits of a cleared model are 0 %.
    set_mixer(0, 0, SRC_AIL);
    tick();
    EXPECT_EQ(raw(SRC_CH1), 10000);
    EXPECT_EQ(Channels[0], 0);
}

TEST_F(MixerEval, SimpleMixerFollowsTheStickAndReverses)
{
    set_mixer(0, 0, SRC_AIL);
    open_channel(0);
    for (int step = 0; step <= 10; step++) {
        gui.aileron = step;
        tick();
        EXPECT_EQ(Channels[0], step * 2000 - 10000) << "step " << step;
    }
    Model.limits[0].flags |= CH_REVERSE;
    for (int step = 0; step <= 10; step++) {
        gui.aileron = step;
        tick();
        EXPECT_EQ(Channels[0], -(step * 2000 - 10000)) << "reversed, step " << step;
    }
}

TEST_F(MixerEval, InvertedSourceReadsNegated)
{
    set_mixer(0, 0, SRC_AIL | INV);
    open_channel(0);
    gui.aileron = 10;
    tick();
    EXPECT_EQ(Channels[0], -10000);
}

TEST_F(MixerEval, StickModeMapsTheFourSticks)
{
    // Physical sticks: right horizontal 2000, left vertical 4000,
    // right vertical 6000, left horizontal 8000.
    gui.aileron = 6;
    gui.elevator = 7;
    gui.throttle = 8;
    gui.rudder = 9;
    struct {
        int mode;
        s16 ail, ele, thr, rud;
    } cases[] = {
        {1, 2000, 4000, 6000, 8000}, {2, 2000, 6000, 4000, 8000}, {3, 8000, 4000, 6000, 2000},
        {4, 8000, 6000, 4000, 2000}, {0, 2000, 4000, 6000, 8000}, {7, 2000, 4000, 6000, 8000},
    };
    for (const auto& k : cases) {
        Transmitter.mode = (enum Mode)k.mode;
        tick();
        EXPECT_EQ(raw(SRC_AIL), k.ail) << "mode " << k.mode;
        EXPECT_EQ(raw(SRC_ELE), k.ele) << "mode " << k.mode;
        EXPECT_EQ(raw(SRC_THR), k.thr) << "mode " << k.mode;
        EXPECT_EQ(raw(SRC_RUD), k.rud) << "mode " << k.mode;
        EXPECT_EQ(MIXER_MapChannel(SRC_HOLD0), SRC_HOLD0);
    }
}

TEST_F(MixerEval, LimitChain)
{
    // Ch1 = 1.2 x aileron, so the mixed value reaches +-12000.
    Mixer& m = set_mixer(0, 0, SRC_AIL);
    m.scalar = 120;
    open_channel(0);
    struct {
        const char* what;
        int stick;
        // Percentages; min is stored positive, so 100 means -10000. A scale_neg of 0 lets scale
        // serve both sides: -12000 x 50 % = -6000, while with 80 it is -9600.
        u8 max, min, scale, scale_neg;
        // Tenths of a percent: 25 adds 250. Step 7 gives 4000 x 1.2 + 250 = 5050; step 10 gives
        // 12250, which the end point of 121 % cuts to 12100.
        s16 subtrim;
        s16 expected;
    } cases[] = {
        {"end points at 100 %", 10, 100, 100, 100, 0, 0, 10000},
        {"end points at 100 %", 0, 100, 100, 100, 0, 0, -10000},
        {"150 % passes 120 %", 0, 150, 150, 100, 0, 0, -12000},
        {"sub-trim 2.5 % before the end points", 7, 150, 150, 100, 0, 25, 5050},
        {"sub-trim pushed into the end point", 10, 121, 150, 100, 0, 25, 12100},
        {"scale both sides", 0, 150, 150, 50, 0, 0, -6000},
        {"negative scale", 0, 150, 150, 50, 80, 0, -9600},
        {"negative scale leaves positive side", 10, 150, 150, 50, 80, 0, 6000},
    };
    for (const auto& k : cases) {
        Limit& l = Model.limits[0];
        l.max = k.max;
        l.min = k.min;
        l.servoscale = k.scale;
        l.servoscale_neg = k.scale_neg;
        l.subtrim = k.subtrim;
        gui.aileron = k.stick;
        tick();
        EXPECT_EQ(Channels[0], k.expected) << k.what;
    }
}

TEST_F(MixerEval, SafetySwitchForcesItsValueAndSkipsSpeed)
{
    set_mixer(0, 0, SRC_THR);
    open_channel(0);
    Limit& l = Model.limits[0];
    l.safetysw = SRC_HOLD1;
    l.safetyval = -100;
    // In whole numbers 10000 / 60 = 166, and 166 * 5 / 100 = 8.
    l.speed = 1;  // 8 units per computation
    gui.throttle = 10;
    set_hold(1);
    tick();
    EXPECT_EQ(Channels[0], -10000) << "safety on, speed not applied";
    set_hold(0);
    tick();
    EXPECT_EQ(Channels[0], -10000 + 8) << "safety off, speed applies again";

    // Inverted safety switch: on while HOLD1 is off.
    l.safetysw = SRC_HOLD1 | INV;
    l.safetyval = 30;
    tick();
    EXPECT_EQ(Channels[0], 3000);
    // The speed step counts from the last output, 3000, towards the throttle's 10000.
    EXPECT_EQ(MIXER_GetChannel(0, (LimitMask)(APPLY_ALL & ~APPLY_SAFETY)), 3000 + 8)
        << "without the safety step only speed limits the throttle";
}

TEST_F(MixerEval, SpeedLimitIsPerComputationAcrossTheClockWrap)
{
    set_mixer(0, 0, SRC_AIL);
    open_channel(0);
    Model.limits[0].speed = 60;  // ((60 * 10000) / 60) * 5 / 100 = 500 per run
    // This is 16 ms before the wrap: at 5 ms per tick the fourth run lands on 4 and the eighth on
    // 24.
    HEADLESS_SetMs(0xFFFFFFF0u);
    gui.aileron = 10;
    for (int i = 1; i <= 8; i++) {
        tick();
        EXPECT_EQ(Channels[0], 500 * i) << "run " << i << " at " << CLOCK_getms();
    }
    EXPECT_LT(CLOCK_getms(), 100u) << "the clock wrapped during the runs";
    gui.aileron = 0;
    tick();
    EXPECT_EQ(Channels[0], 3500);
}

TEST_F(MixerEval, MuxTypes)
{
    // Ch1 = 5000 from the first line (offset 50 %), the second line gives
    // v = 3000 from the throttle at full scale x 30 %.
    struct {
        u8 mux;
        s16 expected;
    } cases[] = {
        {MUX_REPLACE, 3000}, {MUX_MULTIPLY, 1500}, {MUX_ADD, 8000}, {MUX_MAX, 5000},
        {MUX_MIN, 3000},     {MUX_LAST, 3000},     {9, 3000},
    };
    open_channel(0);
    gui.throttle = 10;
    for (const auto& k : cases) {
        // Both lines are rebuilt for each case, so no flag carries over. The aileron is centred,
        // so the offset alone makes 5000.
        set_mixer(0, 0, SRC_AIL).offset = 50;
        Mixer& second = set_mixer(1, 0, SRC_THR);
        second.scalar = 30;
        // Multiply treats 10000 as one: 5000 x 3000 / 10000 = 1500. MUX_LAST and 9 act like
        // replace.
        second.flags = k.mux;
        tick();
        EXPECT_EQ(Channels[0], k.expected) << "mux " << (int)k.mux;
    }
}

TEST_F(MixerEval, MultiplyOfHalves)
{
    set_mixer(0, 0, SRC_AIL).offset = 50;
    set_mixer(1, 0, SRC_THR).flags = MUX_MULTIPLY;
    open_channel(0);
    gui.throttle = 10;
    Model.mixers[1].scalar = 50;
    tick();
    EXPECT_EQ(Channels[0], 2500);
}

TEST_F(MixerEval, SwitchGatesAMixer)
{
    set_mixer(0, 0, SRC_AIL);
    Mixer& add = set_mixer(1, 0, SRC_THR);
    add.flags = MUX_ADD;
    // HOLD1 reads 10000 in position 1 and -10000 in position 0; the line adds its 2000 only in the
    // first case.
    add.sw = SRC_HOLD1;
    open_channel(0);
    gui.aileron = 7;   // 4000
    gui.throttle = 6;  // 2000
    set_hold(0);
    tick();
    EXPECT_EQ(Channels[0], 4000) << "switch off: the first mixer alone";
    set_hold(1);
    tick();
    EXPECT_EQ(Channels[0], 6000) << "switch on";

    // 0x85: on when HOLD0 reads -10000, i.e. HOLD in position 1.
    add.sw = SRC_HOLD0 | INV;
    tick();
    EXPECT_EQ(Channels[0], 6000);
    set_hold(0);
    tick();
    EXPECT_EQ(Channels[0], 4000);
}

TEST_F(MixerEval, SwitchOffReplaceKeepsEarlierValue)
{
    // A switched-off replace line must not clear what the line before wrote.
    set_mixer(0, 0, SRC_AIL);
    set_mixer(1, 0, SRC_THR).sw = SRC_FMOD1;
    open_channel(0);
    gui.aileron = 8;
    gui.throttle = 2;
    gui.gear = 0;  // FMODE in position 0
    tick();
    EXPECT_EQ(Channels[0], 6000);
    gui.gear = 1;
    tick();
    EXPECT_EQ(Channels[0], -6000);
}

TEST_F(MixerEval, DelayMixerLimitsTheRate)
{
    set_mixer(0, 0, SRC_AIL);
    // A delay line works on what the lines before it wrote: that value is the target, the previous
    // run's result is the start, and v only sets the rate. At 100 % the step is 50000 / (100 * 50)
    // = 10.
    Mixer& delay = set_mixer(1, 0, SRC_AIL);
    delay.curve.type = CURVE_FIXED;  // v = 10000: 100 %, 10 units per run
    delay.flags = MUX_DELAY;
    open_channel(0);
    gui.aileron = 10;
    for (int i = 1; i <= 3; i++) {
        tick();
        EXPECT_EQ(Channels[0], 10 * i) << "run " << i;
    }
    gui.aileron = 0;
    // The target is now -10000, so the output turns back from 30 by one step.
    tick();
    EXPECT_EQ(Channels[0], 20);

    delay.scalar = -50;  // -50 %: 50000 / (50 * 50) = 20 per run
    tick();
    EXPECT_EQ(Channels[0], 0);

    delay.scalar = 0;  // rate 0: no limit
    tick();
    EXPECT_EQ(Channels[0], -10000);
}

TEST_F(MixerEval, DelayMixerBelowOnePercentPassesTheDestination)
{
    set_mixer(0, 0, SRC_AIL);
    Mixer& delay = set_mixer(1, 0, SRC_THR);
    // The expo curve is cubic here: 2000^3 / 10000^2 = 80, or 0.8 %. A rate below 1 % sets no
    // limit, so the aileron's 10000 passes in one run.
    delay.curve.type = CURVE_EXPO;  // throttle 2000 through expo 100 gives v = 80
    delay.curve.points[0] = delay.curve.points[1] = 100;
    delay.flags = MUX_DELAY;
    open_channel(0);
    gui.throttle = 6;
    gui.aileron = 10;
    tick();
    EXPECT_EQ(Channels[0], 10000);

    // Without previous values (the pages' previews) a delay line passes too.
    volatile s16 values[MIXER_NUM_SOURCES] = {};
    values[SRC_THR] = 10000;
    values[SRC_CH1] = 1234;
    delay.curve.type = CURVE_FIXED;
    // With no previous values there is no start to count from, so the destination stays at 1234.
    MIXER_ApplyMixer(&delay, values, nullptr);
    EXPECT_EQ(values[SRC_CH1], 1234);
}

TEST_F(MixerEval, VirtualChannelFeedsAnOutputOneRunLate)
{
    // A virtual channel needs a template as well, or MIXER_SetMixers drops its line.
    Model.templates[12] = MIXERTEMPLATE_SIMPLE;
    open_channel(0);
    Mixer lines[2];
    memset(lines, 0, sizeof(lines));
    lines[0].src = SRC_AIL;
    lines[0].dest = 12;  // Virt1 = aileron x 50 %
    lines[0].scalar = 50;
    lines[1].src = SRC_VIRT1;
    lines[1].dest = 0;  // Ch1 = Virt1
    lines[1].scalar = 100;
    ASSERT_EQ(MIXER_SetMixers(&lines[0], 1), 1);
    ASSERT_EQ(MIXER_SetMixers(&lines[1], 1), 1);
    // Outputs are evaluated before virtual channels.
    EXPECT_EQ(Model.mixers[0].dest, 0);
    EXPECT_EQ(Model.mixers[1].dest, 12);

    gui.aileron = 10;
    // In the first run Ch1's line reads Virt1 while it is still 0, and only then does Virt1 become
    // 5000. The second run passes that on.
    tick();
    EXPECT_EQ(raw(SRC_VIRT1), 5000);
    EXPECT_EQ(Channels[0], 0) << "Ch1 read Virt1 before it was computed";
    tick();
    EXPECT_EQ(Channels[0], 5000);
    EXPECT_EQ(MIXER_GetChannel(12, APPLY_ALL), 5000) << "virtual channels have no limits";
}

TEST_F(MixerEval, MixerTrimAndOffsetAndCurve)
{
    Mixer& m = set_mixer(0, 0, SRC_ELE);
    m.curve.type = CURVE_EXPO;
    m.curve.points[0] = m.curve.points[1] = 100;
    m.scalar = 80;
    m.offset = -10;
    m.flags = MIXER_APPLY_TRIM;
    open_channel(0);
    Model.trims[0].src = SRC_ELE;
    // Value times step times 10 gives the trim in output units: 5 x 10 x 10 = 500.
    Model.trims[0].step = 10;
    Model.trims[0].value[0] = 5;  // 5 %
    gui.elevator = 0;
    tick();
    // -10000 through expo -> -10000, x 80 % = -8000, -10 % = -9000, +5 %.
    EXPECT_EQ(Channels[0], -8500);
    m.src = SRC_ELE | INV;
    tick();
    EXPECT_EQ(Channels[0], 8000 - 1000 - 500) << "an inverted source takes its trim negated";
}

TEST_F(MixerEval, TrimOnAnOutputChannel)
{
    set_mixer(0, 0, SRC_AIL);
    open_channel(0);
    // The line itself has no MIXER_APPLY_TRIM: a trim whose source is the output channel acts on
    // the result. Here -10 x 5 x 10 = -500.
    Model.trims[2].src = SRC_CH1;
    Model.trims[2].step = 5;
    Model.trims[2].value[0] = -10;
    tick();
    EXPECT_EQ(Channels[0], -500);
}

TEST_F(MixerEval, TrimFollowsThePhysicalStickInMode2)
{
    // The trim of input 2 (left vertical in mode 1) acts in mode 2 on the
    // function the left vertical stick has there: throttle.
    Transmitter.mode = MODE_2;
    set_mixer(0, 0, SRC_THR).flags = MIXER_APPLY_TRIM;
    set_mixer(1, 1, SRC_ELE).flags = MIXER_APPLY_TRIM;
    open_channel(0);
    open_channel(1);
    Model.trims[0].src = SRC_ELE;
    Model.trims[0].step = 10;
    Model.trims[0].value[0] = 10;
    // All sticks are centred, so the outputs show the trim alone: 10 x 10 x 10 = 1000 on the
    // throttle and nothing on the elevator, though both lines ask for trim.
    tick();
    EXPECT_EQ(Channels[0], 1000);
    EXPECT_EQ(Channels[1], 0);
    EXPECT_EQ(MIXER_SourceHasTrim(SRC_THR), 1u);
    EXPECT_EQ(MIXER_SourceHasTrim(SRC_ELE), 0u);
}

TEST_F(MixerEval, OutOfRangeNumbersFromAFileReadAsNothing)
{
    // A damaged file: a source above 44, a destination above 21, a switch
    // above 44; none may reach outside the working values.
    set_mixer(0, 0, 0x7F);
    set_mixer(1, 40, SRC_AIL);
    set_mixer(2, 1, SRC_AIL).sw = 0x70;
    open_channel(0);
    open_channel(1);
    Model.trims[0].src = SRC_AIL;
    Model.trims[0].sw = 43;  // positions 43, 44, 45
    // The top two bits hold the trainer mode and the low six the number of inputs, here 63.
    Model.num_ppmin = (PPM_IN_SOURCE << 6) | 0x3F;
    ppmSync = 1;
    gui.aileron = 10;
    tick();
    EXPECT_EQ(Channels[0], 0);
    // Ch2's line has a valid source at 10000, but its unknown switch keeps it from counting.
    EXPECT_EQ(Channels[1], 0);
    EXPECT_EQ(MIXER_GetChannel(40, APPLY_ALL), 0);
    ppmSync = 0;
}

TEST_F(MixerEval, TrainerReplacesChannelsInMode1)
{
    set_mixer(0, 0, SRC_AIL);
    set_mixer(1, 1, SRC_ELE);
    open_channel(0);
    open_channel(1);
    Model.num_ppmin = (PPM_IN_TRAIN1 << 6) | 4;
    Model.train_sw = SRC_HOLD1;
    // The index is the trainer input and the value is the output it drives; the fixture sets the
    // other entries to -1, not mapped.
    Model.ppm_map[2] = 1;  // trainer input 3 drives Ch2
    gui.aileron = 10;
    gui.elevator = 9;
    tick();
    EXPECT_EQ(Channels[1], 8000) << "trainer switch off";

    set_hold(1);
    gui.elevator = 0;
    tick();
    EXPECT_EQ(Channels[1], 8000) << "no trainer signal: Ch2 keeps its last output";
    EXPECT_EQ(Channels[0], 10000) << "unmapped channels are mixed as usual";

    ppmSync = 1;
    ppmChannels[2] = -4321;
    tick();
    EXPECT_EQ(Channels[1], -4321);
    ppmSync = 0;
}

TEST_F(MixerEval, TrainerReplacesInputsInMode2AndFeedsSourcesInSourceMode)
{
    set_mixer(0, 0, SRC_AIL);
    open_channel(0);
    Model.num_ppmin = (PPM_IN_TRAIN2 << 6) | 4;
    Model.train_sw = SRC_HOLD0;  // on with HOLD in position 0
    // In this mode the map names a source instead of an output: trainer input 2 stands in for the
    // aileron, and the mixers then run on it.
    Model.ppm_map[1] = SRC_AIL;
    tick();  // the switch reads as computed by the previous run
    gui.aileron = 10;
    tick();
    EXPECT_EQ(Channels[0], 0) << "no signal: the input keeps its last value";
    ppmSync = 1;
    ppmChannels[1] = 2500;
    tick();
    EXPECT_EQ(Channels[0], 2500);
    set_hold(1);
    tick(2);  // one run to see the switch, one to read the stick
    EXPECT_EQ(Channels[0], 10000) << "trainer switch off: the stick again";

    // The second trainer input still holds 2500 from above, so the second PPM source reads it.
    // With a count of 2, the 333 on the third input is left out.
    Model.num_ppmin = (PPM_IN_SOURCE << 6) | 2;
    ppmChannels[0] = 111;
    ppmChannels[2] = 333;
    tick();
    EXPECT_EQ(raw(SRC_PPM1), 111);
    EXPECT_EQ(raw(SRC_PPM1 + 1), 2500);
    EXPECT_EQ(raw(SRC_PPM1 + 2), 0) << "only the configured number of inputs";
    ppmSync = 0;
}

TEST_F(MixerEval, GetChannelAppliesTheGivenSteps)
{
    set_mixer(0, 0, SRC_AIL);
    open_channel(0);
    Limit& l = Model.limits[0];
    l.flags = CH_REVERSE;
    l.max = l.min = 50;
    l.subtrim = 100;  // 10 %
    gui.aileron = 9;  // 8000
    // With all steps on, the reversed value still lies beyond 50 %, so the end point cuts it to
    // -5000. The single steps below skip that cut, which is why 9000 can come out for sub-trim.
    tick();
    EXPECT_EQ(Channels[0], -5000);
    EXPECT_EQ(MIXER_GetChannel(0, APPLY_ALL), -5000);
    EXPECT_EQ(MIXER_GetChannel(0, APPLY_REVERSE), -8000);
    EXPECT_EQ(MIXER_GetChannel(0, APPLY_SUBTRIM), 9000);
    EXPECT_EQ(MIXER_GetChannel(0, (LimitMask)0), 8000);
}

TEST_F(MixerEval, CachedInputsCopyOnlyRealMovement)
{
    s16 cache[MIXER_NUM_SOURCES] = {};
    tick();
    // The cache starts at 0 and the switches read 10000 or -10000, far over the threshold of 100.
    // The call copies the values, so the second one finds nothing new.
    EXPECT_EQ(MIXER_GetCachedInputs(cache, 100), 1) << "the switches moved away from 0";
    EXPECT_EQ(cache[SRC_HOLD0], 10000);
    EXPECT_EQ(MIXER_GetCachedInputs(cache, 100), 0);
    gui.rudder = 6;
    set_hold(1);
    tick();
    EXPECT_EQ(MIXER_GetCachedInputs(cache, 1999), 1);
    EXPECT_EQ(cache[SRC_RUD], 2000);
    EXPECT_EQ(cache[SRC_HOLD0], -10000);
    EXPECT_EQ(cache[SRC_HOLD1], 10000);
    gui.rudder = 7;
    tick();
    // From 2000 to 4000 is exactly 2000. The cache keeps the old value, so a later call still
    // measures from there.
    EXPECT_EQ(MIXER_GetCachedInputs(cache, 2000), 0) << "a change of exactly the threshold is no movement";
    EXPECT_EQ(cache[SRC_RUD], 2000);
}

TEST_F(MixerEval, InitClearsOutputsAndWorkingValues)
{
    set_mixer(0, 0, SRC_AIL);
    open_channel(0);
    gui.aileron = 10;
    tick();
    ASSERT_EQ(Channels[0], 10000);
    // Outputs and sources are both reset, so no earlier value is left for a speed limit, a delay
    // or a virtual channel to start from.
    MIXER_Init();
    EXPECT_EQ(Channels[0], 0);
    for (unsigned i = 0; i < MIXER_NUM_SOURCES; i++)
        EXPECT_EQ(raw(i), 0) << "source " << i;
}
