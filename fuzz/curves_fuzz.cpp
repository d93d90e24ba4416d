// Random curves and inputs through the evaluator: no undefined behaviour
// under the sanitizers, and the bounds each curve family guarantees.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "curves.h"

// The fuzz build lets the undefined-behaviour checks recover; a finding
// must stop the run instead of scrolling past.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

static void require(bool ok)
{
    if (!ok)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(Curve) + 2)
        return 0;
    Curve curve;
    memcpy(&curve, data, sizeof(curve));
    s16 x;
    memcpy(&x, data + sizeof(curve), sizeof(x));

    const s32 y = CURVE_Evaluate(x, &curve);
    require(y >= -32768 && y <= 32767);

    const s32 cx = x < -10000 ? -10000 : (x > 10000 ? 10000 : x);
    const unsigned n = CURVE_NumPoints(&curve);
    switch (CURVE_TYPE(&curve)) {
    case CURVE_NONE:
        require(y == x);
        break;
    case CURVE_FIXED:
        require(y == 10000);
        break;
    case CURVE_MIN_MAX:
        require(y == 10000 || y == -10000);
        break;
    case CURVE_ZERO_MAX:
        require(y == 0 || y == 10000);
        break;
    case CURVE_GT_ZERO:
    case CURVE_ABSVAL:
        require(y >= 0 && y <= 10000);
        break;
    case CURVE_LT_ZERO:
        require(y >= -10000 && y <= 0);
        break;
    case CURVE_EXPO:
        require(y >= -10000 && y <= 10000);
        require(cx == 0 ? y == 0 : (cx > 0 ? y >= 0 : y <= 0));
        break;
    case CURVE_DEADBAND:
        // Never beyond the input, never of the other sign.
        require(cx >= 0 ? (y >= 0 && y <= cx) : (y <= 0 && y >= cx));
        break;
    default:
        if (n >= 3 && !CURVE_SMOOTHING(&curve)) {
            // Straight segments stay within the points.
            s32 lo = curve.points[0], hi = curve.points[0];
            for (unsigned i = 1; i < n; i++) {
                lo = curve.points[i] < lo ? curve.points[i] : lo;
                hi = curve.points[i] > hi ? curve.points[i] : hi;
            }
            require(y >= lo * 100 && y <= hi * 100);
        }
        break;
    }
    char name[16];
    require(CURVE_GetName(name, &curve) != nullptr);
    return 0;
}
