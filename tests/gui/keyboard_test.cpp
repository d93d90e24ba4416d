// The on-screen keyboard driven through the button scan: moving the
// highlight, typing into the caller's buffer within its limits, the tunes,
// the result word, touches, and how each layout looks in the shipped theme.
#include "gui/gui_fixture.h"

#include <filesystem>

#include "support/music_log.h"

using namespace gui_test;
using screen_test::pixel;

namespace {

// The layouts as a user reads them: control keys are 1 symbols, 2
// letters, 6 DONE, 8 delete, 9 caps.
const char* const alpha_rows[4] = {"QWERTYUIOP", "ASDFGHJKL", "\x09ZXCVBNM\x08", "\x01 \x06"};
const char* const numpad_rows[4] = {"123", "456", "789\x08", "0\x06"};
const char* const mixed_rows[4] = {"1234567890", "-/:#()$&@\"", ".,?!'\x08", "\x02 \x06"};
const u8 CAPS = 9, DEL = 8, DONE = 6, TO_SYMBOLS = 1, TO_LETTERS = 2;

struct Closed {
    int count = 0;
    guiObject_t* obj = nullptr;
    void* data = nullptr;
};
Closed closed;
// What an owner does: takes note and removes the keyboard.
void on_close(guiObject_t* obj, void* data)
{
    closed.count++;
    closed.obj = obj;
    closed.data = data;
    GUI_RemoveObj(obj);
}

class KeyboardTest : public GuiTest {
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        closed = Closed{};
        MusicLog_Begin();
        // The tunes' scratch folder is the working directory now: the
        // fonts must be found there too.
        for (const char* font : {"regular", "big", "bold", "tiny"}) {
            std::string name = std::string("media/") + font + ".fon";
            std::filesystem::create_symlink(std::string(VELMORA_BUILD_DIR "/filesystem/deri7z/") + name, name);
        }
    }
    void TearDown() override
    {
        MusicLog_End();
        GuiTest::TearDown();
    }

    void open(enum KeyboardType type, s32 max_size, const char* start = "", s32* result = nullptr)
    {
        strcpy(buf_, start);
        GUI_CreateKeyboard(&kb_, type, buf_, max_size, on_close, result);
        GUI_RefreshScreen();
        MusicLog_Clear();
    }
    void keys(std::initializer_list<unsigned> buttons)
    {
        for (unsigned b : buttons) {
            hold(b, 50);
            MusicLog_Total();  // the board keeps only the last few tone calls
        }
        GUI_RefreshScreen();
    }
    const char* const* rows() const
    {
        return kb_.type == KEYBOARD_NUM ? numpad_rows : kb_.type == KEYBOARD_SPECIAL ? mixed_rows : alpha_rows;
    }
    // Moves to key c as a user would, Down to its row, then Right along it.
    void go_to(u8 c)
    {
        int row = -1;
        for (int r = 0; r < 4 && row < 0; r++)
            if (strchr(rows()[r], c))
                row = r;
        ASSERT_GE(row, 0) << "no key " << (int)c << " in this layout";
        for (int n = 0; n < 4 && kb_.last_row != row; n++)
            keys({BUT_DOWN});
        for (int n = 0; n < 11 && kb_.lastchar != c; n++)
            keys({BUT_RIGHT});
        ASSERT_EQ(kb_.lastchar, c);
    }
    // Types the keys of str one by one, each with Enter.
    void type(const char* str)
    {
        for (; *str; str++) {
            go_to((u8)*str);
            keys({BUT_ENTER});
        }
    }

    guiKeyboard_t kb_{};
    char buf_[64] = {};
};

TEST_F(KeyboardTest, NumericValuesStayWithinTheMaximum)
{
    struct Case {
        s32 max;
        const char* start;
        const char* digits;
        const char* text;
        unsigned maxlen_tunes;
    } cases[] = {
        {255, "", "256", "25", 1},
        {255, "", "07", "7", 0},
        {999999, "12", "3", "123", 0},
        {2147483647, "214748364", "78", "2147483647", 1},
        {100, "99999999999999999999", "1", "99999999999999999999", 1},
        {-1, "", "50", "", 2},
    };
    for (const Case& c : cases) {
        open(KEYBOARD_NUM, c.max, c.start);
        type(c.digits);
        EXPECT_STREQ(buf_, c.text) << "max " << c.max << ", typing " << c.digits;
        EXPECT_EQ(MusicLog_Count(MUSIC_MAXLEN), c.maxlen_tunes) << "max " << c.max << ", typing " << c.digits;
        GUI_RemoveObj(&kb_.header);
    }
}

TEST_F(KeyboardTest, NumericTwoFiveSix)
{
    open(KEYBOARD_NUM, 255);
    expect_frame("keyboard_numpad");
    type("256");
    expect_frame("keyboard_numpad_25");
    EXPECT_STREQ(buf_, "25");
    EXPECT_EQ(MusicLog_Count(MUSIC_MAXLEN), 1u);
    // The clicks of every move on the way: 1 is under the start, 2 one
    // Right on, 5 one Down, 6 one Right.
    EXPECT_EQ(MusicLog_Count(MUSIC_KEY_PRESSING), 3u);
}

TEST_F(KeyboardTest, ModelNameWithCapsAndSymbols)
{
    s32 result = 0;
    open(KEYBOARD_ALPHA, 20, "", &result);
    expect_frame("keyboard_alpha");  // caps lock starts off: lower case
    type("\x09"
         "C");
    expect_frame("keyboard_alpha_caps");
    type("\x09"
         "UB \x01");
    expect_frame("keyboard_mixed");
    EXPECT_EQ(kb_.lastchar, TO_LETTERS);  // the highlight stays on the switch
    type("2");
    expect_frame("keyboard_mixed_typed");
    EXPECT_STREQ(buf_, "Cub 2");
    EXPECT_EQ(MusicLog_Count(MUSIC_MAXLEN), 0u);
    EXPECT_TRUE(trailing_.seen.empty()) << "a button got past the keyboard";

    type("\x06");
    EXPECT_EQ(closed.count, 1);
    EXPECT_EQ(closed.obj, &kb_.header);
    EXPECT_EQ(closed.data, &result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(GUI_IsEmpty());
    // Gone, the keyboard no longer takes the buttons.
    trailing_.seen.clear();
    keys({BUT_RIGHT});
    EXPECT_EQ(trailing_.seen.size(), 2u);  // press and release
}

TEST_F(KeyboardTest, TheHighlightMovesAndWraps)
{
    const unsigned L = BUT_LEFT, R = BUT_RIGHT, U = BUT_UP, D = BUT_DOWN;
    struct Case {
        std::vector<unsigned> buttons;
        u8 key;
    } cases[] = {
        {{L}, 'P'},
        {{L, R}, 'Q'},
        {{L, D}, 'L'},           // row 1 ends a column early
        {{L, D, D}, DEL},
        {{L, D, D, D}, DONE},
        {{L, D, D, D, D}, 'P'},  // the column survives the short rows
        {{L, D, L}, 'K'},
        {{L, D, R}, 'A'},
        {{U}, TO_SYMBOLS},
        {{U, U}, CAPS},
        {{L, D, D, D, L, L, L}, DONE},  // along the bottom row and round
        {{L, D, D, D, L, U}, DEL},      // the bottom row keeps the column
        {{R, R, D, D, D, R, D}, 'E'},
    };
    for (const Case& c : cases) {
        open(KEYBOARD_ALPHA, 20);
        for (unsigned b : c.buttons)
            keys({b});
        EXPECT_EQ(kb_.lastchar, c.key) << "after " << c.buttons.size() << " buttons, ending with " << c.buttons.back();
        EXPECT_EQ(MusicLog_Count(MUSIC_KEY_PRESSING), c.buttons.size());
        GUI_RemoveObj(&kb_.header);
    }
    // Only one key is ever drawn highlighted.
    open(KEYBOARD_ALPHA, 20);
    keys({L, D, D, D, L, U, R});
    expect_frame("keyboard_alpha_moved");
}

TEST_F(KeyboardTest, TextLengthIsLimited)
{
    open(KEYBOARD_ALPHA, 8, "ABCDEFGH");
    type("Q ");
    EXPECT_STREQ(buf_, "ABCDEFGH");
    EXPECT_EQ(MusicLog_Count(MUSIC_MAXLEN), 2u);
    GUI_RemoveObj(&kb_.header);

    for (s32 max : {0, -5}) {
        open(KEYBOARD_ALPHA, max);
        type("Q");
        EXPECT_STREQ(buf_, "") << max;
        EXPECT_EQ(MusicLog_Count(MUSIC_MAXLEN), 1u) << max;
        GUI_RemoveObj(&kb_.header);
    }
}

TEST_F(KeyboardTest, HoldingEnterRepeatsButNeverPastTheLimit)
{
    // A length far beyond any buffer: the keyboard still stops at its own
    // limit, and a buffer of that size plus the terminator is enough.
    struct {
        char text[KEYBOARD_MAX_LEN + 1];
        char guard[8];
    } rec;
    memset(&rec, 0, sizeof(rec));
    memset(rec.guard, 0x5A, sizeof(rec.guard));
    GUI_CreateKeyboard(&kb_, KEYBOARD_ALPHA, rec.text, 0x7FFFFFFF, on_close, nullptr);
    GUI_RefreshScreen();
    hold(BUT_ENTER, 500 + 100 * (KEYBOARD_MAX_LEN + 5));
    EXPECT_EQ(strlen(rec.text), (size_t)KEYBOARD_MAX_LEN);
    EXPECT_EQ(std::string(rec.text), std::string(KEYBOARD_MAX_LEN, 'q'));
    for (char g : rec.guard)
        ASSERT_EQ(g, 0x5A);
    // The text line shows the end of a text too long for it.
    rec.text[KEYBOARD_MAX_LEN - 1] = '\0';
    keys({BUT_RIGHT, BUT_ENTER});
    expect_frame("keyboard_long_text");
}

TEST_F(KeyboardTest, DeleteAndItsLongPress)
{
    open(KEYBOARD_ALPHA, 20, "Heli");
    go_to(DEL);
    keys({BUT_ENTER});
    EXPECT_STREQ(buf_, "Hel");
    hold(BUT_ENTER, 600);
    EXPECT_STREQ(buf_, "");
    expect_frame("keyboard_emptied");
    keys({BUT_ENTER});  // nothing left to delete
    EXPECT_STREQ(buf_, "");
}

TEST_F(KeyboardTest, HoldingEnterOnAControlKeyActsOnce)
{
    open(KEYBOARD_ALPHA, 20);
    go_to(CAPS);
    hold(BUT_ENTER, 900);
    EXPECT_TRUE(kb_.flags & KEYBOARD_CAPS);
    go_to(TO_SYMBOLS);
    hold(BUT_ENTER, 900);
    EXPECT_EQ(kb_.type, KEYBOARD_SPECIAL);
}

TEST_F(KeyboardTest, ResultWord)
{
    struct Case {
        s32 before;
        unsigned button;  // Exit, or Enter on DONE
        s32 after;
    } cases[] = {
        {0, BUT_ENTER, 1}, {-3, BUT_ENTER, 1}, {5, BUT_ENTER, 5}, {7, BUT_EXIT, 0}, {-1, BUT_EXIT, 0},
    };
    for (const Case& c : cases) {
        s32 result = c.before;
        open(KEYBOARD_NUM, 99, "4", &result);
        if (c.button == BUT_ENTER)
            go_to(DONE);
        keys({c.button});
        EXPECT_EQ(result, c.after) << "from " << c.before << " with button " << c.button;
        EXPECT_EQ(closed.data, &result);
        EXPECT_STREQ(buf_, "4");
    }
    EXPECT_EQ(closed.count, 5);

    // No result word: the owner is still told.
    open(KEYBOARD_ALPHA, 9);
    keys({BUT_EXIT});
    EXPECT_EQ(closed.count, 6);
    EXPECT_EQ(closed.data, nullptr);
}

TEST_F(KeyboardTest, TouchPressesTheKeyUnderThePoint)
{
    s32 result = 0;
    open(KEYBOARD_ALPHA, 20, "", &result);
    // W is the second key of the top row.
    struct touch at_w = {};
    at_w.x = 9 + 11 + 5;
    at_w.y = 14 + 5;
    EXPECT_EQ(GUI_CheckTouch(&at_w, 0), 1u);
    EXPECT_EQ(kb_.lastchar, 'W');
    EXPECT_FALSE(kb_.flags & KEYBOARD_BUTTON_NAV);
    expect_frame("keyboard_touched");
    GUI_TouchRelease();
    EXPECT_STREQ(buf_, "w");
    EXPECT_EQ(kb_.lastchar, 0);

    // A point on no key takes nothing, and its release types nothing.
    struct touch gap = {};
    gap.x = 2;
    gap.y = 20;
    EXPECT_EQ(GUI_CheckTouch(&gap, 0), 0u);
    GUI_TouchRelease();
    EXPECT_STREQ(buf_, "w");

    // The buttons take over from the remembered cursor, not the touch.
    keys({BUT_RIGHT});
    EXPECT_EQ(kb_.lastchar, 'W');
    EXPECT_TRUE(kb_.flags & KEYBOARD_BUTTON_NAV);

    // A long touch on delete empties the text; DONE by touch leaves the
    // result word alone.
    struct touch at_del = {};
    at_del.x = 110;
    at_del.y = 40;
    GUI_CheckTouch(&at_del, 0);
    GUI_CheckTouch(&at_del, 1);
    EXPECT_STREQ(buf_, "");
    GUI_TouchRelease();
    struct touch at_done = {};
    at_done.x = 110;
    at_done.y = 55;
    GUI_CheckTouch(&at_done, 0);
    GUI_TouchRelease();
    EXPECT_EQ(closed.count, 1);
    EXPECT_EQ(result, 0);
}

TEST_F(KeyboardTest, ControlKeysShowTheirLabels)
{
    // The shipped theme draws the control keys light with dark text: each
    // must show set and clear pixels inside its box, highlighted or not.
    open(KEYBOARD_ALPHA, 20);
    auto mixed_pixels = [](u16 x0, u16 w) {
        int set = 0, inner = 0;
        for (u16 y = 40; y < 47; y++)
            for (u16 x = (u16)(x0 + 3); x < x0 + w - 3; x++) {
                inner++;
                set += pixel(x, y);
            }
        return set > 0 && set < inner;
    };
    EXPECT_TRUE(mixed_pixels(0, 22)) << "CAP";
    EXPECT_TRUE(mixed_pixels(104, 22)) << "DEL";
    go_to(CAPS);
    EXPECT_TRUE(mixed_pixels(0, 22)) << "CAP highlighted";
}

// A pilot renames the model: the name button opens the keyboard over a
// cleared page, DONE asks for confirmation in a dialog, and Ok stores the
// new name on the rebuilt page.
namespace demo {

char name[24];
char edit[KEYBOARD_MAX_LEN + 1];
s32 result;
guiLabel_t title, caption;
guiButton_t name_button;
guiKeyboard_t keyboard;
guiDialog_t confirm;

void open_keyboard(guiObject_t*, const void*);

const char* name_text(guiObject_t*, const void*) { return name; }

void build_page()
{
    GUI_CreateLabelBox(&title, 0, 0, 128, 10, &Display.font[THEME_TITLE], nullptr, nullptr, "Model setup");
    GUI_CreateLabelBox(&caption, 2, 16, 50, 10, &Display.font[THEME_DEFAULT], nullptr, nullptr, "Name");
    GUI_CreateButtonPlateText(&name_button, 54, 14, 70, 14, &Display.font[THEME_BUTTON], name_text, 0xFFFF,
                              open_keyboard, nullptr);
}

void confirmed(u8 state, void*)
{
    if (state == 1)
        strcpy(name, edit);
}

void keyboard_closed(guiObject_t* obj, void*)
{
    GUI_RemoveObj(obj);
    build_page();
    if (result == 1)
        GUI_CreateDialog(&confirm, 8, 8, 112, 48, "Rename", nullptr, confirmed, dtOkCancel,
                         (void*)"Rename the model?");
}

void open_keyboard(guiObject_t*, const void*)
{
    strcpy(edit, name);
    result = 0;
    GUI_RemoveAllObjects();
    GUI_CreateKeyboard(&keyboard, KEYBOARD_ALPHA, edit, 20, keyboard_closed, &result);
}

}  // namespace demo

TEST_F(KeyboardTest, DemoRenameTheModel)
{
    strcpy(demo::name, "Plane");
    demo::build_page();
    keys({BUT_DOWN});
    expect_frame("keyboard_demo_page");

    keys({BUT_ENTER});
    ASSERT_EQ(objHEAD, &demo::keyboard.header);
    expect_frame("keyboard_demo_open");

    // Hold delete to clear the old name, then type the new one.
    keys({BUT_DOWN, BUT_DOWN, BUT_LEFT});
    hold(BUT_ENTER, 600);
    EXPECT_STREQ(demo::edit, "");
    const unsigned R = BUT_RIGHT, L = BUT_LEFT, U = BUT_UP, D = BUT_DOWN, E = BUT_ENTER;
    keys({R, E, R, R, R, E});     // caps on, C
    keys({L, L, L, E});           // caps off
    keys({U, U, R, R, R, R, R, R, E, D, D, L, E});  // u, b
    EXPECT_STREQ(demo::edit, "Cub");
    expect_frame("keyboard_demo_typed");

    keys({D, E});  // DONE, right below b
    ASSERT_EQ(objDIALOG, &demo::confirm.header);
    expect_frame("keyboard_demo_confirm");

    keys({BUT_DOWN, BUT_ENTER});
    EXPECT_EQ(objDIALOG, nullptr);
    EXPECT_STREQ(demo::name, "Cub");
    expect_frame("keyboard_demo_renamed");
}

}  // namespace
