// "Main page config" and the toggle icon selection it opens: the element
// rows by kind, their source selectors, deleting, the quick pages.
#include <unistd.h>

#include <cstdint>

#include "config/layout_elem.h"
#include "inputs.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/toggle_select.h"
#include "pages/page_fixture.h"
#include "screen/frame.h"
#include "protocol/protocol.h"
#include "telemetry.h"

namespace {

using page_test::PageTest;

// One layout element in plain numbers, so a test can write a whole layout as a table. layout()
// packs it into the model's own struct elem; `extra` holds the icon number of a toggle for each
// switch position and stays zero for the other kinds.
struct Elem {
    unsigned type, x, y, src;
    u8 extra[3];
};

// What fake_telemetry_state() reports. The function reads it on each call, so a test can switch
// telemetry on halfway through with the page still open.
int telemetry_state;
int fake_telemetry_state(void) { return telemetry_state; }

class MainConfig : public PageTest {
  protected:
    // Starts each test in advanced mode with telemetry off. The mode matters because it decides
    // which pages a quick page can step to.
    void SetUp() override
    {
        PageTest::SetUp();
        Model.mixer_mode = MIXER_ADVANCED;
        telemetry_state = PROTO_TELEM_OFF;
        PAGE_SetTelemetryStateSource(fake_telemetry_state);
        TGLICO_Forget();
    }
    // The telemetry source and type are put back here, before the base class tears down, because a
    // test that selects FrSky would otherwise leave it selected for the next one.
    void TearDown() override
    {
        PAGE_SetTelemetryStateSource(nullptr);
        TELEMETRY_SetType(TELEM_DEVO);
        PageTest::TearDown();
    }
    // Fills the model's slots from slot 0 in the order given, so a test knows which slot each
    // element sits in. The list must fit the `elem` array.
    static void layout(std::initializer_list<Elem> elems)
    {
        // This clears the quick pages along with the elements, so a test that wants a quick page
        // sets it after calling layout(). Slots past the end of the list stay zero, which reads as
        // unused.
        memset(&Model.pagecfg2, 0, sizeof(Model.pagecfg2));
        int i = 0;
        for (const Elem& e : elems) {
            struct elem* slot = &Model.pagecfg2.elem[i++];
            ELEM_SetPosType(slot, e.x, e.y, e.type);
            slot->src = (u8)e.src;
            memcpy(slot->extra, e.extra, 3);
        }
    }
    void open()
    {
        start_on_main();
        PAGE_ChangeByID(PAGEID_MAINCFG, -1);
        // The page opens where the last test left it: start at the top.
        guiObject_t* first = GUI_ShowScrollableRowOffset(&gui_objs.u.mainconfig.scrollable, 0);
        GUI_SetSelected(first);
        run(100);
    }
    // Reads an object by its Type: "" for no object, "?" for a kind not handled here, such as an
    // icon. Direction 0 asks a text select for its value without stepping it.
    static std::string text_of(guiObject_t* o)
    {
        if (!o)
            return "";
        if (o->Type == TextSelect) {
            guiTextSelect_t* s = (guiTextSelect_t*)o;
            return s->ValueCB(o, 0, s->cb_data);
        }
        if (o->Type == Button) {
            guiButton_t* b = (guiButton_t*)o;
            return b->strCallback ? b->strCallback(o, b->cb_data) : (const char*)b->cb_data;
        }
        if (o->Type == Label) {
            guiLabel_t* l = (guiLabel_t*)o;
            return l->strCallback ? l->strCallback(o, l->cb_data) : (const char*)l->cb_data;
        }
        return "?";
    }
    // The selected object's text for each Down from where the selection is.
    std::vector<std::string> walk(int count)
    {
        std::vector<std::string> seen;
        for (int i = 0; i < count; i++) {
            seen.push_back(text_of(GUI_GetSelected()));
            tap(BUT_DOWN);
        }
        return seen;
    }
    // Steps the selected text select; returns what it shows then.
    static std::string step(int dir)
    {
        guiTextSelect_t* s = (guiTextSelect_t*)GUI_GetSelected();
        // As the GUI does for a step by a button.
        GUI_Redraw(s);
        return s->ValueCB(&s->header, dir, s->cb_data);
    }
    // The label left of the selected object in its row.
    static std::string row_label()
    {
        guiObject_t* sel = GUI_GetSelected();
        for (int i = 0; i < PAGE_LIST_ROWS; i++)
            if (&gui_objs.u.mainconfig.value[i].header == sel)
                return text_of(&gui_objs.u.mainconfig.col1[i].label.header);
        return "";
    }
};

TEST_F(MainConfig, RowsListTheElementsKindByKindThenQuickPagesAndLoad)
{
    // The slots are mixed on purpose, as the rows go by kind and keep slot order only within a
    // kind. The small box in slot 2 becomes Box1 with Timer2, the big box in slot 5 becomes Box2
    // with Timer1; both box sizes share one numbering, and so do both trim bar directions.
    layout({{ELEM_BATTERY, 100, 1, 0, {}},
            {ELEM_HTRIM, 9, 59, 3, {}},
            {ELEM_SMALLBOX, 40, 30, 2, {}},
            {ELEM_TOGGLE, 14, 17, INP_HOLD0, {8, 7, 0}},
            {ELEM_BAR, 96, 17, 1, {}},
            {ELEM_BIGBOX, 40, 14, 1, {}},
            {ELEM_VTRIM, 2, 14, 1, {}},
            {ELEM_TXPOWER, 102, 8, 0, {}},
            {ELEM_MODELICO, 60, 20, 0, {}}});
    Model.pagecfg2.quickpage[1] = PAGEID_TIMER;
    open();
    EXPECT_EQ(header(), "Main page config");
    page_test::expect_frame("maincfg_rows");
    std::vector<std::string> labels;
    // Nine elements give ten stops, because the toggle's row has two: its button and its source
    // select. The loop ends on the first quick page, where walk() below goes on.
    for (int i = 0; i < 10; i++) {
        guiObject_t* sel = GUI_GetSelected();
        labels.push_back(sel && sel->Type == Button ? text_of(sel) : row_label() + "=" + text_of(sel));
        tap(BUT_DOWN);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Box1=Timer2", "Box2=Timer1", "Toggle1", "Toggle1=HOLD", "Bar1=Ch1",
                                                "Trimbar1=Trim3", "Trimbar2=Trim1", "Model1=None", "Battery1=None",
                                                "TxPower1=None"}));
    EXPECT_EQ(walk(4), (std::vector<std::string>{"None", "Timers", "None", "None"}));
    EXPECT_EQ(text_of(GUI_GetSelected()), "Load");
    page_test::expect_frame("maincfg_end");
}

TEST_F(MainConfig, BoxSourcesStepOverTelemetryThatCannotArrive)
{
    // Box source 4 is Timer4 and 15 is Ch1; the numbers 5 to 14 between them belong to telemetry
    // and are stepped over while it is off.
    layout({{ELEM_SMALLBOX, 40, 30, 4, {}}});
    open();
    // Telemetry off: from the last timer straight to the first channel.
    EXPECT_EQ(step(1), "Ch1");
    EXPECT_EQ(Model.pagecfg2.elem[0].src, 15);
    EXPECT_EQ(step(-1), "Timer4");
    EXPECT_EQ(Model.pagecfg2.elem[0].src, 4);

    // FrSky telemetry on: its seven values, then the channels.
    telemetry_state = PROTO_TELEM_ON;
    TELEMETRY_SetType(TELEM_FRSKY);
    ASSERT_EQ(TELEMETRY_GetNumTelemSrc(), 7);
    std::vector<int> up;
    // Eight steps up from 4 visit the seven FrSky values 5 to 11 and then jump over 12 to 14 to
    // Ch1 at 15. The step down afterwards must jump the same gap back to 11.
    for (int i = 0; i < 8; i++) {
        step(1);
        up.push_back(Model.pagecfg2.elem[0].src);
    }
    EXPECT_EQ(up, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 15}));
    step(-1);
    EXPECT_EQ(Model.pagecfg2.elem[0].src, 11);
}

TEST_F(MainConfig, EachKindStepsWithinItsOwnRange)
{
    // Boxes and bars number the same channels differently: Virt10 is 36 for a box but 22 for a
    // bar, which has no timers or telemetry before Ch1. A source beyond the last virtual channel
    // goes to Virt10 whichever way it is stepped: a bar's 25 goes up to 22, a box's 40 goes down
    // to 36, not 39. A toggle steps by whole switch, from HOLD to FMODE, not by switch position.
    struct Case {
        Elem elem;
        int dir;
        const char* before;  // shown before the step
        const char* after;
        int src_after;
    } cases[] = {
        {{ELEM_BIGBOX, 40, 14, 36, {}}, 1, "Virt10", "Virt10", 36},
        {{ELEM_BIGBOX, 40, 14, 40, {}}, -1, "PPM4", "Virt10", 36},  // a trainer input from a file
        {{ELEM_BAR, 40, 14, 22, {}}, 1, "Virt10", "Virt10", 22},
        {{ELEM_BAR, 40, 14, 25, {}}, 1, "PPM3", "Virt10", 22},
        {{ELEM_BAR, 40, 14, 1, {}}, -1, "Ch1", "None", 0},
        {{ELEM_VTRIM, 40, 14, 6, {}}, 1, "Trim6", "Trim6", 6},
        {{ELEM_HTRIM, 40, 14, 2, {}}, -1, "Trim2", "Trim1", 1},
        {{ELEM_TOGGLE, 40, 14, INP_HOLD0, {1, 2, 0}}, 1, "HOLD", "FMODE", INP_FMOD0},
        {{ELEM_BATTERY, 40, 14, 0, {}}, 1, "None", "None", 0},
        {{ELEM_MODELICO, 40, 14, 0, {}}, 1, "None", "None", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        layout({c.elem});
        open();
        if (c.elem.type == ELEM_TOGGLE)
            tap(BUT_DOWN);  // past its button
        EXPECT_EQ(step(0), c.before);
        EXPECT_EQ(step(c.dir), c.after);
        EXPECT_EQ(Model.pagecfg2.elem[0].src, c.src_after);
        // Each case replaces the layout, so the page is released here and opened again for the
        // next one.
        PAGE_Release();
    }
}

TEST_F(MainConfig, SteppingBelowNoneMarksTheElementAndEnterDeletesIt)
{
    layout({{ELEM_SMALLBOX, 40, 30, 1, {}}, {ELEM_BATTERY, 100, 1, 0, {}}, {ELEM_BIGBOX, 40, 14, 2, {}}});
    open();
    // The source goes from 1 to 0, shown as None, and then to 0xFF, the delete mark. A further
    // step down leaves it at 0xFF.
    EXPECT_EQ(step(-1), "None");
    EXPECT_EQ(step(-1), "Delete");
    EXPECT_EQ(Model.pagecfg2.elem[0].src, 0xFF);
    EXPECT_EQ(step(-1), "Delete");
    // Up leaves the mark for none, and no further.
    EXPECT_EQ(step(1), "None");
    EXPECT_EQ(step(1), "Timer1");
    // Enter does nothing unless the element is marked.
    tap(BUT_ENTER);
    // Slot 2 is the last one in use, so it would be free now if Enter had deleted any element.
    EXPECT_TRUE(ELEM_USED(&Model.pagecfg2.elem[2]));
    // Two steps again, from Timer1 through None to the mark.
    step(-1);
    step(-1);
    run(100);
    page_test::expect_frame("maincfg_delete");
    tap(BUT_ENTER);
    // The slots after it moved down; the last used one is free.
    EXPECT_EQ(ELEM_TYPE(&Model.pagecfg2.elem[0]), ELEM_BATTERY);
    EXPECT_EQ(ELEM_TYPE(&Model.pagecfg2.elem[1]), ELEM_BIGBOX);
    EXPECT_EQ(Model.pagecfg2.elem[1].src, 2);
    EXPECT_FALSE(ELEM_USED(&Model.pagecfg2.elem[2]));
    EXPECT_EQ(header(), "Main page config");
    // The big box was Box2. With the first box gone it is numbered Box1 and takes over the
    // selected row.
    EXPECT_EQ(row_label(), "Box1");

    // The battery is deleted the same way.
    taps(BUT_DOWN, 1);
    EXPECT_EQ(row_label(), "Battery1");
    // A battery has no source and stands at None already, so a single step down marks it.
    step(-1);
    tap(BUT_ENTER);
    EXPECT_EQ(ELEM_TYPE(&Model.pagecfg2.elem[0]), ELEM_BIGBOX);
    EXPECT_FALSE(ELEM_USED(&Model.pagecfg2.elem[1]));
}

TEST_F(MainConfig, DeletingTheOnlyElementLeavesTheQuickPagesAndLoad)
{
    layout({{ELEM_TXPOWER, 100, 1, 0, {}}});
    open();
    step(-1);
    tap(BUT_ENTER);
    EXPECT_FALSE(ELEM_USED(&Model.pagecfg2.elem[0]));
    // The rows left are the quick pages and Load.
    EXPECT_EQ(gui_objs.u.mainconfig.scrollable.item_count, NUM_QUICKPAGES + 1);
    // Up wraps from the first row to Load, so ten presses over five rows are two full rounds and
    // end on the first row again.
    taps(BUT_UP, 10);
    EXPECT_EQ(walk(5), (std::vector<std::string>{"None", "None", "None", "None", "Load"}));
    page_test::expect_frame("maincfg_empty");
}

TEST_F(MainConfig, QuickPagesSkipThePagesTheMixerModeCannotShow)
{
    struct Case {
        enum MixerMode mode;
        u8 from;
        int dir;
        u8 to;
    } cases[] = {
        {MIXER_ADVANCED, 1, 1, PAGEID_MIXER},     // past the standard pages
        {MIXER_ADVANCED, PAGEID_MIXER, -1, 1},    // back to none
        {MIXER_ADVANCED, 0, 1, 1},                // an empty slot steps to the first
        {MIXER_STANDARD, PAGEID_SWITCHASSIGN, 1, PAGEID_MODEL},
        {MIXER_STANDARD, PAGEID_MODEL, -1, PAGEID_SWITCHASSIGN},
        {MIXER_STANDARD, PAGEID_ABOUT, 1, PAGEID_ABOUT},  // the splash page is never one
        {MIXER_STANDARD, 1, -1, 1},
    };
    // Without elements the first quick page is the top row, the one open() selects, so step()
    // below acts on quickpage[0].
    layout({});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << (int)c.from << " " << c.dir);
        Model.mixer_mode = c.mode;
        Model.pagecfg2.quickpage[0] = c.from;
        open();
        step(c.dir);
        EXPECT_EQ(Model.pagecfg2.quickpage[0], c.to);
        EXPECT_EQ(step(0), PAGE_GetName(c.to));
        PAGE_Release();
    }
}

TEST_F(MainConfig, LoadOpensTheLayoutListAndExitComesBackHere)
{
    layout({});
    open();
    // One Up from the top row wraps round to Load, the last row.
    taps(BUT_UP, 1);
    ASSERT_EQ(text_of(GUI_GetSelected()), "Load");
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Press ENT to load");
    // A sub-screen of this page: no page change is possible from it.
    EXPECT_NE(PAGE_GetModal(), 0);
    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Main page config");
    EXPECT_EQ(PAGE_GetModal(), 0);
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
}

// Tests of the icon screen, reached through a toggle's button on the config page, hence the reuse
// of layout() and open(). Read obj() only once Enter has opened that screen, and call
// selected_icon() only while an icon is selected, as its cast checks nothing.
class ToggleSelect : public MainConfig {
  protected:
    static struct toggleselect_obj& obj() { return gui_objs.u.toggleselect; }
    static bool used(const guiObject_t* o) { return o->flags & OBJ_USED; }
    static guiImage_t* selected_icon() { return (guiImage_t*)GUI_GetSelected(); }
};

TEST_F(ToggleSelect, PicksAnIconForEachPositionOfTheSwitch)
{
    layout({{ELEM_TOGGLE, 14, 17, INP_SWA0, {1, 2, 3}}, {ELEM_TOGGLE, 14, 32, 0, {4, 5, 0}}});
    open();
    // A toggle without source opens nothing.
    tap(BUT_DOWN);
    tap(BUT_DOWN);
    ASSERT_EQ(text_of(GUI_GetSelected()), "Toggle2");
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Main page config");

    taps(BUT_UP, 2);
    ASSERT_EQ(text_of(GUI_GetSelected()), "Toggle1");
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "SW A");
    EXPECT_TRUE(used(&obj().togglelabel[2].header));  // a three-position switch
    // The inverted label marks the switch position being edited. The selected icon is the one
    // stored for that position: number 1, one icon width into the strip.
    EXPECT_EQ(obj().togglelabel[0].desc.style, LABEL_INVERTED);
    EXPECT_EQ(selected_icon()->x_off, 1 * TGLICO_WIDTH);
    page_test::expect_frame("toggle_select");

    // Right twice and Enter: icon 3 for position 0.
    taps(BUT_RIGHT, 2);
    tap(BUT_ENTER);
    EXPECT_EQ(Model.pagecfg2.elem[0].extra[0], 3);
    // Up from position 0 wraps to position 2.
    tap(BUT_UP);
    EXPECT_EQ(obj().togglelabel[2].desc.style, LABEL_INVERTED);
    EXPECT_EQ(selected_icon()->x_off, 3 * TGLICO_WIDTH);
    tap(BUT_LEFT);
    tap(BUT_ENTER);
    EXPECT_EQ(Model.pagecfg2.elem[0].extra[2], 2);
    // Up and Down move between positions; the selection stays an icon.
    taps(BUT_UP, 4);
    EXPECT_EQ(obj().togglelabel[1].desc.style, LABEL_INVERTED);
    EXPECT_EQ(GUI_GetSelected()->Type, Image);
    // Revert brings back the icons the screen was opened with.
    obj().revert.CallBack(&obj().revert.header, obj().revert.cb_data);
    // Positions 0 and 2 had become 3 and 2. Comparing all three bytes also shows that position 1
    // was left alone.
    EXPECT_EQ(std::vector<u8>(Model.pagecfg2.elem[0].extra, Model.pagecfg2.elem[0].extra + 3),
              (std::vector<u8>{1, 2, 3}));
}

TEST_F(ToggleSelect, RevertRestoresAndExitReturnsToTheRowLeft)
{
    // The toggle is in slot 1 and on the second row, so returning to it after Exit differs from
    // simply starting at the top.
    layout({{ELEM_SMALLBOX, 40, 30, 1, {}}, {ELEM_TOGGLE, 14, 17, INP_HOLD0, {8, 7, 0}}});
    open();
    tap(BUT_DOWN);
    ASSERT_EQ(text_of(GUI_GetSelected()), "Toggle1");
    tap(BUT_ENTER);
    ASSERT_EQ(header(), "HOLD");
    EXPECT_FALSE(used(&obj().togglelabel[2].header));  // two positions
    tap(BUT_RIGHT);
    tap(BUT_ENTER);
    EXPECT_EQ(Model.pagecfg2.elem[1].extra[0], 9);
    // Down, Down: past position 1 back to position 0.
    tap(BUT_DOWN);
    EXPECT_EQ(obj().togglelabel[1].desc.style, LABEL_INVERTED);
    // With two positions Down wraps from 1 to 0; position 2 is not offered.
    tap(BUT_DOWN);
    EXPECT_EQ(obj().togglelabel[0].desc.style, LABEL_INVERTED);
    obj().revert.CallBack(&obj().revert.header, obj().revert.cb_data);
    EXPECT_EQ(Model.pagecfg2.elem[1].extra[0], 8);
    EXPECT_EQ(Model.pagecfg2.elem[1].extra[1], 7);
    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Main page config");
    EXPECT_EQ(text_of(GUI_GetSelected()), "Toggle1");
}

TEST_F(ToggleSelect, IconsAreNumberedStripByStrip)
{
    // 0x40 in an icon number selects the second strip, and the low bits count within it: 0x41 is
    // icon 1 of toggle1.bmp.
    layout({{ELEM_TOGGLE, 14, 17, INP_HOLD0, {0x40 | 1, 0, 0}}});
    open();
    tap(BUT_DOWN);
    tap(BUT_UP);
    ASSERT_EQ(text_of(GUI_GetSelected()), "Toggle1");
    tap(BUT_ENTER);
    // The second strip's second icon, after every icon of the first strip.
    guiImage_t* icon = selected_icon();
    EXPECT_STREQ(icon->file, "media/toggle1.bmp");
    EXPECT_EQ(icon->x_off, TGLICO_WIDTH);
    // The first Left goes to icon 0 of the second strip, the next crosses to the last icon of the
    // first strip. The first strip adds nothing to the number, so the byte stored below is the
    // plain index.
    tap(BUT_LEFT);
    tap(BUT_LEFT);
    EXPECT_STREQ(selected_icon()->file, "media/toggle0.bmp");
    EXPECT_EQ(selected_icon()->x_off, (TGLICO_Count(0) - 1) * TGLICO_WIDTH);
    tap(BUT_ENTER);
    EXPECT_EQ(Model.pagecfg2.elem[0].extra[0], TGLICO_Count(0) - 1);
}

// A 16-bit BMP strip of `w` x 11 pixels, all dark.
std::vector<unsigned char> strip_bmp(unsigned w)
{
    // BMP rows are padded to a multiple of four bytes. For w = 32 a row is 64 bytes and needs no
    // padding, which makes the file 54 + 64 * 11 = 758 bytes. The 54 are the 14-byte file header
    // and the 40-byte info header.
    const unsigned h = 11, row = (w * 2 + 3) & ~3u, offset = 54, size = offset + row * h;
    std::vector<unsigned char> b(size, 0);
    // BMP header fields are little-endian, so the low byte goes first whatever the host's byte
    // order.
    auto put32 = [&](unsigned at, unsigned v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = (unsigned char)(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, offset);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    // One colour plane and 16 bits per pixel. Both fields are 16 bits wide with a zero high byte,
    // and the compression field left at zero means uncompressed pixels.
    b[26] = 1;
    b[28] = 16;
    return b;
}

TEST_F(ToggleSelect, OneStripOfFourIconsFillsOneRow)
{
    screen_test::FileSystemCopy fs("media/toggle0.bmp", strip_bmp(32));
    for (const char* gone : {"media/toggle1.bmp", "media/toggle2.bmp", "media/toggle3.bmp"})
        ASSERT_EQ(unlink(gone), 0) << gone;
    // The strips have just changed on disk, so what is remembered of them is dropped before the
    // page opens, and again at the end of the test.
    TGLICO_Forget();
    layout({{ELEM_TOGGLE, 14, 17, INP_HOLD0, {1, 2, 0}}});
    open();
    tap(BUT_ENTER);
    ASSERT_EQ(header(), "HOLD");
    EXPECT_EQ(obj().scrollable.item_count, 1);
    // Counts the used icons over the whole array, so a leftover icon beyond the fourth would be
    // noticed too.
    int icons = 0;
    for (const guiImage_t& icon : obj().symbolicon)
        icons += used(&icon.header);
    EXPECT_EQ(icons, 4);
    // An icon number past the strip's four shows the first icon.
    EXPECT_EQ(TGLICO_GetImage(5).x_off, 0);
    TGLICO_Forget();
}

}  // namespace
