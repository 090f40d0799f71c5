// CPU that a program uses from its exec until it is idle.
//
//   bench_cpuidle [--runs N] [--warmup W] [--limit MS] [--timeout S] [--output FILE]
//                 [--after COMMAND] PROGRAM [ARGS...]
//
// Starts PROGRAM W times unmeasured (1 by default), then N times (5), each
// time until it is idle as CpuIdleRule judges (the last 10 ms step with at
// least 3 ms of CPU before a second with less than 20 ms and no such step),
// and ends it. The
// process's CPU time (user and system, all its threads) is sampled every
// 10 ms from its CPU clock: /proc/PID/stat keeps the same sum in ticks of
// 10 ms, too coarse to tell a step of 3 ms. Prints each run's CPU to idle
// and when it was reached, then the median, range and runs; with --limit,
// the median against it. Fails when a run ends by itself or is not idle
// within the timeout (60 s). The program is ended with SIGTERM (SIGKILL
// after 2 s), so that it writes nothing on the way out. With --output, what
// the program prints goes to the end of FILE. With --after, each run goes on
// once the program is idle: the shell runs COMMAND (an action of a user's,
// such as a pointer moved with xdotool), and the run measures the CPU from
// the action until the program is idle again, the action counting as its
// first work.
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchDatabase.h"
#include "CpuIdle.h"

namespace {

// The time between two samples.
const long kStepNs = 10 * 1000 * 1000;

double Ms(const timespec& t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void AddNs(timespec& t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

// Ends the child: SIGTERM, then SIGKILL when it has not gone in 2 s.
void EndChild(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct RunResult
{
    bool ok = false;
    double cpuMs = 0;   // CPU to idle
    double idleAt = 0;  // wall time of idle, from the exec
    double totalMs = 0; // CPU of every sample, the quiet second included
    double afterCpuMs = 0;   // with an action: CPU from it to idle again
    double afterIdleAt = 0;  // and the wall time of that idle, from the action's end
};

// The process's CPU time in ms, or -1 when it cannot be read.
double CpuMs(clockid_t clock)
{
    timespec cpu;
    return clock_gettime(clock, &cpu) == 0 ? Ms(cpu) : -1;
}

// Samples the process's CPU clock every 10 ms from `start`, when it had used
// `startCpu` ms, until the rule finds it idle; false when the process ends
// or the timeout passes first. When it ends, it is reaped here and `reaped`
// is set: its pid is no longer ours to signal or wait for.
bool SampleUntilIdle(pid_t pid, clockid_t clock, const timespec& start, double startCpu, double timeoutS,
                     CpuIdleRule& rule, const char* name, bool& reaped)
{
    double lastCpu = startCpu;
    timespec next = start;
    for (;;) {
        AddNs(next, kStepNs);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            reaped = true;
            std::fprintf(stderr, "%s ended by itself (status %d) before it was idle\n", name, status);
            return false;
        }
        const double cpuMs = CpuMs(clock);
        if (cpuMs < 0)
            return false;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double wallMs = Ms(now) - Ms(start);
        if (rule.Add(cpuMs - lastCpu, wallMs))
            return true;
        lastCpu = cpuMs;
        if (wallMs > timeoutS * 1e3) {
            std::fprintf(stderr, "%s not idle after %.0f s (%.0f ms of CPU)\n", name, timeoutS, rule.TotalCpuMs());
            return false;
        }
    }
}

// One run of the program until it is idle.
RunResult RunOnce(char** command, double timeoutS, const char* output, const char* after)
{
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return RunResult();
    }
    if (pid == 0) {
        if (output) {
            const int fd = open(output, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) {
                std::fprintf(stderr, "cannot write %s: %s\n", output, std::strerror(errno));
                _exit(127);
            }
        }
        execvp(command[0], command);
        std::fprintf(stderr, "cannot start %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }
    clockid_t clock;
    if (clock_getcpuclockid(pid, &clock) != 0) {
        std::fprintf(stderr, "no CPU clock for process %d\n", int(pid));
        EndChild(pid);
        return RunResult();
    }
    CpuIdleRule rule;
    bool reaped = false;
    // A new process's CPU clock starts at zero.
    bool idle = SampleUntilIdle(pid, clock, start, 0, timeoutS, rule, command[0], reaped);
    RunResult result;
    if (idle) {
        result.cpuMs = rule.CpuToIdleMs();
        result.idleAt = rule.IdleAtMs();
        result.totalMs = rule.TotalCpuMs();
    }
    if (idle && after) {
        // The action is the first work of its own measure.
        // Its CPU counts from before the command; the steps from its end,
        // so that the time the command takes is no step of its own.
        const double actionCpu = CpuMs(clock);
        const int status = std::system(after);
        if (status != 0)
            std::fprintf(stderr, "the action \"%s\" failed (status %d)\n", after, status);
        timespec actionStart;
        clock_gettime(CLOCK_MONOTONIC, &actionStart);
        CpuIdleRule afterRule(true);
        idle = status == 0 && actionCpu >= 0 &&
               SampleUntilIdle(pid, clock, actionStart, actionCpu, timeoutS, afterRule, command[0], reaped);
        result.afterCpuMs = afterRule.CpuToIdleMs();
        result.afterIdleAt = afterRule.IdleAtMs();
    }
    if (!reaped)
        EndChild(pid);
    result.ok = idle;
    return result;
}

void Usage()
{
    std::fprintf(stderr,
                 "usage: bench_cpuidle [--runs N] [--warmup W] [--limit MS] [--timeout S] [--output FILE] "
                 "[--after COMMAND] PROGRAM [ARGS...]\n");
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    int warmup = 1;
    double limit = 0;
    double timeoutS = 60;
    const char* output = nullptr;
    const char* after = nullptr;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        const std::string name = argv[arg];
        if (arg + 1 >= argc) {
            Usage();
            return 2;
        }
        const char* value = argv[++arg];
        if (name == "--runs")
            runs = std::atoi(value);
        else if (name == "--warmup")
            warmup = std::atoi(value);
        else if (name == "--limit")
            limit = std::atof(value);
        else if (name == "--timeout")
            timeoutS = std::atof(value);
        else if (name == "--output")
            output = value;
        else if (name == "--after")
            after = value;
        else {
            Usage();
            return 2;
        }
    }
    if (arg >= argc || runs < 1 || warmup < 0 || timeoutS <= 0) {
        Usage();
        return 2;
    }
    char** command = argv + arg;

    for (int i = 0; i < warmup; ++i) {
        const RunResult run = RunOnce(command, timeoutS, output, after);
        if (!run.ok)
            return 1;
        std::printf("warm-up: %.1f ms of CPU to idle at %.0f ms\n", run.cpuMs, run.idleAt);
    }
    RunTimes cpu, afterCpu;
    for (int i = 0; i < runs; ++i) {
        const RunResult run = RunOnce(command, timeoutS, output, after);
        if (!run.ok)
            return 1;
        std::printf("run %d: %.1f ms of CPU to idle at %.0f ms (%.1f ms with the quiet second)", i + 1, run.cpuMs,
                    run.idleAt, run.totalMs);
        if (after)
            std::printf("; after the action %.1f ms to idle at %.0f ms", run.afterCpuMs, run.afterIdleAt);
        std::printf("\n");
        std::fflush(stdout);
        cpu.ms.push_back(run.cpuMs);
        afterCpu.ms.push_back(run.afterCpuMs);
    }
    if (limit > 0)
        ReportRuns("CPU from exec to idle", cpu, limit, "ms");
    else
        PrintRuns("CPU from exec to idle", cpu, "ms");
    if (after)
        PrintRuns("CPU from the action to idle", afterCpu, "ms");
    return 0;
}
