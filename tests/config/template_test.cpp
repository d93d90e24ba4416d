// Templates lay a mixer set-up onto the current model and keep the rest.
#include <gtest/gtest.h>

#include "config/model_fixture.h"
#include "inputs.h"
#include "config/layout_elem.h"

using namespace model_test;

namespace {

using Template = ModelFileTest;

// Gives each group of settings a value that differs from what a reset would leave, so a kept field
// and a cleared one can be told apart: max=120, for instance, must come back as 150.
const char* const current =
    "name=Mine\nicon=mine.bmp\ntype=plane\n"
    "[radio]\nprotocol=DEVO\n"
    "[channel1]\ntemplate=simple\nreverse=1\nfailsafe=10\nsubtrim=7\nmax=120\nscalar=90\n"
    "[mixer]\nsrc=AIL\ndest=Ch1\n"
    "[trim1]\nsrc=AIL\nstep=4\n"
    "[timer1]\ntype=countdown\ntime=60\n"
    "[telemalarm1]\nsource=Volt1\nvalue=5\n"
    "[safety]\nAuto=min\n"
    "[ppm-in]\nmode=channel\nmap1=Ch2\ncenterpw=1400\n"
    "[gui-128x64]\nBattery=1,2\n";

// Applies a template and checks what must hold whether or not it succeeds: the model is valid and
// no mixer edit is left open. The caller judges the result itself; console may be null when the
// messages do not matter.
u8 apply_template(const std::string& name, std::string* console = nullptr)
{
    ConsoleCapture capture;
    u8 r = CONFIG_ReadTemplate(name.c_str());
    std::string out = capture.finish();
    if (console)
        *console = out;
    char why[120];
    EXPECT_TRUE(MIXER_CheckModel(&Model, why, sizeof(why))) << why;
    EXPECT_FALSE(MIXER_EditInProgress()) << "the template left the channel computation stopped";
    return r;
}

TEST_F(Template, ReplacesTheMixerSetUpAndKeepsTheRest)
{
    load(current);
    write_text("template/glider.ini",
               "template=Glider\n"
               "[channel2]\ntemplate=complex\n[mixer]\nsrc=ELE\ndest=Ch2\n[mixer]\nsrc=AIL\ndest=Ch2\nscalar=30\n"
               "[trim2]\nsrc=ELE\nstep=2\n"
               "[swash]\ntype=140\n");
    std::string console;
    // The file is named without its folder; the reader looks for it under template/.
    EXPECT_EQ(apply_template("glider.ini", &console), 1);
    EXPECT_EQ(console, "");

    EXPECT_STREQ(Model.name, "Mine");
    EXPECT_STREQ(Model.icon, "modelico/mine.bmp");
    EXPECT_EQ(Model.type, MODELTYPE_PLANE);
    EXPECT_EQ(Model.protocol, PROTOCOL_DEVO);
    EXPECT_EQ(Model.timer[0].type, TIMER_COUNTDOWN);
    EXPECT_EQ(Model.telem_alarm[0], 1);
    EXPECT_EQ(Model.safety[0], SAFE_MIN);
    EXPECT_EQ(ELEM_TYPE(&Model.pagecfg2.elem[0]), (unsigned)ELEM_BATTERY);

    // The old mixers, channel templates and trims are gone.
    EXPECT_EQ(Model.mixers[0].src, INP_ELEVATOR);
    EXPECT_EQ(Model.mixers[1].src, INP_AILERON);
    EXPECT_EQ(Model.mixers[1].scalar, 30);
    EXPECT_EQ(Model.mixers[2].src, 0);
    // The template never mentions channel1, so its old "simple" is cleared and not carried over.
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_NONE);
    EXPECT_EQ(Model.templates[1], MIXERTEMPLATE_COMPLEX);
    EXPECT_EQ(Model.trims[0].src, 0);
    // An emptied trim goes back to step 1, not to 0 or to the old 4.
    EXPECT_EQ(Model.trims[0].step, 1);
    EXPECT_EQ(Model.trims[1].step, 2);
    EXPECT_EQ(Model.swash_type, SWASH_TYPE_140);

    // Limits: max, min and scalars are reset, the other fields stay.
    const struct Limit& l = Model.limits[0];
    EXPECT_EQ(l.max, 150);
    EXPECT_EQ(l.servoscale, 100);
    // Both bits come from the old model: reverse=1 sets one and failsafe=10 the other.
    EXPECT_EQ(l.flags, CH_REVERSE | CH_FAILSAFE_EN);
    EXPECT_EQ(l.failsafe, 10);
    EXPECT_EQ(l.subtrim, 7);
    // So is the trainer input's map and pulse widths, its mode kept.
    EXPECT_EQ(Model.ppm_map[0], -1);
    EXPECT_EQ(Model.ppmin_centerpw, 1500);
    // The input mode sits above the low six bits of num_ppmin, so the shift compares the mode
    // alone.
    EXPECT_EQ(Model.num_ppmin >> 6, PPM_IN_TRAIN1);
}

TEST_F(Template, ARadioSectionChangesTheProtocol)
{
    load(current);
    write_text("template/ppm.ini", "[radio]\nprotocol=PPM\n");
    EXPECT_EQ(apply_template("ppm.ini"), 1);
    EXPECT_EQ(Model.protocol, PROTOCOL_PPM);
}

TEST_F(Template, AFailedTemplateIsReportedAndKeepsWhatWasRead)
{
    load(current);
    write_text("template/bad.ini", "[channel3]\ntemplate=simple\n[channel0]\nmax=1\n");
    std::string console;
    EXPECT_EQ(apply_template("bad.ini", &console), 0);
    EXPECT_EQ(console, "Unknown Channel: channel0\nFailed to parse Model file: template/bad.ini\n");
    // Nothing is rolled back: [channel3] came before the bad section and stays in force, and the
    // old mixers were already cleared.
    EXPECT_EQ(Model.templates[2], MIXERTEMPLATE_SIMPLE);
    EXPECT_EQ(Model.mixers[0].src, 0);

    EXPECT_EQ(apply_template("missing.ini", &console), 0);
    EXPECT_EQ(console, "Failed to parse Model file: template/missing.ini\n");
}

TEST_F(Template, AnOverlongNameOpensNoOtherFile)
{
    load(current);
    std::string console;
    // The full name appears in the message, so it is not shortened on the way to some shorter file
    // name.
    EXPECT_EQ(apply_template(std::string(300, 'a'), &console), 0);
    EXPECT_EQ(console, "Failed to parse Model file: template/" + std::string(300, 'a') + "\n");
    EXPECT_EQ(Model.mixers[0].src, INP_AILERON) << "nothing was cleared";
}

}  // namespace
