#pragma once
// The window's --spi-trace: every transfer on the emulated radio bus as
// one "spi MODULE MS HEX..." line in a file, the form the headless runner
// prints with `spi on`. The tick only queues lines; the main thread
// writes them out.

// Opens (truncating) `path` and starts tracing; false if it cannot be
// written.
bool EMU_SpiTraceOpen(const char* path);
// Writes the lines queued so far; main thread.
void EMU_SpiTraceFlush(void);
// Writes what is left and closes the file; the transfers that did not fit
// the queue are counted on stderr.
void EMU_SpiTraceClose(void);
