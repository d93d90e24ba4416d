#pragma once
// Protocol identifiers and transmit power levels shared by the records.
// The protocol framework itself extends this header.
#include "types.h"

enum Protocols {
    PROTOCOL_NONE = 0,
    PROTOCOL_DEVO,
    PROTOCOL_WK2801,
    PROTOCOL_WK2601,
    PROTOCOL_WK2401,
    PROTOCOL_DSM2,
    PROTOCOL_DSMX,
    PROTOCOL_J6PRO,
    PROTOCOL_FLYSKY,
    PROTOCOL_HUBSAN,
    PROTOCOL_FRSKY2WAY,
    PROTOCOL_FRSKY1WAY,
    PROTOCOL_SKYARTEC,
    PROTOCOL_V202,
    PROTOCOL_SLT,
    PROTOCOL_HiSky,
    PROTOCOL_YD717,
    PROTOCOL_SymaX,
    PROTOCOL_CFlie,
    PROTOCOL_H377,
    PROTOCOL_HM830,
    PROTOCOL_KN,
    PROTOCOL_ESKY150,
    PROTOCOL_ESKY,
    PROTOCOL_PPM,
    PROTOCOL_USBHID,
    PROTOCOL_TESTRF,
    PROTOCOL_COUNT,
};

enum TxPower {
    TXPOWER_100uW = 0,
    TXPOWER_300uW,
    TXPOWER_1mW,
    TXPOWER_3mW,
    TXPOWER_10mW,
    TXPOWER_30mW,
    TXPOWER_100mW,
    TXPOWER_150mW,
    TXPOWER_LAST,
};

#define NUM_PROTO_OPTS 4

// 1 while a protocol start is held back by the safety check.
u8 PROTOCOL_WaitingForSafe(void);
