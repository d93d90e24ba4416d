// Model icon names: the folder they live in, the default per type and the
// fallback for a missing file.
#include <gtest/gtest.h>

#include "config/model_fixture.h"

using namespace model_test;

namespace {

using ModelIcon = ModelFileTest;

TEST_F(ModelIcon, TheIconShownFollowsTheSettingAndTheFile)
{
    load("name=m\ntype=plane\n");
    EXPECT_STREQ(CONFIG_GetCurrentIcon(), "modelico/plane.bmp");
    // Nothing carries over from the plane model loaded before: a file without a type line gets the
    // heli icon.
    load("name=m\n");
    EXPECT_STREQ(CONFIG_GetCurrentIcon(), "modelico/heli.bmp");
    // An icon named in the file is checked for existence on each call, so the same loaded model
    // shows noicon.bmp now and glider.bmp once the file appears. The defaults by type skip that
    // check: modelico is empty when plane.bmp and heli.bmp are returned.
    load("name=m\nicon=glider.bmp\n");
    EXPECT_STREQ(CONFIG_GetCurrentIcon(), "media/noicon.bmp");
    write_text("modelico/glider.bmp", "BM");
    EXPECT_STREQ(CONFIG_GetCurrentIcon(), "modelico/glider.bmp");
    EXPECT_STREQ(CONFIG_GetIcon(MODELTYPE_HELI), "modelico/heli.bmp");
}

TEST_F(ModelIcon, ARefusedIconKeepsTheOneBefore)
{
    load("name=m\nicon=ok.bmp\nicon=../media/x.bmp\n");
    EXPECT_STREQ(Model.icon, "modelico/ok.bmp");
}

TEST(ModelIconName, NamesMustFitAndStayInTheIconFolder)
{
    struct Case {
        const char* value;
        int ok;
        const char* stored;
    };
    // Fourteen characters fit and fifteen do not. A refused name leaves an empty string, while an
    // empty value is accepted and leaves just the folder.
    const Case cases[] = {
        {"glider.bmp", 1, "modelico/glider.bmp"},
        {"fourteen_c.bmp", 1, "modelico/fourteen_c.bmp"},
        {"fifteen_ch.bmp1", 0, ""},
        {"a/b.bmp", 0, ""},
        {"..bmp", 0, ""},
        {"", 1, "modelico/"},
    };
    for (const Case& c : cases) {
        char name[MODEL_ICON_LEN];
        // Filled with a non-zero byte so that a result left unwritten or without its terminator
        // shows up in the comparison.
        memset(name, 'x', sizeof(name));
        EXPECT_EQ(CONFIG_ParseIconName(name, c.value), c.ok) << c.value;
        EXPECT_STREQ(name, c.stored) << c.value;
    }
}

}  // namespace
