// The model setup page and its sub-screens driven with the navigation
// buttons: what each row shows, what stepping and pressing do to the
// model, the keyboards, and the rules that tie rows together (protocol
// change, plane and standard mode, PPM maps).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/128x64x1/model_page.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"
#include "protocol/protocol.h"
#include "screen/frame.h"

namespace {

using page_test::PageTest;

// A stand-in protocol (in the Flysky row) with a numeric and a list
// option, so the options screen is shown working from the option list
// alone.
const char* fake_opts[] = {
    "Freq", "-300", "300", "3276805", nullptr,  // short step 5, long step 50
    "Mode", "A",    "B",   "C",       nullptr,  //
    nullptr,
};
int fake_set_options = 0;
const void* fake_cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_NUMCHAN: return (const void*)(intptr_t)10;
    case PROTOCMD_DEFAULT_NUMCHAN: return (const void*)(intptr_t)7;
    case PROTOCMD_CHECK_AUTOBIND: return (const void*)(intptr_t)1;
    case PROTOCMD_GETOPTIONS: return fake_opts;
    case PROTOCMD_SETOPTIONS: fake_set_options++; return nullptr;
    default: return nullptr;
    }
}

std::string read_file(const char* path)
{
    std::string text;
    FILE* fh = fopen(path, "rb");
    if (!fh)
        return text;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), fh)) > 0)
        text.append(buf, n);
    fclose(fh);
    return text;
}

std::string object_text(guiObject_t* obj)
{
    if (!obj)
        return "";
    switch (obj->Type) {
    case TextSelect: {
        guiTextSelect_t* ts = (guiTextSelect_t*)obj;
        return ts->ValueCB(obj, 0, ts->cb_data);
    }
    case Button: {
        guiButton_t* b = (guiButton_t*)obj;
        return b->strCallback ? b->strCallback(obj, b->cb_data) : (const char*)b->cb_data;
    }
    case Label: {
        guiLabel_t* l = (guiLabel_t*)obj;
        return l->strCallback ? l->strCallback(obj, l->cb_data) : (const char*)l->cb_data;
    }
    default: return "";
    }
}

class ModelPage : public PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The CYRF6936 fitted with an amplifier, the A7105 fitted without.
        Transmitter.module_enable[CYRF6936].port = 1;
        Transmitter.module_enable[A7105].port = 1;
        Transmitter.module_poweramp = 1 << CYRF6936;
        Model.protocol = PROTOCOL_DEVO;
        Model.num_channels = 8;
        Model.tx_power = TXPOWER_150mW;
        Model.type = MODELTYPE_PLANE;
        PROTOCOL_OverrideCmds(PROTOCOL_FLYSKY, fake_cmds);
        PROTOCOL_Load(1);
        fake_set_options = 0;
    }
    void TearDown() override
    {
        PageTest::TearDown();
        PROTOCOL_OverrideCmds(PROTOCOL_FLYSKY, nullptr);
        PROTOCOL_Load(1);
    }

    void open()
    {
        start_on_main();
        PAGE_ChangeByID(PAGEID_MODEL, -1);
        run(100);
        // The page comes back to where it was left: start at its top.
        for (int i = 0; i < 20 && row_label() != "File"; i++)
            tap(BUT_UP);
        ASSERT_EQ(row_label(), "File");
    }
    // The label of the selected object's row ("" for the protocol row).
    static std::string row_label()
    {
        guiObject_t* sel = GUI_GetSelected();
        if (!sel)
            return "?";
        for (guiObject_t* obj = GUI_ScrollableChildren((guiObject_t*)&gui_objs.u.modelpage.scrollable); obj;
             obj = obj->next)
            if (obj->Type == Label && obj->box.x == 0 && obj->box.y == sel->box.y)
                return object_text(obj);
        return "";
    }
    // Down until the selected object is in the row of `label`; `column` 1
    // is the protocol row's bind button.
    void go_to(const std::string& label, int column = 0)
    {
        for (int i = 0; i < 20; i++) {
            if (row_label() == label && (GUI_GetSelected()->box.x > 0) == (column == 1 || !label.empty()))
                return;
            tap(BUT_DOWN);
        }
        FAIL() << "no row " << label;
    }
    static std::string shown() { return object_text(GUI_GetSelected()); }
    static bool keyboard_open() { return objHEAD && gui_objs.u.modelpage.keyboard.header.flags & OBJ_USED; }
    // The numeric keyboard's keys, from the highlight on "1".
    void num_done()
    {
        tap(BUT_UP);  // "0"
        tap(BUT_RIGHT);  // DONE
        tap(BUT_ENTER);
    }
};

TEST_F(ModelPage, FramesOfThePage)
{
    open();
    run(200);
    page_test::expect_frame("model_setup");
    go_to("Mixer GUI");
    run(200);
    page_test::expect_frame("model_setup_end");
}

// The name button shortens what does not fit and shows the rest whole.
TEST_F(ModelPage, NameButtonShortensWhatDoesNotFit)
{
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"Plane", "Plane"},
        {"Glider 3", "Glider 3"},
        {"ABCDEFGHIJKLMNOPQRSTUV", "ABCDEFGHI.."},
        {"Wide wide wide.", "Wide wide.."},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memset(Model.name, 0, sizeof(Model.name));
        strcpy(Model.name, c.name);
        open();
        go_to("Model name");
        EXPECT_EQ(shown(), c.shown);
        EXPECT_STREQ(Model.name, c.name) << "drawing changed the name";
        PAGE_Release();
    }
}

TEST_F(ModelPage, NameKeyboardCancelKeepsDoneStores)
{
    screen_test::FileSystemCopy copy("models/model1.ini", {});
    ASSERT_TRUE(copy.ok());
    Transmitter.current_model = 1;
    open();
    go_to("Model name");
    tap(BUT_ENTER);
    ASSERT_TRUE(keyboard_open());
    run(200);
    page_test::expect_frame("model_name_keyboard");
    tap(BUT_ENTER);  // types "q"
    tap(BUT_EXIT);
    EXPECT_FALSE(keyboard_open());
    EXPECT_STREQ(Model.name, "Glider 3");
    EXPECT_EQ(row_label(), "Model name") << "the page did not come back to its row";

    tap(BUT_ENTER);
    tap(BUT_ENTER);  // "q"
    // A dialog opening meanwhile formats its text in the shared buffer.
    strcpy(tempstring, "Binding...");
    tap(BUT_UP);     // symbols key
    tap(BUT_LEFT);   // DONE
    tap(BUT_ENTER);
    EXPECT_FALSE(keyboard_open());
    EXPECT_STREQ(Model.name, "Glider 3q");
    // A changed name is saved at once.
    EXPECT_NE(read_file("models/model1.ini").find("name=Glider 3q\n"), std::string::npos);
}

TEST_F(ModelPage, FixedIdKeyboard)
{
    Model.fixed_id = 1234;
    open();
    go_to("Fixed ID");
    EXPECT_EQ(shown(), "1234");
    // Cancel keeps the ID.
    tap(BUT_ENTER);
    ASSERT_TRUE(keyboard_open());
    EXPECT_STREQ(gui_objs.u.modelpage.keyboard.text, "1234");
    run(200);
    page_test::expect_frame("model_fixed_id_keyboard");
    tap(BUT_EXIT);
    EXPECT_EQ(Model.fixed_id, 1234u);
    // Typed on: 1234 then 1 and DONE.
    tap(BUT_ENTER);
    tap(BUT_ENTER);
    num_done();
    EXPECT_EQ(Model.fixed_id, 12341u);
    EXPECT_EQ(shown(), "12341");
    // Emptied (a long Enter on DEL) and confirmed: no fixed ID.
    tap(BUT_ENTER);
    taps(BUT_DOWN, 2);
    taps(BUT_RIGHT, 3);
    long_press(BUT_ENTER);
    EXPECT_STREQ(gui_objs.u.modelpage.keyboard.text, "");
    tap(BUT_DOWN);  // DONE, below DEL
    tap(BUT_ENTER);
    EXPECT_FALSE(keyboard_open());
    EXPECT_EQ(Model.fixed_id, 0u);
    EXPECT_EQ(shown(), "None");
}

// An ID of 7 digits (from a file, or the protocol's own) cannot be
// confirmed; the keyboard stays until it is short enough.
TEST_F(ModelPage, FixedIdOfSevenDigitsIsRefused)
{
    Model.fixed_id = 1234567;
    open();
    go_to("Fixed ID");
    EXPECT_EQ(shown(), "1234567");
    tap(BUT_ENTER);
    num_done();
    EXPECT_TRUE(keyboard_open());
    EXPECT_EQ(Model.fixed_id, 1234567u);
    EXPECT_STREQ(gui_objs.u.modelpage.keyboard.text, "1234567");
    // The highlight is still on DONE: up to "8", right to DEL.
    tap(BUT_UP);
    taps(BUT_RIGHT, 2);
    tap(BUT_ENTER);
    EXPECT_STREQ(gui_objs.u.modelpage.keyboard.text, "123456");
    tap(BUT_DOWN);  // DONE below
    tap(BUT_ENTER);
    EXPECT_FALSE(keyboard_open());
    EXPECT_EQ(Model.fixed_id, 123456u);
}

// The protocol select: "*" when the module is missing; a change resets
// the options and channels and takes the power from the new module.
TEST_F(ModelPage, ProtocolChange)
{
    Model.tx_power = TXPOWER_10mW;
    Model.num_channels = 6;
    Model.proto_opts[0] = 1;
    Model.proto_opts[2] = 7;
    open();
    go_to("");
    EXPECT_EQ(shown(), "DEVO");
    tap(BUT_LEFT);
    EXPECT_EQ(Model.protocol, PROTOCOL_NONE);
    EXPECT_EQ(shown(), "None");
    for (s16 opt : Model.proto_opts)
        EXPECT_EQ(opt, 0);
    EXPECT_EQ(Model.tx_power, TXPOWER_150mW);
    go_to("Tx power");
    EXPECT_EQ(shown(), "Default");
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.tx_power, TXPOWER_150mW) << "a module without amplifier changed power";

    // Back to DEVO: its default channels and the power last chosen.
    go_to("");
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.protocol, PROTOCOL_DEVO);
    EXPECT_EQ(Model.num_channels, 8);
    EXPECT_EQ(Model.tx_power, TXPOWER_10mW);

    // Up to Flysky (the stand-in, A7105 fitted) and on to a module that is not.
    taps(BUT_RIGHT, PROTOCOL_FLYSKY - PROTOCOL_DEVO);
    EXPECT_EQ(shown(), "Flysky");
    EXPECT_EQ(Model.num_channels, 7);
    EXPECT_EQ(Model.tx_power, TXPOWER_150mW);
    taps(BUT_RIGHT, PROTOCOL_V202 - PROTOCOL_FLYSKY);
    EXPECT_EQ(shown(), "*V202");
    Transmitter.module_enable[CYRF6936].port = 0;
    taps(BUT_LEFT, PROTOCOL_V202 - PROTOCOL_DEVO);
    EXPECT_EQ(shown(), "*DEVO");
}

TEST_F(ModelPage, ChannelCountWithinTheProtocol)
{
    open();
    go_to("# Channels");
    taps(BUT_RIGHT, 6);
    EXPECT_EQ(Model.num_channels, 12);
    EXPECT_EQ(shown(), "12");
    taps(BUT_LEFT, 14);
    EXPECT_EQ(Model.num_channels, 1);
}

TEST_F(ModelPage, BindButtonFollowsAutoBind)
{
    open();
    go_to("", 1);
    EXPECT_EQ(shown(), "Re-Init");  // DEVO binds by itself without a fixed ID
    Model.fixed_id = 55;
    EXPECT_EQ(shown(), "Bind");
}

TEST_F(ModelPage, ProtocolOptionsScreen)
{
    Model.protocol = PROTOCOL_FLYSKY;
    PROTOCOL_Load(1);
    open();
    go_to("");
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Flysky");
    run(200);
    page_test::expect_frame("model_proto_options");
    // Numeric: steps of 5, long steps of 50, within -300 .. 300.
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.proto_opts[0], 5);
    EXPECT_EQ(object_text(GUI_GetSelected()), "5");
    long_press(BUT_LEFT);
    EXPECT_EQ(Model.proto_opts[0], -45);
    // List: the index of the value text, up to the last.
    tap(BUT_DOWN);
    taps(BUT_RIGHT, 3);
    EXPECT_EQ(Model.proto_opts[1], 2);
    EXPECT_EQ(object_text(GUI_GetSelected()), "C");
    EXPECT_EQ(fake_set_options, 4);
    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Model setup");
    EXPECT_EQ(row_label(), "");
}

TEST_F(ModelPage, ProtocolWithoutOptionsCannotBePressed)
{
    Model.protocol = PROTOCOL_NONE;
    PROTOCOL_Load(1);
    open();
    go_to("");
    EXPECT_EQ(((guiTextSelect_t*)GUI_GetSelected())->desc.style, LABEL_CENTER);
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Model setup");
}

// A plane is always in advanced mode.
TEST_F(ModelPage, PlaneForcesAdvancedMode)
{
    Model.type = MODELTYPE_HELI;
    Model.mixer_mode = MIXER_STANDARD;
    open();
    go_to("Model type");
    EXPECT_EQ(shown(), "Heli");
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.type, MODELTYPE_PLANE);
    EXPECT_EQ(Model.mixer_mode, MIXER_ADVANCED);
    go_to("Mixer GUI");
    EXPECT_EQ(shown(), "Advanced");
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.mixer_mode, MIXER_ADVANCED);
}

// A helicopter whose mixers are not a standard set-up stays advanced, and
// the dialog offers the reset.
TEST_F(ModelPage, StandardModeNeedsAStandardModel)
{
    Model.type = MODELTYPE_HELI;
    open();
    go_to("Mixer GUI");
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.mixer_mode, MIXER_ADVANCED);
    EXPECT_NE(objDIALOG, nullptr);
}

TEST_F(ModelPage, PpmInModesFillTheMap)
{
    struct Case {
        int steps;
        u8 channels;
        std::vector<int> map;
    };
    const Case cases[] = {
        {1, 12, {0, 1, 2, 3, 4, 5, 6, 7}},
        {1, 5, {0, 1, 2, 3, 4, -1, -1, -1}},
        {2, 12, {1, 2, 3, 4, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Model.num_ppmin = 0;
        Model.num_channels = c.channels;
        memset(Model.ppm_map, 0x55, sizeof(Model.ppm_map));
        open();
        go_to("PPM In");
        taps(BUT_RIGHT, c.steps);
        EXPECT_EQ(Model.num_ppmin >> 6, c.steps);
        std::vector<int> map(Model.ppm_map, Model.ppm_map + NUM_TRAINER_INPUTS);
        EXPECT_EQ(map, c.map);
        PAGE_Release();
    }
}

TEST_F(ModelPage, TrainerScreen)
{
    Model.num_ppmin = (PPM_IN_TRAIN1 << 6) | 8;
    Model.num_channels = 4;
    Model.ppmin_centerpw = 1500;
    Model.ppmin_deltapw = 400;
    for (int i = 0; i < NUM_TRAINER_INPUTS; i++)
        Model.ppm_map[i] = (s8)i;
    open();
    go_to("PPM In");
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Trainer Cfg (Channel)");
    run(200);
    page_test::expect_frame("model_trainer");
    long_press(BUT_RIGHT);
    EXPECT_EQ(Model.ppmin_centerpw, 1550);
    // PPM5 maps to channel 5, which a 4-channel model lacks: it shows and
    // steps as none, and drawing leaves it stored.
    taps(BUT_DOWN, 7);
    EXPECT_EQ(object_text(GUI_GetSelected()), "None");
    EXPECT_EQ(Model.ppm_map[4], 4);
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.ppm_map[4], 0);
    EXPECT_EQ(object_text(GUI_GetSelected()), "Ch1");
    tap(BUT_EXIT);
    EXPECT_EQ(row_label(), "PPM In");

    // In "Stick" mode an input mapped to nothing shows as no source and
    // steps from there to the first.
    Model.num_ppmin = (PPM_IN_TRAIN2 << 6) | 8;
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Trainer Cfg (Stick)");
    taps(BUT_DOWN, 7);
    Model.ppm_map[4] = -1;
    EXPECT_EQ(object_text(GUI_GetSelected()), "None");
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.ppm_map[4], INP_AILERON);
    tap(BUT_EXIT);

    Model.num_ppmin = (PPM_IN_SOURCE << 6) | 3;
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "PPMIn Cfg (Extend)");
    EXPECT_EQ(gui_objs.u.modelcfg.scrollable.item_count, 3);
    run(200);
    page_test::expect_frame("model_trainer_extend");
}

TEST_F(ModelPage, SwashScreen)
{
    Model.type = MODELTYPE_HELI;
    Model.swashmix[0] = Model.swashmix[1] = Model.swashmix[2] = 60;
    open();
    go_to("Model type");
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Helicopter");
    run(200);
    page_test::expect_frame("model_swash");
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.swash_type, SWASH_TYPE_120);
    tap(BUT_DOWN);
    tap(BUT_ENTER);  // ELE Inv
    tap(BUT_DOWN);
    tap(BUT_RIGHT);  // AIL Inv
    EXPECT_EQ(Model.swash_invert, 3);
    taps(BUT_DOWN, 2);
    long_press(BUT_LEFT);  // ELE Mix
    EXPECT_EQ(Model.swashmix[1], 55);
    tap(BUT_DOWN);
    tap(BUT_RIGHT);  // AIL Mix
    EXPECT_EQ(Model.swashmix[0], 61);
    tap(BUT_EXIT);
    EXPECT_EQ(row_label(), "Model type");
}

}  // namespace
