// Runs the packet callback of one of the acknowledged nRF24L01 protocols
// a given number of times after its start, for an instruction count under
// callgrind: two runs with different counts give the cost of one call
// without the start-up. The bus answers as a chip that reports every
// packet sent (and so acknowledged), so each call takes its sending path.
//   velmora_<protocol>_calls N
// The protocol is chosen when building: NRF24_ACKED_PROTOCOL is HM830 or
// YD717.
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

#include "protocol/hm830_nrf24l01.h"
#include "protocol/yd717_nrf24l01.h"

#define HM830 1
#define YD717 2

#if NRF24_ACKED_PROTOCOL == HM830
#define BENCH_CMDS HM830_Cmds
#define BENCH_CALLBACK HM830_RunCallback
#define BENCH_PROTOCOL PROTOCOL_HM830
#elif NRF24_ACKED_PROTOCOL == YD717
#define BENCH_CMDS YD717_Cmds
#define BENCH_CALLBACK YD717_RunCallback
#define BENCH_PROTOCOL PROTOCOL_YD717
#endif

#include "nrf24_calls.h"
