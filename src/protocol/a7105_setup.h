#pragma once
// Bringing up the A7105 for a protocol: chip reset, the protocol's own
// register writes, then the IF and VCO calibration and transmit mode.
// Shared by the protocols on this chip, which differ only in their
// registers and in which calibration results they check.
#include "types.h"

// The protocol's side of one set-up.
struct A7105Setup {
    const char* protocol;   // its name, for the failure message
    void (*registers)(void);  // writes the ID and the registers after each reset
    // 1: the VCO current and band registers are set before the VCO runs
    // and the band register reset after them.
    u8 vco_registers;
    // VCO runs (channel 0, then 0xA0) whose band failure fails the set-up: 1 or 2.
    u8 vco_checked;
};

// Set-up attempts before a chip that never calibrates counts as failed.
#define A7105_SETUP_TRIES 3
// How long one calibration may take.
#define A7105_CALIB_TIMEOUT_MS 500

// One pass without the reset: the protocol's registers, then the
// calibration, ending at the first step that fails. Returns 1 once the
// chip calibrated; leaves the mode and the power to the caller. Main
// thread (protocol start).
int A7105SETUP_Calibrate(const struct A7105Setup* setup);
// Reset, registers and calibration, retried up to A7105_SETUP_TRIES times,
// then transmit mode at the model's power.
// Returns 1 once the chip calibrated; otherwise prints why the protocol
// cannot start and returns 0. Main thread (protocol start).
int A7105SETUP_Run(const struct A7105Setup* setup);
