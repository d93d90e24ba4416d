/*
 * Checks curve evaluation, names and point counts against hand-worked numbers. A table row gives a
 * type, its points, an input and the expected output; check_table turns it into a Curve through
 * make_curve, runs CURVE_Evaluate and reports the label and input on a mismatch. Inputs and
 * outputs use a scale where 10000 is full travel, while points are whole percents, so a point of
 * 77 comes out as 7700. Every row gets a fresh Curve, so rows and tests do not depend on their
 * order.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>

#include "curves.h"

// Expected values below are worked out by hand from the curve arithmetic
// (integer division truncating toward zero), not taken from a run.
namespace {

// Rows are filled by position, so a field added anywhere but at the end shifts every table below.
// Labels repeat between rows; label and x together tell a failure apart.
struct Case {
    const char* what;
    u8 type;
    // Refers to the braced numbers without owning them. They live as long as the table passed to
    // check_table, so a Case must not be kept after that call.
    std::initializer_list<int> points;
    s16 x;
    s16 expected;
};

Curve make_curve(u8 type, std::initializer_list<int> points)
{
    Curve c;
    // Zeroing gives a meaning to points a row leaves out: {} stands for point values of 0, not for
    // whatever was on the stack.
    memset(&c, 0, sizeof(c));
    // The type comes in as a plain byte because callers also pass the smooth flag combined with a
    // type, and numbers such as 15 that name no curve.
    c.type = (CurveType)type;
    // The caller keeps the list within the points array of Curve; the longest one here has 13
    // entries. Values are narrowed to s8, so they must lie in -128..127.
    unsigned i = 0;
    for (int p : points)
        c.points[i++] = (s8)p;
    return c;
}

void check_table(std::initializer_list<Case> cases)
{
    for (const Case& k : cases) {
        Curve c = make_curve(k.type, k.points);
        // EXPECT rather than ASSERT, so the remaining rows still run after a mismatch and show
        // which part of a formula is off.
        EXPECT_EQ(CURVE_Evaluate(k.x, &c), k.expected) << k.what << " at x=" << k.x;
    }
}

constexpr u8 SMOOTH = CURVE_SMOOTH;

}  // namespace

TEST(Curves, OneParameterTypes)
{
    // The thresholds are inclusive: with a point of -20, input -2001 gives 0 and -2000 already
    // gives 10000. The sloped types stretch what lies beyond the point to full travel: "> 0" at 50
    // with x = 7500 is 2500 * 10000 / 5000 = 5000, and at -50 with x = 0 it is 5000 * 10000 /
    // 15000 = 3333. A point of 100 leaves a span of zero to divide by, which is why those rows
    // expect a plain 0.
    check_table({
        {"1-to-1 passes unclamped", CURVE_NONE, {}, 15000, 15000},
        {"1-to-1 passes unclamped", CURVE_NONE, {}, -15000, -15000},
        {"fixed", CURVE_FIXED, {}, -10000, 10000},
        {"fixed clamps", CURVE_FIXED, {}, 15000, 10000},
        {"min/max at 0", CURVE_MIN_MAX, {0}, -1, -10000},
        {"min/max at 0", CURVE_MIN_MAX, {0}, 0, 10000},
        {"min/max at 50", CURVE_MIN_MAX, {50}, 4999, -10000},
        {"min/max at 100 clamps input", CURVE_MIN_MAX, {100}, 15000, 10000},
        {"zero/max at -20", CURVE_ZERO_MAX, {-20}, -2001, 0},
        {"zero/max at -20", CURVE_ZERO_MAX, {-20}, -2000, 10000},
        {"> 0 at 0", CURVE_GT_ZERO, {0}, 5000, 5000},
        {"> 0 at 0", CURVE_GT_ZERO, {0}, -5000, 0},
        {"> 0 at 50", CURVE_GT_ZERO, {50}, 7500, 5000},
        {"> 0 at 50", CURVE_GT_ZERO, {50}, 5001, 2},
        {"> 0 at -50 truncates", CURVE_GT_ZERO, {-50}, 0, 3333},
        {"> 0 at -50 below p", CURVE_GT_ZERO, {-50}, -5001, 0},
        {"> 0 at 100 is flat", CURVE_GT_ZERO, {100}, 10000, 0},
        {"> 0 at 100 is flat", CURVE_GT_ZERO, {100}, -10000, 0},
        {"< 0 at 0", CURVE_LT_ZERO, {0}, -5000, -5000},
        {"< 0 at 0", CURVE_LT_ZERO, {0}, 3000, 0},
        {"< 0 at 50", CURVE_LT_ZERO, {50}, -10000, -10000},
        {"< 0 at 50 truncates", CURVE_LT_ZERO, {50}, 0, -3333},
        {"< 0 at 50 above p", CURVE_LT_ZERO, {50}, 5001, 0},
        {"< 0 at -100 is flat", CURVE_LT_ZERO, {-100}, -10000, 0},
        {"absval at 0", CURVE_ABSVAL, {0}, -5000, 5000},
        {"absval at 0", CURVE_ABSVAL, {0}, 5000, 5000},
        {"absval at 0 clamps", CURVE_ABSVAL, {0}, -15000, 10000},
        {"absval at 20", CURVE_ABSVAL, {20}, -4000, 5000},
        {"absval at 20", CURVE_ABSVAL, {20}, 6000, 5000},
        {"absval at 20 tip", CURVE_ABSVAL, {20}, 2000, 0},
        {"absval at 100 right side guarded", CURVE_ABSVAL, {100}, 10000, 0},
        {"absval at 100 left side", CURVE_ABSVAL, {100}, 0, 5000},
    });
}

TEST(Curves, Expo)
{
    // The result mixes the straight line with the cube by k percent. At x = 5000 the cube is 1250,
    // so k = 50 gives (1250 + 5000) / 2 = 3125. A negative k bends the other way, measured from
    // the end: x = 2000 leaves 8000, whose cube is 5120, the mean is 6560, and 10000 - 6560 =
    // 3440.
    check_table({
        {"k=100 pure cube", CURVE_EXPO, {100, 100}, 5000, 1250},
        {"k=100 pure cube", CURVE_EXPO, {100, 100}, -5000, -1250},
        {"k=100 end", CURVE_EXPO, {100, 100}, 10000, 10000},
        {"k=-100 steep centre", CURVE_EXPO, {-100, -100}, 5000, 8750},
        {"k=-100 steep centre", CURVE_EXPO, {-100, -100}, -5000, -8750},
        {"k=-100 centre stays 0", CURVE_EXPO, {-100, -100}, 0, 0},
        {"k=0 linear", CURVE_EXPO, {0, 0}, 3000, 3000},
        {"k=50", CURVE_EXPO, {50, 50}, 5000, 3125},
        {"k=30 truncating steps", CURVE_EXPO, {30, 30}, 3333, 2444},
        {"k=-50", CURVE_EXPO, {-50, -50}, 2000, 3440},
        {"k=1 odd result", CURVE_EXPO, {1, 1}, -2000, -1981},
        {"positive side uses points[0]", CURVE_EXPO, {0, 100}, 5000, 5000},
        {"negative side uses points[1]", CURVE_EXPO, {0, 100}, -5000, -1250},
        {"clamps input", CURVE_EXPO, {100, 100}, 15000, 10000},
        {"k beyond 100 acts as 100", CURVE_EXPO, {127, 127}, 5000, 1250},
        {"k beyond 100 near centre", CURVE_EXPO, {127, 127}, 100, 0},
        {"k below -100 acts as -100", CURVE_EXPO, {-128, -128}, 5000, 8750},
    });
}

TEST(Curves, Deadband)
{
    // The band is ten units wide per k, so k = 10 silences inputs up to 100 and the rest is
    // stretched: 4900 * 10000 / 9900 = 4949. The point is signed in storage but read unsigned, so
    // -56 acts as 200 and the band reaches 2000. Some rows expect 4999 where exact arithmetic
    // gives 5000; reordering the divisions can move them.
    check_table({
        {"k=10 inside band", CURVE_DEADBAND, {10, 10}, 99, 0},
        {"k=10 inside band", CURVE_DEADBAND, {10, 10}, -99, 0},
        {"k=10 band edge", CURVE_DEADBAND, {10, 10}, 100, 0},
        {"k=10 end", CURVE_DEADBAND, {10, 10}, 10000, 10000},
        {"k=10 end", CURVE_DEADBAND, {10, 10}, -10000, -10000},
        {"k=10 middle", CURVE_DEADBAND, {10, 10}, 5000, 4949},
        {"k=10 middle", CURVE_DEADBAND, {10, 10}, -5000, -4949},
        {"k=0 no band", CURVE_DEADBAND, {0, 0}, 1234, 1234},
        {"k=100 edge", CURVE_DEADBAND, {100, 100}, 999, 0},
        {"k=100 edge", CURVE_DEADBAND, {100, 100}, 1000, 0},
        {"k=100 middle", CURVE_DEADBAND, {100, 100}, 5500, 4999},
        {"k read unsigned (200)", CURVE_DEADBAND, {-56, -56}, 1999, 0},
        {"k read unsigned (200)", CURVE_DEADBAND, {-56, -56}, 6000, 4999},
        {"negative side uses points[1]", CURVE_DEADBAND, {0, 100}, -999, 0},
        {"positive side uses points[0]", CURVE_DEADBAND, {0, 100}, 999, 999},
        {"clamps input", CURVE_DEADBAND, {10, 10}, -20000, -10000},
    });
}

TEST(Curves, StraightPoints)
{
    // Straight curves work in whole percents and round the input down, not toward zero: 5050
    // becomes 50 but -5050 becomes -51. In the five-point curve -7500 lies halfway along the first
    // segment, from 0 to 50, hence 2500. Seven and thirteen points do not divide the range evenly,
    // so their rows probe the rounded segment ends.
    check_table({
        {"3pt 1:1 whole percent", CURVE_3POINT, {-100, 0, 100}, 5050, 5000},
        {"3pt 1:1 rounds down", CURVE_3POINT, {-100, 0, 100}, -5050, -5100},
        {"3pt 1:1 centre", CURVE_3POINT, {-100, 0, 100}, 0, 0},
        {"3pt 1:1 ends", CURVE_3POINT, {-100, 0, 100}, -10000, -10000},
        {"3pt 1:1 clamps", CURVE_3POINT, {-100, 0, 100}, 15000, 10000},
        {"5pt first segment", CURVE_5POINT, {0, 50, 100, 50, 0}, -7500, 2500},
        {"5pt falling segment", CURVE_5POINT, {0, 50, 100, 50, 0}, 2500, 7500},
        {"5pt shared end goes to first segment", CURVE_5POINT, {0, 50, 100, 50, 0}, -5000, 5000},
        {"7pt beyond the last rounded end", CURVE_7POINT, {-100, -60, -30, 0, 30, 60, 100}, 9950, 10000},
        {"7pt last rounded end", CURVE_7POINT, {-100, -60, -30, 0, 30, 60, 100}, 9900, 10000},
        {"7pt last segment", CURVE_7POINT, {-100, -60, -30, 0, 30, 60, 100}, 8250, 8000},
        {"7pt rounded segment start", CURVE_7POINT, {-100, -60, -30, 0, 30, 60, 100}, -5000, -4600},
        {"7pt just below centre", CURVE_7POINT, {-100, -60, -30, 0, 30, 60, 100}, -100, -100},
        {"7pt just above centre", CURVE_7POINT, {-100, -60, -30, 0, 30, 60, 100}, 100, 0},
        {"13pt past last end takes last point", CURVE_13POINT, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 77}, 9950, 7700},
    });
}

TEST(Curves, SmoothPoints)
{
    // Smooth curves are not cut to whole percents. At the middle of a segment the result is the
    // mean of its two points plus an eighth of the difference between the end tangents. For the
    // hump that is 5000 + (10000 - 0) / 8 = 6250, the top being flat.
    check_table({
        {"3pt straight line stays straight", CURVE_3POINT | SMOOTH, {-100, 0, 100}, 5000, 5000},
        {"3pt straight line stays straight", CURVE_3POINT | SMOOTH, {-100, 0, 100}, 2500, 2500},
        {"3pt straight line stays straight", CURVE_3POINT | SMOOTH, {-100, 0, 100}, -2500, -2500},
        {"3pt hump flat at the top", CURVE_3POINT | SMOOTH, {0, 100, 0}, -5000, 6250},
        {"3pt hump flat at the top", CURVE_3POINT | SMOOTH, {0, 100, 0}, 5000, 6250},
        {"3pt point value exact", CURVE_3POINT | SMOOTH, {0, 10, 100}, 0, 1000},
        // Interior tangent capped at 3 x the shallow side (306, not 511);
        // -38.25 truncates toward zero.
        {"3pt capped tangent (left)", CURVE_3POINT | SMOOTH, {0, 10, 100}, -5000, 246},
        {"3pt capped tangent (right)", CURVE_3POINT | SMOOTH, {0, 90, 100}, 5000, 9753},
        {"clamps input", CURVE_3POINT | SMOOTH, {-100, 0, 100}, -15000, -10000},
    });
}

// A point next to a flat part gets a flat tangent, so the flat part stays
// exactly flat instead of bulging by the neighbouring slope (a tangent of
// half the slope would show as 625 off at the middle of the flat segment).
// On the sloped segment the flat end pulls the curve: 3750, not 5000.
TEST(Curves, SmoothCurveNextToAFlatSegment)
{
    // Covers the flat part on either side of the middle point, with the slope both rising and
    // falling, so a tangent rule that handles one side or one sign alone fails here.
    check_table({
        {"descending into flat: flat part", CURVE_3POINT | SMOOTH, {100, 0, 0}, 5000, 0},
        {"descending into flat: slope", CURVE_3POINT | SMOOTH, {100, 0, 0}, -5000, 3750},
        {"rising into flat: flat part", CURVE_3POINT | SMOOTH, {-100, 0, 0}, 5000, 0},
        {"rising into flat: slope", CURVE_3POINT | SMOOTH, {-100, 0, 0}, -5000, -3750},
        {"flat into descent: flat part", CURVE_3POINT | SMOOTH, {0, 0, -100}, -5000, 0},
        {"flat into descent: slope", CURVE_3POINT | SMOOTH, {0, 0, -100}, 5000, -3750},
        {"flat into rise: flat part", CURVE_3POINT | SMOOTH, {0, 0, 100}, -5000, 0},
        {"flat into rise: slope", CURVE_3POINT | SMOOTH, {0, 0, 100}, 5000, 3750},
    });
}

// Where the point positions fall on whole percents, both interpolations
// meet the points themselves.
TEST(Curves, SmoothAndStraightAgreeAtPoints)
{
    // One list serves the four types; a curve with n points uses the first n values. The values
    // rise and fall, so the smooth curve is tried at peaks and dips too.
    const s8 pts[13] = {-100, -80, -20, 10, 40, 100, 60, 0, -50, -90, 30, 70, 100};
    // The types with 7 and 13 points are left out because 20000 / 6 and 20000 / 12 are not whole,
    // so their points do not fall on whole percents.
    for (u8 type : {CURVE_3POINT, CURVE_5POINT, CURVE_9POINT, CURVE_11POINT}) {
        Curve straight = make_curve(type, {});
        memcpy(straight.points, pts, sizeof(pts));
        Curve smooth = straight;
        smooth.type = (CurveType)(type | SMOOTH);
        // A count of 0 would skip the loop without any failure; NamesAndPointCounts is what pins
        // the counts.
        const int n = (int)CURVE_NumPoints(&straight);
        for (int i = 0; i < n; i++) {
            // Spreads the points evenly from -10000 to 10000. With 5 points the step is 5000, so
            // point 3 sits at 3 * 5000 - 10000 = 5000.
            const s16 x = (s16)(i * (20000 / (n - 1)) - 10000);
            EXPECT_EQ(CURVE_Evaluate(x, &straight), pts[i] * 100) << n << " points, point " << i;
            EXPECT_EQ(CURVE_Evaluate(x, &smooth), pts[i] * 100) << n << " points smooth, point " << i;
        }
    }
}

TEST(Curves, NamesAndPointCounts)
{
    // Here points is the expected count, not a point value. The smooth flag must change neither
    // name nor count, and a number that names no curve must give "Unknown" with no points.
    struct {
        u8 type;
        const char* name;
        unsigned points;
    } cases[] = {
        {CURVE_NONE, "1-to-1", 0},      {CURVE_FIXED, "Fixed", 0},      {CURVE_MIN_MAX, "Min/Max", 1},
        {CURVE_ZERO_MAX, "Zero/Max", 1}, {CURVE_GT_ZERO, "> 0", 1},      {CURVE_LT_ZERO, "< 0", 1},
        {CURVE_ABSVAL, "ABSVAL", 1},    {CURVE_DEADBAND, "Deadband", 2}, {CURVE_3POINT, "3 Point", 3},
        {CURVE_5POINT, "5 Point", 5},   {CURVE_7POINT, "7 Point", 7},   {CURVE_9POINT, "9 Point", 9},
        {CURVE_11POINT, "11 Point", 11}, {CURVE_13POINT, "13 Point", 13}, {CURVE_13POINT | SMOOTH, "13 Point", 13},
        {15, "Unknown", 0},             {0x7F, "Unknown", 0},
    };
    char buf[16];
    for (const auto& k : cases) {
        Curve c = make_curve(k.type, {});
        EXPECT_STREQ(CURVE_GetName(buf, &c), k.name) << "type " << (int)k.type;
        EXPECT_EQ(CURVE_NumPoints(&c), k.points) << "type " << (int)k.type;
    }
    // Kept out of the table because this name includes a value: the first point, -35, appears and
    // the second, 20, does not.
    Curve expo = make_curve(CURVE_EXPO, {-35, 20});
    // Compares addresses, not text: the name has to be built in the caller's buffer, which the
    // next line then reads.
    EXPECT_EQ(CURVE_GetName(buf, &expo), buf);
    EXPECT_STREQ(buf, "EXPO -35");
    EXPECT_EQ(CURVE_NumPoints(&expo), 2u);
}
