/*
 * Checks the emulator's versions of board services: serial number, device names, backlight and
 * contrast, and the file system. The serial number depends on the global Transmitter.txid, which
 * serial() sets for one call and puts back. Directory listing goes through one shared listing with
 * no handle, so the tests open, read until 0 and close. Most buffers are filled with a marker
 * beforehand, so that a byte written past the allowed length shows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "config/tx.h"
#include "support/console_capture.h"
#include "target.h"

namespace {

// Each byte is followed by a space, the last one too, so the expected strings end in a space.
std::string hex(const u8* p, int n)
{
    std::string out;
    char b[4];
    for (int i = 0; i < n; i++) {
        snprintf(b, sizeof(b), "%02X ", p[i]);
        out += b;
    }
    return out;
}

std::string serial(u32 txid, int len)
{
    u32 saved = Transmitter.txid;
    Transmitter.txid = txid;
    u8 buf[16];
    // All 16 bytes are returned whatever len is, and those still 5A were not written.
    memset(buf, 0x5A, sizeof(buf));
    MCU_SerialNumber(buf, len);
    Transmitter.txid = saved;
    return hex(buf, 16);
}

TEST(SerialNumber, FixedWithoutTxid)
{
    EXPECT_EQ(serial(0, 12), "AA BB CC DD EE FF 11 22 33 44 55 66 5A 5A 5A 5A ");
    EXPECT_EQ(serial(0, 6), "AA BB CC DD EE FF 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A ");
}

// 0x12345678 fed into 0x4D3AB5D0 gives the values BFC31CF9 B7B8831C
// 20953880 A4231538; the serial number starts with the second one.
TEST(SerialNumber, DerivedFromTxid)
{
    // Each value is stored low byte first: B7B8831C becomes 1C 83 B8 B7. With length 4 just that
    // value remains.
    EXPECT_EQ(serial(0x12345678, 12), "1C 83 B8 B7 80 38 95 20 38 15 23 A4 5A 5A 5A 5A ");
    EXPECT_EQ(serial(0x12345678, 4), "1C 83 B8 B7 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A ");
    // Neighbouring ids must not share a serial number.
    EXPECT_NE(serial(0x12345679, 12), serial(0x12345678, 12));
}

TEST(SerialNumber, LengthIsCappedAndNonPositiveWritesNothing)
{
    // Asking for 16 still yields 12 bytes, and the last four keep their fill.
    EXPECT_EQ(serial(0, 16), "AA BB CC DD EE FF 11 22 33 44 55 66 5A 5A 5A 5A ");
    EXPECT_EQ(serial(0x12345678, 16), "1C 83 B8 B7 80 38 95 20 38 15 23 A4 5A 5A 5A 5A ");
    EXPECT_EQ(serial(0, 0), "5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A ");
    EXPECT_EQ(serial(7, -1), "5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A ");
}

TEST(Identity, TxNameIsCutToLength)
{
    // The name has 11 characters, so 12 is the smallest length that holds it with its terminator.
    // Length 5 keeps four characters, and 1 keeps none.
    struct {
        int len;
        const char* expected;
    } cases[] = {{5, "VORU"}, {12, "VORU-7r-Oda"}, {40, "VORU-7r-Oda"}, {1, ""}};
    for (const auto& c : cases) {
        u8 buf[48];
        memset(buf, 'Z', sizeof(buf));
        TxName(buf, c.len);
        EXPECT_STREQ((const char*)buf, c.expected) << "len " << c.len;
    }
    // Length 0 leaves no room even for a terminator, so the first byte must stay.
    u8 untouched[2] = {'Z', 'Z'};
    TxName(untouched, 0);
    EXPECT_EQ(untouched[0], 'Z');
}

TEST(Identity, BootloaderName)
{
    EXPECT_STREQ((const char*)BOOTLOADER_Read(BL_ID), "VORU-7r-Oda");
    EXPECT_STREQ((const char*)BOOTLOADER_Read(1), "");
}

TEST(Hardware, BacklightAndContrastPrintWhatTheyWouldSet)
{
    ConsoleCapture console;
    BACKLIGHT_Brightness(9);
    LCD_Contrast(0);
    EXPECT_EQ(console.finish(), "Brightness: 9\nContrast: 0\n");
}

// A scratch directory that is removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        char name[] = "/tmp/velmora_fs_XXXXXX";
        path = mkdtemp(name);
    }
    // The negation uses the result of system(); a bare cast to void can still draw an
    // unused-result warning from GCC.
    ~TempDir() { (void)!system(("rm -rf '" + path + "'").c_str()); }
    void file(const std::string& rel)
    {
        int fd = open((path + "/" + rel).c_str(), O_CREAT | O_WRONLY, 0644);
        close(fd);
    }
    void dir(const std::string& rel) { mkdir((path + "/" + rel).c_str(), 0755); }
    std::string path;
};

// Directory order is not fixed, so names go into a set. The marker returned on failure keeps a
// failed open apart from an empty listing.
std::set<std::string> list(const std::string& path)
{
    std::set<std::string> names;
    if (!FS_OpenDir(path.c_str()))
        return {"<cannot open>"};
    // Eight characters, a dot, three more and the terminator make 13.
    char name[13];
    while (FS_ReadDir(name))
        names.insert(name);
    FS_CloseDir();
    return names;
}

TEST(FileSystem, ListsEntriesCutTo83Length)
{
    TempDir t;
    t.file("model1.ini");
    t.file("averyverylongname.ini");
    t.dir("media");
    // The long name is cut to its first 12 characters and loses its extension.
    EXPECT_EQ(list(t.path), (std::set<std::string>{".", "..", "averyverylon", "media", "model1.ini"}));
}

TEST(FileSystem, SecondOpenReplacesTheFirstListing)
{
    TempDir a, b;
    a.file("from_a");
    b.file("from_b");
    ASSERT_EQ(FS_OpenDir(a.path.c_str()), 1);
    // Opened without closing the first listing, whose remaining names must not show up.
    ASSERT_EQ(FS_OpenDir(b.path.c_str()), 1);
    std::set<std::string> names;
    char name[13];
    while (FS_ReadDir(name))
        names.insert(name);
    FS_CloseDir();
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "from_b"}));
}

TEST(FileSystem, MissingDirectoryAndClosedListingReadNothing)
{
    char name[13] = "unchanged";
    EXPECT_EQ(FS_OpenDir("/nonexistent/velmora"), 0);
    // Reading after a failed open returns 0 and must leave name as it was.
    EXPECT_EQ(FS_ReadDir(name), 0);
    FS_CloseDir();
    // A second close with nothing open has to be harmless.
    FS_CloseDir();
    EXPECT_EQ(FS_ReadDir(name), 0);
    EXPECT_STREQ(name, "unchanged");
}

// FS_Mount changes the process's directory; the test puts it back.
TEST(FileSystem, MountEntersTheRootBelowTheWorkingDirectory)
{
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    TempDir t;
    ASSERT_EQ(chdir(t.path.c_str()), 0);
    // Without the folder the mount fails, and it must not move the working directory, or the
    // relative lookup in the second attempt would miss.
    EXPECT_EQ(FS_Mount(nullptr, ""), 0);
    t.dir("filesystem");
    t.dir("filesystem/deri7z");
    t.file("filesystem/deri7z/tx.ini");
    EXPECT_EQ(FS_Mount(nullptr, ""), 1);
    // The bare name resolves only if the mount made filesystem/deri7z the current directory.
    EXPECT_EQ(access("tx.ini", R_OK), 0);
    // Runs before t is destroyed, so the process has left the folder by the time it is deleted.
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
