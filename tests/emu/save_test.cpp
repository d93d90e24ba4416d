// Saving replaces a file only when the whole new content reached the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "target.h"
#include "target/common/emu/emu.h"

namespace {

// A file that cannot be opened reads as an empty string, so comparing with the old content also
// catches a file that has vanished.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into its argument, so this must be an array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/velmora-save-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/model1.ini";
        std::ofstream(path) << "name=Old\n";
    }
    void TearDown() override
    {
        // The failure limit is not tied to one save and would carry over into the next test.
        EMU_FailSavesAfter(-1);
        unlink(path.c_str());
        // rmdir removes only an empty folder, so a leftover temporary file has to go first.
        unlink((path + ".tmp").c_str());
        rmdir(dir.c_str());
    }
    std::string dir, path;
};

TEST_F(SaveTest, CompleteSaveReplacesTheFile)
{
    struct FS_Save save;
    FILE* fh = FS_SaveBegin(&save, path.c_str());
    ASSERT_NE(fh, nullptr);
    tfp_fprintf(fh, "name=%s\n", "New");
    EXPECT_EQ(slurp(path), "name=Old\n");  // untouched until finished
    EXPECT_EQ(FS_SaveFinish(&save), 1);
    EXPECT_EQ(slurp(path), "name=New\n");
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
}

TEST_F(SaveTest, WriteFailurePartWayKeepsTheOldFile)
{
    for (long limit : {0L, 3L, 4095L, 5000L}) {
        EMU_FailSavesAfter(limit);
        struct FS_Save save;
        FILE* fh = FS_SaveBegin(&save, path.c_str());
        ASSERT_NE(fh, nullptr);
        // The lines add up to 80 + 900 + 10800 = 11780 bytes, more than the largest limit. Write
        // results are ignored on purpose: FS_SaveFinish has to report the failure.
        for (int i = 0; i < 1000; i++)
            tfp_fprintf(fh, "line%d=%d\n", i, i);
        EXPECT_EQ(FS_SaveFinish(&save), 0) << limit;
        EXPECT_EQ(slurp(path), "name=Old\n") << limit;
        EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0) << limit;
    }
}

TEST_F(SaveTest, UnwritableFolderFailsToBegin)
{
    struct FS_Save save;
    EXPECT_EQ(FS_SaveBegin(&save, (dir + "/missing/model1.ini").c_str()), nullptr);
    // Finishing after a failed begin is allowed and reports failure too.
    EXPECT_EQ(FS_SaveFinish(&save), 0);
    std::string long_name(300, 'a');
    EXPECT_EQ(FS_SaveBegin(&save, long_name.c_str()), nullptr);
}

}  // namespace
