// Cost of one main-page refresh pass (the page's event and the screen
// refresh after it) with all 27 element slots used, once with nothing
// changed and once with every element changed, on the headless board.
#include <benchmark/benchmark.h>

#include <cstring>

#include "config/display.h"
#include "config/layout_elem.h"
#include "config/model.h"
#include "gui/gui.h"
#include "headless.h"
#include "inputs.h"
#include "mixer.h"
#include "pages/128x64x1/pages.h"
#include "timer.h"

#include "../file_system.h"

static void put(int i, unsigned type, unsigned x, unsigned y, unsigned src, u8 e0 = 0, u8 e1 = 0)
{
    struct elem* e = &Model.pagecfg2.elem[i];
    ELEM_SetPosType(e, x, y, type);
    e->src = (u8)src;
    e->extra[0] = e0;
    e->extra[1] = e1;
}

// Six boxes, six toggles, eight bars, four trims, the icon, battery, power.
static int full_layout()
{
    memset(&Model, 0, sizeof(Model));
    strcpy(Model.name, "Bench");
    for (auto& limit : Model.limits)
        limit.servoscale = 100;
    for (unsigned t = 0; t < 2; t++)
        Model.timer[t].type = TIMER_PERMANENT;
    int i = 0;
    put(i++, ELEM_BIGBOX, 60, 10, BOX_SRC_TIMER);
    put(i++, ELEM_SMALLBOX, 60, 25, BOX_SRC_TIMER + 1);
    for (unsigned k = 0; k < 4; k++)
        put(i++, ELEM_SMALLBOX, 60 + (k % 2) * 20, 36 + (k / 2) * 11, BOX_SRC_SOURCE + k);
    for (unsigned k = 0; k < 6; k++)
        put(i++, ELEM_TOGGLE, 8 + 9 * k, 48, INP_HOLD0 + (k % 2) * 2, 1, 2);
    for (unsigned k = 0; k < 8; k++)
        put(i++, ELEM_BAR, 10 + 5 * k, 12, 1 + k);
    put(i++, ELEM_VTRIM, 2, 10, 1);
    put(i++, ELEM_VTRIM, 122, 10, 2);
    put(i++, ELEM_HTRIM, 9, 60, 3);
    put(i++, ELEM_HTRIM, 70, 60, 4);
    put(i++, ELEM_MODELICO, 50, 12, 0);
    put(i++, ELEM_BATTERY, 100, 1, 0);
    put(i++, ELEM_TXPOWER, 72, 1, 0);
    return i;
}

static bool set_up(benchmark::State& state)
{
    if (!enter_file_system()) {
        state.SkipWithError("no generated file system beside the benchmark");
        return false;
    }
    CONFIG_ReadDisplay();
    if (full_layout() != NUM_ELEMS) {
        state.SkipWithError("the layout does not fill every slot");
        return false;
    }
    TIMER_Init();
    MIXER_Init();
    PAGE_Init();
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    GUI_DrawScreen();
    return true;
}

static void refresh()
{
    PAGE_Event();
    GUI_RefreshScreen();
}

static void BM_MainPageRefreshUnchanged(benchmark::State& state)
{
    if (!set_up(state))
        return;
    refresh();
    for (auto _ : state)
        refresh();
    PAGE_Release();
}
BENCHMARK(BM_MainPageRefreshUnchanged)->Unit(benchmark::kMicrosecond);

static void BM_MainPageRefreshAllChanged(benchmark::State& state)
{
    if (!set_up(state))
        return;
    volatile s16* raw = MIXER_GetInputs();
    s16 v = 1000;
    u16 mv = 5000;
    s32 ms = 0;
    for (auto _ : state) {
        // Every value moves: channels (boxes, bars), trims, both timers by
        // a second, the switches (toggles) and, read every 2 s, the battery.
        v = (s16)-v;
        for (unsigned c = 0; c < 8; c++)
            raw[MIXER_SRC_CHANNEL + c] = (s16)(v + 100 * c);
        for (unsigned t = 0; t < 4; t++)
            *MIXER_GetTrim(t) = (s8)(v > 0 ? 10 : -10);
        ms += 1000;
        TIMER_SetValue(0, ms);
        TIMER_SetValue(1, ms);
        raw[INP_HOLD0] = v;
        raw[INP_HOLD1] = (s16)-v;
        raw[INP_FMOD0] = v;
        raw[INP_FMOD1] = (s16)-v;
        mv = (u16)(mv == 5000 ? 4900 : 5000);
        HEADLESS_SetVoltage(mv);
        HEADLESS_AddMs(2001);  // past the battery's 2 s scan
        refresh();
    }
    PAGE_Release();
}
BENCHMARK(BM_MainPageRefreshAllChanged)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
