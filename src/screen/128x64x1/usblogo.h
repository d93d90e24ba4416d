#pragma once
// The logo shown while the transmitter is a USB device: three big-endian
// u16 (width, height, count of run bytes), then the run bytes.
#include "types.h"

extern const u8* const usb_logo;
