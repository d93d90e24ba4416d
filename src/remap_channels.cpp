// Rearranging a model between protocol channel orders.
#include <cstring>

#include "remap_channels.h"
#include "mixer.h"
#include "config/model.h"
#include "config/layout_elem.h"

// Moves a model's per-channel settings in place when the channel order changes.
// RemapChannelsForProtocol matches the old order against the new one to build an old-to-new index
// table, applies it to mixer outputs and per-channel arrays, then passes the same table to the
// _map_inp helpers for stored source numbers.
const u8 EATRG[PROTO_MAP_LEN] = {2, 1, 3, 4, 6};
const u8 TAERG[PROTO_MAP_LEN] = {3, 1, 2, 4, 6};
const u8 AETRG[PROTO_MAP_LEN] = {1, 2, 3, 4, 6};

// Entries land by their position in the list, since value is ignored here, so the list must run in
// protocol number order.
constinit const u8* const ProtocolChannelMap[PROTOCOL_COUNT] = {
#define PROTO(value, id, name, module, cmds, order, telem) order,
#include "protocol/protocol_list.h"
#undef PROTO
};

void _map_inp(const u8* chmap, u8* val, unsigned offset)
{
    // A source used inverted refers to the channel just the same.
    const unsigned n = *val & 0x7F;
    for (unsigned i = 0; i < PROTO_MAP_LEN; i++) {
        // With offset 15 and chmap[0] = 1, an inverted source 0x8F becomes 0x90. Numbers outside
        // the five, including 0, stay unchanged.
        if (n == offset + i) {
            *val = (u8)((*val & 0x80) | (offset + chmap[i]));
            return;
        }
    }
}

void map_inp(const u8* chmap, u8* val) { _map_inp(chmap, val, MIXER_SRC_CHANNEL); }

void RemapChannelsForProtocol(const u8* oldmap)
{
    if (!oldmap)
        oldmap = EATRG;
    const u8* newmap = (unsigned)Model.protocol < PROTOCOL_COUNT ? ProtocolChannelMap[Model.protocol] : nullptr;
    if (!newmap || memcmp(newmap, oldmap, PROTO_MAP_LEN) == 0)
        return;

    // chmap[i]: the channel (0-based) that old channel i's function has now.
    u8 chmap[PROTO_MAP_LEN];
    // From EATRG to TAERG this gives {2, 1, 0, 3, 4}: function 2 moves from index 0 to index 2.
    for (unsigned i = 0; i < PROTO_MAP_LEN; i++) {
        chmap[i] = (u8)i;  // a function the new order lacks stays put
        for (unsigned j = 0; j < PROTO_MAP_LEN; j++)
            if (newmap[j] == oldmap[i]) {
                chmap[i] = (u8)j;
                break;
            }
    }

    // The early returns come before this call, so each begin meets its MIXER_EndEdit.
    MIXER_BeginEdit();
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        struct Mixer* m = &Model.mixers[i];
        // The first mixer without a source ends the list.
        if (MIXER_SRC(m->src) == 0)
            break;
        if (m->dest < PROTO_MAP_LEN)
            m->dest = chmap[m->dest];
    }

    // Copies are needed because moves can swap slots; writing directly would overwrite entries not
    // yet moved.
    u8 templates[PROTO_MAP_LEN];
    struct Limit limits[PROTO_MAP_LEN];
    u8 safety[PROTO_MAP_LEN];
    memcpy(templates, Model.templates, sizeof(templates));
    memcpy(limits, Model.limits, sizeof(limits));
    memcpy(safety, &Model.safety[MIXER_SRC_CHANNEL], sizeof(safety));
    for (unsigned i = 0; i < PROTO_MAP_LEN; i++) {
        Model.templates[chmap[i]] = templates[i];
        Model.limits[chmap[i]] = limits[i];
        // Safety is indexed by source number, unlike the zero-based templates and limits.
        Model.safety[MIXER_SRC_CHANNEL + chmap[i]] = safety[i];
    }

    for (unsigned i = 0; i < NUM_TRIMS; i++) {
        map_inp(chmap, &Model.trims[i].src);
        map_inp(chmap, &Model.trims[i].sw);
    }
    for (unsigned i = 0; i < NUM_TIMERS; i++) {
        map_inp(chmap, &Model.timer[i].src);
        map_inp(chmap, &Model.timer[i].resetsrc);
    }
    for (unsigned i = 0; i < NUM_ELEMS; i++) {
        struct elem* e = &Model.pagecfg2.elem[i];
        switch (ELEM_TYPE(e)) {
        case ELEM_SMALLBOX:
        case ELEM_BIGBOX:
        case ELEM_TOGGLE:
            _map_inp(chmap, &e->src, MIXER_SRC_CHANNEL);
            break;
        case ELEM_BAR:
            // Bars number channels from 1, not from MIXER_SRC_CHANNEL.
            _map_inp(chmap, &e->src, 1);
            break;
        default:
            break;
        }
    }
    MIXER_SetMixers(nullptr, 0);
    MIXER_EndEdit();
}
