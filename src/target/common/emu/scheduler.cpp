// The tick's scheduler and the main-thread handshake.
#include "scheduler.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "target.h"
#include "main.h"
#include "emu.h"
#include "telem_inject.h"

// ---- Scheduler state ---------------------------------------------------------
// Written by the main thread (start/stop) and by the tick (advancing). The
// main thread is stopped while the tick runs them, but the tick thread also
// reads them between ticks to know how long it may sleep, so they are
// atomic words; timer_enable's bits are flipped by both sides (a protocol
// callback may stop its own timer).
static std::atomic<u32> msec_cbtime[NUM_MSEC_CALLBACKS];
static std::atomic<u8> timer_enable{0};
static std::atomic<u16 (*)(void)> timer_callback{nullptr};
static thread_local bool in_tick;
static std::atomic<const SchedIdleTicker*> idle_ticker{nullptr};

#define MEDIUM_PERIOD_MS 5
#define LOW_PERIOD_MS 100

void SCHED_Reset(void)
{
    timer_enable.store(0);
    timer_callback = nullptr;
    for (auto& t : msec_cbtime)
        t = 0;
}

void SCHED_SetIdleTicker(const SchedIdleTicker* ticker) { idle_ticker.store(ticker); }

// A due time may have moved earlier than the tick thread planned for.
static void schedule_changed(void)
{
    // The tick plans again after each tick anyway.
    if (in_tick)
        return;
    if (const SchedIdleTicker* t = idle_ticker.load())
        t->busy();
}

u32 SCHED_MsUntilDue(u32 now, u32 most)
{
    u32 wait = most;
    u8 enabled_bits = timer_enable.load();
    for (int cb = 0; cb < NUM_MSEC_CALLBACKS; cb++) {
        if (!(enabled_bits & (1u << cb)))
            continue;
        if (cb == TIMER_ENABLE && !timer_callback.load())
            continue;
        s32 ahead = (s32)(msec_cbtime[cb].load() - now);
        if (ahead <= 0)
            return 0;
        if ((u32)ahead < wait)
            wait = (u32)ahead;
    }
    return wait;
}

void CLOCK_SetMsecCallback(int cb, u32 msec)
{
    if (cb < 0 || cb >= NUM_MSEC_CALLBACKS)
        return;
    msec_cbtime[cb] = CLOCK_getms() + msec;
    timer_enable.fetch_or((u8)(1u << cb));
    schedule_changed();
}

void CLOCK_ClearMsecCallback(int cb)
{
    if (cb < 0 || cb >= NUM_MSEC_CALLBACKS)
        return;
    timer_enable.fetch_and((u8)~(1u << cb));
}

void CLOCK_StartTimer(unsigned us, u16 (*cb)(void))
{
    // Disabled while it is rearmed, so a tick in between never calls the
    // new callback at the old due time.
    timer_enable.fetch_and((u8)~(1u << TIMER_ENABLE));
    timer_callback = cb;
    // One unit per millisecond on the desktop.
    msec_cbtime[TIMER_ENABLE] = CLOCK_getms() + us;
    timer_enable.fetch_or((u8)(1u << TIMER_ENABLE));
    schedule_changed();
}

void CLOCK_StopTimer(void)
{
    timer_enable.fetch_and((u8)~(1u << TIMER_ENABLE));
}

static bool enabled(int cb) { return timer_enable.load() & (1u << cb); }

void ALARMhandler(void)
{
    in_tick = true;
    u16 (*cb)(void) = timer_callback.load();
    if (cb && enabled(TIMER_ENABLE) && CLOCK_IsDue(CLOCK_getms(), msec_cbtime[TIMER_ENABLE])) {
        u16 delay = cb();
        // From the previous due time, not from now; 0 calls it again on the
        // next tick.
        if (delay)
            msec_cbtime[TIMER_ENABLE] += delay;
    }
    EMU_TelemInjectTick();
    if (enabled(MEDIUM_PRIORITY) && CLOCK_IsDue(CLOCK_getms(), msec_cbtime[MEDIUM_PRIORITY])) {
        medium_priority_cb();
        priority_ready.fetch_or(1u << MEDIUM_PRIORITY);
        msec_cbtime[MEDIUM_PRIORITY] += MEDIUM_PERIOD_MS;
    }
    if (enabled(LOW_PRIORITY) && CLOCK_IsDue(CLOCK_getms(), msec_cbtime[LOW_PRIORITY])) {
        priority_ready.fetch_or(1u << LOW_PRIORITY);
        msec_cbtime[LOW_PRIORITY] += LOW_PERIOD_MS;
    }
    in_tick = false;
}

int CLOCK_IsTickContext(void) { return in_tick; }

// There is no watchdog on the desktop.
void CLOCK_StartWatchdog(void) {}
void CLOCK_ResetWatchdog(void) {}

void PWR_Shutdown(void) { EMU_Exit(0); }

// ---- Main-thread handshake ---------------------------------------------------
// main_state is changed by both threads with CAS only, so the tick runs
// the callbacks directly (TICKING) only while the main thread is provably
// inside its wait, and the main thread leaves the wait only when the tick
// is not running them.
enum : u32 {
    MAIN_RUNNING = 0,  // main thread may execute firmware: the tick parks it
    MAIN_IDLE,         // main thread waits; the tick may take it over
    MAIN_TICKING,      // the tick runs callbacks for the idle main thread
    MAIN_WAKE,         // the tick found the wait condition true
    MAIN_SELF_TICK,    // the idle main thread runs a tick itself (ticker)
};
static std::atomic<u32> main_state{MAIN_RUNNING};

// Park handshake: the tick requests, the main thread's signal handler
// answers PARKED and sleeps until the tick frees it.
enum : u32 { PARK_FREE = 0, PARK_REQUESTED, PARK_PARKED, PARK_REFUSED };
static std::atomic<u32> park_word{PARK_FREE};
static std::atomic<pid_t> main_tid{0};

// What the idle main thread waits for; written by the main thread before
// it publishes MAIN_IDLE.
static std::atomic<u8> wait_mask{0};
static std::atomic<bool> wait_timed{false};
static std::atomic<u32> wait_until{0};

static_assert(sizeof(std::atomic<u32>) == sizeof(int), "futex words are 32 bits");

static void futex_wait(std::atomic<u32>* word, u32 expected)
{
    syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAIT_PRIVATE, (int)expected, nullptr,
            nullptr, 0);
}

static void futex_wake(std::atomic<u32>* word)
{
    syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
            nullptr, 0);
}

static int park_signal(void) { return SIGRTMIN + 4; }

// Runs on the main thread between any two of its instructions; only raw
// futex calls, which are safe in a signal handler.
static void park_handler(int)
{
    if ((pid_t)syscall(SYS_gettid) != main_tid.load())
        return;
    int saved_errno = errno;
    if (main_state.load() == MAIN_SELF_TICK) {
        // Caught inside a tick of its own: that tick is the one asked for.
        park_word.store(PARK_REFUSED);
        futex_wake(&park_word);
        errno = saved_errno;
        return;
    }
    park_word.store(PARK_PARKED);
    futex_wake(&park_word);
    while (park_word.load() == PARK_PARKED)
        futex_wait(&park_word, PARK_PARKED);
    errno = saved_errno;
}

void SCHED_InitMainThread(void)
{
    struct sigaction sa = {};
    sa.sa_handler = park_handler;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(park_signal(), &sa, nullptr);
    main_tid.store((pid_t)syscall(SYS_gettid));
    main_state.store(MAIN_RUNNING);
    SCHED_UnblockParkSignal();
}

static void change_park_mask(int how)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, park_signal());
    pthread_sigmask(how, &set, nullptr);
}

void SCHED_BlockParkSignal(void) { change_park_mask(SIG_BLOCK); }

void SCHED_UnblockParkSignal(void) { change_park_mask(SIG_UNBLOCK); }

static bool wait_satisfied(void)
{
    if (priority_ready.load() & wait_mask.load())
        return true;
    return wait_timed.load() && CLOCK_IsDue(CLOCK_getms(), wait_until.load());
}

void SCHED_RunWithMainStopped(void (*fn)(void))
{
    // The idle main thread is running this tick itself: nothing to stop,
    // and nothing to do twice.
    if (main_state.load() == MAIN_SELF_TICK)
        return;
    u32 idle = MAIN_IDLE;
    if (main_state.compare_exchange_strong(idle, MAIN_TICKING)) {
        fn();
        main_state.store(wait_satisfied() ? MAIN_WAKE : MAIN_IDLE);
        futex_wake(&main_state);
        return;
    }
    pid_t tid = main_tid.load();
    if (tid == 0) {
        // No main thread registered: there is nothing to stop.
        fn();
        return;
    }
    park_word.store(PARK_REQUESTED);
    if (syscall(SYS_tgkill, getpid(), tid, park_signal()) != 0) {
        park_word.store(PARK_FREE);
        return;
    }
    for (u32 p; (p = park_word.load()) != PARK_PARKED;) {
        if (p == PARK_REFUSED) {
            park_word.store(PARK_FREE);
            return;
        }
        futex_wait(&park_word, PARK_REQUESTED);
    }
    fn();
    // The main thread may have published IDLE and checked its condition
    // just before it was parked; wake it now rather than a tick later.
    u32 idle_now = MAIN_IDLE;
    if (wait_satisfied() && main_state.compare_exchange_strong(idle_now, MAIN_WAKE))
        futex_wake(&main_state);
    park_word.store(PARK_FREE);
    futex_wake(&park_word);
}

bool SCHED_MainIsBusy(void) { return main_state.load() == MAIN_RUNNING; }

// Idle with a ticker: sleep to each due tick and run it here, unless the
// tick thread holds it (it took a tick that came just before the ticker
// was told) or has found the wait's condition true.
static void wait_running_ticks(const SchedIdleTicker* t)
{
    while (!wait_satisfied()) {
        u32 s = main_state.load();
        if (s == MAIN_WAKE)
            return;
        if (s == MAIN_TICKING) {
            futex_wait(&main_state, s);
            continue;
        }
        if (!t->sleep(&main_state, s))
            continue;
        u32 idle = MAIN_IDLE;
        if (main_state.compare_exchange_strong(idle, MAIN_SELF_TICK)) {
            t->tick();
            main_state.store(MAIN_IDLE);
        }
    }
}

static void wait_on_tick(void)
{
    const SchedIdleTicker* t = idle_ticker.load();
    if (t)
        t->idle();
    main_state.store(MAIN_IDLE);
    if (t) {
        wait_running_ticks(t);
    } else if (!wait_satisfied()) {
        // Checked again after publishing IDLE: a tick that came just before
        // would otherwise leave us asleep until the next one.
        u32 s;
        while ((s = main_state.load()) != MAIN_WAKE)
            futex_wait(&main_state, s);
    }
    for (;;) {
        u32 s = main_state.load();
        if (s == MAIN_TICKING) {
            futex_wait(&main_state, s);
            continue;
        }
        if (main_state.compare_exchange_weak(s, MAIN_RUNNING))
            break;
    }
    if (t)
        t->busy();
}

void SCHED_WaitPriority(u8 mask)
{
    if (priority_ready.load() & mask)
        return;
    wait_timed.store(false);
    wait_mask.store(mask);
    wait_on_tick();
    wait_mask.store(0);
}

void SCHED_WaitUntil(u32 ms)
{
    if (CLOCK_IsDue(CLOCK_getms(), ms))
        return;
    wait_mask.store(0);
    wait_until.store(ms);
    wait_timed.store(true);
    wait_on_tick();
    wait_timed.store(false);
}
