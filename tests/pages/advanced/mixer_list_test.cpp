// The "Mixer" page's channel list: which channels it shows and how they
// are named, the renaming of a virtual channel, and the channel reorder.
#include "pages/advanced/mixer_page_fixture.h"

namespace {

using mixer_test::MixerPageTest;

class MixerList : public MixerPageTest {
  protected:
    // The label in column 1 at height y, if the row has one.
    static guiObject_t* name_label(int y)
    {
        for (guiObject_t* o = GUI_ScrollableChildren(GUI_FindScrollableParent(GUI_GetSelected())); o; o = o->next)
            if (o->Type == Label && o->box.x == 0 && o->box.y == y)
                return o;
        return nullptr;
    }

    // The column-1 texts of every row, read by walking the list with Down
    // (two selectable objects a row, one for a cyclic channel).
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        const std::string first = sel();
        int prev_x = 36;
        for (int i = 0; i < 60; i++) {
            guiObject_t* s = GUI_GetSelected();
            // A row whose name is a plain label offers only its template:
            // two templates in a row.
            guiObject_t* name = s->box.x == 0 ? s : prev_x == 36 ? name_label(s->box.y) : nullptr;
            if (name)
                out.push_back(shown(name));
            prev_x = s->box.x;
            tap(BUT_DOWN);
            // Past the last row the selection comes round to the first.
            if (GUI_GetSelected()->box.x == 0 && sel() == first)
                return out;
        }
        ADD_FAILURE() << "the selection never came back to " << first;
        return out;
    }
};

TEST_F(MixerList, OutputsThenTheTenVirtualChannels)
{
    open_list();
    EXPECT_EQ(header(), "Mixer    Reorder:Hold R+");
    page_test::expect_frame("mixer_list");
    const std::vector<std::string> expected = {"Ch1",   "Ch2",   "Ch3",   "Ch4",   "Ch5",   "Ch6",
                                               "Ch7",   "Ch8",   "Virt1", "Virt2", "Virt3", "Virt4",
                                               "Virt5", "Virt6", "Virt7", "Virt8", "Virt9", "Virt10"};
    EXPECT_EQ(names(), expected);
}

TEST_F(MixerList, NamesFollowReverseProtocolMapAndCyclicTemplates)
{
    struct Case {
        const char* what;
        enum ModelType type;
        enum Protocols protocol;
        std::vector<std::string> first;  // the first rows' names
        std::vector<std::string> virt;   // virtual channels 1..3
    } cases[] = {
        {"reversed Ch2", MODELTYPE_PLANE, PROTOCOL_NONE, {"Ch1", "!Ch2", "Ch3"}, {"Virt1", "Virt2", "Virt3"}},
        {"DEVO channel order", MODELTYPE_PLANE, PROTOCOL_DEVO, {"1-ELE", "!2-AIL", "3-THR"}, {"Virt1", "Virt2", "Virt3"}},
        {"heli, cyclic on Ch6", MODELTYPE_HELI, PROTOCOL_NONE, {"Ch1", "!Ch2", "Ch3"}, {"CYC-AIL", "CYC-ELE", "CYC-COL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model.type = c.type;
        Model.protocol = c.protocol;
        Model.limits[1].flags = CH_REVERSE;
        Model.templates[5] = c.type == MODELTYPE_HELI ? MIXERTEMPLATE_CYC2 : MIXERTEMPLATE_NONE;
        open_list();
        std::vector<std::string> all = names();
        ASSERT_EQ(all.size(), 18u);
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3), c.first);
        EXPECT_EQ(std::vector<std::string>(all.begin() + 8, all.begin() + 11), c.virt);
        PAGE_Release();
    }
}

TEST_F(MixerList, ACyclicVirtualChannelCannotBeRenamed)
{
    Model.type = MODELTYPE_HELI;
    Model.templates[5] = MIXERTEMPLATE_CYC1;
    open_list();
    // Ch1..Ch8 take two stops each; CYC-AIL's row offers only its template.
    taps(BUT_DOWN, 16);
    EXPECT_EQ(sel(), "None");
    ASSERT_EQ(GUI_GetSelected()->box.x, 36);
    guiObject_t* name = name_label(GUI_GetSelected()->box.y);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(shown(name), "CYC-AIL");
    EXPECT_FALSE(GUI_IsSelectable(name));
    // Up skips it: the template of Ch8 is next.
    tap(BUT_UP);
    EXPECT_EQ(GUI_GetSelected()->box.x, 36);
    tap(BUT_LEFT);
    EXPECT_EQ(PAGE_GetModal(), 0);
}

TEST_F(MixerList, RenamingAVirtualChannel)
{
    open_list();
    ASSERT_TRUE(down_to("Virt1"));
    tap(BUT_ENTER);
    ASSERT_EQ(PAGE_GetModal(), 1);
    page_test::expect_frame("mixer_rename");
    // Exit leaves the name alone.
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetModal(), 0);
    EXPECT_EQ(Model.virtname[0][0], 0);
    EXPECT_EQ(sel(), "Virt1");
    // Six presses of the first key; the name takes nine characters.
    tap(BUT_ENTER);
    taps(BUT_ENTER, 6);
    // The bottom row's third key ends the typing.
    taps(BUT_DOWN, 3);
    taps(BUT_RIGHT, 2);
    tap(BUT_ENTER);
    EXPECT_EQ(PAGE_GetModal(), 0);
    const std::string name(Model.virtname[0], strnlen(Model.virtname[0], VIRT_NAME_LEN));
    EXPECT_EQ(name.size(), 9u) << name;
    EXPECT_EQ(name.substr(0, 5), "Virt1");
    EXPECT_EQ(sel(), name) << "the list does not show the new name";
}

TEST_F(MixerList, ReorderSwapsTwoChannelsWithTheirMixersLimitsAndTemplates)
{
    Model.limits[0].flags = CH_REVERSE;
    Model.templates[1] = MIXERTEMPLATE_EXPO_DR;
    add_mixer(INP_AILERON, 1, 40);  // a second mixer on Ch2
    open_list();
    long_press(BUT_RIGHT);
    ASSERT_EQ(PAGE_GetModal(), 1);
    page_test::expect_frame("mixer_reorder_channels");
    // "Dn" with the first entry selected: Ch1 goes below Ch2.
    tap(BUT_DOWN);
    tap(BUT_ENTER);
    // Save is the last button.
    ASSERT_TRUE(down_to("Save"));
    tap(BUT_ENTER);
    EXPECT_EQ(PAGE_GetModal(), 0);
    struct Mixer got[10];
    ASSERT_EQ(mixers_of(0, got), 2);
    EXPECT_EQ(got[0].src, INP_ELEVATOR);
    EXPECT_EQ(got[1].src, INP_AILERON);
    EXPECT_EQ(got[1].scalar, 40);
    ASSERT_EQ(mixers_of(1, got), 1);
    EXPECT_EQ(got[0].src, INP_AILERON);
    EXPECT_EQ(got[0].dest, 1);
    EXPECT_EQ(Model.limits[0].flags, 0);
    EXPECT_EQ(Model.limits[1].flags, CH_REVERSE);
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_EXPO_DR);
    EXPECT_EQ(Model.templates[1], MIXERTEMPLATE_SIMPLE);
    ASSERT_EQ(mixers_of(2, got), 1);
    EXPECT_EQ(got[0].src, INP_THROTTLE);
    EXPECT_EQ(header(), "Mixer    Reorder:Hold R+");
}

TEST_F(MixerList, AReorderWhoseCopiesOverflowTheTableIsRefused)
{
    // Ch1 holds 50 mixers; copied onto Ch2 it would need 100 slots.
    for (int i = 0; i < 49; i++)
        add_mixer(INP_AILERON, 0, 1);
    const struct Model before = Model;
    open_list();
    long_press(BUT_RIGHT);
    // The copy target is entry 2 (Left steps it up), then "Copy To".
    tap(BUT_DOWN);
    tap(BUT_DOWN);
    tap(BUT_LEFT);
    EXPECT_EQ(sel(), "Ch2");
    tap(BUT_DOWN);
    tap(BUT_ENTER);
    ASSERT_TRUE(down_to("Save"));
    tap(BUT_ENTER);
    EXPECT_NE(objDIALOG, nullptr) << "no message for the refused reorder";
    EXPECT_EQ(memcmp(Model.mixers, before.mixers, sizeof(Model.mixers)), 0);
    EXPECT_EQ(memcmp(Model.templates, before.templates, sizeof(Model.templates)), 0);
    page_test::expect_frame("mixer_reorder_refused");
    tap(BUT_ENTER);
    EXPECT_EQ(objDIALOG, nullptr);
}

TEST_F(MixerList, ExitReturnsToTheMenuAndTheListRemembersItsRow)
{
    open_list();
    taps(BUT_DOWN, 5);
    const std::string where = sel();
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
    PAGE_ChangeByID(PAGEID_MIXER, 0);
    run(100);
    EXPECT_EQ(sel(), where);
}

}  // namespace
