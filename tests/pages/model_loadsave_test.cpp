// The load / save screen in a scratch copy of the file system: which files
// it lists and by which names, what Enter does in each mode, and that a
// model which cannot be saved is never left behind.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/layout_elem.h"
#include "config/model.h"
#include "config/tx.h"
#include "inputs.h"
#include "pages/128x64x1/model_page.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"
#include "protocol/protocol.h"
#include "screen/frame.h"
#include "target/common/emu/emu.h"

namespace {

using page_test::PageTest;
namespace fs = std::filesystem;

// Gives "" for a file that cannot be opened, so a missing file and an empty one look alike here.
// Tests that depend on the difference ask fs::exists.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream's state is not checked, so a failed write shows up
// only in what the test reads later.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every file below the current folder with its content.
std::map<std::string, std::string> snapshot()
{
    std::map<std::string, std::string> files;
    // The walk starts at the current folder, so this is meant to run inside the scratch copy.
    // Contents are read as binary and keyed by path: comparing two snapshots finds added, removed
    // and changed files, whatever order the folder is walked in.
    for (const auto& e : fs::recursive_directory_iterator("."))
        if (e.is_regular_file())
            files[e.path().string()] = read_file(e.path().string());
    return files;
}

// Only the files of `dir` named in `keep` stay.
void keep_only(const std::string& dir, const std::vector<std::string>& keep)
{
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end())
            fs::remove(e.path());
    }
}

// Stage for the load / save tests: model 1 of a scratch file system is loaded and its setup page
// open before each test starts. Tests then open a list with show(), press buttons, and compare the
// list, the Model record and the files.
class LoadSave : public PageTest {
  protected:
    void SetUp() override
    {
        // The base clears Transmitter and Model, so everything set below has to come after it.
        PageTest::SetUp();
        ASSERT_TRUE(copy_.ok());
        Transmitter.module_enable[CYRF6936].port = 1;
        Transmitter.module_poweramp = 1 << CYRF6936;
        // Fills the cleared record from the scratch copy's file, so the tests start with "Plane"
        // instead of the base fixture's "Glider 3".
        CONFIG_ReadModel(1);
        start_on_main();
        PAGE_ChangeByID(PAGEID_MODEL, -1);
        run(100);
    }
    void TearDown() override
    {
        // The failure setting is not part of the records the base restores. Reset here, it cannot
        // reach the next test even if this one stopped early.
        EMU_FailSavesAfter(-1);
        // Done before the base puts the saved Transmitter and Model back, so the protocol stops
        // while the records it ran with are still in place.
        PROTOCOL_DeInit();
        PageTest::TearDown();
    }

    // Opens the screen in the given mode, with the model page as the one to return to. The 200 ms
    // cover two page events and two refreshes, so the list is built and drawn when this returns.
    void show(int mode)
    {
        MODELPage_ShowLoadSave(mode, PAGE_ModelInit);
        run(200);
    }
    static guiListbox_t* listbox() { return &gui_objs.u.modelload.listbox; }
    static std::vector<std::string> entries()
    {
        std::vector<std::string> texts;
        guiListbox_t* lb = listbox();
        // Asks for every row, also those scrolled out of view. Each text is copied before the next
        // call, so the callback may reuse its buffer.
        for (int i = 0; i < lb->item_count; i++)
            texts.push_back(lb->string_cb((u8)i, lb->cb_data));
        return texts;
    }
    static std::string highlighted()
    {
        guiListbox_t* lb = listbox();
        // A negative index means no highlight. It must be caught before the cast, which would turn
        // -1 into row 255.
        return lb->selected < 0 ? "" : lb->string_cb((u8)lb->selected, lb->cb_data);
    }
    // Model files 1.. replaced by `models` (number -> content).
    static void set_models(const std::map<int, std::string>& models)
    {
        // Removing a file that does not exist is no error, so the loop need not know which slots
        // are filled. The Model record is untouched: callers read model 1 again afterwards.
        for (int n = 1; n <= 100; n++)
            fs::remove("models/model" + std::to_string(n) + ".ini");
        for (const auto& m : models)
            write_file("models/model" + std::to_string(m.first) + ".ini", m.second);
    }

    // A member, so the copy exists before SetUp reads model 1 and lasts until TearDown is through.
    screen_test::FileSystemCopy copy_{"models/model11.ini", {}};
};

TEST_F(LoadSave, ModelListingRules)
{
    struct Case {
        const char* what;
        std::map<int, std::string> files;
        bool change_current;
        std::vector<std::string> load;
    };
    const Case cases[] = {
        {"a gap ends the list", {{1, "name=One\n"}, {2, "name=Two\n"}, {4, "name=Four\n"}}, false, {"1: One", "2: Two"}},
        {"no name key", {{1, "name=One\n"}, {2, "[radio]\nprotocol=DEVO\n"}}, false, {"1: One", "2: NONE"}},
        {"the first of template and name", {{1, "name=One\n"}, {2, "template=Tpl\nname=Late\n"}}, false,
         {"1: One", "2: Tpl"}},
        {"a name in a section is none", {{1, "name=One\n"}, {2, "[radio]\nname=Inner\n"}}, false, {"1: One", "2: NONE"}},
        {"the current model as it is in memory", {{1, "name=One\n"}, {2, "name=Two\n"}}, true,
         {"1: Changed (unsaved)", "2: Two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_models(c.files);
        // Needed in each round: it loads the new slot 1 and drops the "Changed" name an earlier
        // case may have left in memory.
        CONFIG_ReadModel(1);
        if (c.change_current)
            strcpy(Model.name, "Changed");
        show(LOAD_MODEL);
        EXPECT_EQ(header(), "Press ENT to load");
        EXPECT_EQ(entries(), c.load);
        EXPECT_EQ(highlighted(), c.load[0]);
        tap(BUT_EXIT);
        // The copy list offers one free slot after the last model.
        show(SAVE_MODEL);
        std::vector<std::string> save = c.load;
        // Two listed models give "3: NONE". In the gap case that is slot 3 as well, although
        // model4.ini exists.
        save.push_back(std::to_string(c.load.size() + 1) + ": NONE");
        EXPECT_EQ(entries(), save);
        tap(BUT_EXIT);
    }
}

TEST_F(LoadSave, LoadListFrame)
{
    show(LOAD_MODEL);
    page_test::expect_frame("model_load_list");
}

TEST_F(LoadSave, ChoosingTheCurrentModelDoesNotReload)
{
    strcpy(Model.name, "Changed");
    // Taken after the rename, which is only in memory: the file still holds the old name, so an
    // unwanted save would show as a difference.
    const auto before = snapshot();
    show(LOAD_MODEL);
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Model setup");
    EXPECT_STREQ(Model.name, "Changed");
    // Still marked as changed, so the edit was neither saved nor thrown away.
    EXPECT_TRUE(CONFIG_IsModelChanged());
    EXPECT_EQ(snapshot(), before) << "a file was written";
}

TEST_F(LoadSave, LoadingSavesTheModelLeft)
{
    strcpy(Model.name, "Changed");
    show(LOAD_MODEL);
    // The highlight starts on the current model, row 0; two steps down reach row 2, which is model
    // 3.
    taps(BUT_DOWN, 2);
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Model setup");
    EXPECT_EQ(CONFIG_GetCurrentModel(), 3);
    EXPECT_STREQ(Model.name, "Glider");
    EXPECT_EQ(Transmitter.current_model, 3);
    EXPECT_NE(read_file("models/model1.ini").find("name=Changed\n"), std::string::npos);
}

// The model being left cannot be saved: it stays loaded, a dialog says
// so, and no file changes.
TEST_F(LoadSave, FailedSaveKeepsTheModel)
{
    strcpy(Model.name, "Changed");
    // A second changed field, so that a model partly read back from its file would be noticed too.
    Model.num_channels = 5;
    const auto before = snapshot();
    show(LOAD_MODEL);
    tap(BUT_DOWN);
    // Switched on only after the list is open and the entry chosen, so that it is the save made by
    // Enter that fails.
    EMU_FailSavesAfter(10);
    const std::string console = screen_test::console_of([&] { tap(BUT_ENTER); });
    EMU_FailSavesAfter(-1);
    EXPECT_EQ(CONFIG_GetCurrentModel(), 1);
    EXPECT_STREQ(Model.name, "Changed");
    EXPECT_EQ(Model.num_channels, 5);
    EXPECT_NE(objDIALOG, nullptr) << "no dialog";
    EXPECT_NE(console.find("Model could not\nbe saved!"), std::string::npos) << console;
    // Compares the whole tree, so a half-written or temporary file left behind fails the test as
    // well.
    EXPECT_EQ(snapshot(), before);
    run(200);
    page_test::expect_frame("model_save_failed");
    tap(BUT_ENTER);
    EXPECT_EQ(objDIALOG, nullptr);
    EXPECT_EQ(header(), "Model setup");
}

TEST_F(LoadSave, CopyListStartsWithoutHighlight)
{
    const auto before = snapshot();
    show(SAVE_MODEL);
    EXPECT_EQ(header(), "Press ENT to copy to");
    // No highlight at first means a stray Enter cannot overwrite a model.
    EXPECT_EQ(listbox()->selected, -1);
    page_test::expect_frame("model_save_list");
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Press ENT to copy to") << "Enter acted without a highlighted entry";
    EXPECT_EQ(snapshot(), before);
    tap(BUT_DOWN);
    EXPECT_EQ(listbox()->selected, 0);
}

TEST_F(LoadSave, CopyToANewSlot)
{
    strcpy(Model.name, "Copied");
    show(SAVE_MODEL);
    const int slots = listbox()->item_count;
    ASSERT_EQ(slots, 11);
    // The highlight starts at -1, so 11 steps down end on index 10, the free slot 11 after the ten
    // models.
    taps(BUT_DOWN, slots);
    tap(BUT_ENTER);
    ASSERT_TRUE(fs::exists("models/model11.ini"));
    EXPECT_EQ(CONFIG_GetCurrentModel(), 11);
    EXPECT_FALSE(CONFIG_IsModelChanged());
    EXPECT_EQ(read_file("models/model1.ini").find("name=Copied"), std::string::npos) << "the copy went to slot 1";
    show(LOAD_MODEL);
    ASSERT_EQ(listbox()->item_count, 11);
    EXPECT_EQ(highlighted(), "11: Copied");
}

// A copy that cannot be written is not read back: the model stays as it
// is in memory, in its own slot, and the dialog says it was not saved.
TEST_F(LoadSave, FailedCopyKeepsTheModel)
{
    strcpy(Model.name, "Copied");
    show(SAVE_MODEL);
    taps(BUT_DOWN, listbox()->item_count);
    EMU_FailSavesAfter(10);
    tap(BUT_ENTER);
    EMU_FailSavesAfter(-1);
    EXPECT_FALSE(fs::exists("models/model11.ini"));
    EXPECT_EQ(CONFIG_GetCurrentModel(), 1);
    EXPECT_STREQ(Model.name, "Copied");
    EXPECT_NE(objDIALOG, nullptr);
}

TEST_F(LoadSave, TemplateReplacesTheMixers)
{
    // With one template left, the row number and the frame do not depend on which others are
    // shipped.
    keep_only("template", {"vtail.ini"});
    show(LOAD_TEMPLATE);
    EXPECT_EQ(entries(), std::vector<std::string>{"1: V-tail"});
    EXPECT_EQ(highlighted(), "1: V-tail");
    page_test::expect_frame("model_template_list");
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Model setup");
    // The V-tail mixes the rudder into Ch1.
    bool rudder_on_ch1 = false;
    for (const Mixer& m : Model.mixers)
        rudder_on_ch1 |= m.src == INP_RUDDER && m.dest == 0;
    EXPECT_TRUE(rudder_on_ch1);
    EXPECT_STREQ(Model.name, "Plane") << "a template changed the name";
}

TEST_F(LoadSave, LayoutListAndLoad)
{
    // The argument is built before set_models runs, so model 1 is read before its file is removed
    // and is then written back unchanged.
    set_models({{1, read_file("models/model1.ini")}, {2, "name=Two\n[gui-128x64]\nBattery=10,10\n"}});
    CONFIG_ReadModel(1);
    show(LOAD_LAYOUT);
    const std::vector<std::string> list = entries();
    // The last two rows are the two models, marked "(M)"; the rows before them come from the
    // layout folder.
    const int layouts = (int)list.size() - 2;
    ASSERT_EQ(layouts, 4);
    // Only the text after the row number is compared, so Default may stand at any position among
    // the layouts.
    EXPECT_EQ(highlighted().substr(highlighted().find(' ')), " Default");
    EXPECT_EQ(list[layouts], std::to_string(layouts + 1) + ": Plane(M)");
    EXPECT_EQ(list[layouts + 1], std::to_string(layouts + 2) + ": Two(M)");
    // Left leaves without loading.
    const struct PageCfg2 before = Model.pagecfg2;
    tap(BUT_LEFT);
    EXPECT_EQ(header(), "Model setup");
    EXPECT_EQ(memcmp(&before, &Model.pagecfg2, sizeof(before)), 0);
    // Model 2's layout: one battery element.
    show(LOAD_LAYOUT);
    // The highlight starts on Default, wherever that is. Six steps are enough from any row to
    // reach the last, index 5, and surplus ones have to stay there.
    taps(BUT_DOWN, layouts + 2);
    tap(BUT_ENTER);
    EXPECT_TRUE(ELEM_USED(&Model.pagecfg2.elem[0]));
    EXPECT_FALSE(ELEM_USED(&Model.pagecfg2.elem[1]));
    EXPECT_STREQ(Model.name, "Plane");
    // Saved, the model's screen section is that layout's.
    ASSERT_TRUE(CONFIG_SaveModelIfNeeded());
    const std::string file = read_file("models/model1.ini");
    const size_t section = file.find("[gui-128x64]\n");
    ASSERT_NE(section, std::string::npos) << file;
    // The comparison runs to the end of the file, so neither another element nor another section
    // may follow.
    EXPECT_EQ(file.substr(section), "[gui-128x64]\nBattery=10,10\n");
}

TEST_F(LoadSave, LayoutListFrame)
{
    keep_only("layout", {"default.ini"});
    set_models({{1, read_file("models/model1.ini")}, {2, "name=Two\n"}});
    CONFIG_ReadModel(1);
    show(LOAD_LAYOUT);
    EXPECT_EQ(entries(), (std::vector<std::string>{"1: Default", "2: Plane(M)", "3: Two(M)"}));
    page_test::expect_frame("model_layout_list");
}

// "Reset" in the File row: the default model in the current slot, saved,
// and every row showing it.
TEST_F(LoadSave, ResetGivesTheDefaultModel)
{
    ASSERT_EQ(Model.fixed_id, 123456u);
    // Gives "" when nothing or another kind of object is selected, so the search below simply
    // steps over such rows.
    auto selected_text = [] {
        guiObject_t* obj = GUI_GetSelected();
        if (!obj || obj->Type != TextSelect)
            return std::string();
        guiTextSelect_t* ts = (guiTextSelect_t*)obj;
        return std::string(ts->ValueCB(obj, 0, ts->cb_data));
    };
    // The limit keeps a missing row from looping forever; the check for "Reset" then fails
    // instead.
    for (int i = 0; i < 20 && selected_text() != "Load..."; i++)
        tap(BUT_UP);
    taps(BUT_RIGHT, 3);
    ASSERT_EQ(selected_text(), "Reset");
    tap(BUT_ENTER);
    EXPECT_STREQ(Model.name, "Model1");
    EXPECT_EQ(Model.fixed_id, 0u);
    EXPECT_EQ(Model.protocol, PROTOCOL_FLYSKY);
    EXPECT_NE(read_file("models/model1.ini").find("name=Model1\n"), std::string::npos);
    // The page keeps its own text of the ID, so this shows that the row was refreshed and not just
    // the record.
    EXPECT_STREQ(pagemem.u.model_page.fixed_id, "None");
}

TEST_F(LoadSave, IconChooser)
{
    ASSERT_STREQ(Model.icon, "modelico/plane.bmp");
    show(LOAD_ICON);
    guiTextSelect_t* ico = &gui_objs.u.modelload.ico;
    EXPECT_STREQ(ico->ValueCB((guiObject_t*)ico, 0, ico->cb_data), "plane.bmp");
    page_test::expect_frame("model_icon");
    // Down to "Default", which clears the icon.
    for (int i = 0; i < 10 && pagemem.u.model_page.selected != 1; i++)
        tap(BUT_LEFT);
    EXPECT_STREQ(gui_objs.u.modelload.image.file, "modelico/plane.bmp");  // a plane's default
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Model setup");
    EXPECT_STREQ(Model.icon, "");
    // Then the car: the last entry but one or another, found by its text.
    show(LOAD_ICON);
    for (int i = 0; i < 10 && std::string(ico->ValueCB((guiObject_t*)ico, 0, ico->cb_data)) != "car.bmp"; i++)
        tap(BUT_RIGHT);
    EXPECT_STREQ(gui_objs.u.modelload.image.file, "modelico/car.bmp");
    tap(BUT_ENTER);
    EXPECT_STREQ(Model.icon, "modelico/car.bmp");
}

}  // namespace
