/*
 * Collects the transfers of the emulated radio bus through a callback that appends to the object's
 * own vector, and prints them as text lines. The sink holds a pointer to that vector, so the
 * destructor detaches it.
 */
#include "support/spi_log.h"

#include <cstdio>

#include "radio.h"

static const char* const names[] = {"CYRF6936", "A7105", "CC2500", "NRF24L01"};

static void record(int module, u32 ms, const u8* bytes, unsigned len, unsigned, void* data)
{
    static_cast<std::vector<SpiTransfer>*>(data)->push_back({module, ms, std::vector<u8>(bytes, bytes + len)});
}

SpiLog::SpiLog()
{
    EMU_SpiCaptureSink(record, &transfers_);
    EMU_SpiCapture(1);
}

SpiLog::~SpiLog()
{
    EMU_SpiCapture(0);
    EMU_SpiCaptureSink(nullptr, nullptr);
}

std::string spi_line(const char* module, const std::vector<u8>& bytes)
{
    std::string s = module;
    s += ":";
    // Room for a space, two hex digits and the terminator.
    char hex[4];
    for (u8 b : bytes) {
        snprintf(hex, sizeof(hex), " %02X", b);
        s += hex;
    }
    return s + "\n";
}

std::string SpiLog::text() const
{
    std::string s;
    // A module number outside 0 to 3 prints as "?" instead of indexing past the names.
    for (const SpiTransfer& t : transfers_)
        s += spi_line(t.module >= 0 && t.module < 4 ? names[t.module] : "?", t.bytes);
    return s;
}
