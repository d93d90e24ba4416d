// Saving never loses the stored model: a save that fails part-way, or
// cannot start, leaves the old file as it was and says so.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/model_fixture.h"

using namespace model_test;

namespace {

using ModelSave = ModelFileTest;

const char* const stored =
    "name=Stored\n"
    "[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n"
    "[channel2]\ntemplate=simple\n[mixer]\nsrc=ELE\ndest=Ch2\n";

TEST_F(ModelSave, AFailureHalfwayKeepsTheOldFile)
{
    load(stored);
    const std::string old = read_text("models/model1.ini");
    Model.limits[0].max = 120;  // a change, so a save is needed
    const std::string full = save(9);  // what the save must produce
    ASSERT_GT(full.size(), 40u);

    EMU_FailSavesAfter((long)full.size() / 2);
    ConsoleCapture console;
    EXPECT_EQ(CONFIG_SaveModelIfNeeded(), 0);
    EXPECT_EQ(console.finish(), "Couldn't open file: models/model1.ini\n");
    EXPECT_EQ(read_text("models/model1.ini"), old);
    EXPECT_FALSE(file_exists("models/model1.ini.tmp"));
    EXPECT_EQ(CONFIG_IsModelChanged(), 1);

    // Once writes go through again the same save replaces the file.
    EMU_FailSavesAfter(-1);
    EXPECT_EQ(CONFIG_SaveModelIfNeeded(), 1);
    EXPECT_EQ(read_text("models/model1.ini"), full);
}

TEST_F(ModelSave, AFileThatCannotBeCreatedIsReported)
{
    load(stored);
    std::filesystem::remove_all("models");
    write_text("models", "not a folder");
    ConsoleCapture console;
    EXPECT_EQ(CONFIG_WriteModel(3), 0);
    EXPECT_EQ(console.finish(), "Couldn't open file: models/model3.ini\n");
    EXPECT_EQ(read_text("models"), "not a folder");
}

TEST_F(ModelSave, AnUnchangedModelIsNotWritten)
{
    load(stored);
    std::filesystem::remove("models/model1.ini");
    EXPECT_EQ(CONFIG_SaveModelIfNeeded(), 1);
    EXPECT_FALSE(file_exists("models/model1.ini"));
    Model.trims[0].step = 9;
    EXPECT_EQ(CONFIG_SaveModelIfNeeded(), 1);
    EXPECT_TRUE(file_exists("models/model1.ini"));
}

TEST_F(ModelSave, NumberZeroIsTheDefaultModel)
{
    load(stored);
    save(0);
    EXPECT_EQ(read_text("models/default.ini").rfind("name=Stored\n", 0), 0u);
}

}  // namespace
