// What a J6Pro receiver answers while binding is outside input, and so is
// every register the protocol reads: whatever the chip reports, the
// announce must stay the announce, a confirm must echo our chip ID, and
// the data packets must keep their fixed bytes.
//
// Input: 4 bytes of fixed ID, then the bytes every register read returns,
// one after another (0 once they run out).
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/j6pro_cyrf6936.h"
#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "radio.h"
#include "target.h"

namespace {

struct Chip {
    const u8* data;
    size_t size;
    u8 address;
    u8 mfg[6];  // the chip ID as the protocol read it
};

u8 answer(int module, unsigned pos, u8 out, void* p)
{
    Chip* chip = static_cast<Chip*>(p);
    if (module != CYRF6936)
        return out;
    if (pos == 0) {
        chip->address = out;
        return 0;
    }
    if (chip->address & 0x80)
        return 0;
    u8 value = 0;
    if (chip->size > 0) {
        value = *chip->data++;
        chip->size--;
    }
    if (chip->address == CYRF_25_MFG_ID && pos <= 6)
        chip->mfg[pos - 1] = value;
    return value;
}

void check_packet(int module, u32, const u8* bytes, unsigned len, unsigned, void* p)
{
    const Chip* chip = static_cast<const Chip*>(p);
    if (module != CYRF6936 || len < 1 || bytes[0] != (0x80 | CYRF_20_TX_BUFFER))
        return;
    const u8* pkt = bytes + 1;
    const u32 fixed = Model.fixed_id;
    u8 id[6];
    memcpy(id, chip->mfg, 6);
    for (int i = 0; i < 4; i++)
        id[i] ^= (u8)(fixed >> (8 * i));
    switch (len - 1) {
    case 9:  // announce
        if (pkt[0] != 0x01 || pkt[1] != 0x01 || pkt[2] != 0x56 || memcmp(pkt + 3, id, 6) != 0)
            __builtin_trap();
        break;
    case 15:  // confirm
        if (pkt[0] != 0x05 || memcmp(pkt + 3, id, 6) != 0)
            __builtin_trap();
        break;
    case 16:  // data: eight slots, the last four unused
        if (pkt[0] != 0xAA || pkt[9] != 0xFF || pkt[10] != 0xFF || pkt[11] != 0xFF || pkt[12] != 0xFF ||
            pkt[15] != 0)
            __builtin_trap();
        break;
    default:
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (size < 4)
        return 0;
    memset(&Model, 0, sizeof(Model));
    memset(&Transmitter, 0, sizeof(Transmitter));
    MCU_InitModules();
    Model.protocol = PROTOCOL_J6PRO;
    Model.fixed_id = (u32)data[0] | (u32)data[1] << 8 | (u32)data[2] << 16 | (u32)data[3] << 24;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        Channels[c] = (s16)(c * 5000 - 30000);
    Chip chip = {data + 4, size - 4, 0, {}};
    EMU_SpiAnswer(answer, &chip);
    EMU_SpiCaptureSink(check_packet, &chip);
    EMU_SpiCapture(1);
    J6PRO_Cmds(PROTOCMD_BIND);
    CLOCK_StopTimer();  // the calls below are the callback's only calls
    // Enough calls for a few rounds of announce and listen, all six
    // confirms and some frames of data.
    for (int i = 0; i < 60; i++)
        J6PRO_RunCallback();
    EMU_SpiCapture(0);
    EMU_SpiCaptureSink(nullptr, nullptr);
    EMU_SpiAnswer(nullptr, nullptr);
    PROTOCOL_SetBindState(0);
    return 0;
}
