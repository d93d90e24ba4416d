// The window's trace of the emulated radio bus into a file.
#include "spi_trace.h"

#include <atomic>
#include <cstdio>

#include "radio.h"

// Both threads drive the bus (the main thread while a protocol starts,
// the tick in its callbacks), and the tick may come between any two
// instructions of the main thread: a slot is claimed with one atomic step
// and marked ready once written, so a line claimed and interrupted holds
// back only the lines after it, and never mixes with them.
#define TRACE_SLOTS 4096
struct trace_slot {
    std::atomic<u8> ready;
    u16 len;
    char text[SPI_LINE_MAX];
};
static struct trace_slot slots[TRACE_SLOTS];
static std::atomic<u32> claimed{0};  // next slot to claim; both producers
static std::atomic<u32> written{0};  // next slot to write out; main thread
static std::atomic<u32> dropped{0};
static FILE* trace_file;

static void queue_transfer(int module, u32 ms, const u8* bytes, unsigned len, unsigned total, void*)
{
    (void)total;
    u32 slot = claimed.load(std::memory_order_relaxed);
    do {
        // A main thread far behind loses lines rather than stalling the tick.
        if (slot - written.load(std::memory_order_acquire) >= TRACE_SLOTS) {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    } while (!claimed.compare_exchange_weak(slot, slot + 1, std::memory_order_relaxed));
    struct trace_slot* s = &slots[slot % TRACE_SLOTS];
    s->len = (u16)EMU_FormatTransfer(s->text, module, ms, bytes, len);
    s->ready.store(1, std::memory_order_release);
}

bool EMU_SpiTraceOpen(const char* path)
{
    trace_file = fopen(path, "w");
    if (!trace_file)
        return false;
    EMU_SpiCaptureSink(queue_transfer, nullptr);
    EMU_SpiCapture(1);
    return true;
}

void EMU_SpiTraceFlush(void)
{
    if (!trace_file)
        return;
    u32 next = written.load(std::memory_order_relaxed);
    for (;;) {
        struct trace_slot* s = &slots[next % TRACE_SLOTS];
        if (!s->ready.load(std::memory_order_acquire))
            break;
        fwrite(s->text, 1, s->len, trace_file);
        s->ready.store(0, std::memory_order_relaxed);
        written.store(++next, std::memory_order_release);
    }
}

void EMU_SpiTraceClose(void)
{
    if (!trace_file)
        return;
    EMU_SpiCapture(0);
    EMU_SpiTraceFlush();
    fclose(trace_file);
    trace_file = nullptr;
    const u32 lost = dropped.load();
    if (lost)
        fprintf(stderr, "spi-trace: %u transfers did not fit the queue and are missing\n", (unsigned)lost);
}
