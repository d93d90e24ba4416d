// Cost of drawing a full screen of text (8 lines of 21 characters) in the
// theme's default font, through the unbuffered font file reads, on the
// headless board's in-memory LCD.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "config/display.h"
#include "screen/lcd_string.h"
#include "target.h"

#include "../file_system.h"

static void BM_FullScreenOfText(benchmark::State& state)
{
    if (!enter_file_system()) {
        state.SkipWithError("no generated file system beside the benchmark");
        return;
    }
    CONFIG_ReadDisplay();
    LCD_SetFont(Display.font[THEME_DEFAULT].font);
    LCD_SetFontColor(0xFFFF);
    static const char* const lines[8] = {
        "Model: Trainer 40 ABC", "Protocol DEVO  8ch   ", "Timer1  01:02:03 Down",
        "Batt  5.10V  Tx 4.9V ", "Throttle hold   On   ", "Dual rate  75% Expo  ",
        "Sub-trim  +0.5%  Rev ", "Prealert intvl  10s  ",
    };
    for (auto _ : state) {
        LCD_Clear(0);
        for (unsigned i = 0; i < 8; i++)
            LCD_PrintStringXY(0, i * 8, lines[i]);
    }
}
BENCHMARK(BM_FullScreenOfText)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
