// What an nRF24L01 answers is outside input: whatever the status register
// and the other reads say, the V202, SLT, HiSky and H377 callbacks must
// end each call (no endless wait), keep to their own delays, tune only
// channels the chip has, and load payloads of their own length.
//
// Input (nrf24_fuzz.h): byte 0 picks the protocol (bits 0-1), the Re-bind
// option (bit 2) and a start by the bind command (bit 3); the channel
// values are scaled to -12700 .. 12700.
#include "nrf24_fuzz.h"
#include "protocol/h377_nrf24l01.h"
#include "protocol/hisky_nrf24l01.h"
#include "protocol/slt_nrf24l01.h"
#include "protocol/spi/nrf24l01.h"
#include "protocol/v202_nrf24l01.h"

namespace {

using nrf24_fuzz::seen;

unsigned payload_len;  // the protocol's own payload length(s)
unsigned other_len;
unsigned max_channel;

void watch(int, u32, const u8* bytes, unsigned len, unsigned total, void*)
{
    if (len == 0)
        return;
    if (bytes[0] == NRF24L01_A0_TX_PAYLOAD && total - 1 != payload_len && total - 1 != other_len)
        seen.bad_length++;
    if (bytes[0] == (0x20 | NRF24L01_05_RF_CH) && len == 2 && bytes[1] > max_channel)
        seen.bad_channel++;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nrf24_fuzz::quiet_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (!nrf24_fuzz::load_input(data, size, 100))
        return 0;
    Model.proto_opts[0] = (data[0] >> 2) & 1;

    ProtoCmdFn cmds;
    u16 (*callback)(void);
    switch (data[0] & 3) {
    case 0:
        Model.protocol = PROTOCOL_V202;
        cmds = V202_Cmds;
        callback = V202_RunCallback;
        payload_len = other_len = 16;
        max_channel = 64;  // the highest table entry plus the largest increment
        break;
    case 1:
        Model.protocol = PROTOCOL_SLT;
        cmds = SLT_Cmds;
        callback = SLT_RunCallback;
        payload_len = 7;
        other_len = 4;  // the bind packet: the ID
        max_channel = 80;  // the bind channel; hop channels stay below
        break;
    case 2:
        Model.protocol = PROTOCOL_HiSky;
        cmds = HiSky_Cmds;
        callback = HISKY_RunCallback;
        payload_len = other_len = 10;
        max_channel = 81;
        break;
    default:
        Model.protocol = PROTOCOL_H377;
        cmds = H377_Cmds;
        callback = H377_RunCallback;
        payload_len = other_len = 10;
        max_channel = 86;  // the highest set start 29 plus 19 steps of 3
        break;
    }

    nrf24_fuzz::start_run(watch);
    cmds(data[0] & 8 ? PROTOCMD_BIND : PROTOCMD_INIT);
    CLOCK_StopTimer();
    for (int i = 0; i < 400; i++) {
        const u16 delay = callback();
        bool ok;
        switch (Model.protocol) {
        case PROTOCOL_V202: ok = delay == 150 || delay == 100 || delay == 4000; break;
        case PROTOCOL_SLT: ok = delay == 150 || delay == 19000 || delay == 1000 || delay == 20000; break;
        default: ok = delay == 100; break;
        }
        if (!ok)
            __builtin_trap();
        if (i == 200)
            Model.tx_power = (enum TxPower)(data[1] & 7);  // the power update path
    }
    nrf24_fuzz::end_run(cmds);
    return 0;
}
