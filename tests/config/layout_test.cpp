// The main-page layout: element lines, quick pages, the layout files and
// the default layout a model without elements gets.
#include <gtest/gtest.h>

#include "config/model_fixture.h"
#include "inputs.h"
#include "config/layout_elem.h"
#include "pages/128x64x1/page_ids.h"

using namespace model_test;

namespace {

using Layout = ModelFileTest;

// Refers to the global Model, so a reference taken from here shows whatever the latest read has
// put into the slot.
const struct elem& element(int i) { return Model.pagecfg2.elem[i]; }

// Reads `lines` as a layout file and returns the console.
std::string read_layout(const std::string& lines, u8* result = nullptr)
{
    write_text("layout/test.ini", lines);
    ConsoleCapture console;
    // The return value says whether the file could be read, not whether its lines were good: the
    // tests below get 1 for files in which every line is refused.
    u8 r = CONFIG_ReadLayout("layout/test.ini");
    if (result)
        *result = r;
    return console.finish();
}

TEST_F(Layout, ElementLinesStoreKindPositionSourceAndIcons)
{
    struct Case {
        const char* line;
        unsigned type, x, y;
        u8 src;
        u8 extra[3];
    };
    // Boxes and bars number their sources differently. Timers and telemetry come first for a box,
    // so ch12 is 14 + 12 = 26 and PPM8 is 44, while a bar starts at Ch1 = 1 and has PPM8 at 30. A
    // name that does not fit the kind, such as AIL or THR, gives source 0 without a message. Icons
    // fill extra from index 0, but V-trim puts its first number in src and the other two in
    // extra[1] and extra[2].
    const Case cases[] = {
        {"Small-box=2,10,Timer2", ELEM_SMALLBOX, 2, 10, 2, {0, 0, 0}},
        {"Big-box=511,511,TelemRPM2", ELEM_BIGBOX, 511, 511, 13, {0, 0, 0}},
        {"SMALL-BOX=0,1,ch12", ELEM_SMALLBOX, 0, 1, 26, {0, 0, 0}},
        {"Big-box=3,4,AIL", ELEM_BIGBOX, 3, 4, 0, {0, 0, 0}},
        {"Big-box=3,4,PPM8", ELEM_BIGBOX, 3, 4, 44, {0, 0, 0}},
        {"Toggle=1,30,1,2,3,sw_b", ELEM_TOGGLE, 1, 30, INP_SWB0, {1, 2, 3}},
        {"Toggle=1,30,1,2,3,RUD", ELEM_TOGGLE, 1, 30, INP_RUDDER, {1, 2, 3}},
        {"Toggle=1,30,1,2,3", ELEM_TOGGLE, 1, 30, 0, {1, 2, 3}},
        {"Bargraph=100,10,Ch1", ELEM_BAR, 100, 10, 1, {0, 0, 0}},
        {"Bargraph=100,10,PPM8", ELEM_BAR, 100, 10, 30, {0, 0, 0}},
        {"Bargraph=100,10,THR", ELEM_BAR, 100, 10, 0, {0, 0, 0}},
        {"V-trim=120,10,6,7,8", ELEM_VTRIM, 120, 10, 6, {0, 7, 8}},
        {"H-trim=10,60", ELEM_HTRIM, 10, 60, 0, {0, 0, 0}},
        {"Model=70,10,4", ELEM_MODELICO, 70, 10, 0, {4, 0, 0}},
        {"Battery=100,2", ELEM_BATTERY, 100, 2, 0, {0, 0, 0}},
        {"TXPOWER=70,2", ELEM_TXPOWER, 70, 2, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each read replaces the layout before it, so the line under test lands in slot 0 and slot
        // 1 must be free.
        read_layout(std::string("[gui-128x64]\n") + c.line + "\n");
        const struct elem& e = element(0);
        EXPECT_EQ(ELEM_TYPE(&e), c.type) << c.line;
        EXPECT_EQ(ELEM_X(&e), c.x) << c.line;
        EXPECT_EQ(ELEM_Y(&e), c.y) << c.line;
        EXPECT_EQ(e.src, c.src) << c.line;
        EXPECT_EQ(memcmp(e.extra, c.extra, 3), 0) << c.line;
        EXPECT_FALSE(ELEM_USED(&element(1))) << c.line;
    }
}

TEST_F(Layout, LinesThatCannotBeUsedAreReportedOrDropped)
{
    struct Case {
        const char* line;
        const char* console;
    };
    // Coordinates end at 511 and icon numbers at 255, so 512, -1 and 256 are reported. A line with
    // the wrong count or kind of fields is mostly dropped without a message.
    const Case cases[] = {
        {"Small-box=5", "Could not parse coordinates from Small-box=5\n"},
        {"Model=x,5", "Could not parse coordinates from Model=x,5\n"},
        {"Small-box=2,10,", ""},             // a third number: not a box
        {"Toggle=1,30,1,2,SW A", ""},        // four numbers only
        {"Bargraph=1,2,3,Ch1", ""},
        {"small_box=2,10,Timer1", ""},       // an underscore matches only a space
        {"Dial=2,10", ""},
        {"Small-box=512,10,Timer1", "Could not parse coordinates from Small-box=512,10,Timer1\n"},
        {"Battery=-1,10", "Could not parse coordinates from Battery=-1,10\n"},
        {"Toggle=1,30,256,2,3,SW A", "Could not parse coordinates from Toggle=1,30,256,2,3,SW A\n"},
        {"V-trim=1,30,7", "Could not parse coordinates from V-trim=1,30,7\n"},
        {"Big-box=1,2,!Ch1", ""},             // a box shows no inverted channel
        {"Bargraph=1,2,!Ch1", ""},
        {"Big-box=1,2,Fuel", "gui-128x64: Could not parse Source Fuel\n"},
    };
    for (const Case& c : cases) {
        u8 result = 0;
        EXPECT_EQ(read_layout(std::string("[gui-128x64]\n") + c.line + "\n", &result), c.console) << c.line;
        EXPECT_EQ(result, 1) << c.line;
        // An unknown source name is noticed only after the element has its slot, so the Fuel box
        // stays in the layout while the other lines leave slot 0 free.
        const bool stored = std::string(c.line).find("Fuel") != std::string::npos;  // stored without a source
        EXPECT_EQ(ELEM_USED(&element(0)), stored) << c.line;
    }
}

TEST_F(Layout, QuickPagesAreNamedPagesOneToFour)
{
    // Quick pages are taken before any section and even from the section of another screen size,
    // but the Small-box in that section is not. The underscore in Channel_monitor matches the
    // space in the page name.
    EXPECT_EQ(read_layout("quickpage1=none\nquickpage2=Channel_monitor\n"
                          "[gui-320x240]\nquickpage4=Mixer\nSmall-box=2,10,Timer1\n"),
              "");
    EXPECT_EQ(Model.pagecfg2.quickpage[0], 0);  // the empty slot
    EXPECT_EQ(Model.pagecfg2.quickpage[1], PAGEID_CHANMON);
    EXPECT_EQ(Model.pagecfg2.quickpage[3], PAGEID_MIXER);
    EXPECT_FALSE(ELEM_USED(&element(0)));

    // The missing number and the 5 get the same message, since neither is in the range 1 to 4. An
    // unknown page name is reported with the key as written.
    EXPECT_EQ(read_layout("[gui-128x64]\nquickpage5=Mixer\nquickpage=Mixer\nquickpage2=Nowhere\n"),
              "gui-128x64: Only 4 quickpages are supported\n"
              "gui-128x64: Only 4 quickpages are supported\n"
              "gui-128x64: Unknown page 'Nowhere' for quickpage2\n");
}

TEST_F(Layout, TheTwentyEighthElementFindsNoSlot)
{
    std::string lines = "[gui-128x64]\n";
    for (int i = 1; i <= NUM_ELEMS + 1; i++)
        lines += "Battery=1," + std::to_string(i) + "\n";
    EXPECT_EQ(read_layout(lines), "No free element available (max = 27)\n");
    EXPECT_EQ(ELEM_Y(&element(NUM_ELEMS - 1)), (unsigned)NUM_ELEMS);
}

TEST_F(Layout, AnElementAtYZeroIsOverwrittenAndEndsTheWrittenLayout)
{
    // Model=1,0 goes to slot 1, but with y 0 the slot still looks free, so TxPower takes it next
    // and Big-box follows in slot 2.
    load("name=m\n[gui-128x64]\nBattery=5,7\nModel=1,0\nTxPower=2,3\nBig-box=4,5,Ch2\n");
    EXPECT_EQ(ELEM_TYPE(&element(1)), (unsigned)ELEM_TXPOWER);
    const std::string file = save();
    EXPECT_NE(file.find("[gui-128x64]\nBattery=5,7\nTxPower=2,3\nBig-box=4,5,Ch2\n"), std::string::npos);
    // The nine bits of y lie in the upper seven bits of blob[1] and the lower two of blob[2]; the
    // masks clear those and keep the neighbouring bits.
    Model.pagecfg2.elem[1].blob[1] &= 0x01;  // y of the second slot back to 0
    Model.pagecfg2.elem[1].blob[2] &= 0xFC;
    EXPECT_NE(save().find("[gui-128x64]\nBattery=5,7\n"), std::string::npos);
    // Writing ends at the first free slot, so clearing y in slot 1 drops TxPower and what comes
    // after it, although slot 2 is still filled.
    EXPECT_EQ(save().find("TxPower"), std::string::npos);
}

TEST_F(Layout, AModelWithoutElementsGetsTheDefaultLayoutAndItsQuickPages)
{
    // The quick pages alone do not count as a layout. The default layout brings its own set, so
    // Mixer and Timers are gone and page 1 becomes the channel monitor.
    load("name=m\n[gui-128x64]\nquickpage2=Mixer\nquickpage3=Timers\n");
    EXPECT_EQ(ELEM_TYPE(&element(0)), (unsigned)ELEM_SMALLBOX);
    EXPECT_EQ(Model.pagecfg2.quickpage[0], PAGEID_CHANMON);
    EXPECT_EQ(Model.pagecfg2.quickpage[1], 0);
    EXPECT_EQ(Model.pagecfg2.quickpage[2], 0);
}

TEST_F(Layout, AMissingLayoutFileFailsAndLeavesAnEmptyLayout)
{
    // An element is loaded first so that there is something to lose: the old layout is cleared
    // even when the new file cannot be read.
    load("name=m\n[gui-128x64]\nBattery=5,7\n");
    ConsoleCapture console;
    EXPECT_EQ(CONFIG_ReadLayout("layout/none.ini"), 0);
    EXPECT_EQ(console.finish(), "Failed to parse Layout file: layout/none.ini\n");
    EXPECT_FALSE(ELEM_USED(&element(0)));
}

TEST_F(Layout, WrittenLinesReadBackAsTheSameElements)
{
    // Virtual channel names do not reach the file: it names them by number.
    load("name=m\n[virtchan2]\nname=Flaps\n[gui-128x64]\n"
         "Small-box=1,2,Virt2\nBig-box=3,4,TelemV3\nToggle=5,6,1,2,3,FMODE\nToggle=7,8,4,5,6,SW B\n"
         "Bargraph=9,10,Virt2\nV-trim=11,12,3\nTxPower=13,14\nquickpage4=Trims\n");
    const std::string file = save();
    const size_t gui = file.find("[gui-128x64]\n");
    // Must end the test on failure, because substr throws when given npos as its start.
    ASSERT_NE(gui, std::string::npos);
    // Compares up to the end of the file, so the layout has to be the last section written. The
    // icons show one difference from the input: the third icon of the FMODE toggle comes back as
    // 0, while the SW B toggle keeps all three.
    EXPECT_EQ(file.substr(gui),
              "[gui-128x64]\n"
              "Small-box=1,2,Virt2\nBig-box=3,4,TelemV3\nToggle=5,6,1,2,0,FMODE\nToggle=7,8,4,5,6,SW B\n"
              "Bargraph=9,10,Virt2\nV-trim=11,12,3\nTxPower=13,14\nquickpage4=Trims\n");
}

}  // namespace
