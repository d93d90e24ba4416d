// Runs the Hubsan packet callback a given number of times in its data
// states with telemetry on, for an instruction count under callgrind (two
// runs with different counts give the cost of one call). A chip that
// confirms the bind gets it there; the measured calls then run on the
// echoing bus, where every listening step finds the chip idle and reads a
// whole packet: the dearest path. One packet is eight calls: the send and
// seven listening steps.
//   velmora_hubsan_calls N
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/hubsan_a7105.h"
#include "quiet_start.h"
#include "radio.h"
#include "target.h"

// Registers read 0 (the mode register: idle), the FIFO reads 9 (the bind
// confirmation in byte 1).
static u8 confirming_chip(int module, unsigned pos, u8 out, void*)
{
    static u8 address;
    if (module != A7105)
        return out;
    if (pos == 0) {
        address = out;
        return 0;
    }
    return address == (0x40 | 0x05) ? 0x09 : 0x00;
}

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    memset(&Model, 0, sizeof(Model));
    Model.protocol = PROTOCOL_HUBSAN;
    Model.num_channels = 7;
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        Channels[c] = (s16)(c * 1700 - 9000);
    EMU_SpiAnswer(confirming_chip, nullptr);
    quiet_command(HUBSAN_Cmds, PROTOCMD_INIT);
    CLOCK_StopTimer();
    for (int i = 0; i < 50 && PROTOCOL_Binding(); i++)
        HUBSAN_RunCallback();
    EMU_SpiAnswer(nullptr, nullptr);
    if (PROTOCOL_Binding()) {
        printf("the bind was not confirmed\n");
        return 1;
    }
    return run_calls(HUBSAN_RunCallback, 1000, calls);  // past the first hundred packets
}
