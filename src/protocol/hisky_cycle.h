#pragma once
// The packet cycle HiSky and H377 share over the nRF24L01 / BK2421: a
// 10-byte packet of eight 10-bit channels every 900 us, sent in a cycle
// of nine 100 us steps on a 20-channel hop list; while binding, each
// cycle first sends a bind packet on a fixed address and channel. Each
// protocol keeps a record of its own, fills in its address, hop list and
// bind packets at a start, and runs one step per callback.
#include "types.h"

#define HISKY_PAYLOAD_LEN 10
#define HISKY_CHANNELS 8
#define HISKY_ADDR_LEN 5
#define HISKY_NUM_HOP_CHANNELS 20
#define HISKY_MAX_BIND_PACKETS 4
#define HISKY_STEP_US 100

// What differs between the protocols that share the cycle.
struct hisky_protocol {
    const char* tag;           // starts every console line the cycle prints
    const u8* binding_adr_rf;  // HISKY_ADDR_LEN bytes
    u8 binding_ch;
    u8 bind_packets;           // of bind_buf_arry, sent in turn
};

// Set by a start with the timer stopped, then used by the callback only.
struct hisky_cycle {
    const struct hisky_protocol* proto;
    int counter;  // bind packets still to send
    u8 hopping_frequency[HISKY_NUM_HOP_CHANNELS];
    u8 hopping_frequency_no;
    u8 rf_adr_buf[HISKY_ADDR_LEN];
    u8 binding_idx;
    u8 bind_buf_arry[HISKY_MAX_BIND_PACKETS][HISKY_PAYLOAD_LEN];
    u32 ch_data[HISKY_CHANNELS];
    u8 payload[HISKY_PAYLOAD_LEN];
    u8 counter1ms;                  // step of the 9-step cycle
    u8 printed[HISKY_PAYLOAD_LEN];  // the packet the console shows
    u8 printed_valid;
};

// A start's reset of the cycle: the first step next, the first hop
// channel, the first bind packet, and the channel data shown again.
void HISKY_CycleReset(struct hisky_cycle* c, const struct hisky_protocol* proto);

// The chip set-up: transmitter on the own address (rf_adr_buf), tuned to
// the bind channel, then the BK2421 rows, told with the protocol's tag.
void HISKY_InitChip(const struct hisky_cycle* c);

// One step of the cycle; returns the delay to the next.
u16 HISKY_CycleStep(struct hisky_cycle* c);
