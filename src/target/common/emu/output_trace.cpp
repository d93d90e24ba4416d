// Lines of the ppm and hid traces, formatted by hand into a stack buffer
// and written with one write(2): safe on the tick (no lock, no heap).
#include "output_trace.h"

#include <unistd.h>

#include "target.h"

// Written by the runner on the main thread, read by the services, which
// may run on the tick; whole words.
static volatile int ppm_on;
static volatile int hid_on;

void EMU_PpmTrace(int on) { ppm_on = on ? 1 : 0; }
void EMU_HidTrace(int on) { hid_on = on ? 1 : 0; }

// The longest line: "ppm", the clock, the low width and 12 widths of at
// most five digits; or "hid", the clock and a report of up to 255 bytes.
#define TRACE_LINE_MAX (4 + 11 + 6 * 14 + 3 * 255 + 2)

struct trace_line {
    char text[TRACE_LINE_MAX];
    unsigned len;
};

static void put_text(struct trace_line* l, const char* s)
{
    while (*s && l->len < TRACE_LINE_MAX - 1)
        l->text[l->len++] = *s++;
}

static void put_decimal(struct trace_line* l, u32 v)
{
    char digits[10];
    int d = 0;
    do {
        digits[d++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    l->text[l->len++] = ' ';
    while (d)
        l->text[l->len++] = digits[--d];
}

static void put_hex(struct trace_line* l, u8 b)
{
    static const char hex[] = "0123456789ABCDEF";
    l->text[l->len++] = ' ';
    l->text[l->len++] = hex[b >> 4];
    l->text[l->len++] = hex[b & 0x0F];
}

static void start_line(struct trace_line* l, const char* name)
{
    l->len = 0;
    put_text(l, name);
    put_decimal(l, CLOCK_getms());
}

static void end_line(struct trace_line* l)
{
    l->text[l->len++] = '\n';
    const char* p = l->text;
    unsigned left = l->len;
    while (left > 0) {
        const ssize_t n = write(STDOUT_FILENO, p, left);
        if (n <= 0)
            return;  // nowhere to report a console that cannot be written
        p += n;
        left -= (unsigned)n;
    }
}

static void word_line(const char* name, const char* word)
{
    struct trace_line l;
    start_line(&l, name);
    put_text(&l, " ");
    put_text(&l, word);
    end_line(&l);
}

void EMU_TracePpmInit(void)
{
    if (ppm_on)
        word_line("ppm", "init");
}

void EMU_TracePpmStop(void)
{
    if (ppm_on)
        word_line("ppm", "stop");
}

void EMU_TracePpmPulses(unsigned low_time, volatile const u16* pulses)
{
    if (!ppm_on)
        return;
    struct trace_line l;
    start_line(&l, "ppm");
    put_decimal(&l, low_time);
    // The board's train never holds more than the 12 channels and the 0.
    for (int i = 0; i < 13 && pulses[i]; i++)
        put_decimal(&l, pulses[i]);
    end_line(&l);
}

void EMU_TraceHidEnable(int on)
{
    if (hid_on)
        word_line("hid", on ? "enable" : "disable");
}

void EMU_TraceHidReport(const s8* pkt, u8 size)
{
    if (!hid_on)
        return;
    struct trace_line l;
    start_line(&l, "hid");
    for (unsigned i = 0; i < size; i++)
        put_hex(&l, (u8)pkt[i]);
    end_line(&l);
}
