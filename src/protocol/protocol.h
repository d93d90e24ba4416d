#pragma once
// Protocol identifiers and transmit power levels shared by the records.
// The protocol framework itself extends this header.
#include "types.h"

// Numbered by the rows of protocol/protocol_list.h.
enum Protocols {
#define PROTO(value, id, name, module, cmds, order, telem) id,
#include "protocol/protocol_list.h"
#undef PROTO
    PROTOCOL_COUNT,
};
// A row out of place would renumber every protocol after it.
#define PROTO(value, id, name, module, cmds, order, telem) \
    static_assert(id == value, #id " is not at position " #value " of the protocol list");
#include "protocol/protocol_list.h"
#undef PROTO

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

// The radio modules a transmitter may carry, as indices of
// Transmitter.module_enable and bits of Transmitter.module_poweramp.
// MULTIMOD is the switch module that routes chip selects to the others.
enum {
    CYRF6936 = 0,
    A7105 = 1,
    CC2500 = 2,
    NRF24L01 = 3,
    MULTIMOD = 4,
    TX_MODULE_LAST = 5,
};
// Printable module names, indexed as above (the file keys use them).
extern const char* const MODULE_NAME[TX_MODULE_LAST];

// Questions the framework asks the board about a module's switch pins.
enum PinConfigState {
    CSN_PIN = 0,
    ENABLED_PIN = 1,
    DISABLED_PIN = 2,
    RESET_PIN = 3,
};

// Argument of each chip driver's mode change.
enum TXRX_State {
    TXRX_OFF = 0,
    TX_EN = 1,
    RX_EN = 2,
};

#define NUM_PROTO_OPTS 4

// Display names of the protocols, indexed by enum Protocols.
extern const char* const ProtocolNames[PROTOCOL_COUNT];

// The radio module a protocol needs; TX_MODULE_LAST for none.
int get_module(int protocol);
// 1 if the protocol needs no module or its module is fitted.
int PROTOCOL_HasModule(int protocol);
// 1 if the protocol's module is a radio module with a power amplifier.
int PROTOCOL_HasPowerAmp(int protocol);
// Routes the chip select through the switch module to `module`
// (TX_MODULE_LAST: to none); 0 when no switch is fitted or it failed.
int PROTOCOL_SetSwitch(int module);

// The commands every protocol's command function answers. The result of
// a command function is a pointer or, cast through intptr_t, an integer,
// as each command says.
enum ProtoCmds {
    PROTOCMD_INIT = 0,
    PROTOCMD_DEINIT,
    PROTOCMD_BIND,
    PROTOCMD_CHECK_AUTOBIND,
    PROTOCMD_NUMCHAN,
    PROTOCMD_DEFAULT_NUMCHAN,
    PROTOCMD_CURRENT_ID,
    PROTOCMD_SET_TXPOWER,
    PROTOCMD_GETOPTIONS,
    PROTOCMD_SETOPTIONS,
    PROTOCMD_TELEMETRYSTATE,
    PROTOCMD_RESET,
};
typedef const void* (*ProtoCmdFn)(enum ProtoCmds cmd);

enum {
    PROTO_TELEM_UNSUPPORTED = -1,
    PROTO_TELEM_OFF = 0,
    PROTO_TELEM_ON = 1,
};

// Framework (protocol/protocol.cpp).
// Module survey at start-up, then the first start of the model's protocol.
void PROTOCOL_InitModules(void);
// Selects the command function of Model.protocol without starting it;
// `no_dlg` is kept for the callers' sake and changes nothing.
void PROTOCOL_Load(int no_dlg);
// (Re)starts the current protocol; `force` skips the safety check.
void PROTOCOL_Init(u8 force);
void PROTOCOL_DeInit(void);
// Bit i set: safety entry i of the model is violated; 0 means safe.
u64 PROTOCOL_CheckSafe(void);
// 1 while a protocol start is held back by the safety check.
u8 PROTOCOL_WaitingForSafe(void);
// 0 ends binding; 0xFFFFFFFF binds until stopped; else binds for `msec` ms.
void PROTOCOL_SetBindState(u32 msec);
// 0 not binding, 0xFFFFFFFF until stopped, else the ms left (at least 1).
u32 PROTOCOL_Binding(void);
void PROTOCOL_Bind(void);
u8 PROTOCOL_AutoBindEnabled(void);
// `init` non-zero records the elevator and aileron sticks and returns 0;
// otherwise 1 once they moved more than STICK_MOVEMENT together.
int PROTOCOL_SticksMoved(int init);
int PROTOCOL_NumChannels(void);
int PROTOCOL_DefaultNumChannels(void);
u32 PROTOCOL_CurrentID(void);
const char** PROTOCOL_GetOptions(void);
void PROTOCOL_SetOptions(void);
int PROTOCOL_GetTelemetryState(void);
// 14 + the position of `input` in the protocol's channel order, or
// `default_ch` when the order lacks it or the protocol has none.
int PROTOCOL_MapChannel(int input, int default_ch);
// Main loop, every 100 ms: opens, refreshes and closes the safety, bind
// and module dialogs.
void PROTOCOL_CheckDialogs(void);

// Sum of the elevator and aileron travel (of 20000 each) that counts as
// the pilot moving the sticks: 15 %.
#define STICK_MOVEMENT 3000

// ---- Option lists ------------------------------------------------------------
// A protocol's options are groups of text pointers: the option's label,
// its value texts, a null; a second null follows the last group. Group i
// is stored in Model.proto_opts[i]. A group is numeric when its first two
// value texts are whole numbers (not both 0) and it has no further text
// or just one more, a non-zero step number; any other group is a list
// whose stored value is the index of the chosen value text.

// Steps and bounds of a numeric group.
struct ProtoOptRange {
    int min;
    int max;
    int step;       // short step of the text selector, at least 1
    int long_step;  // long step, the short step when not given
};

// Number of groups of a list (0 for null).
unsigned PROTOCOL_OptionCount(const char* const* opts);
// Group `index` (its label, followed by its value texts), null past the end.
const char* const* PROTOCOL_OptionGroup(const char* const* opts, unsigned index);
// Number of value texts of a group.
unsigned PROTOCOL_OptionValueCount(const char* const* group);
// Value text `index` of a group, null past its end.
const char* PROTOCOL_OptionValue(const char* const* group, unsigned index);
// 1 when the group is numeric, filling *range (which may be null); 0 for
// a list, leaving *range alone.
int PROTOCOL_OptionIsNumeric(const char* const* group, struct ProtoOptRange* range);
// `value` brought into what the group can store: the range of a numeric
// group, an index 0 .. count - 1 of a list (0 for a list without texts).
s16 PROTOCOL_OptionClamp(const char* const* group, int value);

// ---- Test seams ----------------------------------------------------------------
// Replaces the command function the registry holds for `protocol`
// (nullptr restores the built-in one) and returns the one it replaced.
// Takes effect at the next PROTOCOL_Load.
ProtoCmdFn PROTOCOL_OverrideCmds(int protocol, ProtoCmdFn fn);
// Replaces the stick reader of PROTOCOL_SticksMoved (nullptr restores
// CHAN_ReadInput), so tests can place the sticks finer than the panel.
void PROTOCOL_OverrideStickReader(s16 (*read)(int channel));

// The protocols' command functions, one per protocol family, declared
// from the rows whose family has one (a family with several rows is
// declared once per row, which C++ allows).
#define PROTO_CMDS(fn) const void* fn(enum ProtoCmds cmd);
#define PROTO_NO_CMDS
#define PROTO(value, id, name, module, cmds, order, telem) cmds
#include "protocol/protocol_list.h"
#undef PROTO
#undef PROTO_NO_CMDS
#undef PROTO_CMDS
