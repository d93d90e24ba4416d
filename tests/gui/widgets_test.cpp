// How labels, buttons, rectangles, images and text selector plates look in
// the shipped theme, and the drawing rules that golden frames alone would
// not pin down.
#include "gui/gui_fixture.h"

#include "screen/lcd_gfx.h"

using namespace gui_test;
using screen_test::count_set_pixels;
using screen_test::pixel;

namespace {

// Returns a copy of the theme entry with its style replaced, so a test can go on to change colours
// or font without altering the shared Display.font table.
struct LabelDesc styled(enum ThemeFont base, enum LabelType style)
{
    struct LabelDesc d = Display.font[base];
    d.style = style;
    return d;
}

// Counts lit pixels by adding up pixel(), so it relies on that giving 1 for a set pixel and 0 for
// a clear one. The ranges exclude x + w and y + h: for 20, 0, 108, 64 the scan ends at column 127
// and row 63.
int set_pixels_in(u16 x, u16 y, u16 w, u16 h)
{
    int n = 0;
    for (u16 j = y; j < y + h; j++)
        for (u16 i = x; i < x + w; i++)
            n += pixel(i, j);
    return n;
}

TEST_F(GuiTest, LabelStylesUnselected)
{
    struct Row {
        enum ThemeFont base;
        enum LabelType style;
        const char* text;
    } rows[] = {
        {THEME_DEFAULT, LABEL_NO_BOX, "NoBox"},        {THEME_NORMALBOX, LABEL_CENTER, "Center"},
        {THEME_NORMALBOXNEG, LABEL_FILL, "Fill"},      {THEME_NORMALBOX, LABEL_TRANSPARENT, "Transp"},
        {THEME_DEFAULT, LABEL_UNDERLINE, "Under"},     {THEME_DEFAULT, LABEL_SQUAREBOX, "Square"},
        {THEME_DEFAULT, LABEL_INVERTED, "Invert"},     {THEME_DEFAULT, LABEL_LEFT, "Left"},
        {THEME_DEFAULT, LABEL_LEFTCENTER, "LeftC"},  {THEME_DEFAULT, LABEL_BOX, "Box"},
        {THEME_DEFAULT, LABEL_BRACKET, "Bracket"},     {THEME_NORMALBOXNEG, LABEL_SQUAREBOX, "SqFill"},
    };
    guiLabel_t labels[12] = {};
    for (int i = 0; i < 12; i++) {
        struct LabelDesc d = styled(rows[i].base, rows[i].style);
        // Even entries start at x 1 and odd ones at 65. The sixth row starts at 5 * 10 + 2 = 52
        // and ends at 61, so the grid just fits the 64 screen rows and a further row would not.
        GUI_CreateLabelBox(&labels[i], (u16)(i % 2 * 64 + 1), (u16)(i / 2 * 10 + 2), 60, 10, &d, nullptr, nullptr,
                           rows[i].text);
    }
    GUI_RefreshScreen();
    expect_frame("label_styles");
}

TEST_F(GuiTest, LabelStylesSelected)
{
    // One object is selected at a time: the helper shows each style as a
    // selected label draws it.
    const enum LabelType styles[] = {LABEL_NO_BOX, LABEL_CENTER, LABEL_FILL,      LABEL_UNDERLINE,
                                     LABEL_LEFT,   LABEL_LEFTCENTER, LABEL_BOX,   LABEL_SQUAREBOX,
                                     LABEL_BRACKET, LABEL_INVERTED};
    // Runs parallel to styles: entry i is the text drawn in style i, so a style added to one list
    // needs its name at the same place here, and a higher loop limit.
    const char* names[] = {"NoBox", "Center", "Fill", "Under", "Left", "LeftC", "Box", "Square", "Bracket", "Invert"};
    for (int i = 0; i < 10; i++) {
        struct LabelDesc d = styled(i == 2 ? THEME_NORMALBOXNEG : THEME_NORMALBOX, styles[i]);
        // The helper draws straight to the screen, which is why no refresh comes before the frame
        // is compared. The final 1 asks for the selected look.
        GUI_DrawLabelHelper((u16)(i % 2 * 64 + 1), (u16)(i / 2 * 12 + 2), 60, 10, names[i], &d, 1);
    }
    expect_frame("label_styles_selected");
}

TEST_F(GuiTest, TallBracketsMarkTopAndBottom)
{
    struct LabelDesc d = styled(THEME_DEFAULT, LABEL_BRACKET);
    guiLabel_t tall{}, wide{};
    // A 10 x 40 box against a 60 x 12 one: the same style has to cope with a box taller than it is
    // wide and with the reverse.
    GUI_CreateLabelBox(&tall, 10, 5, 10, 40, &d, nullptr, nullptr, "T");
    GUI_CreateLabelBox(&wide, 40, 5, 60, 12, &d, nullptr, nullptr, "Wide");
    GUI_RefreshScreen();
    expect_frame("label_brackets");
}

TEST_F(GuiTest, ALabelWithoutWidthDrawsWithoutBoxUnlessUnderlined)
{
    struct LabelDesc fill = styled(THEME_NORMALBOXNEG, LABEL_FILL);
    struct LabelDesc under = styled(THEME_DEFAULT, LABEL_UNDERLINE);
    guiLabel_t a{}, b{};
    // With width 0 there is no box to fill, so creation rewrites the style in the label's own
    // description. An underline is kept even when the height is 0 as well.
    GUI_CreateLabelBox(&a, 0, 0, 0, 10, &fill, nullptr, nullptr, "x");
    GUI_CreateLabelBox(&b, 0, 20, 0, 0, &under, nullptr, nullptr, "x");
    EXPECT_EQ(a.desc.style, LABEL_NO_BOX);
    EXPECT_EQ(b.desc.style, LABEL_UNDERLINE);

    struct LabelDesc nofont = fill;
    // A description with font 0 must not reach drawing as it is: creation puts the default theme
    // font in its place.
    nofont.font = 0;
    guiLabel_t c{};
    GUI_CreateLabelBox(&c, 0, 40, 20, 10, &nofont, nullptr, nullptr, "x");
    EXPECT_EQ(c.desc.font, Display.font[THEME_DEFAULT].font);
}

TEST_F(GuiTest, SquareBoxOutlinedWithoutFillColourAndFilledWithOne)
{
    struct LabelDesc d = styled(THEME_DEFAULT, LABEL_SQUAREBOX);
    d.fill_color = 0;
    // The empty text adds no pixels, so the count is the frame alone: two rows of 20 plus two
    // columns of the 8 rows between them, 56 in total.
    GUI_DrawLabelHelper(10, 10, 20, 10, "", &d, 0);
    EXPECT_EQ(set_pixels_in(10, 10, 20, 10), 2 * 20 + 2 * 8);
    // The second count needs a blank screen, or pixels of the first frame could pass for filling.
    // Filled, the box gives 20 * 10 = 200.
    LCD_Clear(0);
    d.fill_color = 0xFFFF;
    GUI_DrawLabelHelper(10, 10, 20, 10, "", &d, 0);
    EXPECT_EQ(set_pixels_in(10, 10, 20, 10), 200);
}

TEST_F(GuiTest, ASelectedCentreLabelIsAnInvertedBarAtLeastAsWideAsItsText)
{
    struct LabelDesc d = styled(THEME_NORMALBOX, LABEL_CENTER);
    u16 tw, th;
    // The font has to be set before measuring, because the dimensions are those of the text in the
    // current font.
    LCD_SetFont(d.font);
    LCD_GetStringDimensions((const u8*)"A long text", &tw, &th);
    // The label box below is 10 wide, so the test says something about the bar growing only if the
    // text is wider than that.
    ASSERT_GT(tw, 10);
    GUI_DrawLabelHelper(0, 0, 10, 5, "A long text", &d, 1);
    // The bar is filled wherever the text leaves a gap: its last column
    // and bottom row are set, and nothing lies past it.
    EXPECT_TRUE(pixel(tw - 1, th - 1));
    // Strips of 20 pixels to the right of the bar and below it must stay blank, so the bar ends
    // exactly at the text size and not at some rounded-up one.
    EXPECT_EQ(set_pixels_in(tw, 0, 20, 20), 0);
    EXPECT_EQ(set_pixels_in(0, th, 20, 20), 0);
    EXPECT_LT(set_pixels_in(0, 0, tw, th), tw * th);  // the text shows clear
}

TEST_F(GuiTest, BlinkingLabelsAlternateTheirTextColour)
{
    struct LabelDesc d = styled(THEME_DEFAULT, LABEL_BLINK);
    // With the outline colour equal to the fill colour, one blink phase leaves the screen blank.
    // The two counts can then be told apart without knowing the shape of the text.
    d.outline_color = d.fill_color;
    guiLabel_t l{};
    GUI_CreateLabelBox(&l, 0, 0, 40, 10, &d, nullptr, nullptr, "Blink");
    GUI_RefreshScreen();
    const int first = count_set_pixels();
    // The phase changes with each drawing of the label, so the test needs a redraw request and a
    // refresh per step. The third drawing must match the first, which shows a cycle of two.
    GUI_Redraw(&l);
    GUI_RefreshScreen();
    const int second = count_set_pixels();
    EXPECT_NE(first, second);
    // Together with the check above this means exactly one of the two phases is blank.
    EXPECT_EQ(first == 0 || second == 0, true) << first << " / " << second;
    GUI_Redraw(&l);
    GUI_RefreshScreen();
    EXPECT_EQ(count_set_pixels(), first);
}

TEST_F(GuiTest, SetLabelDescRedrawsOnlyOnAChange)
{
    guiLabel_t l{};
    struct LabelDesc d = styled(THEME_DEFAULT, LABEL_CENTER);
    GUI_CreateLabelBox(&l, 0, 0, 40, 10, &d, nullptr, nullptr, "x");
    // Drawing the label first clears its pending redraw, so the flag checked below can come only
    // from GUI_SetLabelDesc.
    GUI_RefreshScreen();
    GUI_SetLabelDesc(&l, &d);
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&l.header));
    // This changes the test's copy alone; the label learns of it through the next call, which
    // finds a different style and asks for a redraw.
    d.style = LABEL_FILL;
    GUI_SetLabelDesc(&l, &d);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&l.header));
}

TEST_F(GuiTest, TextAndBoxesPastTheLcdEdgeDrawWhatFits)
{
    struct LabelDesc d = styled(THEME_NORMALBOX, LABEL_BOX);
    guiLabel_t longtext{}, bottom{}, outside{};
    guiRect_t wide{};
    // Each object crosses the edge differently: this one runs from column 90 to 149 on a screen
    // that ends at 127, the next from row 58 to 69 where 63 is the last, and the third lies wholly
    // outside.
    GUI_CreateLabelBox(&longtext, 90, 2, 60, 12, &d, nullptr, nullptr, "A text far too long to fit");
    GUI_CreateLabelBox(&bottom, 4, 58, 40, 12, &d, nullptr, nullptr, "Bottom");
    GUI_CreateLabelBox(&outside, 300, 200, 40, 12, &d, nullptr, nullptr, "Gone");
    struct LabelDesc r = styled(THEME_DEFAULT, LABEL_TRANSPARENT);
    r.outline_color = 0xFFFF;
    // Starts on the screen and would end at column 259, so its right side is cut off while its top
    // and bottom edges are still drawn up to the border.
    GUI_CreateRect(&wide, 60, 30, 200, 20, &r);
    GUI_RefreshScreen();
    expect_frame("offscreen");
}

// ---- Buttons, rectangles, images ----------------------------------------------------

void nothing(guiObject_t*, const void*) {}

TEST_F(GuiTest, ButtonPlates)
{
    guiButton_t up{}, disabled{}, selected{}, sized{};
    GUI_CreateButton(&up, 2, 2, BUTTON_PLATE, nullptr, 0xFFFF, nothing, "Ok");
    GUI_CreateButton(&disabled, 44, 2, BUTTON_PLATE, nullptr, 0xFFFF, nothing, "Off");
    GUI_ButtonEnable(&disabled.header, 0);
    GUI_CreateButton(&selected, 86, 2, BUTTON_PLATE, nullptr, 0xFFFF, nothing, "Sel");
    // Unlike the plates above, this button takes its size from the caller, here 60 x 13, and its
    // label description from the theme.
    GUI_CreateButtonPlateText(&sized, 2, 30, 60, 13, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, nothing, "Plate");
    EXPECT_EQ(sized.header.box.width, 60);
    EXPECT_EQ(up.header.box.width, GUI_ButtonWidth(BUTTON_PLATE));
    EXPECT_EQ(up.header.box.height, GUI_ButtonHeight(BUTTON_PLATE));
    // The literal numbers pin the theme's plate size. The comparisons before them hold for
    // whatever size the theme gives, so they would not notice a change.
    EXPECT_EQ(GUI_ButtonWidth(BUTTON_PLATE), 37);
    EXPECT_EQ(GUI_ButtonHeight(BUTTON_PLATE), 15);
    // Selection has to come before the refresh for the frame to show the selected plate.
    GUI_SetSelected(&selected.header);
    GUI_RefreshScreen();
    expect_frame("button_plates");
}

TEST_F(GuiTest, RectanglesFillOrOutline)
{
    // The three descriptions differ in style and fill colour but share the outline colour: a solid
    // one, a transparent one, and one whose fill colour is 0.
    guiRect_t filled{}, outlined{}, framed{};
    struct LabelDesc f = styled(THEME_DEFAULT, LABEL_FILL);
    f.fill_color = 0xFFFF;
    f.outline_color = 0xFFFF;
    struct LabelDesc t = styled(THEME_DEFAULT, LABEL_TRANSPARENT);
    t.outline_color = 0xFFFF;
    struct LabelDesc o = styled(THEME_DEFAULT, LABEL_CENTER);
    o.fill_color = 0;
    o.outline_color = 0xFFFF;
    GUI_CreateRect(&filled, 4, 4, 30, 20, &f);
    GUI_CreateRect(&outlined, 44, 4, 30, 20, &t);
    GUI_CreateRect(&framed, 84, 4, 30, 20, &o);
    GUI_RefreshScreen();
    expect_frame("rectangles");
}

TEST_F(GuiTest, ImagesWithAndWithoutSelection)
{
    guiImage_t plain{}, pressable{};
    GUI_CreateImage(&plain, 0, 0, 52, 36, "media/noicon.bmp");
    // The press callback is what makes an image selectable; its body does not matter here. The
    // plain image has none and is refused selection.
    GUI_CreateImageOffset(&pressable, 70, 20, 40, 11, 0, 0, "media/toggle0.bmp",
                          [](guiObject_t*, s8, const void*) {}, nullptr);
    EXPECT_FALSE(GUI_IsSelectable(&plain.header));
    EXPECT_TRUE(GUI_IsSelectable(&pressable.header));
    GUI_SetSelected(&pressable.header);
    GUI_RefreshScreen();
    expect_frame("images");
}

TEST_F(GuiTest, AnImageInTheTopLeftCornerStillClearsItsFrame)
{
    guiImage_t img{};
    GUI_CreateImage(&img, 0, 0, 52, 36, "media/noicon.bmp");
    // Lighting the whole screen after creation makes clearing visible: on a blank screen the check
    // below would pass even if nothing were cleared.
    LCD_FillRect(0, 0, 128, 64, 1);
    GUI_RefreshScreen();
    // The grown box reaches one pixel past the right and bottom edges;
    // at 0,0 its left and top edges would lie off the screen.
    EXPECT_EQ(set_pixels_in(52, 0, 1, 37) + set_pixels_in(0, 36, 53, 1), 0);
    // The cleared border is column 52, just right of the 52-wide image. Column 53 must still be
    // lit, so the clearing stops after one pixel.
    EXPECT_TRUE(pixel(53, 0));
}

TEST_F(GuiTest, ChangeImageRedrawsForANewNameInTheSameBuffer)
{
    char name[32] = "media/noicon.bmp";
    guiImage_t img{};
    GUI_CreateImage(&img, 0, 0, 52, 36, name);
    GUI_RefreshScreen();
    // Same text and same offsets, so no redraw is asked for.
    GUI_ChangeImage(&img, name, 0, 0);
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&img.header));
    // The buffer address stays the same while its text changes, so comparing pointers would miss
    // the new picture. The image has to compare against the name it last showed.
    strcpy(name, "media/toggle0.bmp");
    GUI_ChangeImage(&img, name, 0, 0);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&img.header));
    GUI_RefreshScreen();
    // Now the name is unchanged and the x offset alone goes from 0 to 4, which must count as a
    // change too.
    GUI_ChangeImage(&img, name, 4, 0);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&img.header));
}

TEST_F(GuiTest, ReplaceImageWithASmallerPictureClearsTheUncoveredParts)
{
    guiImage_t img{};
    GUI_CreateImage(&img, 0, 0, 128, 64, "media/splash.bmp");  // 120 x 36
    LCD_FillRect(0, 0, 128, 64, 1);  // what the old, larger picture left
    // No refresh follows before the pixels are read, so the clearing must happen inside this call.
    // The box shrinks to 52 x 36, leaving 64 - 36 = 28 rows below and 128 - 52 = 76 columns to the
    // right.
    GUI_ReplaceImage(&img, "media/noicon.bmp", 0, 0);
    EXPECT_EQ(img.header.box.width, 52);
    EXPECT_EQ(img.header.box.height, 36);
    EXPECT_EQ(set_pixels_in(0, 36, 128, 28), 0);  // below the new picture
    EXPECT_EQ(set_pixels_in(52, 0, 76, 36), 0);   // to its right
}

// ---- Text selector plates --------------------------------------------------------------

const char* fixed_value(guiObject_t*, int, void* data) { return (const char*)data; }
// Does nothing when called, but passing it instead of nullptr gives a selector a select action,
// and with it the boxed style.
void select_nothing(guiObject_t*, void*) {}

TEST_F(GuiTest, TextSelectorPlates)
{
    guiTextSelect_t with_select{}, plain{}, selected{}, no_arrows{}, select_only{};
    const struct LabelDesc* d = &Display.font[THEME_TEXTSEL];
    GUI_CreateTextSelectPlate(&with_select, 2, 2, 60, 11, d, select_nothing, fixed_value, (void*)"Box");
    GUI_CreateTextSelectPlate(&plain, 66, 2, 60, 11, d, nullptr, fixed_value, (void*)"Centre");
    GUI_CreateTextSelectPlate(&selected, 2, 18, 60, 11, d, select_nothing, fixed_value, (void*)"Sel");
    GUI_CreateTextSelectPlate(&no_arrows, 66, 18, 60, 11, d, nullptr, fixed_value, (void*)"Fixed");
    // Disabled without a select action, while select_only below is disabled with one, so the frame
    // shows both combinations.
    GUI_TextSelectEnable(&no_arrows, 0);
    GUI_CreateTextSelectPlate(&select_only, 2, 34, 60, 11, d, select_nothing, fixed_value, (void*)"Only");
    GUI_TextSelectEnable(&select_only, 0);
    // The style follows from the select callback at creation: LABEL_BOX with one, LABEL_CENTER
    // without, although both selectors get the same description.
    EXPECT_EQ(with_select.desc.style, LABEL_BOX);
    EXPECT_EQ(plain.desc.style, LABEL_CENTER);
    GUI_SetSelected(&selected.header);
    GUI_RefreshScreen();
    expect_frame("textsel_plates");

    // Without a select action the frame goes: plain centred text.
    GUI_TextSelectEnablePress(&with_select, 0);
    EXPECT_EQ(with_select.desc.style, LABEL_CENTER);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&with_select.header));
}

TEST_F(GuiTest, ATextSelectorNarrowerThanItsArrowsStaysInItsBox)
{
    // The room between the arrows would be 4 - 6 pixels: no frame may
    // reach across the screen.
    guiTextSelect_t tiny{};
    // A room of 4 - 6 = -2 would read as 65534 in a u16, which is how a frame could come to cross
    // the screen.
    GUI_CreateTextSelectPlate(&tiny, 10, 10, 4, 11, &Display.font[THEME_TEXTSEL], select_nothing, fixed_value,
                              (void*)"");
    GUI_RefreshScreen();
    // Drawing may use columns 0 to 19 and rows 0 to 23 around the box at 10, 10. The rest of the
    // screen must stay blank, and again below once the selector is selected.
    EXPECT_EQ(set_pixels_in(20, 0, 108, 64) + set_pixels_in(0, 24, 128, 40), 0);
    GUI_SetSelected(&tiny.header);
    GUI_RefreshScreen();
    EXPECT_EQ(set_pixels_in(20, 0, 108, 64) + set_pixels_in(0, 24, 128, 40), 0);
}

}  // namespace
