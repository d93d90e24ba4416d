// Every protocol the firmware knows, one row each. Everything else about
// a protocol is derived from its row: enum Protocols and the declarations
// of the command functions (protocol/protocol.h), the display names, the
// modules and the registry of command functions (protocol/protocol.cpp),
// the channel orders (remap_channels.cpp) and the telemetry families
// (telemetry.cpp). Nothing else lists the protocols by position.
//
// No include guard, on purpose: each consumer defines
//     #define PROTO(value, id, name, module, cmds, order, telem) ...
// picking the columns it needs, includes this file and undefines PROTO.
// The rows are plain lines, so a compiler message about a row points at
// that row.
//
// value      the enumerator's number. Model.protocol holds it, and the
//            module survey of start-up asks the protocols of a module in
//            this order, so a row never moves: a new protocol goes at the
//            end. A row whose value is not its position fails to compile.
// id         the enumerator of enum Protocols.
// name       the display name, also the word the model file stores.
// module     CYRF6936, A7105, CC2500 or NRF24L01; TX_MODULE_LAST for a
//            protocol that needs no radio module.
// cmds       PROTO_CMDS(fn): fn is the family's command function, declared
//            in protocol.h from this row; PROTO_NO_CMDS: the protocol has
//            no command function and behaves as not loaded.
// order      the channel order, EATRG, TAERG or AETRG (remap_channels.h);
//            nullptr for a protocol that imposes none.
// telem      the telemetry family a model of this protocol reads:
//            TELEM_DEVO, TELEM_DSM or TELEM_FRSKY (telemetry.h).
//
// The module, cmds, order and telem columns are only tokens here: each is
// resolved where its column is used, so this file includes nothing and no
// consumer needs the headers of the columns it ignores.
#ifndef PROTO
#error "define PROTO(value, id, name, module, cmds, order, telem) before including protocol_list.h"
#endif

//    (value, id, name, module, cmds, order, telem)
PROTO(0,  PROTOCOL_NONE,      "None",     TX_MODULE_LAST, PROTO_NO_CMDS,                 nullptr, TELEM_DEVO)
PROTO(1,  PROTOCOL_DEVO,      "DEVO",     CYRF6936,       PROTO_CMDS(DEVO_Cmds),         EATRG,   TELEM_DEVO)
PROTO(2,  PROTOCOL_WK2801,    "WK2801",   CYRF6936,       PROTO_CMDS(WK2x01_Cmds),       EATRG,   TELEM_DEVO)
PROTO(3,  PROTOCOL_WK2601,    "WK2601",   CYRF6936,       PROTO_CMDS(WK2x01_Cmds),       EATRG,   TELEM_DEVO)
PROTO(4,  PROTOCOL_WK2401,    "WK2401",   CYRF6936,       PROTO_CMDS(WK2x01_Cmds),       EATRG,   TELEM_DEVO)
PROTO(5,  PROTOCOL_DSM2,      "DSM2",     CYRF6936,       PROTO_CMDS(DSM2_Cmds),         TAERG,   TELEM_DSM)
PROTO(6,  PROTOCOL_DSMX,      "DSMX",     CYRF6936,       PROTO_CMDS(DSM2_Cmds),         TAERG,   TELEM_DSM)
PROTO(7,  PROTOCOL_J6PRO,     "J6Pro",    CYRF6936,       PROTO_CMDS(J6PRO_Cmds),        AETRG,   TELEM_DEVO)
PROTO(8,  PROTOCOL_FLYSKY,    "Flysky",   A7105,          PROTO_CMDS(FLYSKY_Cmds),       AETRG,   TELEM_DEVO)
PROTO(9,  PROTOCOL_HUBSAN,    "Hubsan4",  A7105,          PROTO_CMDS(HUBSAN_Cmds),       AETRG,   TELEM_DEVO)
PROTO(10, PROTOCOL_FRSKY2WAY, "Frsky",    CC2500,         PROTO_CMDS(FRSKY2WAY_Cmds),    AETRG,   TELEM_FRSKY)
PROTO(11, PROTOCOL_FRSKY1WAY, "Frsky-V8", CC2500,         PROTO_CMDS(FRSKY1WAY_Cmds),    AETRG,   TELEM_DEVO)
PROTO(12, PROTOCOL_SKYARTEC,  "Skyartec", CC2500,         PROTO_CMDS(SKYARTEC_Cmds),     AETRG,   TELEM_DEVO)
PROTO(13, PROTOCOL_V202,      "V202",     NRF24L01,       PROTO_CMDS(V202_Cmds),         AETRG,   TELEM_DEVO)
PROTO(14, PROTOCOL_SLT,       "SLT",      NRF24L01,       PROTO_CMDS(SLT_Cmds),          AETRG,   TELEM_DEVO)
PROTO(15, PROTOCOL_HiSky,     "HiSky",    NRF24L01,       PROTO_CMDS(HiSky_Cmds),        AETRG,   TELEM_DEVO)
PROTO(16, PROTOCOL_YD717,     "YD717",    NRF24L01,       PROTO_CMDS(YD717_Cmds),        AETRG,   TELEM_DEVO)
PROTO(17, PROTOCOL_SymaX,     "SymaX",    NRF24L01,       PROTO_CMDS(YD717_Cmds),        AETRG,   TELEM_DEVO)
PROTO(18, PROTOCOL_CFlie,     "CFlie",    NRF24L01,       PROTO_CMDS(CFlie_Cmds),        AETRG,   TELEM_DEVO)
PROTO(19, PROTOCOL_H377,      "H377",     NRF24L01,       PROTO_CMDS(H377_Cmds),         AETRG,   TELEM_DEVO)
PROTO(20, PROTOCOL_HM830,     "HM830",    NRF24L01,       PROTO_CMDS(HM830_Cmds),        TAERG,   TELEM_DEVO)
PROTO(21, PROTOCOL_KN,        "KN",       NRF24L01,       PROTO_CMDS(KN_Cmds),           TAERG,   TELEM_DEVO)
PROTO(22, PROTOCOL_ESKY150,   "ESky150",  NRF24L01,       PROTO_CMDS(ESKY150_Cmds),      TAERG,   TELEM_DEVO)
PROTO(23, PROTOCOL_ESKY,      "ESky",     NRF24L01,       PROTO_CMDS(ESKY_Cmds),         AETRG,   TELEM_DEVO)
PROTO(24, PROTOCOL_PPM,       "PPM",      TX_MODULE_LAST, PROTO_CMDS(PPMOUT_Cmds),       nullptr, TELEM_DEVO)
PROTO(25, PROTOCOL_USBHID,    "USBHID",   TX_MODULE_LAST, PROTO_CMDS(USBHID_Cmds),       nullptr, TELEM_DEVO)
PROTO(26, PROTOCOL_TESTRF,    "TESTRF",   TX_MODULE_LAST, PROTO_CMDS(TESTRF_Cmds),       nullptr, TELEM_DEVO)
