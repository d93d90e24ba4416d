// Loading and saving the largest model: 88 mixers on 13-point curves and
// every other section filled. The model file is read and written in a
// temporary folder laid out as the firmware's file system.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/model_file.h"
#include "config/tx.h"
#include "heavy_model.h"
#include "inputs.h"
#include "config/layout_elem.h"
#include "pages/128x64x1/page_ids.h"

namespace {

// The heavy mixer model with every destination keeping its mixers on a
// load, and the sections the mixer does not use filled too.
void load_full_model(void)
{
    BENCH_LoadHeavyModel();
    strcpy(Model.name, "Heavy");
    strcpy(Model.icon, "modelico/heavy.bmp");
    Model.type = MODELTYPE_HELI;
    Model.num_channels = 12;
    Model.fixed_id = 123456;
    Model.permanent_timer = 1000;
    for (unsigned c = 0; c < NUM_CHANNELS; c++)
        Model.templates[c] = MIXERTEMPLATE_COMPLEX;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++) {
        Model.limits[c].flags = CH_REVERSE | CH_FAILSAFE_EN;
        Model.limits[c].failsafe = (s8)(c * 3);
        Model.limits[c].safetysw = INP_HOLD1;
        Model.limits[c].safetyval = -100;
        Model.limits[c].min = 120;
    }
    for (unsigned v = 0; v < NUM_VIRT_CHANNELS; v++)
        snprintf(Model.virtname[v], VIRT_NAME_LEN, "Virt%c", 'A' + v);
    Model.num_ppmin = (PPM_IN_TRAIN2 << 6) | 8;
    Model.train_sw = INP_FMOD1;
    for (unsigned i = 0; i < NUM_TRAINER_INPUTS; i++)
        Model.ppm_map[i] = (s8)(1 + i % 4);
    for (unsigned i = 0; i < NUM_TRIMS; i++) {
        Model.trims[i].src = (u8)(i + 1);
        Model.trims[i].pos = (u8)(2 * i + 2);
        Model.trims[i].neg = (u8)(2 * i + 1);
        Model.trims[i].step = 2;
        Model.trims[i].sw = INP_SWA0;
        Model.trims[i].value[1] = 5;
    }
    for (unsigned t = 0; t < NUM_TIMERS; t++) {
        Model.timer[t].type = TIMER_COUNTDOWN;
        Model.timer[t].src = INP_THROTTLE;
        Model.timer[t].resetsrc = INP_HOLD0;
        Model.timer[t].timer = 300;
    }
    for (unsigned a = 0; a < NUM_TELEM_ALARMS; a++) {
        Model.telem_alarm[a] = (u8)(a + 1);
        Model.telem_alarm_val[a] = (u16)(100 + a);
    }
    for (unsigned s = 0; s <= NUM_SOURCES; s++)
        Model.safety[s] = (u8)(s % SAFE_COUNT);
    for (unsigned e = 0; e < NUM_ELEMS; e++) {
        ELEM_SetPosType(&Model.pagecfg2.elem[e], e * 4, 1 + e * 2, e % ELEM_LAST);
        Model.pagecfg2.elem[e].src = (u8)(e % 7);
    }
    for (unsigned q = 0; q < NUM_QUICKPAGES; q++)
        Model.pagecfg2.quickpage[q] = (u8)(PAGEID_MIXER + q);
}

// A folder of its own, entered for the whole run.
struct BenchDir {
    BenchDir()
    {
        char tmpl[] = "/tmp/velmora_model_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        if (chdir(dir.c_str()) != 0 || mkdir("models", 0755) != 0 || mkdir("layout", 0755) != 0)
            abort();
    }
    ~BenchDir()
    {
        unlink("models/model1.ini");
        rmdir("models");
        rmdir("layout");
        rmdir(dir.c_str());
    }
    std::string dir;
};

BenchDir& bench_dir(void)
{
    static BenchDir d;
    return d;
}

void BM_ModelRead(benchmark::State& state)
{
    bench_dir();
    memset(&Transmitter, 0, sizeof(Transmitter));
    load_full_model();
    if (!CONFIG_WriteModel(1))
        state.SkipWithError("cannot write the model file");
    for (auto _ : state) {
        CONFIG_ReadModel(1);
        benchmark::DoNotOptimize(Model.mixers[NUM_MIXERS - 1].src);
    }
    if (MIXER_SRC(Model.mixers[NUM_MIXERS - 1].src) == 0)
        state.SkipWithError("the model lost mixers on the way");
}
BENCHMARK(BM_ModelRead)->Unit(benchmark::kMicrosecond);

// The writer alone, into memory.
void BM_ModelFormat(benchmark::State& state)
{
    load_full_model();
    static char buf[64 * 1024];
    size_t bytes = 0;
    for (auto _ : state) {
        FILE* fh = fmemopen(buf, sizeof(buf), "w");
        struct ModelOut out = {fh, 0};
        model_write(&out, &Model);
        bytes = (size_t)ftell(fh);
        fclose(fh);
    }
    state.counters["bytes"] = (double)bytes;
}
BENCHMARK(BM_ModelFormat)->Unit(benchmark::kMicrosecond);

// The whole save: temporary file, flush to disk, rename.
void BM_ModelWrite(benchmark::State& state)
{
    bench_dir();
    load_full_model();
    for (auto _ : state)
        benchmark::DoNotOptimize(CONFIG_WriteModel(1));
}
BENCHMARK(BM_ModelWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
