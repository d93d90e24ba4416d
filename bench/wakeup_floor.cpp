// What the idle emulator cannot go below on this machine: one thread that
// wakes every 5 ms (the mixer's period, on which the main loop also runs)
// and does nothing else. Prints the CPU it took, in percent of one core.
#include <cstdio>
#include <ctime>

static long long ns_of(clockid_t clock)
{
    struct timespec ts;
    clock_gettime(clock, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main()
{
    const long long period = 5000000, seconds = 10;
    const long long cpu0 = ns_of(CLOCK_PROCESS_CPUTIME_ID);
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (long long i = 0; i < seconds * 1000000000LL / period; i++) {
        next.tv_nsec += period;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            next.tv_sec++;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    const double used = (double)(ns_of(CLOCK_PROCESS_CPUTIME_ID) - cpu0);
    printf("wake-up floor: a thread waking every 5 ms and doing nothing takes %.2f %% of one core here\n",
           100.0 * used / (double)(seconds * 1000000000LL));
    return 0;
}
