#pragma once
// Telemetry typed in by the user (`telem NAME VALUE` of the runner and of
// the window's standard input), delivered as a receiver would send it: the
// tick stores each injected value and marks it arrived, every tick, until
// `telem stop`; from then on the values age as when packets stop coming.
#include <string>

// `arg` is what follows `telem`: "NAME VALUE" or "stop". Main thread. On
// a bad name or value returns false with the reason, one line, in `why`.
bool EMU_TelemCommand(const std::string& arg, std::string* why);

// Tick side, right after the protocol's callback: the injected values win
// over what the protocol stored. Takes no lock and allocates nothing.
void EMU_TelemInjectTick(void);
