// A7105 set-up shared by its protocols: the chip calibrates its IF filter
// and then its VCO on two channels; each step is started by writing
// A7105_02_CALC and is done when the register reads 0 again.
#include "protocol/a7105_setup.h"

#include "config/model.h"
#include "protocol/spi/a7105.h"
#include "target.h"

#define CALC_IF 0x01
#define CALC_VCO 0x02
// Between two polls of a running calibration. The poll count bounds the
// wait as well, so it ends where the clock stands still (a board whose
// clock only moves on its ticks).
#define CALC_POLL_US 10
#define CALC_MAX_POLLS (A7105_CALIB_TIMEOUT_MS * 1000 / CALC_POLL_US)

// 1 once A7105_02_CALC reads 0, 0 on a time-out.
static int wait_calibration(void)
{
    CLOCK_ResetWatchdog();
    const u32 start = CLOCK_getms();
    for (u32 polls = 0; polls < CALC_MAX_POLLS; polls++) {
        if (A7105_ReadReg(A7105_02_CALC) == 0)
            return 1;
        if (CLOCK_getms() - start > A7105_CALIB_TIMEOUT_MS)
            return 0;
        _usleep(CALC_POLL_US);
    }
    return 0;
}

// 1 when the VCO calibrated on `channel`; `checked` 0 ignores its band result.
static int calibrate_vco(u8 channel, int checked)
{
    A7105_WriteReg(A7105_0F_PLL_I, channel);
    A7105_WriteReg(A7105_02_CALC, CALC_VCO);
    if (!wait_calibration())
        return 0;
    return !checked || !(A7105_ReadReg(A7105_25_VCO_SBCAL_I) & A7105_MASK_VBCF);
}

static int calibrate(const struct A7105Setup* setup)
{
    A7105_Strobe(A7105_STANDBY);

    A7105_WriteReg(A7105_02_CALC, CALC_IF);
    A7105_ReadReg(A7105_02_CALC);
    if (!wait_calibration())
        return 0;
    if (A7105_ReadReg(A7105_22_IF_CALIB_I) & A7105_MASK_FBCF)
        return 0;

    if (setup->vco_registers) {
        A7105_WriteReg(A7105_24_VCO_CURCAL, 0x13);
        A7105_WriteReg(A7105_26_VCO_SBCAL_II, 0x3B);
    }
    if (!calibrate_vco(0x00, setup->vco_checked >= 1))
        return 0;
    if (!calibrate_vco(0xA0, setup->vco_checked >= 2))
        return 0;
    if (setup->vco_registers)
        A7105_WriteReg(A7105_25_VCO_SBCAL_I, 0x08);
    return 1;
}

int A7105SETUP_Calibrate(const struct A7105Setup* setup)
{
    setup->registers();
    return calibrate(setup);
}

int A7105SETUP_Run(const struct A7105Setup* setup)
{
    for (int attempt = 0; attempt < A7105_SETUP_TRIES; attempt++) {
        A7105_Reset();
        CLOCK_ResetWatchdog();
        if (A7105SETUP_Calibrate(setup)) {
            A7105_SetTxRxMode(TX_EN);
            A7105_SetPower(Model.tx_power);
            A7105_Strobe(A7105_STANDBY);
            return 1;
        }
    }
    tfp_printf("%s: the A7105 did not calibrate in %d tries; not started\n", setup->protocol, A7105_SETUP_TRIES);
    return 0;
}
