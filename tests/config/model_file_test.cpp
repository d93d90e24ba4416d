// Stored model files: each fixture is read, written and compared byte for
// byte with the file the writer must produce, and the written file reads
// back into the very same record.
#include <gtest/gtest.h>

#include "config/model_fixture.h"

using namespace model_test;

namespace {


class StoredModel : public ModelFileTest, public testing::WithParamInterface<const char*> {};

TEST_P(StoredModel, ReadWriteAndReadBackAreExact)
{
    const std::string base = source_path(std::string("tests/config/model_file/") + GetParam());
    const std::string console = load(read_text(base + ".ini"));
    EXPECT_EQ(console, "") << "a fixture reads without a message";
    const struct Model first = Model;

    const std::string written = save(2);
    const std::string expected_path = base + ".out.ini";
    if (getenv("VELMORA_UPDATE_GOLDEN"))
        write_text(expected_path, written);
    const std::string expected = read_text(expected_path);
    ASSERT_FALSE(expected.empty()) << "missing " << expected_path;
    EXPECT_EQ(written, expected) << first_difference(expected, written);

    EXPECT_EQ(load_file(2), "");
    EXPECT_EQ(memcmp(&first, &Model, sizeof(Model)), 0) << "the written file reads back differently: " << record_difference(first, Model);
    EXPECT_EQ(save(3), written);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StoredModel, testing::Values("name_only", "plane", "heli"));

}  // namespace
