// Runs the packet callback of one of the acknowledged nRF24L01 protocols
// a given number of times after its start, for an instruction count under
// callgrind: two runs with different counts give the cost of one call
// without the start-up. The bus answers as a chip that reports every
// packet sent (and so acknowledged), so each call takes its sending path.
//   velmora_<protocol>_calls N
// The protocol is chosen when building: NRF24_ACKED_PROTOCOL is HM830,
// YD717, ESKY150, ESKY, CFLIE or KN.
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

#include "protocol/esky150_nrf24l01.h"
#include "protocol/esky_nrf24l01.h"
#include "protocol/cflie_nrf24l01.h"
#include "protocol/hm830_nrf24l01.h"
#include "protocol/kn_nrf24l01.h"
#include "protocol/yd717_nrf24l01.h"

#define HM830 1
#define YD717 2
#define ESKY150 3
#define ESKY 4
#define CFLIE 5
#define KN 6

#if NRF24_ACKED_PROTOCOL == HM830
#define BENCH_CMDS HM830_Cmds
#define BENCH_CALLBACK HM830_RunCallback
#define BENCH_PROTOCOL PROTOCOL_HM830
#elif NRF24_ACKED_PROTOCOL == YD717
#define BENCH_CMDS YD717_Cmds
#define BENCH_CALLBACK YD717_RunCallback
#define BENCH_PROTOCOL PROTOCOL_YD717
#elif NRF24_ACKED_PROTOCOL == ESKY150
#define BENCH_CMDS ESKY150_Cmds
#define BENCH_CALLBACK ESKY150_RunCallback
#define BENCH_PROTOCOL PROTOCOL_ESKY150
#elif NRF24_ACKED_PROTOCOL == ESKY
#define BENCH_CMDS ESKY_Cmds
#define BENCH_CALLBACK ESKY_RunCallback
#define BENCH_PROTOCOL PROTOCOL_ESKY
#elif NRF24_ACKED_PROTOCOL == CFLIE
#define BENCH_CMDS CFlie_Cmds
#define BENCH_CALLBACK CFLIE_RunCallback
#define BENCH_PROTOCOL PROTOCOL_CFlie
#elif NRF24_ACKED_PROTOCOL == KN
#define BENCH_CMDS KN_Cmds
#define BENCH_CALLBACK KN_RunCallback
#define BENCH_PROTOCOL PROTOCOL_KN
#endif

#include "nrf24_calls.h"
