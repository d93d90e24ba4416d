// What an nRF24L01 answers is outside input: whatever the status register
// and the other reads say, the CFlie and KN callbacks must end each call
// (no endless wait), keep to their own delays, tune only channels they
// use, and load payloads of their own lengths. The channel values reach
// the s16 extremes, where CFlie's fixed-point products leave 32 bits.
//
// Input (nrf24_fuzz.h): byte 0 picks the protocol (bit 0), the Re-bind
// option (bit 1), the 1Mbps option (bit 2) and a start by the bind command
// (bit 3); the channel values are scaled to -32768 .. 32512.
#include "nrf24_fuzz.h"
#include "protocol/cflie_nrf24l01.h"
#include "protocol/kn_nrf24l01.h"
#include "protocol/spi/nrf24l01.h"

namespace {

using nrf24_fuzz::seen;

bool is_cflie;

void watch(int, u32, const u8* bytes, unsigned len, unsigned total, void*)
{
    if (len == 0)
        return;
    if (bytes[0] == NRF24L01_A0_TX_PAYLOAD) {
        const unsigned n = total - 1;
        if (is_cflie ? (n != 1 && n != 15) : n != 16)
            seen.bad_length++;
    }
    // Register writes only (a bank-1 row of four bytes shares the code).
    if (bytes[0] == (0x20 | NRF24L01_05_RF_CH) && total == 2 && len == 2) {
        // CFlie: the search's 0 .. 126 (a fixed ID gives 0 .. 99); KN: the
        // hop channels 2 .. 74 and the bind channel 83.
        const u8 ch = bytes[1];
        if (is_cflie ? ch > 126 : (ch != 83 && (ch < 2 || ch > 74)))
            seen.bad_channel++;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nrf24_fuzz::quiet_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (!nrf24_fuzz::load_input(data, size, 256))
        return 0;
    Model.proto_opts[0] = (data[0] >> 1) & 1;
    Model.proto_opts[1] = (data[0] >> 2) & 1;

    is_cflie = !(data[0] & 1);
    Model.protocol = is_cflie ? PROTOCOL_CFlie : PROTOCOL_KN;
    const ProtoCmdFn cmds = is_cflie ? CFlie_Cmds : KN_Cmds;
    u16 (*callback)(void) = is_cflie ? CFLIE_RunCallback : KN_RunCallback;

    nrf24_fuzz::start_run(watch);
    cmds(data[0] & 8 ? PROTOCMD_BIND : PROTOCMD_INIT);
    CLOCK_StopTimer();
    // Past a full search sweep (127 channels at three rates) for CFlie.
    for (int i = 0; i < 800; i++) {
        const u16 delay = callback();
        const bool ok = is_cflie ? (delay == 10000 || delay == 500)
                                 : (delay == 150 || delay == 2000 || delay == 100);
        if (!ok)
            __builtin_trap();
        if (i == 400)
            Model.tx_power = (enum TxPower)(data[1] & 7);  // the power update path
    }
    nrf24_fuzz::end_run(cmds);
    return 0;
}
