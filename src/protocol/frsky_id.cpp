/*
 * Derives a repeatable ID by stirring the serial number, then the model's fixed ID low byte first,
 * into a constant seed.
 */
#include "protocol/frsky_id.h"

#include "config/model.h"
#include "misc.h"
#include "target.h"

#define SERIAL_BYTES 12

u32 FRSKY_TxId(void)
{
    u32 id = 0x7649ECA9;
    u8 serial[SERIAL_BYTES];
    MCU_SerialNumber(serial, SERIAL_BYTES);
    for (int i = 0; i < SERIAL_BYTES; i++)
        rand32_r(&id, serial[i]);
    for (int i = 0; i < 4; i++)
        rand32_r(&id, (u8)(Model.fixed_id >> (8 * i)));
    return rand32_r(&id, 0);
}
