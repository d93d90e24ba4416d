// Runs the packet callback of one nRF24L01 protocol a given number of
// times after its start, for an instruction count under callgrind: two
// runs with different counts give the cost of one call without the
// start-up. The bus answers as a chip that reports every packet sent, so
// the callbacks that wait for that take their sending path each time.
//   velmora_<protocol>_calls N
// The protocol is chosen when building: NRF24_BENCH_PROTOCOL is V202,
// SLT, HISKY or H377.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "radio.h"
#include "target.h"

#include "protocol/h377_nrf24l01.h"
#include "protocol/hisky_nrf24l01.h"
#include "protocol/slt_nrf24l01.h"
#include "protocol/v202_nrf24l01.h"

#define V202 1
#define SLT 2
#define HISKY 3
#define H377 4

#if NRF24_BENCH_PROTOCOL == V202
#define BENCH_CMDS V202_Cmds
#define BENCH_CALLBACK V202_RunCallback
#define BENCH_PROTOCOL PROTOCOL_V202
#elif NRF24_BENCH_PROTOCOL == SLT
#define BENCH_CMDS SLT_Cmds
#define BENCH_CALLBACK SLT_RunCallback
#define BENCH_PROTOCOL PROTOCOL_SLT
#elif NRF24_BENCH_PROTOCOL == HISKY
#define BENCH_CMDS HiSky_Cmds
#define BENCH_CALLBACK HISKY_RunCallback
#define BENCH_PROTOCOL PROTOCOL_HiSky
#elif NRF24_BENCH_PROTOCOL == H377
#define BENCH_CMDS H377_Cmds
#define BENCH_CALLBACK H377_RunCallback
#define BENCH_PROTOCOL PROTOCOL_H377
#endif

// Status reads: a BK2421 that has sent the packet.
static u8 sent_status(int, unsigned pos, u8 out, void*) { return pos == 0 ? 0xAE : (out == 0xFF ? 0xAE : out); }

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    memset(&Model, 0, sizeof(Model));
    Model.protocol = BENCH_PROTOCOL;
    Model.num_channels = 6;
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        Channels[c] = (s16)(c * 1700 - 9000);
    EMU_SpiAnswer(sent_status, nullptr);
    // The start and the callbacks print; keep the report clean.
    fflush(stdout);
    const int console = dup(1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    BENCH_CMDS(PROTOCMD_INIT);
    CLOCK_StopTimer();  // the calls below are made here, not by the scheduler
    for (int i = 0; i < 1000; i++)  // past the set-up and any binding
        BENCH_CALLBACK();
    unsigned long delays = 0;
    for (long i = 0; i < calls; i++)
        delays += BENCH_CALLBACK();
    dup2(console, 1);
    close(null_fd);
    close(console);
    printf("%ld calls, %lu us of delays\n", calls, delays);
    return 0;
}
