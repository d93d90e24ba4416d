#pragma once
// The hardware module file: extra switches, radio module pins and power
// amplifiers, a fixed transmitter id. Read once at start-up into
// Transmitter; never written back.

// Reads "hardware.ini"; a missing file changes nothing.
void CONFIG_LoadHardware(void);
// Index of a module name (any case) into Transmitter.module_enable, or -1.
int get_module_index(const char* str);
