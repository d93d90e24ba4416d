// Runs the packet callback of one nRF24L01 protocol a given number of
// times after its start, for an instruction count under callgrind: two
// runs with different counts give the cost of one call without the
// start-up. The bus answers as a chip that reports every packet sent, so
// the callbacks that wait for that take their sending path each time.
//   velmora_<protocol>_calls N
// The protocol is chosen when building: NRF24_BENCH_PROTOCOL is V202,
// SLT, HISKY or H377.
#include "protocol/protocol.h"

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

#include "nrf24_calls.h"
