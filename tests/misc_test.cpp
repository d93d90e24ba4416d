/*
 * Checks the general helpers: checksum, UTF-8 decoding, number parsing, string copying, random
 * numbers, the file test and the way USB_Connect ends. Most tests run a table of inputs with their
 * expected results. Where a helper writes to a buffer or variable, the test fills it beforehand
 * with a marker to see what was left untouched. rand_seed is shared, so the test that sets it
 * restores it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "panel.h"
#include "misc.h"

namespace {

TEST(Crc, MatchesZlibCrc32)
{
    // The four zero bytes need an explicit length, because a string built from a plain literal
    // would stop at the first one.
    struct {
        std::string data;
        u32 crc;
    } cases[] = {
        {"", 0},
        {"a", 0xE8B7BE43},
        {"abc", 0x352441C2},
        {"123456789", 0xCBF43926},
        {std::string("\0\0\0\0", 4), 0x2144DF1C},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc(c.data.data(), (u32)c.data.size()), c.crc) << "data \"" << c.data << "\"";
}

TEST(Crc, ReadsExactlySizeBytes)
{
    const char buf[] = "abcdef";
    // Gives the checksum of "abc" from the table above, so the bytes after the third are not read
    // into it.
    EXPECT_EQ(Crc(buf, 3), 0x352441C2u);
}

TEST(Utf8, DecodesEachSequenceLength)
{
    // Worked example: C3 A9 keeps the low five bits of C3, 3, and the low six of A9, 0x29, giving
    // 3 * 64 + 0x29 = 0xE9.
    struct {
        const char* text;
        u32 code;
        int length;  // bytes consumed; 0 = invalid
    } cases[] = {
        {"A", 0x41, 1},
        {"\x7F", 0x7F, 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF8\x88\x80\x80\x80", 0x200000, 5},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", 0x7FFFFFFF, 6},
        // Continuation bytes are not checked; only their low six bits count.
        {"\xC3\x41", (3u << 6) | 1u, 2},
        {"\xC3\xA9xyz", 0xE9, 2},
        // Bytes that cannot start a sequence.
        {"\x80", 0, 0},
        {"\xBF", 0, 0},
        {"\xFE", 0, 0},
        {"\xFF", 0, 0},
        // The text ends inside a sequence: the terminator is not stepped over.
        {"\xC3", 0, 0},
        {"\xE2\x82", 0, 0},
        {"\xFC\x80\x80\x80\x80", 0, 0},
    };
    for (const auto& c : cases) {
        u32 ch = 0xDEADBEEF;
        const char* next = utf8_to_u32(c.text, &ch);
        SCOPED_TRACE(testing::Message() << "first byte 0x" << std::hex << (unsigned)(u8)c.text[0]
                                        << " of " << std::dec << strlen(c.text));
        if (c.length == 0) {
            EXPECT_EQ(next, nullptr);
            EXPECT_EQ(ch, 0xDEADBEEFu) << "code changed on invalid input";
        } else {
            EXPECT_EQ(next, c.text + c.length);
            EXPECT_EQ(ch, c.code);
        }
    }
}

TEST(ExactAtoi, AcceptsOnlyAWholeNumber)
{
    // A leading space is accepted but a trailing one is not. Rejected text gives 0, which a caller
    // cannot tell from a real zero.
    struct {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},   {"12a", 0},  {"", 0},       {" 12", 12},         {"-7", -7},
        {"+5", 5},    {"12 ", 0},  {"0x10", 0},   {"-", 0},            {"007", 7},
        {"2147483647", INT_MAX},   {"-2147483648", INT_MIN},
        // Beyond int the value is clamped instead of wrapping.
        {"99999999999", INT_MAX},  {"-99999999999", INT_MIN},
        {"99999999999999999999999", INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exact_atoi(c.text), c.value) << "text \"" << c.text << "\"";
}

TEST(Strlcpy, TruncatesTerminatesAndReturnsSourceLength)
{
    struct {
        const char* src;
        size_t size;
        const char* copied;
    } cases[] = {
        {"LONGFILENAME.INI", 13, "LONGFILENAME"},
        {"model1.ini", 13, "model1.ini"},
        {"exactly12chr", 13, "exactly12chr"},
        {"abc", 1, ""},
    };
    for (const auto& c : cases) {
        char buf[32];
        memset(buf, 'Z', sizeof(buf));
        // The return value is the full source length, so a result of size or more means the copy
        // was cut: LONGFILENAME.INI returns 16 for size 13 and keeps 12 characters.
        EXPECT_EQ(strlcpy(buf, c.src, c.size), strlen(c.src)) << c.src;
        EXPECT_STREQ(buf, c.copied);
        EXPECT_EQ(buf[c.size], 'Z') << "wrote past the buffer for " << c.src;
    }
}

TEST(Strlcpy, ZeroSizeWritesNothing)
{
    char buf[4] = "xyz";
    EXPECT_EQ(strlcpy(buf, "hello", 0), 5u);
    EXPECT_STREQ(buf, "xyz");
}

TEST(Tempstring, CopyIsCutToBufferSize)
{
    std::string longer(450, 'q');
    tempstring_cpy(longer.c_str());
    EXPECT_EQ(strlen(tempstring), sizeof(tempstring) - 1);
    // The shorter text follows the long one on purpose: without its own terminator the old
    // characters would show after it.
    tempstring_cpy("Model 1");
    EXPECT_STREQ(tempstring, "Model 1");
}

TEST(Lfsr, ZeroInputBitsInvertTheState)
{
    // Worked by hand from the step rule: 0 -> FFFFFFFF -> 00200003 ->
    // 7FCFFFFD -> 40380002 -> DFE3FFFE -> 900E0000 -> B7F8FFFF -> 24238003.
    u32 s = 0;
    update_lfsr(&s, 0);
    EXPECT_EQ(s, 0x24238003u);
}

TEST(Lfsr, InputBitKEndsUpInBit24PlusK)
{
    // The tap injects at bit 31 and the bit then only moves right, never
    // reaching the feedback bit within the eight steps.
    const u32 states[] = {0, 1, 0xB2C54A2F, 0xFFFFFFFF, 0x4D3AB5D0};
    for (u32 start : states) {
        for (int k = 0; k < 8; k++) {
            u32 a = start, b = start;
            update_lfsr(&a, 0);
            update_lfsr(&b, (u8)(1u << k));
            // Bit k enters at bit 31 in step k + 1 and is shifted right in the 7 - k steps left,
            // ending at 31 - (7 - k) = 24 + k. The start state cancels out in the XOR.
            EXPECT_EQ(a ^ b, 1u << (24 + k)) << "state " << std::hex << start << " bit " << k;
        }
    }
}

TEST(Lfsr, SameSeedAndBytesGiveSameSequence)
{
    u32 a = 0x7649ECA9, b = 0x7649ECA9;
    const u8 feed[] = {0x12, 0x34, 0x00, 0xFF, 0x80, 0x01};
    for (u8 byte : feed)
        EXPECT_EQ(rand32_r(&a, byte), rand32_r(&b, byte));
    EXPECT_EQ(a, b);
    u32 c = 0x7649ECA9;
    rand32_r(&c, 0x13);
    EXPECT_NE(c, rand32_r(&b, 0x12)) << "different bytes should diverge";
}

TEST(Lfsr, Rand32UsesSharedSeed)
{
    u32 saved = rand_seed;
    rand_seed = 0xB2C54A2F;
    EXPECT_EQ(rand32(), 0x9DBF054Au);
    EXPECT_EQ(rand_seed, 0x9DBF054Au);
    // A null state pointer means the shared seed, so this continues from the value rand32() just
    // left.
    EXPECT_EQ(rand32_r(nullptr, 0), 0x8A95BF05u);
    rand_seed = saved;
}

TEST(Fexists, TellsReadableFiles)
{
    // Must be a writable array, since mkstemp replaces the X characters with the name it chose.
    char name[] = "/tmp/velmora_fexists_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(fexists(name), 1);
    unlink(name);
    EXPECT_EQ(fexists(name), 0);
}

TEST(UsbConnectDeathTest, EndsThroughThePowerSwitch)
{
    // In this style the child process starts the test program afresh instead of continuing from a
    // fork. The powerdown flag is set in the child, so the parent's gui is unaffected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gui.powerdown = 1;
            USB_Connect();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
