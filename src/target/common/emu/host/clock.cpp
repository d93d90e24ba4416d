// The desktop's millisecond clock and its 1 ms tick thread.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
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
// Longest sleep with nothing armed; EMU_Exit wakes the thread anyway.
#define MAX_SLEEP_MS 1000u
// A tick thread held up this long (the process was stopped) starts again
// from now instead of running the missed ticks back to back; the scheduler
// catches up the missed periods anyway.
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

static void add_ns(struct timespec* t, long ns)
{
    t->tv_nsec += ns;
    while (t->tv_nsec >= 1000000000L) {
        t->tv_nsec -= 1000000000L;
        t->tv_sec++;
    }
}

static long long diff_ns(const struct timespec* a, const struct timespec* b)
{
    return (long long)(a->tv_sec - b->tv_sec) * 1000000000LL + (a->tv_nsec - b->tv_nsec);
}

// The clock count at monotonic time `t`.
static u32 clock_at(const struct timespec* t)
{
    u64 ms = (u64)t->tv_sec * 1000u + (u64)t->tv_nsec / 1000000u;
    return (u32)(ms - clock_base + clock_start);
}

// Sleeps until the absolute monotonic time `until`, or until the main thread
// changes the schedule (`seq` is no longer current). True if `until` came.
static bool sleep_until(const struct timespec* until, u32 seq)
{
    long r = syscall(SYS_futex, reinterpret_cast<int*>(SCHED_ScheduleWord()),
                     FUTEX_WAIT_BITSET_PRIVATE, (int)seq, until, nullptr, FUTEX_BITSET_MATCH_ANY);
    return r != 0 && errno == ETIMEDOUT;
}

// The ticks stay on a 1 ms grid that starts 100 ms after CLOCK_Init (the
// clock count advances by exactly one per grid step). Grid points at which
// nothing is due are slept through: such a tick would only compare.
static void* tick_main(void*)
{
    SCHED_BlockParkSignal();
    struct timespec grid;
    clock_gettime(CLOCK_MONOTONIC, &grid);
    add_ns(&grid, FIRST_TICK_NS);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &grid, nullptr) == EINTR) {
    }
    while (!tick_stop.load()) {
        SCHED_RunWithMainStopped(ALARMhandler);
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (diff_ns(&now, &grid) > RESYNC_NS)
            grid = now;
        for (;;) {
            u32 seq = SCHED_ScheduleSeq();
            u32 steps = SCHED_MsUntilDue(clock_at(&grid), MAX_SLEEP_MS);
            struct timespec next = grid;
            add_ns(&next, (long)(steps ? steps : 1) * TICK_NS);
            if (tick_stop.load())
                return nullptr;
            if (sleep_until(&next, seq)) {
                grid = next;
                break;
            }
            // Woken early: the schedule changed (or EMU_Exit); plan again
            // from the same grid point.
            clock_gettime(CLOCK_MONOTONIC, &now);
            if (diff_ns(&now, &next) >= 0) {
                grid = next;
                break;
            }
        }
    }
    return nullptr;
}

void CLOCK_Init(void)
{
    SCHED_Reset();
    SCHED_InitMainThread();
    // The tick thread must never take the park signal.
    SCHED_BlockParkSignal();
    int err = pthread_create(&tick_thread, nullptr, tick_main, nullptr);
    SCHED_UnblockParkSignal();
    if (err != 0) {
        tfp_printf("Couldn't start timer\n");
        exit(1);
    }
    tick_running = true;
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
        // Wake it from a long sleep.
        SCHED_ScheduleWord()->fetch_add(1);
        syscall(SYS_futex, reinterpret_cast<int*>(SCHED_ScheduleWord()), FUTEX_WAKE_PRIVATE, 1,
                nullptr, nullptr, 0);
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
