// Throttle curves and Pitch curves on the shipped heli: nine points of
// which the ends and the points picked by hand are edited, the others on
// the line between them, one curve per fly mode and one for throttle hold.
#include "pages/standard/std_fixture.h"

#include <cstring>

#include "curves.h"
#include "inputs.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

namespace {

using std_test::StdPageTest;

class CurvePages : public StdPageTest {
  protected:
    struct stdcurve_objs* objs() { return &gui_objs.u.stdcurve; }
    // Point select by point number 0 (L) .. 8 (H).
    guiObject_t* point(int i) { return &objs()->val[i].header; }
    // The mode select back to Normal, whatever mode was remembered.
    void to_normal()
    {
        GUI_SetSelected(&objs()->mode.header);
        taps(BUT_LEFT, 3);
        ASSERT_EQ(shown(), "Normal");
    }
    std::vector<int> points(const struct Mixer* m) { return std::vector<int>(m->curve.points, m->curve.points + 9); }
    struct Mixer* mixer(int dest, int k)
    {
        struct Mixer* m[4];
        STDMIX_GetMixers(m, dest, 4);
        return m[k];
    }
};

TEST_F(CurvePages, OnlyTheEndsAreEditedAtFirstAndTheRestFollowTheLine)
{
    open(PAGEID_THROCURVES);
    to_normal();
    input(INP_THROTTLE, -5000);
    channel(2);  // the page's point follows the inputs the mixer has read
    run(200);
    std_test::expect_frame("throttle_curves");
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(GUI_IsTextSelectEnabled(point(i)), i == 0 || i == 8) << "point " << i;
    // The shipped 5-point curve, read at the nine points' places.
    EXPECT_EQ(shown(point(4)), "20");
    EXPECT_EQ(shown(point(2)), "-30");

    input(INP_THROTTLE, -10000);
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), point(0));
    tap(BUT_RIGHT);
    struct Mixer* normal = mixer(mapped_std_channels.throttle, 0);
    EXPECT_EQ(CURVE_TYPE(&normal->curve), CURVE_9POINT);
    EXPECT_EQ(points(normal), (std::vector<int>{-99, -75, -50, -25, 0, 25, 50, 75, 100}));
    EXPECT_EQ(shown(point(4)), "0");
    EXPECT_EQ(channel(2), -9900);
    input(INP_THROTTLE, 5000);
    EXPECT_EQ(channel(2), 5000);

    // H: after L comes H, then M, then the rows below it.
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), point(8));
    long_press(BUT_LEFT);
    EXPECT_EQ(points(normal), (std::vector<int>{-99, -75, -51, -27, -2, 22, 46, 70, 95}));
    EXPECT_FALSE(MIXER_EditInProgress());
}

TEST_F(CurvePages, AnEnabledPointIsAnAnchorOfTheLine)
{
    input(INP_THROTTLE, 5000);
    channel(2);
    open(PAGEID_THROCURVES);
    to_normal();
    tap(BUT_DOWN);
    tap(BUT_LEFT);  // L -> -100 (already): no change, still the shipped curve
    taps(BUT_DOWN, 5);
    ASSERT_EQ(GUI_GetSelected(), point(3)) << "the fifth select after L is point 4";
    tap(BUT_ENTER);
    EXPECT_TRUE(GUI_IsTextSelectEnabled(point(3)));
    tap(BUT_RIGHT);
    struct Mixer* normal = mixer(mapped_std_channels.throttle, 0);
    // The shipped curve reads -5 at point 4; one up is -4. L -100, 4 -4:
    // 2 and 3 on that line (rounded toward zero), 4 to H likewise.
    EXPECT_EQ(points(normal), (std::vector<int>{-100, -68, -36, -4, 16, 37, 58, 79, 100}));
    std_test::expect_frame("throttle_curves_point4");

    // Enter again: point 4 follows the line from L to H once more.
    tap(BUT_ENTER);
    EXPECT_FALSE(GUI_IsTextSelectEnabled(point(3)));
    EXPECT_EQ(points(normal), (std::vector<int>{-100, -75, -50, -25, 0, 25, 50, 75, 100}));
}

TEST_F(CurvePages, EachFlyModeEditsItsOwnCurveAndTheChannelFollowsIt)
{
    open(PAGEID_THROCURVES);
    to_normal();
    const int thr = mapped_std_channels.throttle;
    struct Case {
        int mode;            // fly-mode switch position
        const char* name;
        int presses;         // Right on L
    } cases[] = {{0, "Normal", 0}, {1, "Idle Up 1", 3}};
    input(INP_THROTTLE, -10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUI_SetSelected(&objs()->mode.header);
        taps(BUT_RIGHT, c.mode);
        EXPECT_EQ(shown(), c.name);
        GUI_SetSelected(point(0));
        const s8 before = mixer(thr, c.mode)->curve.points[0];
        taps(BUT_RIGHT, 2 + c.presses);
        const int l = mixer(thr, c.mode)->curve.points[0];
        EXPECT_EQ(l, before + 2 + c.presses);
        switch_pos(INP_FMOD0, c.mode);
        EXPECT_EQ(channel(thr), l * 100) << "the channel does not follow the curve of its mode";
        GUI_SetSelected(&objs()->mode.header);
        taps(BUT_LEFT, 2);
    }
    // Two positions: the throttle has no further mode.
    tap(BUT_RIGHT);
    tap(BUT_RIGHT);
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "Idle Up 1");
}

TEST_F(CurvePages, PitchModesSkipToHoldAndHoldAddsOrDropsItsCurve)
{
    open(PAGEID_PITCURVES);
    to_normal();
    const int pitch = mapped_std_channels.pitch;
    EXPECT_TRUE(objs()->hold.header.flags & OBJ_HIDDEN);
    std_test::expect_frame("pitch_curves");
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "Idle Up 1");
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "Thr hold") << "a two-position switch has no Idle Up 2";
    EXPECT_FALSE(objs()->hold.header.flags & OBJ_HIDDEN);
    EXPECT_EQ(shown(&objs()->hold.header), "On");
    std_test::expect_frame("pitch_curves_hold");
    tap(BUT_LEFT);
    EXPECT_EQ(shown(), "Idle Up 1");
    tap(BUT_RIGHT);

    // Hold off: the hold curve is gone, and with it the points and graph.
    struct Mixer* m[4];
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_GetSelected(), &objs()->hold.header);
    tap(BUT_LEFT);
    EXPECT_EQ(shown(), "Off");
    EXPECT_EQ(STDMIX_GetMixers(m, pitch, 4), 2);
    EXPECT_TRUE(objs()->graph.header.flags & OBJ_HIDDEN);
    EXPECT_TRUE(objs()->val[0].header.flags & OBJ_HIDDEN);
    std_test::expect_frame("pitch_curves_hold_off");

    // Hold on: a copy of the Normal curve, on while hold is away from 0.
    tap(BUT_RIGHT);
    ASSERT_EQ(STDMIX_GetMixers(m, pitch, 4), 3);
    EXPECT_EQ(m[2]->sw, INP_HOLD0 | MIXER_SRC_INVERT);
    EXPECT_EQ(points(m[2]), points(m[0]));
    EXPECT_EQ(m[2]->curve.type, m[0]->curve.type);
    EXPECT_FALSE(objs()->graph.header.flags & OBJ_HIDDEN);

    // Its points edit the hold curve, which the hold switch selects.
    const struct Curve normal = m[0]->curve;
    GUI_SetSelected(point(8));
    long_press(BUT_LEFT);
    STDMIX_GetMixers(m, pitch, 4);
    EXPECT_EQ(m[2]->curve.points[8], 95);
    EXPECT_EQ(memcmp(&m[0]->curve, &normal, sizeof(normal)), 0) << "the Normal curve changed with the hold curve";
    input(INP_THROTTLE, 10000);
    switch_pos(INP_HOLD0, 1);
    switch_pos(INP_FMOD0, 0);
    MIXER_CalcChannels();
    EXPECT_EQ(MIXER_GetChannel(NUM_OUT_CHANNELS + 2, APPLY_ALL), 9500) << "the pitch in hold is not the hold curve";
    switch_pos(INP_HOLD0, 0);
    MIXER_CalcChannels();
    EXPECT_EQ(MIXER_GetChannel(NUM_OUT_CHANNELS + 2, APPLY_ALL), 10000);
}

TEST_F(CurvePages, MixersNotMatchingTheFlyModeSwitchShowOnlyTheMessage)
{
    // The throttle keeps only its Normal curve: one mixer, two fly modes.
    struct Mixer m[4];
    ASSERT_EQ(MIXER_GetMixers(mapped_std_channels.throttle, m, 4), 2);
    ASSERT_EQ(MIXER_SetMixers(m, 1), 1);
    const struct Model before = Model;
    open(PAGEID_THROCURVES);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Invalid model ini!"}));
    std_test::expect_frame("invalid_model");
    for (unsigned b : {BUT_LEFT, BUT_RIGHT, BUT_ENTER, BUT_DOWN, BUT_UP})
        tap(b);
    EXPECT_EQ(memcmp(&before, &Model, sizeof(Model)), 0) << "the model changed";
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);

    // The pitch curves, whose mixers still fit, open as usual.
    PAGE_ChangeByID(PAGEID_PITCURVES, -1);
    run(100);
    EXPECT_EQ(header(), "Mode");
}

}  // namespace
