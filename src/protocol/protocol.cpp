// The protocol framework: the registry of protocols, loading, starting
// and stopping the model's protocol behind its safety check, the bind
// state the user sees, the module survey of start-up and the routing of
// the shared chip select to a module. Protocols are reached only through
// their command functions.
#include "protocol/protocol.h"

#include <atomic>
#include <cstdint>
#include <iterator>

#include "target.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "music.h"
#include "remap_channels.h"
#include "config/model.h"
#include "config/tx.h"
#include "pages/128x64x1/system_dialogs.h"

const char* const MODULE_NAME[TX_MODULE_LAST] = {"CYRF6936", "A7105", "CC2500", "NRF24l01", "MultiMod"};

constinit const char* const ProtocolNames[PROTOCOL_COUNT] = {
#define PROTO(value, id, name, module, cmds, order, telem) name,
#include "protocol/protocol_list.h"
#undef PROTO
};

// The radio module of each protocol, TX_MODULE_LAST for none.
static constexpr u8 protocol_module[] = {
#define PROTO(value, id, name, module, cmds, order, telem) module,
#include "protocol/protocol_list.h"
#undef PROTO
};
static_assert(std::size(protocol_module) == PROTOCOL_COUNT, "one module per protocol");

int get_module(int protocol)
{
    // Out-of-range values are no protocol at all, so they need no module.
    if (protocol < 0 || protocol >= PROTOCOL_COUNT)
        return TX_MODULE_LAST;
    return protocol_module[protocol];
}

int PROTOCOL_HasModule(int protocol)
{
    int m = get_module(protocol);
    return m == TX_MODULE_LAST || Transmitter.module_enable[m].port != 0;
}

int PROTOCOL_HasPowerAmp(int protocol)
{
    int m = get_module(protocol);
    return m != TX_MODULE_LAST && (Transmitter.module_poweramp & (1 << m)) != 0;
}

int PROTOCOL_SetSwitch(int module)
{
    if (Transmitter.module_enable[MULTIMOD].port == 0)
        return 0;
    u8 toggle = (u8)SPI_ProtoGetPinConfig(module, CSN_PIN);
    u8 set = (u8)SPI_ProtoGetPinConfig(module, ENABLED_PIN);
    for (int i = 0; i < MULTIMOD; i++) {
        if (i == module)
            continue;
        set |= (u8)(SPI_ProtoGetPinConfig(i, DISABLED_PIN) | SPI_ProtoGetPinConfig(i, CSN_PIN));
    }
    return SPI_ConfigSwitch((u8)(toggle | set), (u8)(set & ~toggle));
}

// ---- Registry ------------------------------------------------------------------

// The command function of each protocol; a protocol without one behaves
// as not loaded.
#define PROTO_CMDS(fn) fn
#define PROTO_NO_CMDS nullptr
static constexpr ProtoCmdFn builtin_cmds[] = {
#define PROTO(value, id, name, module, cmds, order, telem) cmds,
#include "protocol/protocol_list.h"
#undef PROTO
};
#undef PROTO_NO_CMDS
#undef PROTO_CMDS
static_assert(std::size(builtin_cmds) == PROTOCOL_COUNT, "one command function entry per protocol");

// Set by tests only; an entry here wins over the built-in one.
static ProtoCmdFn override_cmds[PROTOCOL_COUNT];

static ProtoCmdFn registry_cmds(int protocol)
{
    if (protocol <= PROTOCOL_NONE || protocol >= PROTOCOL_COUNT)
        return nullptr;
    return override_cmds[protocol] ? override_cmds[protocol] : builtin_cmds[protocol];
}

ProtoCmdFn PROTOCOL_OverrideCmds(int protocol, ProtoCmdFn fn)
{
    if (protocol <= PROTOCOL_NONE || protocol >= PROTOCOL_COUNT)
        return nullptr;
    ProtoCmdFn old = registry_cmds(protocol);
    override_cmds[protocol] = fn;
    return old;
}

// ---- Framework state -------------------------------------------------------------

enum {
    PROTO_INIT = 0x01,       // a start has begun
    PROTO_READY = 0x02,      // the protocol has been started
    PROTO_BINDING = 0x04,    // binding in progress
    PROTO_BINDDLG = 0x08,    // the bind dialog is shown
    PROTO_MODULEDLG = 0x10,  // the missing-module dialog is shown
};

// The loaded protocol's command function; main thread only.
static ProtoCmdFn PROTO_Cmds;
// Changed by the main thread and, through PROTOCOL_SetBindState, by the
// protocol callbacks on the tick: every change is one atomic operation,
// so neither side loses the other's flags.
static std::atomic<u8> proto_state{0};
// When binding is due to end (CLOCK_getms), 0xFFFFFFFF for never; both sides.
static std::atomic<u32> bind_time{0};
// Stick readings when binding began; both sides.
static std::atomic<s16> ele_start{0};
static std::atomic<s16> ail_start{0};
// Tests only.
static s16 (*read_stick)(int channel) = CHAN_ReadInput;

void PROTOCOL_OverrideStickReader(s16 (*read)(int channel)) { read_stick = read ? read : CHAN_ReadInput; }

static bool loaded(void)
{
    return Model.protocol != PROTOCOL_NONE && (unsigned)Model.protocol < PROTOCOL_COUNT && PROTO_Cmds;
}

static const void* send(enum ProtoCmds cmd) { return PROTO_Cmds(cmd); }
static intptr_t send_int(enum ProtoCmds cmd) { return (intptr_t)PROTO_Cmds(cmd); }

static u8 has_state(u8 flags) { return proto_state.load() & flags; }
static void set_state(u8 flags) { proto_state.fetch_or(flags); }
static void clear_state(u8 flags) { proto_state.fetch_and((u8)~flags); }

// ---- Loading, starting and stopping ---------------------------------------------

void PROTOCOL_Load(int no_dlg)
{
    (void)no_dlg;
    if (!PROTOCOL_HasModule(Model.protocol)) {
        PROTO_Cmds = nullptr;
        tfp_printf("Module is not defined!\n");
        return;
    }
    PROTO_Cmds = registry_cmds(Model.protocol);
    PROTOCOL_SetSwitch(get_module(Model.protocol));
}

void PROTOCOL_DeInit(void)
{
    CLOCK_StopTimer();
    if (loaded())
        send(PROTOCMD_DEINIT);
    proto_state.store(0);
}

void PROTOCOL_Init(u8 force)
{
    // Nothing starts under the missing-module dialog; its closing does.
    if (!force && has_state(PROTO_MODULEDLG))
        return;
    PROTOCOL_DeInit();
    PROTOCOL_Load(0);
    proto_state.store(PROTO_INIT);
    if (!force && PROTOCOL_CheckSafe() != 0)
        return;
    // Before the start: the protocol may enter binding while it starts.
    set_state(PROTO_READY);
    if (loaded())
        send(PROTOCMD_INIT);
    else
        CLOCK_StopTimer();
}

u8 PROTOCOL_WaitingForSafe(void) { return (proto_state.load() & (PROTO_INIT | PROTO_READY)) == PROTO_INIT; }

// ---- Safety ------------------------------------------------------------------------

u64 PROTOCOL_CheckSafe(void)
{
    volatile s16* raw = MIXER_GetInputs();
    u64 unsafe = 0;
    for (unsigned i = 0; i <= NUM_SOURCES; i++) {
        const u8 safety = Model.safety[i];
        if (safety == SAFE_NONE)
            continue;
        // Entry 0 is the protocol's throttle channel, entry i source i.
        const int index = i == 0 ? PROTOCOL_MapChannel(INP_THROTTLE, 16) : (int)i - 1;
        // 10000 is 100 %; truncated, so -98.9 % reads as -98 %.
        const int percent = index < NUM_INPUTS ? raw[index + 1] / 100
                                               : MIXER_GetChannel((unsigned)(index - NUM_INPUTS), APPLY_SAFETY) / 100;
        bool violated = false;
        switch (safety) {
        case SAFE_MIN: violated = percent > -99; break;
        case SAFE_ZERO: violated = percent < -1 || percent > 1; break;
        case SAFE_MAX: violated = percent < 99; break;
        default: break;
        }
        if (violated)
            unsafe |= (u64)1 << i;
    }
    return unsafe;
}

int PROTOCOL_MapChannel(int input, int default_ch)
{
    if ((unsigned)Model.protocol >= PROTOCOL_COUNT)
        return default_ch;
    const u8* order = ProtocolChannelMap[Model.protocol];
    if (!order)
        return default_ch;
    for (int p = 0; p < PROTO_MAP_LEN; p++)
        if (order[p] == input)
            return NUM_INPUTS + p;
    return default_ch;
}

// ---- Binding ------------------------------------------------------------------------

void PROTOCOL_SetBindState(u32 msec)
{
    if (msec == 0) {
        clear_state(PROTO_BINDING);
        return;
    }
    u32 end = 0xFFFFFFFF;
    if (msec != 0xFFFFFFFF) {
        end = CLOCK_getms() + msec;
        // A timed binding must not land on the value meaning "until stopped".
        if (end == 0xFFFFFFFF)
            end--;
    }
    // The time first: a reader that sees the flag sees the time too.
    bind_time.store(end);
    set_state(PROTO_BINDING);
    PROTOCOL_SticksMoved(1);
}

u32 PROTOCOL_Binding(void)
{
    if (!has_state(PROTO_BINDING))
        return 0;
    const u32 end = bind_time.load();
    if (end == 0xFFFFFFFF)
        return end;
    // The clock wraps: the distance decides. Run out still reads as binding.
    const s32 left = (s32)(end - CLOCK_getms());
    return left > 0 ? (u32)left : 1;
}

void PROTOCOL_Bind(void)
{
    if (!has_state(PROTO_INIT))
        PROTOCOL_Init(0);
    if (has_state(PROTO_READY) && loaded())
        send(PROTOCMD_BIND);
}

u8 PROTOCOL_AutoBindEnabled(void)
{
    if (!loaded())
        return 1;
    return (u8)send_int(PROTOCMD_CHECK_AUTOBIND);
}

int PROTOCOL_SticksMoved(int init)
{
    const s16 ele = read_stick((int)MIXER_MapChannel(INP_ELEVATOR));
    const s16 ail = read_stick((int)MIXER_MapChannel(INP_AILERON));
    if (init) {
        ele_start.store(ele);
        ail_start.store(ail);
        return 0;
    }
    int de = ele_start.load() - ele;
    int da = ail_start.load() - ail;
    if (de < 0)
        de = -de;
    if (da < 0)
        da = -da;
    return de + da > STICK_MOVEMENT;
}

// ---- Queries ------------------------------------------------------------------------

// Channels are carried in 12 outputs at most, whatever a protocol claims.
static int capped_channels(enum ProtoCmds cmd)
{
    if (!loaded())
        return NUM_OUT_CHANNELS;
    const intptr_t n = send_int(cmd);
    return n > NUM_OUT_CHANNELS ? NUM_OUT_CHANNELS : (int)n;
}

int PROTOCOL_NumChannels(void) { return capped_channels(PROTOCMD_NUMCHAN); }
int PROTOCOL_DefaultNumChannels(void) { return capped_channels(PROTOCMD_DEFAULT_NUMCHAN); }

u32 PROTOCOL_CurrentID(void) { return loaded() ? (u32)send_int(PROTOCMD_CURRENT_ID) : 0; }

const char** PROTOCOL_GetOptions(void)
{
    if (!loaded())
        return nullptr;
    // The lists are the protocols' constant tables; nobody writes through it.
    return const_cast<const char**>(static_cast<const char* const*>(send(PROTOCMD_GETOPTIONS)));
}

void PROTOCOL_SetOptions(void)
{
    if (loaded())
        send(PROTOCMD_SETOPTIONS);
}

int PROTOCOL_GetTelemetryState(void) { return loaded() ? (int)send_int(PROTOCMD_TELEMETRYSTATE) : PROTO_TELEM_UNSUPPORTED; }

// ---- Dialogs --------------------------------------------------------------------------

void PROTOCOL_CheckDialogs(void)
{
    if (has_state(PROTO_MODULEDLG)) {
        if (PAGE_DialogVisible())
            return;
        clear_state(PROTO_MODULEDLG);
        PROTOCOL_Init(0);
    } else if (PROTOCOL_WaitingForSafe()) {
        PAGE_ShowSafetyDialog();
    } else if (PROTOCOL_Binding()) {
        PAGE_ShowBindingDialog(has_state(PROTO_BINDDLG) ? 1 : 0);
        set_state(PROTO_BINDDLG);
    } else if (has_state(PROTO_BINDDLG)) {
        PAGE_CloseBindingDialog();
        MUSIC_Play(MUSIC_DONE_BINDING);
        clear_state(PROTO_BINDDLG);
    }
}

// ---- Module survey ----------------------------------------------------------------------

void PROTOCOL_InitModules(void)
{
    const char* missing[TX_MODULE_LAST] = {};
    bool error = false;
    PROTOCOL_SetSwitch(TX_MODULE_LAST);
    const enum Protocols protocol = Model.protocol;

    for (int m = CYRF6936; m <= NRF24L01; m++) {
        if (Transmitter.module_enable[m].port == 0)
            continue;
        // The first protocol of the module that handles the reset tells
        // whether the chip answers.
        for (int p = PROTOCOL_NONE + 1; p < PROTOCOL_COUNT; p++) {
            if (get_module(p) != m)
                continue;
            Model.protocol = (enum Protocols)p;
            PROTOCOL_Load(1);
            const intptr_t answer = loaded() ? send_int(PROTOCMD_RESET) : 0;
            if (answer == 0)
                continue;
            if (answer < 0) {
                error = true;
                missing[m] = MODULE_NAME[m];
                if (!(Transmitter.extra_hardware & FORCE_MODULES))
                    Transmitter.module_enable[m].port = 0;
            }
            break;
        }
    }
    // Only a fitted switch can fail to answer.
    if (Transmitter.module_enable[MULTIMOD].port != 0 && PROTOCOL_SetSwitch(TX_MODULE_LAST) == 0)
        missing[MULTIMOD] = MODULE_NAME[MULTIMOD];

    Model.protocol = protocol;
    // The last surveyed protocol must not stay loaded in place of the model's.
    PROTO_Cmds = PROTOCOL_HasModule(protocol) ? registry_cmds(protocol) : nullptr;

    if (error) {
        set_state(PROTO_MODULEDLG);
        PAGE_ShowModuleDialog(missing);
    } else {
        PROTOCOL_Init(0);
    }
}

// ---- Option lists -------------------------------------------------------------------------

unsigned PROTOCOL_OptionCount(const char* const* opts)
{
    unsigned n = 0;
    while (PROTOCOL_OptionGroup(opts, n))
        n++;
    return n;
}

const char* const* PROTOCOL_OptionGroup(const char* const* opts, unsigned index)
{
    if (!opts)
        return nullptr;
    const char* const* group = opts;
    for (unsigned i = 0; i < index; i++) {
        if (!*group)
            return nullptr;
        while (*group)  // label and value texts
            group++;
        group++;        // the group's null
    }
    return *group ? group : nullptr;
}

unsigned PROTOCOL_OptionValueCount(const char* const* group)
{
    if (!group || !group[0])
        return 0;
    unsigned n = 0;
    while (group[n + 1])
        n++;
    return n;
}

const char* PROTOCOL_OptionValue(const char* const* group, unsigned index)
{
    return index < PROTOCOL_OptionValueCount(group) ? group[index + 1] : nullptr;
}

int PROTOCOL_OptionIsNumeric(const char* const* group, struct ProtoOptRange* range)
{
    const unsigned count = PROTOCOL_OptionValueCount(group);
    if (count != 2 && count != 3)
        return 0;
    const int min = exact_atoi(group[1]);
    const int max = exact_atoi(group[2]);
    if (min == 0 && max == 0)
        return 0;
    const int steps = count == 3 ? exact_atoi(group[3]) : 0;
    if (count == 3 && steps == 0)
        return 0;
    if (range) {
        // Low half the short step, high half the long step; a half of 0
        // means 1 for the short step and the short step for the long one.
        const unsigned packed = (unsigned)steps;
        range->min = min;
        range->max = max;
        range->step = (packed & 0xFFFF) ? (int)(packed & 0xFFFF) : 1;
        range->long_step = (packed >> 16) ? (int)(packed >> 16) : range->step;
    }
    return 1;
}

s16 PROTOCOL_OptionClamp(const char* const* group, int value)
{
    int lo = 0;
    int hi = 0;
    struct ProtoOptRange range;
    if (PROTOCOL_OptionIsNumeric(group, &range)) {
        lo = range.min;
        hi = range.max;
    } else if (PROTOCOL_OptionValueCount(group) > 0) {
        hi = (int)PROTOCOL_OptionValueCount(group) - 1;
    }
    // Whatever the list says, the stored value is an s16.
    if (lo < INT16_MIN)
        lo = INT16_MIN;
    if (hi > INT16_MAX)
        hi = INT16_MAX;
    if (value > hi)
        value = hi;
    if (value < lo)
        value = lo;
    return (s16)value;
}
