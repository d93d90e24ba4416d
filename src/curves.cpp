// Curve evaluation. All divisions are C++ integer divisions (truncating
// toward zero); the point curves and expo depend on exactly that rounding,
// so nothing here may be replaced by shifts or floating point.
#include "curves.h"
#include "target.h"

static s32 clamp_value(s32 x)
{
    if (x < CHAN_MIN_VALUE)
        return CHAN_MIN_VALUE;
    if (x > CHAN_MAX_VALUE)
        return CHAN_MAX_VALUE;
    return x;
}

static s32 abs32(s32 x) { return x < 0 ? -x : x; }

unsigned CURVE_NumPoints(struct Curve* curve)
{
    switch (CURVE_TYPE(curve)) {
    case CURVE_NONE:
    case CURVE_FIXED:
        return 0;
    case CURVE_MIN_MAX:
    case CURVE_ZERO_MAX:
    case CURVE_GT_ZERO:
    case CURVE_LT_ZERO:
    case CURVE_ABSVAL:
        return 1;
    case CURVE_EXPO:
    case CURVE_DEADBAND:
        return 2;
    case CURVE_3POINT:
    case CURVE_5POINT:
    case CURVE_7POINT:
    case CURVE_9POINT:
    case CURVE_11POINT:
    case CURVE_13POINT:
        return 2 * (unsigned)CURVE_TYPE(curve) - 15;
    default:
        return 0;
    }
}

const char* CURVE_GetName(char* str, struct Curve* curve)
{
    switch (CURVE_TYPE(curve)) {
    case CURVE_NONE:     return "1-to-1";
    case CURVE_FIXED:    return "Fixed";
    case CURVE_MIN_MAX:  return "Min/Max";
    case CURVE_ZERO_MAX: return "Zero/Max";
    case CURVE_GT_ZERO:  return "> 0";
    case CURVE_LT_ZERO:  return "< 0";
    case CURVE_ABSVAL:   return "ABSVAL";
    case CURVE_EXPO:
        tfp_sprintf(str, "EXPO %d", curve->points[0]);
        return str;
    case CURVE_DEADBAND: return "Deadband";
    case CURVE_3POINT:   return "3 Point";
    case CURVE_5POINT:   return "5 Point";
    case CURVE_7POINT:   return "7 Point";
    case CURVE_9POINT:   return "9 Point";
    case CURVE_11POINT:  return "11 Point";
    case CURVE_13POINT:  return "13 Point";
    default:             return "Unknown";
    }
}

// Straight segments between the points. Segment ends are rounded (toward
// zero) to whole percents and the interpolation is done in whole percent,
// which is why a 1:1 curve steps in 100s.
static s32 interpolate(struct Curve* curve, s32 x)
{
    const s32 n = (s32)CURVE_NumPoints(curve);
    const s32 s = 20000 / (n - 1);
    for (s32 i = 0; i < n - 1; i++) {
        const s32 x1 = i * s - 10000;
        const s32 pos1 = (s16)((x1 / 100) * 100);
        const s32 pos2 = (s16)(((x1 + s) / 100) * 100);
        if (x >= pos1 && x <= pos2) {
            const s32 dy = curve->points[i + 1] - curve->points[i];
            return ((x - pos1) * dy / (pos2 - pos1) + curve->points[i]) * 100;
        }
    }
    return curve->points[n - 1] * 100;
}

// Slope at point i, x1024, with the spacing w in percent. Interior slopes
// are flattened at extremes and limited to three times the shallower side
// so the spline does not overshoot. The spacing is a template argument so
// that its divisions become multiplications: smooth curves are the bulk of
// a tick's work.
// (m * 1024) / d > 3072 for an m of the same sign as d, without dividing:
// the truncated quotient exceeds 3072 exactly when the true one reaches 3073.
static bool steeper_than_3x(s32 m, s32 d) { return d > 0 ? m * 1024 >= 3073 * d : m * 1024 <= 3073 * d; }

template <s32 w>
static s32 hermite_tangent_w(struct Curve* curve, s32 n, s32 i)
{
    const s8* p = curve->points;
    if (i == 0)
        return ((p[1] - p[0]) * 1024) / w;
    if (i == n - 1)
        return ((p[i] - p[i - 1]) * 1024) / w;
    const s32 d0 = ((p[i] - p[i - 1]) * 1024) / w;
    const s32 d1 = ((p[i + 1] - p[i]) * 1024) / w;
    const s32 m = (d0 + d1) / 2;
    // A flat neighbour or a local extreme keeps the point flat. Zero slopes
    // are caught by their own tests, so the cap below never sees one.
    if (d0 == 0 || d1 == 0 || (d0 < 0) != (d1 < 0))
        return 0;
    if (steeper_than_3x(m, d0))
        return 3 * d0;
    if (steeper_than_3x(m, d1))
        return 3 * d1;
    return m;
}

static s32 hermite_tangent(struct Curve* curve, s32 n, s32 i)
{
    switch (n) {
    case 3: return hermite_tangent_w<100>(curve, n, i);
    case 5: return hermite_tangent_w<50>(curve, n, i);
    case 7: return hermite_tangent_w<33>(curve, n, i);
    case 9: return hermite_tangent_w<25>(curve, n, i);
    case 11: return hermite_tangent_w<20>(curve, n, i);
    case 13: return hermite_tangent_w<16>(curve, n, i);
    default: return 0;  // smoothing only exists for the point curves above
    }
}

// Cubic Hermite spline through the points, fixed point with 1024 = 1.0.
static s32 hermite_spline(struct Curve* curve, s32 x)
{
    const s32 n = (s32)CURVE_NumPoints(curve);
    const s32 s = 20000 / (n - 1);
    x = clamp_value(x);
    // The segment holding x; a knot belongs to the segment that ends there,
    // and the last segment runs to +100 % whatever the rounding of s.
    s32 i = (x + 10000) / s;
    if (i > n - 2)
        i = n - 2;
    else if (i > 0 && x == i * s - 10000)
        i--;
    const s32 p0x = i * s - 10000;
    const s32 p3x = (i == n - 2) ? 10000 : p0x + s;
    const s32 p0y = curve->points[i] * 100;
    const s32 p3y = curve->points[i + 1] * 100;
    const s32 m0 = hermite_tangent(curve, n, i);
    const s32 m3 = hermite_tangent(curve, n, i + 1);
    const s32 d = p3x - p0x;
    const s32 t = ((x - p0x) * 1024) / d;
    const s32 t2 = t * t / 1024;
    const s32 t3 = t2 * t / 1024;
    const s32 h00 = 2 * t3 - 3 * t2 + 1024;
    const s32 h10 = t3 - 2 * t2 + t;
    const s32 h01 = 3 * t2 - 2 * t3;
    const s32 h11 = t3 - t2;
    const s32 y = (p0y * h00 + (m0 * h10 / 1024) * d + (m3 * h11 / 1024) * d + p3y * h01) / 1024;
    return (s16)y;
}

// x^3 blended with x by k percent, on 0..10000. Unsigned on purpose: the
// intermediate x*x fits 32 bits only unsigned.
static u16 expou(u32 x, u32 k)
{
    const u32 x2 = x * x / 10000;
    const u32 x3 = x2 * x / 10000;
    return (u16)((k * x3 + (100 - k) * x + 50) / 100);
}

static s32 expo(struct Curve* curve, s32 x)
{
    s32 k = x >= 0 ? curve->points[0] : curve->points[1];
    // The editor keeps k within +-100; a file may hold up to +-128, where
    // the (100 - k) blend would go negative and wrap in unsigned arithmetic.
    if (k > 100)
        k = 100;
    else if (k < -100)
        k = -100;
    if (k == 0)
        return x;
    const s32 a = abs32(x);
    s32 r;
    if (k > 0)
        r = expou((u32)a, (u32)k);
    else
        r = 10000 - expou((u32)(10000 - a), (u32)-k);
    return x < 0 ? -r : r;
}

// k in tenths of a percent around the centre gives 0; outside, the output
// rises linearly to the ends.
static s32 deadband(struct Curve* curve, s32 x)
{
    const s32 k = x >= 0 ? (u8)curve->points[0] : (u8)curve->points[1];
    s32 gain;
    if (k == 0) {
        gain = 10000;
    } else {
        const s32 a = abs32(x);
        if (a < k * 10) {
            gain = 0;
        } else {
            const s32 y = ((a - 10000) * 1000 + (1000 - k) * 10000) / (1000 - k);
            gain = y * 10000 / a;
        }
    }
    return x * gain / 10000;
}

// Linear from 0 at p to 10000 at +10000 (or -10000 for the negative side).
static s32 ramp_up(s32 x, s32 p) { return (10000 - p <= 0) ? 0 : (x - p) * 10000 / (10000 - p); }
static s32 ramp_down(s32 x, s32 p) { return (-10000 - p >= 0) ? 0 : (x - p) * 10000 / (-10000 - p); }

s16 CURVE_Evaluate(s16 xval, struct Curve* curve)
{
    const enum CurveType type = CURVE_TYPE(curve);
    if (type == CURVE_NONE)
        return xval;
    const s32 x = clamp_value(xval);
    const s32 p = curve->points[0] * 100;
    s32 y;
    switch (type) {
    case CURVE_FIXED:
        y = CHAN_MAX_VALUE;
        break;
    case CURVE_MIN_MAX:
        y = x < p ? CHAN_MIN_VALUE : CHAN_MAX_VALUE;
        break;
    case CURVE_ZERO_MAX:
        y = x < p ? 0 : CHAN_MAX_VALUE;
        break;
    case CURVE_GT_ZERO:
        y = x >= p ? ramp_up(x, p) : 0;
        break;
    case CURVE_LT_ZERO:
        y = x <= p ? -ramp_down(x, p) : 0;
        break;
    case CURVE_ABSVAL:
        y = x < p ? ramp_down(x, p) : ramp_up(x, p);
        break;
    case CURVE_EXPO:
        y = expo(curve, x);
        break;
    case CURVE_DEADBAND:
        y = deadband(curve, x);
        break;
    case CURVE_3POINT:
    case CURVE_5POINT:
    case CURVE_7POINT:
    case CURVE_9POINT:
    case CURVE_11POINT:
    case CURVE_13POINT:
        y = CURVE_SMOOTHING(curve) ? hermite_spline(curve, x) : interpolate(curve, x);
        break;
    default:
        // Never stored by the reader or the editors; pass the input.
        y = x;
        break;
    }
    return (s16)y;
}
