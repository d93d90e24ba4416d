// The emulated radio bus: every byte comes back as it went out, resets
// succeed, and the module pins are parsed from the hardware file and only
// announced. Nothing is transmitted.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "target.h"
#include "radio.h"
#include "output_trace.h"
#include "config/tx.h"
#include "protocol/protocol.h"

// Port codes of the emulated board; the switch module has a port of its own.
enum : u32 {
    PORT_A = 0xAAAAAAAA,
    PORT_B = 0xBBBBBBBB,
    PORT_C = 0xCCCCCCCC,
    PORT_D = 0xDDDDDDDD,
    PORT_E = 0xEEEEEEEE,
    PORT_G = 0xABCDEFAB,
    PORT_SWITCH = 0xFFFFFFFF,
};

// Written by the runner (main thread) or a test, read by the bus, which
// may run on the tick; a whole-word flag keeps the bus's cost to one test.
static volatile int capture_on;
static spi_capture_sink capture_sink;
static void* capture_data;
// The transfer being captured; only touched by the bus's caller.
static int capture_module = -1;
static u32 capture_ms;
static unsigned capture_total;
static u8 capture_bytes[SPI_CAPTURE_MAX];

// The test's chip, if any, and where the current transfer stands.
static spi_answer_fn answer_fn;
static void* answer_data;
static int answer_module = -1;
static unsigned answer_pos;

static const char* const chip_names[] = {"CYRF6936", "A7105", "CC2500", "NRF24L01"};

unsigned EMU_FormatTransfer(char* line, int module, u32 ms, const u8* bytes, unsigned len)
{
    // Formatted by hand because the tick may not take the stdio lock.
    static const char hex[] = "0123456789ABCDEF";
    if (len > SPI_CAPTURE_MAX)
        len = SPI_CAPTURE_MAX;
    unsigned n = 0;
    const char* name = (module >= 0 && module < 4) ? chip_names[module] : "?";
    memcpy(line, "spi ", 4);
    n = 4;
    for (const char* p = name; *p; p++)
        line[n++] = *p;
    line[n++] = ' ';
    char digits[10];
    int d = 0;
    do {
        digits[d++] = (char)('0' + ms % 10);
        ms /= 10;
    } while (ms);
    while (d)
        line[n++] = digits[--d];
    for (unsigned i = 0; i < len; i++) {
        line[n++] = ' ';
        line[n++] = hex[bytes[i] >> 4];
        line[n++] = hex[bytes[i] & 0x0F];
    }
    line[n++] = '\n';
    return n;
}

static void print_transfer(int module, u32 ms, const u8* bytes, unsigned len, unsigned total, void*)
{
    (void)total;
    char line[SPI_LINE_MAX];
    const unsigned n = EMU_FormatTransfer(line, module, ms, bytes, len);
    ssize_t r = write(1, line, n);
    (void)r;
}

void EMU_SpiCapture(int on)
{
    capture_module = -1;
    capture_on = on ? 1 : 0;
}

void EMU_SpiCaptureSink(spi_capture_sink sink, void* data)
{
    capture_sink = sink;
    capture_data = data;
}

void EMU_SpiAnswer(spi_answer_fn answer, void* data)
{
    answer_data = data;
    answer_fn = answer;
}

// A switch module needs a moment to route a chip select to a module behind it.
static void switch_settle(int module)
{
    if (module < 0 || module >= MULTIMOD)
        return;
    if (Transmitter.module_enable[MULTIMOD].port == 0 || Transmitter.module_enable[module].port != PORT_SWITCH)
        return;
    static volatile int rounds;
    for (int i = 0; i < 20; i++)
        rounds = rounds + 1;
}

void PROTOSPI_Select(int module)
{
    switch_settle(module);
    answer_module = module;
    answer_pos = 0;
    if (capture_on) {
        capture_module = module;
        capture_ms = CLOCK_getms();
        capture_total = 0;
    }
}

void PROTOSPI_Deselect(int module)
{
    switch_settle(module);
    if (capture_on && capture_module >= 0) {
        unsigned len = capture_total < SPI_CAPTURE_MAX ? capture_total : SPI_CAPTURE_MAX;
        spi_capture_sink sink = capture_sink ? capture_sink : print_transfer;
        sink(capture_module, capture_ms, capture_bytes, len, capture_total, capture_data);
        capture_module = -1;
    }
}

u8 PROTOSPI_xfer(u8 byte)
{
    if (capture_on && capture_module >= 0) {
        if (capture_total < SPI_CAPTURE_MAX)
            capture_bytes[capture_total] = byte;
        capture_total++;
    }
    if (answer_fn)
        return answer_fn(answer_module, answer_pos++, byte, answer_data);
    return byte;
}

u8 PROTOSPI_read3wire(void)
{
    // Nothing is clocked out: the test's chip sees 0 in its place.
    if (answer_fn)
        return answer_fn(answer_module, answer_pos++, 0, answer_data);
    return 0;
}

void SPI_ProtoInit(void) {}

// Kept for the tests of the chip-select routing; written on either side
// (the nRF24L01 chip enable goes through the switch), read by tests only.
static struct EmuSwitchConfig last_switch;

struct EmuSwitchConfig EMU_LastSwitchConfig(void) { return last_switch; }

int SPI_ConfigSwitch(unsigned csn_high, unsigned csn_low)
{
    last_switch.calls++;
    last_switch.csn_high = csn_high;
    last_switch.csn_low = csn_low;
    return 1;
}

int SPI_ProtoGetPinConfig(int module, int state)
{
    (void)module;
    (void)state;
    return 0;
}

int CYRF_Reset(void) { return 1; }
int A7105_Reset(void) { return 1; }
int CC2500_Reset(void) { return 1; }

void MCU_InitModules(void)
{
    Transmitter.module_enable[CYRF6936].port = PORT_B;
    Transmitter.module_enable[CYRF6936].pin = 1 << 12;
    Transmitter.module_poweramp = 1 << CYRF6936;
}

int MCU_SetPin(struct mcu_pin* port, const char* name)
{
    switch (toupper((unsigned char)name[0])) {
    case 'A': port->port = PORT_A; break;
    case 'B': port->port = PORT_B; break;
    case 'C': port->port = PORT_C; break;
    case 'D': port->port = PORT_D; break;
    case 'E': port->port = PORT_E; break;
    case 'G': port->port = PORT_G; break;
    case 'F':
    case 'S': port->port = PORT_SWITCH; break;
    default:
        if (strcasecmp(name, "None") == 0) {
            port->port = 0;
            port->pin = 0;
            return 1;
        }
        return 0;
    }
    if (port->port == PORT_SWITCH) {
        // A raw pin number; its high byte names the module's variant.
        port->pin = (u16)strtoul(name + 1, nullptr, 16);
    } else {
        // A negative number would shift out of range just as one above 15.
        long pin = strtol(name + 1, nullptr, 10);
        if (pin < 0 || pin > 15)
            return 0;
        port->pin = (u16)(1u << pin);
    }
    for (int i = 0; i < MULTIMOD; i++) {
        if (port == &Transmitter.module_enable[i]) {
            tfp_printf("Set %s Enable: %s port: %08x pin: %04x\n", chip_names[i], name, (unsigned)port->port,
                       (unsigned)port->pin);
            return 1;
        }
    }
    return 0;
}

void PWM_Initialize(void) { EMU_TracePpmInit(); }
void PWM_Stop(void) { EMU_TracePpmStop(); }

void PPM_Enable(unsigned low_time, volatile u16* pulses)
{
    EMU_TracePpmPulses(low_time, pulses);
    tfp_printf("PPM: low=%d ", (int)low_time);
    for (int i = 0; pulses[i]; i++)
        tfp_printf("%04d ", (int)pulses[i]);
    tfp_printf("\n");
}

void SPI_AVRProgramInit(void) {}
