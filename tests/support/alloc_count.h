#pragma once
// Counts heap allocations of the test binary while counting is on, for
// tests of code that runs on the tick and must never allocate. The
// counter replaces the global operator new; it forwards to malloc, so the
// sanitizer build still sees every block.
#include <atomic>

class AllocCount {
public:
    AllocCount();
    ~AllocCount();
    // Stops counting (once) and returns the allocations seen meanwhile.
    unsigned finish();

private:
    bool counting_ = true;
    unsigned start_ = 0;
};
