#pragma once
// Records the chip-select-bracketed transfers of the emulated radio bus
// while the object lives, for tests that check what a driver sends.
#include <string>
#include <vector>

#include "types.h"

struct SpiTransfer {
    int module;
    u32 ms;
    std::vector<u8> bytes;
};

class SpiLog {
public:
    SpiLog();
    ~SpiLog();
    const std::vector<SpiTransfer>& transfers() const { return transfers_; }
    void clear() { transfers_.clear(); }
    // Transfers as "MODULE: HEX HEX ..." lines, so a mismatch shows where.
    std::string text() const;

private:
    std::vector<SpiTransfer> transfers_;
};

// A transfer of a module as SpiLog::text writes it, from bytes given in hex.
std::string spi_line(const char* module, const std::vector<u8>& bytes);
