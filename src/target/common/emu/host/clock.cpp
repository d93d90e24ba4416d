// The desktop's millisecond clock and its 1 ms tick. An idle main thread
// runs the due ticks itself (one thread's wake-up each instead of two);
// the tick thread wakes only for ticks that fall while the main thread is
// at work, and stops it there as an interrupt would.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "target.h"
#include "options.h"
#include "emu.h"
#include "scheduler.h"
#include "panel_file.h"
#include "sound.h"
#include "spi_trace.h"

#define FIRST_TICK_NS 100000000L  // 100 ms
#define TICK_NS 1000000L          // 1 ms
// Longest sleep with nothing armed.
#define MAX_SLEEP_MS 1000u
// A tick held up this long (the process was stopped) starts the grid again.
#define RESYNC_NS 100000000LL

static u64 monotonic_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (u64)ts.tv_sec * 1000u + (u64)ts.tv_nsec / 1000000u;
}

// The count starts at --clock-start or VELMORA_CLOCK_START (milliseconds,
// default 0) when the process starts, so a run can begin just before the
// 2^32 wrap. The monotonic clock keeps wall-clock changes out of the
// schedule.
static u32 read_clock_start(void)
{
    const char* s = getenv("VELMORA_CLOCK_START");
    return s ? (u32)strtoull(s, nullptr, 0) : 0;
}
static const u64 clock_base = monotonic_ms();
// Set before the tick starts (command line), read by both threads after.
static u32 clock_start = read_clock_start();

void EMU_SetClockStart(u32 ms) { clock_start = (u32)(ms - (monotonic_ms() - clock_base)); }

u32 CLOCK_getms(void) { return (u32)(monotonic_ms() - clock_base + clock_start); }

static pthread_t tick_thread;
static bool tick_running;
static std::atomic<bool> tick_stop{false};
// The tick thread sleeps on this timer; it is armed only while the main
// thread is at work (an idle main thread runs the ticks itself).
static int tick_timer = -1;

static long long monotonic_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static struct timespec to_timespec(long long ns)
{
    return {(time_t)(ns / 1000000000LL), (long)(ns % 1000000000LL)};
}

// The clock count at monotonic time `ns`.
static u32 clock_at(long long ns) { return (u32)((u64)ns / 1000000u - clock_base + clock_start); }

// The ticks stay on a 1 ms grid that starts 100 ms after CLOCK_Init (the
// clock count advances by exactly one per grid step). Grid points at which
// nothing is due are slept through: such a tick would only compare.
// This is the grid point of the last tick run; only the thread holding the
// tick writes it.
static std::atomic<long long> last_tick_ns{0};

static long long next_due_ns(void)
{
    long long last = last_tick_ns.load();
    u32 steps = SCHED_MsUntilDue(clock_at(last), MAX_SLEEP_MS);
    return last + (long long)(steps ? steps : 1) * TICK_NS;
}

// One tick, if its grid point has come; runs with the main thread stopped
// or idle, on whichever thread holds the tick.
static void run_due_tick(void)
{
    long long due = next_due_ns();
    long long now = monotonic_ns();
    if (now < due)
        return;
    // A tick held up this long (the process was stopped) starts the grid
    // again from now instead of running the missed ticks back to back; the
    // scheduler catches up the missed periods anyway.
    last_tick_ns.store(now - due > RESYNC_NS ? now : due);
    ALARMhandler();
}

static void arm_tick_timer(long long at_ns)
{
    struct itimerspec when = {};
    when.it_value = to_timespec(at_ns);
    timerfd_settime(tick_timer, TFD_TIMER_ABSTIME, &when, nullptr);
}

static bool idle_sleep(std::atomic<u32>* word, u32 expected)
{
    long long due = next_due_ns();
    if (monotonic_ns() < due) {
        struct timespec until = to_timespec(due);
        syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAIT_BITSET_PRIVATE, (int)expected,
                &until, nullptr, FUTEX_BITSET_MATCH_ANY);
    }
    return monotonic_ns() >= next_due_ns();
}

static void main_busy(void) { arm_tick_timer(next_due_ns()); }

static void main_idle(void)
{
    struct itimerspec off = {};
    timerfd_settime(tick_timer, 0, &off, nullptr);
}

static const SchedIdleTicker idle_ticker = {idle_sleep, run_due_tick, main_busy, main_idle};

static void* tick_main(void*)
{
    SCHED_BlockParkSignal();
    for (;;) {
        u64 expirations;
        while (read(tick_timer, &expirations, sizeof expirations) < 0 && errno == EINTR) {
        }
        if (tick_stop.load())
            return nullptr;
        SCHED_RunWithMainStopped(run_due_tick);
        // Still at work: the next due tick is this thread's too.
        if (SCHED_MainIsBusy())
            arm_tick_timer(next_due_ns());
    }
}

void CLOCK_Init(void)
{
    SCHED_Reset();
    SCHED_InitMainThread();
    tick_timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (tick_timer < 0) {
        tfp_printf("Couldn't start timer\n");
        exit(1);
    }
    // The first grid point comes 100 ms from now.
    last_tick_ns.store(monotonic_ns() + FIRST_TICK_NS - TICK_NS);
    SCHED_SetIdleTicker(&idle_ticker);
    // The tick thread must never take the park signal.
    SCHED_BlockParkSignal();
    int err = pthread_create(&tick_thread, nullptr, tick_main, nullptr);
    SCHED_UnblockParkSignal();
    if (err != 0) {
        tfp_printf("Couldn't start timer\n");
        exit(1);
    }
    tick_running = true;
    main_busy();
}

void CLOCK_WaitPriority(u8 mask) { SCHED_WaitPriority(mask); }

void _usleep(u32 usec)
{
    struct timespec left = {(time_t)(usec / 1000000), (long)(usec % 1000000) * 1000};
    // A signal may cut the sleep short; sleep the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void CLOCK_WaitUntil(u32 ms) { SCHED_WaitUntil(ms); }

void EMU_Exit(int status)
{
    if (tick_running && !pthread_equal(pthread_self(), tick_thread)) {
        tick_stop.store(true);
        // Wake it from its sleep; the main thread runs no more ticks.
        SCHED_SetIdleTicker(nullptr);
        arm_tick_timer(1);
        pthread_join(tick_thread, nullptr);
        tick_running = false;
    }
    EMU_SavePanel();
    // An exit in the first moments must not pull the audio library away
    // from under the thread still opening it.
    const int sound_settled = SOUND_WaitReady();
    // The tick is stopped: what it printed and traced last goes out before
    // the end.
    CONSOLE_DrainTickLines();
    EMU_SpiTraceClose();
    fflush(stdout);
    if (!sound_settled) {
        // The libraries' own exit handlers would wait on the same lock.
        fprintf(stderr, "sound: the audio library never answered; leaving without it\n");
        _exit(status);
    }
    exit(status);
}
