/*
 * Checks the tfp_ formatter and the functions built on it against literal text, from single
 * conversions up to lines printed on the tick. The table cases reach tfp_format through format(),
 * which collects characters in a std::string, so no buffer size affects them; the later tests
 * cover the limits of each destination. The TickPrintf tests print from a timer callback and read
 * the result through ConsoleCapture. They share two globals: SetUp clears tick_calls, while each
 * test has to set tick_lines_per_call before its first HEADLESS_Tick.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <algorithm>
#include <unistd.h>

#include "headless.h"
#include "scheduler.h"
#include "support/console_capture.h"
#include "target.h"

namespace {

// p is the address of the string in format(), so output grows as needed.
void string_put(void* p, char c) { ((std::string*)p)->push_back(c); }

std::string format(const char* fmt, ...)
{
    std::string out;
    va_list va;
    va_start(va, fmt);
    tfp_format(&out, string_put, -1, fmt, va);
    va_end(va);
    return out;
}

enum ArgKind { NONE, INT, LONG, STR };

// kind decides which field is passed as the argument: num for INT and LONG, str for STR, nothing
// for NONE.
struct FormatCase {
    const char* fmt;
    ArgKind kind;
    long num;
    const char* str;
    const char* expected;
};

// Zeros go in front of the sign and the sign counts towards the width: "%05d" of -42 is three
// characters plus two zeros, "00-42". The LONG rows need a 64-bit long.
const FormatCase format_cases[] = {
    {"plain text", NONE, 0, nullptr, "plain text"},
    {"%d", INT, 0, nullptr, "0"},
    {"%d", INT, -1, nullptr, "-1"},
    {"%5d", INT, 42, nullptr, "   42"},
    {"%05d", INT, -42, nullptr, "00-42"},
    {"%2d", INT, 12345, nullptr, "12345"},
    {"%d", INT, INT_MIN, nullptr, "-2147483648"},
    {"%d", INT, INT_MAX, nullptr, "2147483647"},
    {"%u", INT, -1, nullptr, "4294967295"},
    {"%03u", INT, 7, nullptr, "007"},
    {"%x", INT, 255, nullptr, "ff"},
    {"%X", INT, 255, nullptr, "FF"},
    {"%08x", INT, 0xBEEF, nullptr, "0000beef"},
    {"%x", INT, 0, nullptr, "0"},
    {"%4x", INT, -1, nullptr, "ffffffff"},
    {"%c", INT, 'A', nullptr, "A"},
    {"%5c", INT, 'A', nullptr, "A"},
    {"%ld", LONG, 1L << 40, nullptr, "1099511627776"},
    {"%ld", LONG, LONG_MIN, nullptr, "-9223372036854775808"},
    {"%lu", LONG, -1L, nullptr, "18446744073709551615"},
    {"%lx", LONG, 0x123456789AL, nullptr, "123456789a"},
    {"%012lX", LONG, 0xABCDEF0123L, nullptr, "00ABCDEF0123"},
    {"%s", STR, 0, "", ""},
    {"%s!", STR, 0, "hello", "hello!"},
    {"%4s", STR, 0, "ab", "  ab"},
    {"%04s", STR, 0, "ab", "  ab"},
    {"%1s", STR, 0, "abc", "abc"},
    {"%ls", STR, 0, "l is ignored", "l is ignored"},
    {"100%%", NONE, 0, nullptr, "100%"},
    // An unknown conversion prints nothing and takes no argument.
    {"[%q]%d", INT, 9, nullptr, "[]9"},
    {"[%5y]", NONE, 0, nullptr, "[]"},
    // A format ending inside a conversion ends the output there.
    {"abc%", NONE, 0, nullptr, "abc"},
    {"abc%05", NONE, 0, nullptr, "abc"},
    {"abc%l", NONE, 0, nullptr, "abc"},
};

TEST(Formatter, Conversions)
{
    for (const FormatCase& c : format_cases) {
        std::string got;
        switch (c.kind) {
        case NONE: got = format(c.fmt); break;
        // A variadic argument must have the type its conversion reads, so num is narrowed to int
        // here and passed as a long below.
        case INT: got = format(c.fmt, (int)c.num); break;
        case LONG: got = format(c.fmt, c.num); break;
        case STR: got = format(c.fmt, c.str); break;
        }
        EXPECT_EQ(got, c.expected) << "format \"" << c.fmt << "\"";
    }
}

TEST(Formatter, SeveralArgumentsInOrder)
{
    EXPECT_EQ(format("%s=%d (%02x%c)", "ch", -3, 10, '!'), "ch=-3 (0a!)");
}

TEST(Formatter, HugeWidthIsCutNotOverflowed)
{
    // The width is too large even for 64 bits. The exact cut is left open: the result must stay
    // under 100000 characters, with spaces up to the final '5'.
    std::string out = format("%99999999999999999999d", 5);
    ASSERT_FALSE(out.empty());
    EXPECT_LT(out.size(), 100000u);
    EXPECT_EQ(out.back(), '5');
    EXPECT_EQ(out.find_first_not_of(' '), out.size() - 1);
}

// Each case writes into an exactly sized heap buffer, so a write past
// `len` is caught by the address sanitizer as well as by the check.
TEST(Snprintf, StopsAfterLenMinusOne)
{
    // len counts the terminator: 5 leaves room for "1234", 7 just fits all six digits, and 1 holds
    // only the terminator.
    struct {
        int len;
        const char* expected;
    } cases[] = {
        {5, "1234"},
        {1, ""},
        {7, "123456"},
        {20, "123456"},
    };
    for (const auto& c : cases) {
        // The 'Z' fill means a missing terminator is not hidden by a zero that was already there.
        std::vector<char> buf((size_t)c.len, 'Z');
        tfp_snprintf(buf.data(), c.len, "%d", 123456);
        EXPECT_STREQ(buf.data(), c.expected) << "len " << c.len;
    }
}

TEST(Snprintf, NonPositiveLengthWritesNothing)
{
    // With no room even for a terminator, the old text has to survive whole.
    char buf[4] = "xyz";
    tfp_snprintf(buf, 0, "%d", 1);
    EXPECT_STREQ(buf, "xyz");
    tfp_snprintf(buf, -5, "%d", 1);
    EXPECT_STREQ(buf, "xyz");
}

TEST(Sprintf, EmptyResultIsEmptyString)
{
    // Old content shows whether the terminator is stored when no character is printed.
    char buf[8] = "stale";
    tfp_sprintf(buf, "%s", "");
    EXPECT_STREQ(buf, "");
    tfp_sprintf(buf, "%d-%s", 7, "x");
    EXPECT_STREQ(buf, "7-x");
}

TEST(Printf, WritesTheWholeLineToTheConsole)
{
    ConsoleCapture console;
    tfp_printf("Contrast: %d\n", 5);
    // Longer than the stack buffer: flushed in parts, nothing lost.
    tfp_printf("%1500s|\n", "end");
    std::string out = console.finish();
    // The width of 1500 includes the three letters of "end", which leaves 1497 spaces.
    EXPECT_EQ(out, "Contrast: 5\n" + std::string(1497, ' ') + "end|\n");
}

TEST(Fprintf, WritesToTheFile)
{
    FILE* fh = tmpfile();
    ASSERT_NE(fh, nullptr);
    tfp_fprintf(fh, "[%s]\nname=%s\nvalue=%d\n", "radio", "Model 1", -100);
    // C requires a reposition between writing to and reading from the same stream.
    rewind(fh);
    char buf[64] = {};
    size_t n = fread(buf, 1, sizeof(buf) - 1, fh);
    fclose(fh);
    EXPECT_EQ(std::string(buf, n), "[radio]\nname=Model 1\nvalue=-100\n");
}

// Lines a protocol callback prints on the tick wait for the main thread.
int tick_lines_per_call;
// Also the number in each printed line, so the expected text can tell one tick from another.
int tick_calls;
u16 printing_callback(void)
{
    tick_calls++;
    for (int i = 0; i < tick_lines_per_call; i++)
        tfp_printf("tick %d line %03d %80s\n", tick_calls, i, "|");
    return 1;
}

// Built with the C library's snprintf, so the formatter under test does not supply its own
// expected text.
std::string tick_line(int call, int i)
{
    char buf[128];
    snprintf(buf, sizeof(buf), "tick %d line %03d %80s\n", call, i, "|");
    return buf;
}

class TickPrintf : public ::testing::Test {
protected:
    void SetUp() override
    {
        SCHED_Reset();
        tick_calls = 0;
        CLOCK_StartTimer(1, printing_callback);
    }
    void TearDown() override { CLOCK_StopTimer(); }
};

TEST_F(TickPrintf, LinesWaitForTheMainThreadAndKeepTheirOrder)
{
    tick_lines_per_call = 1;
    ConsoleCapture console;
    HEADLESS_Tick();
    // Written straight to the console, so it shows what had gone out by now.
    ASSERT_EQ(write(STDOUT_FILENO, "direct\n", 7), 7);
    tfp_printf("main\n");
    HEADLESS_Tick();
    HEADLESS_Tick();
    // No main-thread print follows the last two ticks, so their lines need this drain.
    CONSOLE_DrainTickLines();
    EXPECT_EQ(console.finish(), "direct\n" + tick_line(1, 0) + "main\n" + tick_line(2, 0) + tick_line(3, 0));
}

TEST_F(TickPrintf, AFullQueueWritesTheLineRatherThanLosingIt)
{
    tick_lines_per_call = 300;  // more than the queue holds
    ConsoleCapture console;
    HEADLESS_Tick();
    std::string out = console.finish();
    std::vector<std::string> lines;
    // Cuts after each newline and keeps it, so a torn line would match no expected one.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(out.substr(start, end - start + 1));
    std::vector<std::string> expected;
    for (int i = 0; i < tick_lines_per_call; i++)
        expected.push_back(tick_line(1, i));
    // Lines written directly may overtake queued ones, so order is not compared. The %03d numbers
    // put the expected list in sorted order already.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, expected);  // each line once and whole
}

}  // namespace
