#pragma once
// Channel orders of the protocols and the rearrangement of a model when
// its protocol changes, so every function keeps its channel.
#include "types.h"
#include "protocol/protocol.h"

#define PROTO_MAP_LEN 5

// Functions (input numbers) carried by output channels 1..5.
extern const u8 EATRG[PROTO_MAP_LEN];
extern const u8 TAERG[PROTO_MAP_LEN];
extern const u8 AETRG[PROTO_MAP_LEN];

// Channel order of each protocol; null where the protocol imposes none.
extern const u8* const ProtocolChannelMap[PROTOCOL_COUNT];

// Rearranges the current model from `oldmap` (null = EATRG) to the order
// of Model.protocol, which is already set.
void RemapChannelsForProtocol(const u8* oldmap);

// If *val is offset + i (i = 0..4), it becomes offset + chmap[i]; the
// invert bit is kept.
void _map_inp(const u8* chmap, u8* val, unsigned offset);
// _map_inp for output channels 1..5 as sources (offset 15).
void map_inp(const u8* chmap, u8* val);
