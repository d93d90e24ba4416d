// Cost of one redraw of the channel editor's curve graph: a smooth
// 7-point curve scaled and offset, its 48 columns evaluated and drawn with
// the axes and the current point, on the headless board's in-memory LCD.
#include <benchmark/benchmark.h>

#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "curves.h"
#include "pages/128x64x1/advanced/mixer_advanced.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

#include "../file_system.h"

static void BM_ChannelEditorCurveGraph(benchmark::State& state)
{
    if (!enter_file_system()) {
        state.SkipWithError("no generated file system beside the benchmark");
        return;
    }
    CONFIG_ReadDisplay();
    memset(&Model, 0, sizeof(Model));
    Model.type = MODELTYPE_PLANE;
    Model.num_channels = 8;
    MIXER_SetDefaultLimit(&Model.limits[0]);
    Model.templates[0] = MIXERTEMPLATE_SIMPLE;
    struct Mixer* m = &Model.mixers[0];
    MIXER_InitMixer(m, 0);
    m->src = 1;
    m->scalar = 80;
    m->offset = 10;
    m->curve.type = (enum CurveType)(CURVE_7POINT | CURVE_SMOOTH);
    const s8 points[7] = {-100, -60, -20, 0, 30, 70, 100};
    memcpy(m->curve.points, points, sizeof(points));
    MIXPAGE_EditChannel(0);
    guiObject_t* graph = (guiObject_t*)&gui_objs.u.advmixcfg.graph;
    for (auto _ : state) {
        GUI_DrawXYGraph(graph);
        benchmark::ClobberMemory();
    }
    PAGE_Release();
}
BENCHMARK(BM_ChannelEditorCurveGraph)->Unit(benchmark::kMicrosecond);
