#pragma once
// The emulated radio bus's capture of chip-select-bracketed transfers,
// for the headless runner's `spi on` and for tests of the chip drivers.
#include "types.h"

// Bytes of one transfer kept for its capture; longer ones are cut.
#define SPI_CAPTURE_MAX 96

// Called at each chip deselect while capturing: the module index, the
// clock at the chip select and the bytes clocked out (at most
// SPI_CAPTURE_MAX; `total` counts them all). Runs on the tick when a
// protocol callback drives the bus: the sink must not lock or allocate.
typedef void (*spi_capture_sink)(int module, u32 ms, const u8* bytes, unsigned len, unsigned total,
                                 void* data);

// One transfer as the line "spi MODULE MS HEX...\n" (MODULE the chip's
// name, MS decimal, two upper-case hex digits a byte, at most
// SPI_CAPTURE_MAX bytes) into `line`, which holds SPI_LINE_MAX; returns
// its length. Safe on the tick.
#define SPI_LINE_MAX (32 + 3 * SPI_CAPTURE_MAX)
unsigned EMU_FormatTransfer(char* line, int module, u32 ms, const u8* bytes, unsigned len);

// Starts (1) or stops (0) capturing. Without a sink of its own the capture
// prints each transfer as "spi MODULE MS HEX..." on the console.
void EMU_SpiCapture(int on);
// Replaces the console printer (nullptr restores it).
void EMU_SpiCaptureSink(spi_capture_sink sink, void* data);

// Replaces the echo while set (nullptr restores it): each byte exchanged
// inside a chip select is answered by `answer`, given the module, the
// byte's position in the transfer (0 = the first after the chip select)
// and the byte clocked out, so a test can play a chip that reports a
// completed transmit or holds a received packet. A read on the three-wire
// data line (PROTOSPI_read3wire) asks it too, with 0 as the byte out.
// Same rules as the sink.
typedef u8 (*spi_answer_fn)(int module, unsigned pos, u8 out, void* data);
void EMU_SpiAnswer(spi_answer_fn answer, void* data);

// The last request to the switch module and the number of requests so far.
struct EmuSwitchConfig {
    unsigned calls;
    unsigned csn_high;
    unsigned csn_low;
};
struct EmuSwitchConfig EMU_LastSwitchConfig(void);
