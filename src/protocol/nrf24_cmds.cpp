/*
 * Answers a command by acting on the timer, the chip or the model, and packs the integer result
 * into the pointer that command functions return.
 */
#include "protocol/nrf24_cmds.h"

#include "config/model.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

static const void* result(intptr_t value) { return (const void*)value; }

const void* NRF24_CommonCmds(enum ProtoCmds cmd, std::atomic<u8>* tx_power)
{
    switch (cmd) {
    case PROTOCMD_DEINIT:
    case PROTOCMD_RESET:
        // Stopped first, so the packet callback does not run in the middle of the chip reset.
        CLOCK_StopTimer();
        // Never 0, which PROTOCOL_InitModules takes as unhandled and moves on to the module's next
        // protocol.
        return result(NRF24L01_Reset() ? 1 : -1);
    case PROTOCMD_CURRENT_ID:
        return result((intptr_t)Model.fixed_id);
    case PROTOCMD_SET_TXPOWER:
        // Main thread, while the timer may run: the callback reads the note.
        if (tx_power)
            tx_power->store((u8)Model.tx_power, std::memory_order_relaxed);
        NRF24L01_SetPower(Model.tx_power);
        return result(0);
    case PROTOCMD_TELEMETRYSTATE:
        return result(PROTO_TELEM_UNSUPPORTED);
    default:
        return result(0);
    }
}
