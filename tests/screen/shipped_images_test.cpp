// The pictures of the generated file system: every BMP is of the kind the
// image reader draws, model icons fill the main page's icon slot, toggle
// strips hold whole 8 x 11 icons, and golden frames show them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/frame.h"
#include "screen/lcd_gfx.h"

using namespace screen_test;
namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> read_bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned le(const std::vector<unsigned char>& b, size_t at, int bytes)
{
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | b[at + i];
    return v;
}

// The BMP files below `folder` of the file system, sorted by name.
std::vector<std::string> bmp_files(const char* folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".bmp")
            files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

const char* const kModelIcons[] = {"modelico/heli.bmp", "modelico/plane.bmp", "modelico/glider.bmp",
                                   "modelico/quad.bmp", "modelico/car.bmp"};

}  // namespace

// Each file is read byte by byte against the subset the firmware draws:
// 16 bits per pixel in red-green-blue 5-6-5 bit fields, rows bottom-up,
// and pixel data that really holds every row. Then the firmware draws it
// whole without a complaint.
TEST(ShippedImages, EveryBmpIsOfTheDrawableKind)
{
    FileSystemDir dir;
    ASSERT_TRUE(dir.ok());
    std::vector<std::string> files = bmp_files("media");
    std::vector<std::string> icons = bmp_files("modelico");
    files.insert(files.end(), icons.begin(), icons.end());
    ASSERT_GE(files.size(), 6u + std::size(kModelIcons));  // splash, noicon, four toggle strips
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> b = read_bytes(name);
        ASSERT_GE(b.size(), 70u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(le(b, 2, 4), b.size()) << "file size field";
        const unsigned offset = le(b, 10, 4), width = le(b, 18, 4), height = le(b, 22, 4);
        EXPECT_GT(width, 0u);
        EXPECT_GT(height, 0u);
        EXPECT_LT(height, 0x80000000u) << "top-down rows";
        EXPECT_EQ(le(b, 26, 2), 1u) << "planes";
        EXPECT_EQ(le(b, 28, 2), 16u) << "bits per pixel";
        EXPECT_EQ(le(b, 30, 4), 3u) << "compression";
        EXPECT_EQ(le(b, 54, 2), 0xF800u);
        EXPECT_EQ(le(b, 58, 2), 0x07E0u);
        EXPECT_EQ(le(b, 62, 2), 0x001Fu);
        const unsigned row_bytes = width * 2 + (width & 1 ? 2 : 0);
        EXPECT_GE(b.size(), (size_t)offset + (size_t)row_bytes * height) << "pixel data cut short";

        u16 w = 0, h = 0;
        ASSERT_EQ(LCD_ImageDimensions(name.c_str(), &w, &h), 1);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_EQ(LCD_ImageIsTransparent(name.c_str()), 0);
        clear_lcd();
        EXPECT_EQ(console_of([&] { LCD_DrawImageFromFile(0, 0, name.c_str()); }), "");
        EXPECT_GT(count_set_pixels(), 0) << "draws nothing";
    }
}

// The model icons fill the 52 x 36 slot of the main page; heli and plane
// are the default icons of the two model types.
TEST(ShippedImages, ModelIconsAreSlotSized)
{
    FileSystemDir dir;
    ASSERT_TRUE(dir.ok());
    for (const char* icon : kModelIcons) {
        u16 w = 0, h = 0;
        ASSERT_EQ(LCD_ImageDimensions(icon, &w, &h), 1) << icon;
        EXPECT_EQ(w, 52) << icon;
        EXPECT_EQ(h, 36) << icon;
    }
    EXPECT_EQ(bmp_files("modelico").size(), std::size(kModelIcons)) << "an icon without a row here";
}

// A toggle strip is a row of whole 8 x 11 icons; the icon number keeps
// 6 bits for the icon within its file, so no strip may hold more than 64.
// No icon of strips 1-3 is blank, since any of them is a real choice.
TEST(ShippedImages, ToggleStripsHoldWholeIcons)
{
    FileSystemDir dir;
    ASSERT_TRUE(dir.ok());
    const struct {
        const char* file;
        u16 icons;
    } strips[] = {{"media/toggle0.bmp", 16}, {"media/toggle1.bmp", 16}, {"media/toggle2.bmp", 16}, {"media/toggle3.bmp", 16}};
    for (const auto& s : strips) {
        SCOPED_TRACE(s.file);
        u16 w = 0, h = 0;
        ASSERT_EQ(LCD_ImageDimensions(s.file, &w, &h), 1);
        EXPECT_EQ(h, 11);
        EXPECT_EQ(w % 8, 0);
        EXPECT_EQ(w / 8, s.icons);
        EXPECT_LE(w / 8, 64);
        if (std::string(s.file) == "media/toggle0.bmp")
            continue;
        for (u16 i = 0; i < w / 8; i++) {
            clear_lcd();
            LCD_DrawWindowedImageFromFile(0, 0, s.file, 8, 11, i * 8, 0);
            EXPECT_GT(count_set_pixels(), 0) << "icon " << i << " is blank";
        }
    }
}

// The model icons, two to a frame, and the four toggle strips.
TEST(ShippedImages, IconFrames)
{
    FileSystemDir dir;
    ASSERT_TRUE(dir.ok());
    const struct {
        const char* frame;
        const char* left;
        const char* right;
    } pairs[] = {
        {"icons_heli_plane", "modelico/heli.bmp", "modelico/plane.bmp"},
        {"icons_glider_quad", "modelico/glider.bmp", "modelico/quad.bmp"},
        {"icons_car_noicon", "modelico/car.bmp", "media/noicon.bmp"},
    };
    for (const auto& p : pairs) {
        clear_lcd();
        std::string console = console_of([&] {
            LCD_DrawImageFromFile(8, 14, p.left);
            LCD_DrawImageFromFile(68, 14, p.right);
        });
        EXPECT_EQ(console, "") << p.frame;
        expect_frame(p.frame);
    }
    clear_lcd();
    std::string console = console_of([] {
        const char* strips[] = {"media/toggle0.bmp", "media/toggle1.bmp", "media/toggle2.bmp", "media/toggle3.bmp"};
        for (int s = 0; s < 4; s++)
            LCD_DrawImageFromFile(0, (u16)(2 + 16 * s), strips[s]);
    });
    EXPECT_EQ(console, "");
    expect_frame("icons_toggles");
}
