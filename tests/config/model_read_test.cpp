// What the model reader stores: defaults, the value encodings, the order
// rules between keys, the clamps, and the change detection around loads
// and saves.
#include <gtest/gtest.h>

#include "config/model_fixture.h"
#include "inputs.h"
#include "mixer.h"
#include "config/layout_elem.h"
#include "pages/128x64x1/page_ids.h"
#include "remap_channels.h"

using namespace model_test;

namespace {

using ModelRead = ModelFileTest;

TEST_F(ModelRead, AFileWithOnlyANameHoldsEveryDefault)
{
    EXPECT_EQ(load("name=Bare\n"), "");
    EXPECT_STREQ(Model.name, "Bare");
    for (const struct Mixer& m : Model.mixers)
        EXPECT_EQ(m.src, 0);
    for (const struct Limit& l : Model.limits) {
        EXPECT_EQ(l.max, 150);
        EXPECT_EQ(l.min, 150);
        EXPECT_EQ(l.servoscale, 100);
        EXPECT_EQ(l.servoscale_neg, 0);
    }
    for (const struct Trim& t : Model.trims)
        EXPECT_EQ(t.step, 1);
    // -1 marks an unmapped input, because 0 is a valid index and stands for the first channel.
    for (s8 p : Model.ppm_map)
        EXPECT_EQ(p, -1);
    EXPECT_EQ(Model.swashmix[0] + Model.swashmix[1] + Model.swashmix[2], 180);
    EXPECT_EQ(Model.ppmin_centerpw, 1500);
    EXPECT_EQ(Model.ppmin_deltapw, 400);
    EXPECT_EQ(Model.protocol, PROTOCOL_NONE);
    EXPECT_EQ(Model.tx_power, TXPOWER_150mW);
    // The layout of layout/default.ini, quick page included.
    EXPECT_EQ(ELEM_TYPE(&Model.pagecfg2.elem[1]), (unsigned)ELEM_BIGBOX);
    EXPECT_EQ(Model.pagecfg2.quickpage[0], PAGEID_CHANMON);
    // default_layout lists three boxes, which fill elements 0 to 2, so element 3 must be the first
    // free one.
    EXPECT_FALSE(ELEM_USED(&Model.pagecfg2.elem[3]));
    // Defaults filled in by the reader do not count as a change; a generated name does, as the
    // next test shows.
    EXPECT_EQ(CONFIG_IsModelChanged(), 0);
}

TEST_F(ModelRead, AModelWithoutANameIsNamedAfterItsNumberAndCountsAsChanged)
{
    write_text("models/model7.ini", "[radio]\nprotocol=None\n");
    load_file(7);
    EXPECT_STREQ(Model.name, "Model7");
    EXPECT_EQ(Transmitter.current_model, 7);
    EXPECT_EQ(CONFIG_IsModelChanged(), 1);
    // A save does not make it unchanged; the next load does.
    save(7);
    EXPECT_EQ(CONFIG_IsModelChanged(), 1);
    load_file(7);
    EXPECT_EQ(CONFIG_IsModelChanged(), 0);
    EXPECT_STREQ(Model.name, "Model7");
}

TEST_F(ModelRead, AMissingFileLeavesTheClearedModelNamedAfterItsNumber)
{
    // Nothing was written for model 5, so the read fails. The number, the default limits and the
    // default layout must be in place all the same, as the rest of the firmware goes on using this
    // record.
    EXPECT_EQ(load_file(5), "Failed to parse Model file: models/model5.ini\n");
    EXPECT_STREQ(Model.name, "Model5");
    EXPECT_EQ(Model.limits[11].max, 150);
    EXPECT_TRUE(ELEM_USED(&Model.pagecfg2.elem[0]));
}

TEST_F(ModelRead, LowerLimitIsStoredAsAMagnitudeAndWrittenNegative)
{
    load("name=m\n[channel3]\nmin=-100\n");
    EXPECT_EQ(Model.limits[2].min, 100);
    // The blank line right after min is part of the search: it shows that the writer leaves out
    // the channel's other settings while they hold their defaults.
    EXPECT_NE(save().find("[channel3]\nmin=-100\n\n"), std::string::npos);
}

TEST_F(ModelRead, FailsafeOffInAnyCaseClearsTheFlagAndWritesNoLine)
{
    for (const char* off : {"off", "OFF", "oFf"}) {
        // The first failsafe line sets the flag, reverse adds its own, and the last line must take
        // away just the failsafe flag. Flags equal to CH_REVERSE prove both halves.
        load(std::string("name=m\n[channel1]\nfailsafe=40\nreverse=1\nfailsafe=") + off + "\n");
        EXPECT_EQ(Model.limits[0].flags, CH_REVERSE) << off;
        EXPECT_EQ(save().find("failsafe"), std::string::npos) << off;
    }
    load("name=m\n[channel1]\nfailsafe=-40\n");
    EXPECT_EQ(Model.limits[0].flags, CH_FAILSAFE_EN);
    EXPECT_EQ(Model.limits[0].failsafe, -40);
    EXPECT_NE(save().find("[channel1]\nfailsafe=-40\n"), std::string::npos);
}

TEST_F(ModelRead, PointListsStopAtAnythingButDigitsMinusAndCommas)
{
    struct Case {
        const char* points;
        s8 expected[4];  // points 0..3; the mixer starts with 9, 9, 9, 9
    };
    // A space ends the list before the next number, so "10, 20" stores one point. The end of the
    // text stores what was gathered so far, hence the 0 after "1,2," and for an empty list. A
    // minus negates its number wherever it stands: "5-" gives -5, and the x then stops the list.
    // Values are clamped to -127..127, very long numbers included.
    const Case cases[] = {
        {"10,20,30", {10, 20, 30, 9}},
        {"10, 20", {10, 9, 9, 9}},
        {"200,-200", {127, -127, 9, 9}},
        {"1,2,", {1, 2, 0, 9}},
        {"", {0, 9, 9, 9}},
        {"5-,x7", {-5, 9, 9, 9}},
        {"99999999999999,3", {127, 3, 9, 9}},
    };
    for (const Case& c : cases) {
        // The first points line fills the curve with nines, so a point the second line does not
        // reach is told apart from one stored as zero.
        load(std::string("name=m\n[channel1]\ntemplate=complex\n[mixer]\nsrc=AIL\ndest=Ch1\ncurvetype=13point\n"
                         "points=9,9,9,9\npoints=") +
             c.points + "\n");
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(Model.mixers[0].curve.points[i], c.expected[i]) << "'" << c.points << "' point " << i;
    }
}

TEST_F(ModelRead, MixersAreWrittenGroupedByDestinationInTheirOrder)
{
    load("name=m\n[channel1]\ntemplate=complex\n[channel2]\ntemplate=complex\n"
         "[mixer]\nsrc=AIL\ndest=Ch2\n[mixer]\nsrc=ELE\ndest=Ch1\n[mixer]\nsrc=THR\ndest=Ch2\n");
    const std::string file = save();
    const size_t ele = file.find("src=ELE"), ail = file.find("src=AIL"), thr = file.find("src=THR");
    // find() returns npos, the largest size_t, when nothing matches. A missing THR would therefore
    // satisfy the last comparison; a missing ELE or AIL makes one of them fail by itself.
    ASSERT_NE(thr, std::string::npos);
    EXPECT_LT(ele, ail);
    EXPECT_LT(ail, thr);
}

TEST_F(ModelRead, AnExclamationMarkInvertsASource)
{
    load("name=m\n[channel1]\ntemplate=simple\n[mixer]\nsrc=!AIL\ndest=Ch1\nswitch=!sw_b2\n");
    EXPECT_EQ(Model.mixers[0].src, INP_AILERON | MIXER_SRC_INVERT);
    // Inversion is a flag bit combined with the source number. Reading accepts sw_b2 in lower case
    // with an underscore, and the writer puts out the name as SW B2.
    EXPECT_EQ(Model.mixers[0].sw, INP_SWB2 | MIXER_SRC_INVERT);
    EXPECT_NE(save().find("src=!AIL\ndest=Ch1\nswitch=!SW B2\n"), std::string::npos);
}

TEST_F(ModelRead, WholeSwitchNamesMatchTrimSwitchesButNotSources)
{
    // sw_a names a switch without a position. A trim takes it as position 0, while a timer source
    // needs the full sw_a0. The unmatched source is reported and stays 0, but the file does not
    // count as failed.
    std::string console = load("name=m\n[trim1]\nsrc=AIL\nswitch=sw_a\n[timer1]\nsrc=sw_a\nresetsrc=sw_a0\n");
    EXPECT_EQ(Model.trims[0].sw, INP_SWA0);
    EXPECT_EQ(Model.timer[0].src, 0);
    EXPECT_EQ(Model.timer[0].resetsrc, INP_SWA0);
    EXPECT_EQ(console, "timer1: Could not parse Source sw_a\n");
}

TEST_F(ModelRead, SourcesMatchLegacyStickAndOtherSwitchNames)
{
    load("name=m\n[timer1]\nsrc=left_v\nresetsrc=!RUD DR1\n[timer2]\nsrc=MIX0\nresetsrc=virt10\n");
    EXPECT_EQ(Model.timer[0].src, INP_ELEVATOR);
    EXPECT_EQ(Model.timer[0].resetsrc, INP_HOLD1 | MIXER_SRC_INVERT);
    EXPECT_EQ(Model.timer[1].src, INP_FMOD0);
    EXPECT_EQ(Model.timer[1].resetsrc, 36);
}

TEST_F(ModelRead, TrainerMapsAreChannelIndexesInChannelModeAndSourcesInStickMode)
{
    // In channel mode Ch3 becomes index 2. AIL is no output channel and !Ch4 is inverted, so both
    // entries stay at -1.
    load("name=m\n[ppm-in]\nmode=channel\nmap1=Ch3\nmap2=AIL\nmap3=!Ch4\nmap9=Ch1\n");
    EXPECT_EQ(Model.ppm_map[0], 2);
    EXPECT_EQ(Model.ppm_map[1], -1);
    EXPECT_EQ(Model.ppm_map[2], -1);
    load("name=m\n[ppm-in]\nmode=STICK\nmap1=Ch3\nnum_channels=8\n");
    EXPECT_EQ(Model.ppm_map[0], 17);
    // One byte holds both settings: the mode in the top two bits and the channel count in the low
    // six.
    EXPECT_EQ(Model.num_ppmin, (PPM_IN_TRAIN2 << 6) | 8);
}

TEST_F(ModelRead, ChannelCountIsKeptWithinWhatTheProtocolCarries)
{
    struct Case {
        const char* line;
        u8 expected;
    };
    // The stand-in protocol carries at most 10 channels and defaults to 7.
    const Case cases[] = {{"", 7}, {"num_channels=0\n", 7}, {"num_channels=3\n", 3}, {"num_channels=11\n", 10},
                          {"num_channels=255\n", 10}};
    // Zero counts as not set and takes the default of 7. Counts above the protocol's maximum are
    // lowered to it, so 11 and 255 both give 10 instead of being refused.
    for (const Case& c : cases) {
        load(std::string("name=m\n[radio]\nprotocol=DEVO\n") + c.line);
        EXPECT_EQ(Model.num_channels, c.expected) << c.line;
    }
}

TEST_F(ModelRead, TransmitPowerIsFixedWithoutAPowerAmplifier)
{
    load("name=m\n[radio]\nprotocol=DEVO\ntx_power=1mW\n");
    EXPECT_EQ(Model.tx_power, TXPOWER_1mW);
    // The amplifier mask is consulted during a load, so the same file now gives the fixed power.
    // TearDown restores the transmitter.
    Transmitter.module_poweramp = 0;
    load("name=m\n[radio]\nprotocol=DEVO\ntx_power=1mW\n");
    EXPECT_EQ(Model.tx_power, TXPOWER_150mW);
}

TEST_F(ModelRead, ProtocolOptionsAreReadByLabelAndKeptInTheirRange)
{
    struct Case {
        const char* line;
        int option;
        s16 expected;
        const char* console;
    };
    // List options are stored as the index of the word, so OFF is 1 and both is 2. Labels and
    // words match in any case, and an underscore stands for a space. Numbers are clamped, as -25
    // becomes -20. Spare is refused just like the unknown Volume; those rows check option 0 to see
    // that nothing was stored there.
    const Case cases[] = {
        {"Telemetry=OFF", 0, 1, ""},
        {"telemetry=Sometimes", 0, 0, "Unknown protocol option 'Sometimes' for 'telemetry'\n"},
        {"Center_PW=1234", 1, 1234, ""},
        {"Center PW=5000", 1, 1800, ""},
        {"Center PW=-5000", 1, 1000, ""},
        {"Center PW=0", 1, 0, ""},  // unset: the protocol's default applies
        {"Period=-25", 2, -20, ""},
        {"Polarity=both", 3, 2, ""},
        {"Spare=B", 0, 0, "Failed to parse Model file: models/model1.ini\n"},
        {"Volume=3", 0, 0, "Failed to parse Model file: models/model1.ini\n"},
    };
    for (const Case& c : cases) {
        std::string console = load(std::string("name=m\n[radio]\nprotocol=DEVO\n[protocol_opts]\n") + c.line + "\n");
        EXPECT_EQ(Model.proto_opts[c.option], c.expected) << c.line;
        EXPECT_EQ(console, c.console) << c.line;
    }
    // Without a protocol that has options, the section is ignored.
    EXPECT_EQ(load("name=m\n[protocol_opts]\nTelemetry=Off\n"), "");
    EXPECT_EQ(Model.proto_opts[0], 0);
}

TEST_F(ModelRead, AutomapMovesTheChannelsToTheProtocolOrder)
{
    // Throttle on channel 3 as the default order has it; DSM2 wants it first.
    load("name=m\nautomap=1\n[radio]\nprotocol=DSM2\n[channel3]\ntemplate=simple\nreverse=1\n"
         "[mixer]\nsrc=THR\ndest=Ch3\n");
    // The mixer's destination, the limits and the template must move together from index 2 to 0,
    // or the reversed servo direction would end up on another function's channel.
    EXPECT_EQ(Model.mixers[0].dest, 0);
    EXPECT_EQ(Model.limits[0].flags, CH_REVERSE);
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_SIMPLE);
    load("name=m\n[radio]\nprotocol=DSM2\n[channel3]\ntemplate=simple\n[mixer]\nsrc=THR\ndest=Ch3\n");
    EXPECT_EQ(Model.mixers[0].dest, 2);
}

TEST_F(ModelRead, MixersBeyondTheLastSlotAreDroppedWithTheirKeys)
{
    std::string file = "name=m\n[channel1]\ntemplate=complex\n";
    for (int i = 0; i < NUM_MIXERS; i++)
        file += "[mixer]\nsrc=AIL\ndest=Ch1\n";
    // One mixer more than the record holds. Its keys must be swallowed with it: were they applied
    // to the last slot, that mixer would become ELE on Ch2 with scalar 5.
    file += "[mixer]\nsrc=ELE\ndest=Ch2\nscalar=5\n";
    EXPECT_EQ(load(file), "mixer: Only 88 mixers are supported\n");
    EXPECT_EQ(Model.mixers[NUM_MIXERS - 1].src, INP_AILERON);
    EXPECT_EQ(Model.mixers[NUM_MIXERS - 1].dest, 0);
    EXPECT_EQ(Model.mixers[NUM_MIXERS - 1].scalar, 100);
}

TEST_F(ModelRead, TelemetryAlarmsNameTheValuesOfTheCurrentFamily)
{
    load("name=m\n[telemalarm2]\nsource=RPM2\nabove=1\nvalue=65535\n[telemalarm3]\nsource=volt3\nabove=0\n");
    EXPECT_EQ(Model.telem_alarm[1], 9);
    EXPECT_EQ(Model.telem_alarm[2], 3);
    // One bit per alarm, counted from zero: above=1 on the second alarm sets 0x02, and above=0 on
    // the third leaves its bit clear.
    EXPECT_EQ(Model.telem_flags, 0x02);
    EXPECT_EQ(Model.telem_alarm_val[1], 65535);
    // A family other than the first also offers its eleventh value.
    TELEMETRY_SetType(TELEM_DSM);
    // Names are looked up while reading, so the family has to be set before the load. With the
    // fixture's usual family this same line is refused.
    EXPECT_EQ(load("name=m\n[telemalarm1]\nsource=Latitude\n"), "");
    EXPECT_EQ(Model.telem_alarm[0], 11);
}

TEST_F(ModelRead, ResetGivesTheDefaultModelInTheCurrentSlot)
{
    write_text("models/default.ini", "name=Template\n[channel1]\nmax=110\n");
    write_text("models/model4.ini", "name=Four\n");
    load_file(4);
    CONFIG_ResetModel();
    EXPECT_EQ(Transmitter.current_model, 4);
    EXPECT_EQ(CONFIG_GetCurrentModel(), 4);
    // The limit of 110 shows that default.ini was read, yet its name is replaced by one made from
    // the slot number.
    EXPECT_STREQ(Model.name, "Model4");
    EXPECT_EQ(Model.limits[0].max, 110);
}

TEST_F(ModelRead, ThirtyTwoBitFieldsTakeSignedAndUnsignedSpellings)
{
    struct Case {
        const char* value;
        u32 expected;
        bool accepted;
    };
    // Both spellings of the same 32 bits are accepted. 4294967296 is one past the largest unsigned
    // value and leaves the field at 0. Text after the digits is ignored without a message.
    const Case cases[] = {
        {"4000000000", 4000000000u, true},  // written back as -294967296
        {"-294967296", 4000000000u, true},
        {"-1", 0xFFFFFFFFu, true},
        {"4294967296", 0, false},
        {"12abc", 12, true},
    };
    for (const Case& c : cases) {
        const std::string console = load(std::string("name=m\n[radio]\nfixed_id=") + c.value + "\n");
        EXPECT_EQ(Model.fixed_id, c.expected) << c.value;
        EXPECT_EQ(console.empty(), c.accepted) << c.value << ": " << console;
    }
    load("name=m\n[radio]\nfixed_id=4000000000\n");
    // The writer prints the field as signed: 4000000000 - 4294967296 = -294967296, which reads
    // back to the same bits.
    EXPECT_NE(save().find("fixed_id=-294967296\n"), std::string::npos);
}

TEST_F(ModelRead, LongNamesAreCut)
{
    load("name=abcdefghijklmnopqrstuvwxyz\n[virtchan1]\nname=0123456789abc\n");
    EXPECT_STREQ(Model.name, "abcdefghijklmnopqrstuv");
    EXPECT_STREQ(Model.virtname[0], "012345678");
}

TEST_F(ModelRead, ARepeatedNameLeavesNothingOfTheFirstBehind)
{
    // The change check compares the whole record, bytes past the name too.
    load("name=abcdefgh\nname=ab\n[virtchan1]\nname=Flaperons\nname=F\n");
    const struct Model first = Model;
    save(2);
    load_file(2);
    EXPECT_EQ(memcmp(&first, &Model, sizeof(Model)), 0) << record_difference(first, Model);
}

}  // namespace
