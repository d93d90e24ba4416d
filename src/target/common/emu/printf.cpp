// The firmware's small formatter: conversions d u x X c s %, an optional
// 0 flag, a width and an l, no precision, no left alignment, no floating
// point. Console, file and string outputs share one engine.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "target.h"

// Widths beyond this are cut, so an absurd width in a format cannot
// overflow the parser.
#define MAX_WIDTH 4096

struct format_state {
    void* putp;
    putcf putf;
    int room;  // characters that may still be written; negative = unlimited
};

// Returns 0 once a limited output is full; the engine stops there.
static int put_char(struct format_state* st, char c)
{
    if (st->room == 0)
        return 0;
    st->putf(st->putp, c);
    if (st->room > 0)
        st->room--;
    return 1;
}

static int put_padded(struct format_state* st, const char* text, int len, int width, char pad)
{
    for (int i = len; i < width; i++) {
        if (!put_char(st, pad))
            return 0;
    }
    for (int i = 0; i < len; i++) {
        if (!put_char(st, text[i]))
            return 0;
    }
    return 1;
}

// Digits of `value` in `base` at the end of buf; returns the first digit.
static char* format_unsigned(char* end, unsigned long value, unsigned base, int upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char* p = end;
    do {
        *--p = digits[value % base];
        value /= base;
    } while (value);
    return p;
}

// buffer_len is the room of a string destination including its
// terminator: at most buffer_len - 1 characters are produced. A negative
// buffer_len means unlimited (console and files).
void tfp_format(void* putp, putcf putf, int buffer_len, const char* fmt, va_list va)
{
    struct format_state st = {putp, putf, buffer_len < 0 ? -1 : (buffer_len > 0 ? buffer_len - 1 : 0)};
    char num[24];  // a 64-bit value in decimal with its sign
    char* num_end = num + sizeof(num);

    for (char c; (c = *fmt++) != '\0';) {
        if (c != '%') {
            if (!put_char(&st, c))
                return;
            continue;
        }
        char pad = ' ';
        int width = 0;
        int is_long = 0;
        c = *fmt++;
        if (c == '0') {
            pad = '0';
            c = *fmt++;
        }
        while (c >= '0' && c <= '9') {
            if (width < MAX_WIDTH)
                width = width * 10 + (c - '0');
            c = *fmt++;
        }
        if (c == 'l') {
            is_long = 1;
            c = *fmt++;
        }
        int ok = 1;
        switch (c) {
        case '\0':
            return;
        case 'd': {
            long v = is_long ? va_arg(va, long) : va_arg(va, int);
            // Negate as unsigned so the most negative value has a magnitude.
            unsigned long mag = v < 0 ? 0ul - (unsigned long)v : (unsigned long)v;
            char* p = format_unsigned(num_end, mag, 10, 0);
            if (v < 0)
                *--p = '-';
            ok = put_padded(&st, p, (int)(num_end - p), width, pad);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long v = is_long ? va_arg(va, unsigned long) : va_arg(va, unsigned);
            char* p = format_unsigned(num_end, v, c == 'u' ? 10 : 16, c == 'X');
            ok = put_padded(&st, p, (int)(num_end - p), width, pad);
            break;
        }
        case 'c':
            ok = put_char(&st, (char)va_arg(va, int));
            break;
        case 's': {
            const char* s = va_arg(va, const char*);
            int len = 0;
            while (s[len])
                len++;
            ok = put_padded(&st, s, len, width, ' ');
            break;
        }
        case '%':
            ok = put_char(&st, '%');
            break;
        default:
            // An unknown conversion prints nothing and takes no argument.
            break;
        }
        if (!ok)
            return;
    }
}

// ---- Console -------------------------------------------------------------
// The tick may print while the main thread is suspended inside stdio with
// its lock held, so the console path never touches stdio or the heap: it
// collects into a stack buffer and hands it to write(2), once per call
// unless the text is longer than the buffer.

struct console_buffer {
    char data[512];
    int used;
    int written;  // part of the text has gone out already
};

static void console_flush(struct console_buffer* b)
{
    const char* p = b->data;
    int left = b->used;
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, (size_t)left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;  // nowhere to report a console that cannot be written
        }
        p += n;
        left -= (int)n;
    }
    b->used = 0;
    b->written = 1;
}

static void console_putc(void* p, char c)
{
    struct console_buffer* b = (struct console_buffer*)p;
    if (b->used == (int)sizeof(b->data))
        console_flush(b);
    b->data[b->used++] = c;
}

// ---- Lines printed on the tick ------------------------------------------------
// A protocol callback must not wait on a slow terminal or a full pipe, so
// what the tick prints is queued here whole and written out by the main
// thread (each main-loop pass, and before anything the main thread prints,
// so the order of lines is kept). One producer (the tick), one consumer
// (the main thread): head is written by the tick only, tail by the main
// thread only.
#define TICK_SLOTS 256
#define TICK_SLOT_BYTES 120
struct tick_slot {
    u8 len;
    char text[TICK_SLOT_BYTES];
};
static struct tick_slot tick_slots[TICK_SLOTS];
static std::atomic<u32> tick_head{0};
static std::atomic<u32> tick_tail{0};

// All of the text or nothing: a line is never split between the queue and
// a direct write. 0 when there is no room.
static int queue_tick_text(const char* text, int len)
{
    const u32 head = tick_head.load(std::memory_order_relaxed);
    const u32 tail = tick_tail.load(std::memory_order_acquire);
    const u32 needed = (u32)((len + TICK_SLOT_BYTES - 1) / TICK_SLOT_BYTES);
    if (needed > TICK_SLOTS - (head - tail))
        return 0;
    for (u32 i = 0; i < needed; i++) {
        struct tick_slot* slot = &tick_slots[(head + i) % TICK_SLOTS];
        const int n = len > TICK_SLOT_BYTES ? TICK_SLOT_BYTES : len;
        memcpy(slot->text, text, (size_t)n);
        slot->len = (u8)n;
        text += n;
        len -= n;
    }
    tick_head.store(head + needed, std::memory_order_release);
    return 1;
}

// Held while one thread writes the queue out; a second thread that wants
// to (a helper thread printing) leaves it to the first.
static std::atomic_flag draining = ATOMIC_FLAG_INIT;

void CONSOLE_DrainTickLines(void)
{
    // The common case, on every main-loop pass: nothing queued.
    if (tick_head.load(std::memory_order_acquire) == tick_tail.load(std::memory_order_relaxed))
        return;
    if (draining.test_and_set(std::memory_order_acquire))
        return;
    u32 tail = tick_tail.load(std::memory_order_relaxed);
    const u32 head = tick_head.load(std::memory_order_acquire);
    struct console_buffer b;
    b.used = 0;
    b.written = 0;
    for (; tail != head; tail++) {
        const struct tick_slot* slot = &tick_slots[tail % TICK_SLOTS];
        if (b.used + slot->len > (int)sizeof(b.data))
            console_flush(&b);
        memcpy(b.data + b.used, slot->text, slot->len);
        b.used += slot->len;
    }
    console_flush(&b);
    tick_tail.store(tail, std::memory_order_release);
    draining.clear(std::memory_order_release);
}

void tfp_printf(const char* fmt, ...)
{
    struct console_buffer b;
    b.used = 0;
    b.written = 0;
    va_list va;
    va_start(va, fmt);
    tfp_format(&b, console_putc, -1, fmt, va);
    va_end(va);
    if (CLOCK_IsTickContext()) {
        // A full queue means the main thread is far behind, and a text
        // longer than the buffer has begun to go out: either way the rest
        // is written now rather than lost.
        if (!b.written && queue_tick_text(b.data, b.used))
            return;
    } else {
        CONSOLE_DrainTickLines();
    }
    console_flush(&b);
}

// ---- Files (main thread only) -----------------------------------------------

static void file_putc(void* p, char c) { putc(c, (FILE*)p); }

void tfp_fprintf(FILE* fh, const char* fmt, ...)
{
    va_list va;
    va_start(va, fmt);
    tfp_format(fh, file_putc, -1, fmt, va);
    va_end(va);
}

// ---- Strings ------------------------------------------------------------------
// Every character is followed by a terminator, so the string is valid at
// any point; the destination is terminated first so that an empty result
// is an empty string rather than old contents.

static void string_putc(void* p, char c)
{
    char** s = (char**)p;
    *(*s)++ = c;
    **s = '\0';
}

void tfp_sprintf(char* s, const char* fmt, ...)
{
    *s = '\0';
    va_list va;
    va_start(va, fmt);
    tfp_format(&s, string_putc, -1, fmt, va);
    va_end(va);
}

void tfp_snprintf(char* s, int len, const char* fmt, ...)
{
    if (len <= 0)
        return;
    *s = '\0';
    va_list va;
    va_start(va, fmt);
    tfp_format(&s, string_putc, len, fmt, va);
    va_end(va);
}
