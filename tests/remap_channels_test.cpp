/*
 * Checks that a model set up for one receiver channel order still drives the same functions after
 * its protocol changes to another order. The fixture fills the global Model in EATRG order with
 * settings that differ between channels, so a test can tell where they went. A test then sets the
 * new protocol in Model and passes the old order to RemapChannelsForProtocol, which rewrites Model
 * in place. The last test needs no model: it checks the order tables and the mapping of single
 * source numbers.
 */
#include <gtest/gtest.h>
#include <cstring>

#include "remap_channels.h"
#include "mixer.h"
#include "config/model.h"

namespace {

// A channel used as a source is numbered from 15, so Ch3 is 15 + 2 = 17.
enum : u8 { AIL = 1, ELE = 2, THR = 3, CH1 = 15, CH3 = 17 };

// Type bits 18..21 of the little-endian blob; y = 1 so the slot is used.
void set_elem(unsigned i, unsigned type, u8 src)
{
    // With type 3 this is 0x0C0200, stored low byte first as 00 02 0C.
    const u32 blob = (1u << 9) | (type << 18);
    Model.pagecfg2.elem[i].blob[0] = (u8)blob;
    Model.pagecfg2.elem[i].blob[1] = (u8)(blob >> 8);
    Model.pagecfg2.elem[i].blob[2] = (u8)(blob >> 16);
    Model.pagecfg2.elem[i].src = src;
}

// A model laid out for an EATRG receiver: each of Ch1..Ch5 has one mixer
// from its function, a template, a limit and a safety entry of its own.
class RemapChannels : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset(&Model, 0, sizeof(Model));
        for (u8 c = 0; c < 5; c++) {
            Mixer& m = Model.mixers[c];
            m.src = EATRG[c];
            m.dest = c;
            m.scalar = 100;
            Model.templates[c] = (u8)(MIXERTEMPLATE_SIMPLE + c % 3);
            MIXER_SetDefaultLimit(&Model.limits[c]);
            // Limits 101 to 105 mark the channel they started on.
            Model.limits[c].max = (u8)(101 + c);
            Model.safety[CH1 + c] = (u8)(c % SAFE_COUNT);
        }
        Model.templates[5] = MIXERTEMPLATE_SIMPLE;
        Model.mixers[5].src = 4;  // Ch6, outside the remapped five
        Model.mixers[5].dest = 5;
        Model.protocol = PROTOCOL_DEVO;
    }

    // The destination of the mixer whose source is `src`.
    static int dest_of(u8 src)
    {
        // The first match wins, which matters for source 4: both Ch4 and Ch6 use it, and the Ch4
        // mixer comes first in the list.
        for (const Mixer& m : Model.mixers)
            if (m.src == src)
                return m.dest;
        return -1;
    }
};

}  // namespace

TEST_F(RemapChannels, DevoToDsm2SwapsCh1AndCh3)
{
    Model.timer[0].src = CH3;
    Model.timer[1].resetsrc = CH3 | 0x80;
    Model.trims[0].src = CH1;
    Model.trims[0].sw = 6;  // a switch, untouched
    set_elem(0, 3, 3);      // bar graph of channel 3
    set_elem(1, 0, CH3);    // small box of Ch3
    set_elem(2, 4, 3);      // trim bar 3: not a channel
    // Copied to a local because the remap overwrites Model.limits.
    const u8 max_before[5] = {101, 102, 103, 104, 105};

    Model.protocol = PROTOCOL_DSM2;
    // Model.protocol already names the new order here, so the old one has to come in as the
    // argument. The map is indexed by old channel and gives the new one: throttle was index 2, and
    // chmap[2] = 0 puts it on Ch1.
    RemapChannelsForProtocol(ProtocolChannelMap[PROTOCOL_DEVO]);

    // chmap = 2, 1, 0, 3, 4
    EXPECT_EQ(dest_of(THR), 0) << "throttle now on Ch1";
    EXPECT_EQ(dest_of(AIL), 1);
    EXPECT_EQ(dest_of(ELE), 2) << "elevator now on Ch3";
    EXPECT_EQ(dest_of(4), 3);
    EXPECT_EQ(dest_of(6), 4);
    EXPECT_EQ(Model.mixers[0].src, THR) << "the list is regrouped, Ch1 first";
    EXPECT_EQ(Model.limits[0].max, max_before[2]);
    EXPECT_EQ(Model.limits[2].max, max_before[0]);
    EXPECT_EQ(Model.limits[1].max, max_before[1]);
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_COMPLEX);
    EXPECT_EQ(Model.templates[2], MIXERTEMPLATE_SIMPLE);
    EXPECT_EQ(Model.safety[CH1], 2);
    EXPECT_EQ(Model.safety[CH3], 0);
    EXPECT_EQ(Model.timer[0].src, CH1);
    EXPECT_EQ(Model.timer[1].resetsrc, CH1 | 0x80) << "an inverted channel source follows too";
    EXPECT_EQ(Model.trims[0].src, CH3);
    EXPECT_EQ(Model.trims[0].sw, 6);
    // A bar graph counts channels from 1, so 3 becomes 1, while the small box holds a source
    // number and goes from 17 to 15.
    EXPECT_EQ(Model.pagecfg2.elem[0].src, 1) << "the bar graph shows channel 1";
    EXPECT_EQ(Model.pagecfg2.elem[1].src, CH1);
    EXPECT_EQ(Model.pagecfg2.elem[2].src, 3);
    EXPECT_EQ(Model.mixers[5].dest, 5) << "Ch6 stays";
}

TEST_F(RemapChannels, Dsm2ToAetrgMovesEachFunctionWithItsSettings)
{
    // First bring the model to the DSM2 order, then on to Flysky.
    Model.protocol = PROTOCOL_DSM2;
    RemapChannelsForProtocol(EATRG);
    // Read after the first remap, when throttle is on Ch1; its limit is 103, carried over from the
    // old Ch3.
    const u8 thr_max = Model.limits[0].max, ail_max = Model.limits[1].max, ele_max = Model.limits[2].max;
    const u8 thr_tpl = Model.templates[0], ail_tpl = Model.templates[1], ele_tpl = Model.templates[2];

    Model.protocol = PROTOCOL_FLYSKY;
    RemapChannelsForProtocol(TAERG);
    // chmap = 2, 0, 1, 3, 4
    EXPECT_EQ(dest_of(THR), 2);
    EXPECT_EQ(dest_of(AIL), 0);
    EXPECT_EQ(dest_of(ELE), 1);
    EXPECT_EQ(Model.limits[2].max, thr_max);
    EXPECT_EQ(Model.limits[0].max, ail_max);
    EXPECT_EQ(Model.limits[1].max, ele_max);
    EXPECT_EQ(Model.templates[2], thr_tpl);
    EXPECT_EQ(Model.templates[0], ail_tpl);
    EXPECT_EQ(Model.templates[1], ele_tpl);
}

TEST_F(RemapChannels, SameOrderOrNoOrderChangesNothing)
{
    struct {
        Protocols to;
        const u8* oldmap;
    } cases[] = {
        {PROTOCOL_WK2801, EATRG},    // same order
        {PROTOCOL_DEVO, nullptr},    // null is EATRG
        {PROTOCOL_DSMX, TAERG},      // same order, other protocol
        {PROTOCOL_PPM, EATRG},       // no order
        {PROTOCOL_NONE, TAERG},      // no order
        {(Protocols)31, EATRG},      // damaged protocol number
    };
    for (const auto& k : cases) {
        static struct Model before;
        before = Model;
        Model.protocol = k.to;
        // The new protocol number goes into the copy too, so that memcmp reports just what the
        // remap itself changed.
        before.protocol = k.to;
        RemapChannelsForProtocol(k.oldmap);
        EXPECT_EQ(memcmp(&before, &Model, sizeof(Model)), 0) << "protocol " << (int)k.to;
    }
}

TEST(RemapChannelOrders, TablesAndMapInp)
{
    const u8 eatrg[5] = {2, 1, 3, 4, 6}, taerg[5] = {3, 1, 2, 4, 6}, aetrg[5] = {1, 2, 3, 4, 6};
    EXPECT_EQ(memcmp(EATRG, eatrg, 5), 0);
    EXPECT_EQ(memcmp(TAERG, taerg, 5), 0);
    EXPECT_EQ(memcmp(AETRG, aetrg, 5), 0);
    // This compares pointers: the entry must be the EATRG array itself, not another array with
    // equal contents.
    EXPECT_EQ(ProtocolChannelMap[PROTOCOL_DEVO], EATRG);
    EXPECT_EQ(ProtocolChannelMap[PROTOCOL_DSM2], TAERG);
    EXPECT_EQ(ProtocolChannelMap[PROTOCOL_KN], TAERG);
    EXPECT_EQ(ProtocolChannelMap[PROTOCOL_ESKY], AETRG);
    EXPECT_EQ(ProtocolChannelMap[PROTOCOL_TESTRF], nullptr);

    const u8 chmap[5] = {2, 1, 0, 3, 4};
    // With offset 15, input 15 is index 0 and becomes 15 + 2 = 17; 14 and 20 fall outside the five
    // entries and stay. 0x8F is 15 with bit 7 set, and that bit survives in 0x91.
    struct {
        u8 in, out;
        unsigned offset;
    } cases[] = {{15, 17, 15}, {17, 15, 15}, {19, 19, 15}, {20, 20, 15}, {14, 14, 15}, {0x8F, 0x91, 15},
                 {1, 3, 1},    {3, 1, 1},    {0, 0, 1}};
    for (const auto& k : cases) {
        u8 v = k.in;
        _map_inp(chmap, &v, k.offset);
        EXPECT_EQ(v, k.out) << "in " << (int)k.in << " offset " << k.offset;
    }
    // Counted from 15 this is index 1, and chmap[1] = 1 maps it to itself.
    u8 v = 16;
    map_inp(chmap, &v);
    EXPECT_EQ(v, 16);
}
