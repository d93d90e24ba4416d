#pragma once
// Helpers of the screen tests: LCD frames as ASCII PBM, golden frame
// comparison, fixture files and the working directory the firmware reads
// its files from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "panel.h"
#include "target.h"

namespace screen_test {

inline void clear_lcd() { LCD_Clear(0); }

inline bool pixel(unsigned x, unsigned y) { return EMU_LcdPixelIsSet(x, y) != 0; }

inline int count_set_pixels()
{
    int n = 0;
    for (unsigned y = 0; y < LCD_HEIGHT; y++)
        for (unsigned x = 0; x < LCD_WIDTH; x++)
            n += pixel(x, y);
    return n;
}

// The frame as rows of '0' and '1'.
inline std::vector<std::string> frame_rows()
{
    std::vector<std::string> rows;
    for (unsigned y = 0; y < LCD_HEIGHT; y++) {
        std::string r;
        for (unsigned x = 0; x < LCD_WIDTH; x++)
            r += pixel(x, y) ? '1' : '0';
        rows.push_back(r);
    }
    return rows;
}

inline void write_pbm(const std::string& path, const std::vector<std::string>& rows)
{
    std::ofstream out(path);
    out << "P1\n" << LCD_WIDTH << " " << LCD_HEIGHT << "\n";
    for (const std::string& r : rows)
        out << r << "\n";
}

// Rows of a P1 file, whitespace between pixels optional, comments skipped.
inline std::vector<std::string> read_pbm(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream body;
    std::string line;
    while (std::getline(in, line)) {
        size_t hash = line.find('#');
        body << line.substr(0, hash) << "\n";
    }
    std::string magic;
    unsigned w = 0, h = 0;
    body >> magic >> w >> h;
    std::vector<std::string> rows;
    if (magic != "P1" || w != LCD_WIDTH || h != LCD_HEIGHT)
        return rows;
    std::string r;
    char c;
    while (body >> c) {
        r += c;
        if (r.size() == w) {
            rows.push_back(r);
            r.clear();
        }
    }
    return rows;
}

// Compares the LCD with FOLDER/NAME.pbm (FOLDER relative to the source
// tree, tests/screen/golden unless given). On a mismatch the
// actual frame goes beside the expected one in the build folder. With
// VELMORA_UPDATE_GOLDEN set, the golden file is (re)written instead.
inline void expect_frame(const std::string& name, const std::string& folder = "tests/screen/golden")
{
    std::string golden = std::string(VELMORA_SOURCE_DIR) + "/" + folder + "/" + name + ".pbm";
    std::vector<std::string> actual = frame_rows();
    if (getenv("VELMORA_UPDATE_GOLDEN")) {
        write_pbm(golden, actual);
        return;
    }
    std::vector<std::string> expected = read_pbm(golden);
    ASSERT_EQ(expected.size(), (size_t)LCD_HEIGHT) << "cannot read golden frame " << golden;
    for (unsigned y = 0; y < LCD_HEIGHT; y++) {
        if (expected[y] != actual[y]) {
            std::string dir = std::string(VELMORA_BUILD_DIR) + "/" + folder.substr(0, folder.rfind('/'));
            std::filesystem::create_directories(dir);
            std::string out = dir + "/" + name + ".actual.pbm";
            write_pbm(out, actual);
            ADD_FAILURE() << "frame " << name << " differs first in row " << y << "\n expected " << expected[y]
                          << "\n actual   " << actual[y] << "\n actual frame written to " << out;
            return;
        }
    }
}

inline void write_file(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* fh = fopen(path.c_str(), "wb");
    ASSERT_NE(fh, nullptr) << path;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), fh);
    fclose(fh);
}

// Runs the test in a fresh folder with a media/ subfolder, the way the
// firmware sees its file system root; the previous folder is restored.
class FixtureDir {
  public:
    FixtureDir()
    {
        char buf[4096];
        previous_ = getcwd(buf, sizeof(buf)) ? buf : ".";
        char tmpl[] = "/tmp/velmora_screen_XXXXXX";
        path_ = mkdtemp(tmpl);
        std::error_code ec;
        std::filesystem::create_directory(path_ + "/media", ec);
        mkdir_ok_ = !ec && chdir(path_.c_str()) == 0;
    }
    ~FixtureDir()
    {
        if (chdir(previous_.c_str()) != 0)
            perror("chdir");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    bool ok() const { return mkdir_ok_; }

  private:
    std::string previous_, path_;
    bool mkdir_ok_ = false;
};

// Runs the test inside the generated file system.
class FileSystemDir {
  public:
    FileSystemDir()
    {
        char buf[4096];
        previous_ = getcwd(buf, sizeof(buf)) ? buf : ".";
        ok_ = chdir(VELMORA_BUILD_DIR "/filesystem/deri7z") == 0;
    }
    ~FileSystemDir()
    {
        if (chdir(previous_.c_str()) != 0)
            perror("chdir");
    }
    bool ok() const { return ok_; }

  private:
    std::string previous_;
    bool ok_ = false;
};

// Runs the test inside a scratch copy of the generated file system in
// which the file `name` holds `bytes` (is missing for an empty list); the
// previous folder is restored and the copy removed at the end.
class FileSystemCopy {
  public:
    FileSystemCopy(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        char buf[4096];
        previous_ = getcwd(buf, sizeof(buf)) ? buf : ".";
        char tmpl[] = "/tmp/velmora_fs_XXXXXX";
        path_ = mkdtemp(tmpl);
        std::error_code ec;
        std::filesystem::copy(VELMORA_BUILD_DIR "/filesystem/deri7z", path_,
                              std::filesystem::copy_options::recursive, ec);
        std::filesystem::remove(path_ + "/" + name, ec);
        ok_ = !ec && chdir(path_.c_str()) == 0;
        if (ok_ && !bytes.empty())
            write_file(name, bytes);
    }
    ~FileSystemCopy()
    {
        if (chdir(previous_.c_str()) != 0)
            perror("chdir");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    bool ok() const { return ok_; }

  private:
    std::string previous_, path_;
    bool ok_ = false;
};

// Console lines printed while `fn` runs.
template <typename Fn>
std::string console_of(Fn fn)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace screen_test
