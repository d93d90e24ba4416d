/*
 * Checks how input source numbers become names and switch positions, and how selectors step
 * through them while skipping inputs the switch configuration lacks. A source number is 0 for
 * none, 1 to 14 for sticks and switch positions, 15 to 26 for channels, 27 to 36 for virtual
 * channels and 37 to 44 for PPM inputs; bit 0x80 marks it inverted. CHAN_SetSwitchCfg picks the
 * configuration, so it has to run before the calls that depend on it. Model and Transmitter are
 * globals, which the fixture saves before each test and puts back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "inputs.h"
#include "target.h"
#include "config/model.h"
#include "config/tx.h"

namespace {

class Inputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_model = Model;
        saved_tx = Transmitter;
        // With the user names blank, virtual channels show their built-in names such as Virt4
        // whatever the model held before.
        memset(Model.virtname, 0, sizeof(Model.virtname));
        // Gives each test the full set of switch positions to start from; tests that need fewer
        // choose their own configuration.
        CHAN_SetSwitchCfg("3x2");
    }
    void TearDown() override
    {
        Model = saved_model;
        Transmitter = saved_tx;
    }
    struct Model saved_model;
    struct Transmitter saved_tx;
};

// Runs one of the naming functions on a local buffer. The text is copied into the returned string
// before the buffer goes away, so callers can keep and compare it.
std::string name_of(const char* (*fn)(char*, unsigned), unsigned src)
{
    char buf[INPUT_NAME_SIZE];
    return fn(buf, src);
}

TEST_F(Inputs, SourceNamesInEveryForm)
{
    // Inversion adds a "!" except to None: 0x80 is still None, while 0x9A is 0x80 + 26 and gives
    // !Ch12. The short form drops the position digit of a switch, so HOLD0 becomes HOLD, but
    // channel numbers stay whole.
    struct Case {
        unsigned src;
        const char *full, *abbrev;
    } cases[] = {
        {0, "None", "None"},       {0x80, "None", "None"},  {1, "AIL", "AIL"},
        {0x84, "!RUD", "!RUD"},     {5, "HOLD0", "HOLD"},    {0x85, "!HOLD0", "!HOLD"},
        {8, "FMODE1", "FMODE"},    {11, "SW A2", "SW A"},   {14, "SW B2", "SW B"},
        {15, "Ch1", "Ch1"},        {26, "Ch12", "Ch12"},    {0x9A, "!Ch12", "!Ch12"},
        {27, "Virt1", "Virt1"},    {30, "Virt4", "Virt4"},  {36, "Virt10", "Virt10"},
        {37, "PPM1", "PPM1"},      {40, "PPM4", "PPM4"},    {44, "PPM8", "PPM8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("source " + std::to_string(c.src));
        EXPECT_EQ(name_of(INPUT_SourceName, c.src), c.full);
        EXPECT_EQ(name_of(INPUT_SourceNameReal, c.src), c.full);
        EXPECT_EQ(name_of(INPUT_SourceNameAbbrevSwitch, c.src), c.abbrev);
        EXPECT_EQ(name_of(INPUT_SourceNameAbbrevSwitchReal, c.src), c.abbrev);
    }
}

TEST_F(Inputs, NamedVirtualChannelOnlyInUserForms)
{
    // Virtual channel names start at source 27, so index 3 belongs to source 30. The Real forms
    // ignore the user's name, and source 31, left blank, falls back to Virt5.
    strcpy(Model.virtname[3], "Flaps");
    EXPECT_EQ(name_of(INPUT_SourceName, 30), "Flaps");
    EXPECT_EQ(name_of(INPUT_SourceName, 0x80 | 30), "!Flaps");
    EXPECT_EQ(name_of(INPUT_SourceNameAbbrevSwitch, 30), "Flaps");
    EXPECT_EQ(name_of(INPUT_SourceNameReal, 30), "Virt4");
    EXPECT_EQ(name_of(INPUT_SourceNameAbbrevSwitchReal, 0x80 | 30), "!Virt4");
    EXPECT_EQ(name_of(INPUT_SourceName, 31), "Virt5");
}

// A name that fills all 10 bytes has no terminator in the record: the next
// name must not run into it and the caller's buffer must not overflow.
TEST_F(Inputs, FullLengthVirtualNameStaysInBuffer)
{
    memcpy(Model.virtname[0], "ABCDEFGHIJ", VIRT_NAME_LEN);
    strcpy(Model.virtname[1], "XYZ");
    // The four extra bytes act as a guard: they hold 0x55 and must still do so after the call.
    char buf[INPUT_NAME_SIZE + 4];
    memset(buf, 0x55, sizeof(buf));
    EXPECT_STREQ(INPUT_SourceName(buf, 0x80 | 27), "!ABCDEFGHIJ");
    for (size_t i = INPUT_NAME_SIZE; i < sizeof(buf); i++)
        EXPECT_EQ(buf[i], 0x55) << "byte " << i << " written beyond the name";

    // No source number, valid or not, makes a longer name.
    for (auto& name : Model.virtname)
        memset(name, 'N', VIRT_NAME_LEN);
    // Covers every value of a byte, including inverted numbers and those beyond the last source,
    // with each virtual name at full length.
    for (unsigned src = 0; src < 256; src++) {
        memset(buf, 0x55, sizeof(buf));
        INPUT_SourceName(buf, src);
        // strnlen stops at the end of the guard, so a missing terminator fails this check instead
        // of reading on past the buffer.
        EXPECT_LT(strnlen(buf, sizeof(buf)), (size_t)INPUT_NAME_SIZE) << "source " << src;
        EXPECT_EQ(buf[INPUT_NAME_SIZE], 0x55) << "source " << src;
    }
}

TEST_F(Inputs, SwitchPositions)
{
    // Indexed by source: none and the four sticks have no position, then come two positions each
    // of HOLD and FMODE and three each of SW A and SW B.
    const int pos[INP_LAST] = {-1, -1, -1, -1, -1, 0, 1, 0, 1, 0, 1, 2, 0, 1, 2};
    for (unsigned src = 0; src < INP_LAST; src++) {
        EXPECT_EQ(INPUT_SwitchPos(src), pos[src]) << "source " << src;
        EXPECT_EQ(INPUT_SwitchPos(src | 0x80), pos[src]) << "inverted source " << src;
    }
    // Channels, virtual channels and PPM inputs are not switches, so they give -1 as the sticks
    // do.
    for (unsigned src : {15u, 30u, 44u})
        EXPECT_EQ(INPUT_SwitchPos(src), -1) << "source " << src;

    EXPECT_EQ(INPUT_GetFirstSwitch(INP_SWA2), INP_SWA0);
    EXPECT_EQ(INPUT_GetFirstSwitch(INP_HOLD1), INP_HOLD0);
    // The inversion bit survives the move to position 0, and sources that are not switches come
    // back unchanged.
    EXPECT_EQ(INPUT_GetFirstSwitch(0x80 | INP_SWB1), 0x80 | INP_SWB0);
    EXPECT_EQ(INPUT_GetFirstSwitch(INP_THROTTLE), INP_THROTTLE);
    EXPECT_EQ(INPUT_GetFirstSwitch(20), 20);
}

TEST_F(Inputs, SwitchPositionCountsPerConfiguration)
{
    // The digits of the configuration give the positions of SW A and SW B in that order. A digit
    // of 1 counts as no switch, so 3x1 gives 3 and 0, while HOLD and FMODE keep 2 positions
    // throughout.
    struct Case {
        const char* cfg;
        int hold, fmode, swa, swb;
    } cases[] = {
        {"3x2", 2, 2, 3, 3},
        {"2x2", 2, 2, 2, 2},
        {"3x1", 2, 2, 3, 0},
        {"", 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("configuration '") + c.cfg + "'");
        CHAN_SetSwitchCfg(c.cfg);
        EXPECT_EQ(INPUT_NumSwitchPos(INP_HOLD0), c.hold);
        EXPECT_EQ(INPUT_NumSwitchPos(INP_HOLD1), c.hold);
        EXPECT_EQ(INPUT_NumSwitchPos(INP_FMOD0), c.fmode);
        EXPECT_EQ(INPUT_NumSwitchPos(0x80 | INP_FMOD1), c.fmode);
        // Counts are asked only of positions that exist.
        if (c.swa) {
            EXPECT_EQ(INPUT_NumSwitchPos(INP_SWA0), c.swa);
            EXPECT_EQ(INPUT_NumSwitchPos(INP_SWA1), c.swa);
        }
        if (c.swb) {
            EXPECT_EQ(INPUT_NumSwitchPos(INP_SWB0), c.swb);
            EXPECT_EQ(INPUT_NumSwitchPos(INP_SWB1), c.swb);
        }
        EXPECT_EQ(INPUT_NumSwitchPos(INP_AILERON), 0);
        EXPECT_EQ(INPUT_NumSwitchPos(15), 0);
        EXPECT_EQ(INPUT_NumSwitchPos(0), 0);
    }
    // The loop ends on the empty configuration, so the full one must be set again. Position 2 is
    // asked for here because a two-position switch does not have it.
    CHAN_SetSwitchCfg("3x2");
    EXPECT_EQ(INPUT_NumSwitchPos(INP_SWA2), 3);
    EXPECT_EQ(INPUT_NumSwitchPos(INP_SWB2), 3);
}

TEST_F(Inputs, AliasTable)
{
    std::vector<std::pair<std::string, unsigned>> aliases;
    unsigned val = 0;
    // The table is read by index until a null name ends it. val is filled in by each successful
    // call.
    for (unsigned idx = 0; const char* name = INPUT_MapSourceName(idx, &val); idx++)
        aliases.emplace_back(name, val);
    const std::vector<std::pair<std::string, unsigned>> expected = {
        {"DR", 6},      {"RUD DR", 6},  {"ELE_DR", 6},  {"AIL_DR", 6},  {"GEAR", 6},
        {"RUD DR0", 5}, {"RUD DR1", 6}, {"ELE DR0", 5}, {"ELE DR1", 6}, {"AIL DR0", 5},
        {"AIL DR1", 6}, {"FMODE2", 8},  {"MIX0", 7},    {"MIX1", 8},    {"GEAR0", 5},
        {"GEAR1", 6},   {"MIX2", 8},
    };
    // Comparing whole vectors pins the order and the length of the table as well as each pair.
    EXPECT_EQ(aliases, expected);
    val = 99;
    EXPECT_EQ(INPUT_MapSourceName(1000, &val), nullptr);
    // A lookup past the end must leave the output alone, so a caller's earlier value survives.
    EXPECT_EQ(val, 99u);
}

TEST_F(Inputs, ButtonAndStickNames)
{
    const char* buttons[] = {"None",    "TRIMLV-", "TRIMLV+", "TRIMRV-", "TRIMRV+",
                             "TRIMLH-", "TRIMLH+", "TRIMRH-", "TRIMRH+", "Left",
                             "Right",   "Down",    "Up",      "Enter",   "Exit"};
    for (unsigned b = 0; b < 15; b++)
        EXPECT_STREQ(INPUT_ButtonName(b), buttons[b]) << "button " << b;
    EXPECT_STREQ(INPUT_ButtonName(15), "");
    // The largest unsigned number must give an empty name too, not an index far outside the table.
    EXPECT_STREQ(INPUT_ButtonName(0xFFFFFFFFu), "");

    EXPECT_STREQ(INPUT_StickName(INP_AILERON), "RIGHT_H");
    EXPECT_STREQ(INPUT_StickName(INP_ELEVATOR), "LEFT_V");
    EXPECT_STREQ(INPUT_StickName(INP_THROTTLE), "RIGHT_V");
    EXPECT_STREQ(INPUT_StickName(INP_RUDDER), "LEFT_H");
    // 0 and 5 are the numbers just outside the sticks, 1 to 4, and check both ends of that range.
    EXPECT_STREQ(INPUT_StickName(0), "");
    EXPECT_STREQ(INPUT_StickName(5), "");
}

TEST_F(Inputs, SelectSourceSkipsMissingInputs)
{
    // Missing inputs are stepped over: with no switches, going up from INP_FMOD1 (8) passes 9 to
    // 14 and lands on 15. Steps stop at 0 and 44, where changed must be 0, and inversion is
    // carried along.
    struct Case {
        const char* cfg;
        int src, dir, result;
        u8 changed;
    } cases[] = {
        {"", INP_FMOD1, 1, 15, 1},
        {"3x1", INP_FMOD1, 1, INP_SWA0, 1},
        {"3x1", INP_SWA2, 1, 15, 1},
        {"2x2", INP_SWA1, 1, INP_SWB0, 1},
        {"2x2", INP_SWB0, -1, INP_SWA1, 1},
        {"", 15, -1, INP_FMOD1, 1},
        {"", 15, -2, INP_FMOD1, 1},  // a long step is still one number
        {"3x2", INP_FMOD1, 1, INP_SWA0, 1},
        {"3x2", 0x80 | INP_FMOD1, 1, 0x80 | INP_SWA0, 1},
        {"", 0x80 | INP_FMOD1, 1, 0x80 | 15, 1},
        {"3x2", 44, 1, 44, 0},
        {"3x2", 0, -1, 0, 0},
        {"3x2", 20, 0, 20, 0},
        {"", INP_SWA1, 0, INP_FMOD1, 1},  // a stored input that does not exist moves down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("cfg '") + c.cfg + "' src " + std::to_string(c.src) + " dir " +
                     std::to_string(c.dir));
        CHAN_SetSwitchCfg(c.cfg);
        // 7 is neither of the expected values, so a call that forgets to write the flag fails in
        // both cases.
        u8 changed = 7;
        EXPECT_EQ(INPUT_SelectSource(c.src, c.dir, &changed), c.result);
        EXPECT_EQ(changed, c.changed);
        // The flag is optional: passing nullptr must give the same result.
        EXPECT_EQ(INPUT_SelectSource(c.src, c.dir, nullptr), c.result);
    }
}

// Whatever a selector starts from, it never lands on a missing input or
// outside the source numbers.
TEST_F(Inputs, SelectorsStayOnExistingSources)
{
    for (const char* cfg : {"3x2", "2x2", "3x1", ""}) {
        CHAN_SetSwitchCfg(cfg);
        for (int src = 0; src <= 44; src++) {
            for (int dir = -2; dir <= 2; dir++) {
                SCOPED_TRACE(std::string("cfg '") + cfg + "' src " + std::to_string(src) + " dir " +
                             std::to_string(dir));
                for (int result : {INPUT_SelectSource(src, dir, nullptr), INPUT_SelectAbbrevSource(src, dir)}) {
                    EXPECT_GE(result, 0);
                    EXPECT_LE(result, 44);
                    if (result >= 1 && result <= 14) {
                        // ignore_src has one bit per source number, set when the current
                        // configuration lacks that input.
                        EXPECT_FALSE(Transmitter.ignore_src & (1u << result)) << "landed on " << result;
                    }
                }
            }
        }
    }
}

// Stepping a whole-switch selector from one end to the other shows each
// switch once, as its position 0, and both directions agree.
TEST_F(Inputs, AbbrevSelectionVisitsEachSwitchOnce)
{
    struct Case {
        const char* cfg;
        std::vector<int> inputs;  // what the walk shows below the first channel
    } cases[] = {
        {"3x2", {0, 1, 2, 3, 4, INP_HOLD0, INP_FMOD0, INP_SWA0, INP_SWB0}},
        {"2x2", {0, 1, 2, 3, 4, INP_HOLD0, INP_FMOD0, INP_SWA0, INP_SWB0}},
        {"3x1", {0, 1, 2, 3, 4, INP_HOLD0, INP_FMOD0, INP_SWA0}},
        {"", {0, 1, 2, 3, 4, INP_HOLD0, INP_FMOD0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("configuration '") + c.cfg + "'");
        CHAN_SetSwitchCfg(c.cfg);
        std::vector<int> expected = c.inputs;
        for (int src = 15; src <= 44; src++)
            expected.push_back(src);

        std::vector<int> up{0};
        // The walk ends when a step returns the number it was given. The longest expected list has
        // 9 + 30 = 39 entries, so the guard of 100 matters only if the selector goes round in
        // circles.
        for (int src = 0, guard = 0; guard < 100; guard++) {
            int next = INPUT_SelectAbbrevSource(src, 1);
            if (next == src)
                break;
            up.push_back(src = next);
        }
        EXPECT_EQ(up, expected);

        std::vector<int> down{44};
        for (int src = 44, guard = 0; guard < 100; guard++) {
            int next = INPUT_SelectAbbrevSource(src, -1);
            if (next == src)
                break;
            // Putting each step in front turns the downward walk into rising order, so it can be
            // compared with the same list.
            down.insert(down.begin(), src = next);
        }
        EXPECT_EQ(down, expected);
    }
}

TEST_F(Inputs, AbbrevSourceMovesToWholeSwitch)
{
    CHAN_SetSwitchCfg("3x2");
    EXPECT_EQ(INPUT_GetAbbrevSource(INP_SWA0, INP_SWA0, 1), INP_SWA0);  // unchanged
    EXPECT_EQ(INPUT_GetAbbrevSource(INP_SWA0, 0, -1), 0);
    // Arguments are the source shown, the raw new source and the direction. Going up from SWA0 to
    // SWA1 stays within one switch, so the result moves on to SWB0; going down, SWA2 is pulled
    // back to SWA0.
    EXPECT_EQ(INPUT_GetAbbrevSource(INP_SWA0, INP_SWA1, 1), INP_SWB0);
    EXPECT_EQ(INPUT_GetAbbrevSource(INP_SWB0, INP_SWA2, -1), INP_SWA0);
    EXPECT_EQ(INPUT_GetAbbrevSource(INP_SWB0, INP_SWB2, 1), 15);
    // A direction of 0 must still end when position 0 does not exist.
    CHAN_SetSwitchCfg("");
    // SWA1 is missing, so the search goes down to FMODE and settles on its position 0.
    EXPECT_EQ(INPUT_GetAbbrevSource(INP_HOLD0, INP_SWA1, 0), INP_FMOD0);
}

}  // namespace
