// build/velmora-headless: the firmware on the headless board, driven by
// commands on standard input (see README).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main.h"
#include "buttons.h"
#include "headless.h"

static void usage(void)
{
    fprintf(stderr, "usage: velmora-headless [--clock-start MS] [--hold BUTTON]... < commands\n");
    exit(2);
}

int main(int argc, char** argv)
{
    u32 held = 0;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--clock-start") == 0 && i + 1 < argc) {
            char* end;
            unsigned long long ms = strtoull(argv[++i], &end, 0);
            if (*end || ms > 0xFFFFFFFFull)
                usage();
            HEADLESS_SetMs((u32)ms);
        } else if (strcmp(argv[i], "--hold") == 0 && i + 1 < argc) {
            unsigned b = HEADLESS_ButtonByName(argv[++i]);
            if (!b)
                usage();
            held |= CHAN_ButtonMask(b);
        } else {
            usage();
        }
    }
    // Console lines of the firmware and the driver's answers appear in the
    // order they happen.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    HEADLESS_HoldButtons(held);
    HEADLESS_SetScript(stdin);
    VELMORA_Main();
}
