// Times commands as whole processes, in turn (A B C A B C ...), and prints
// for each its fastest and median wall time and its peak memory, and for
// each command after the first two ratios first / it: of the fastest runs,
// and the median of the per-round ratios.
//
// Usage: measure RUNS -- COMMAND ARGS... [-- COMMAND ARGS...]...
// Each command's standard output goes to /dev/null. Built small and static,
// so that the memory this process holds while it starts a command does
// not show in the command's peak.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace
{

constexpr int maxcommands = 8;
constexpr int maxruns = 101;

struct sample {
    double seconds;
    long kib;
};

sample runonce(char **argv)
{
    timespec start, stop;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) < 0)
            _exit(126);
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) {
        perror("measure");
        exit(1);
    }
    clock_gettime(CLOCK_MONOTONIC, &stop);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        fprintf(stderr, "measure: %s failed\n", argv[0]);
        exit(1);
    }
    return {static_cast<double>(stop.tv_sec - start.tv_sec) +
                static_cast<double>(stop.tv_nsec - start.tv_nsec) / 1e9,
            usage.ru_maxrss};
}

template <typename T> T median(T *v, int n)
{
    std::sort(v, v + n);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || strcmp(argv[2], "--") != 0) {
        fprintf(stderr, "usage: measure RUNS -- COMMAND ARGS... [-- COMMAND ARGS...]...\n");
        return 2;
    }
    int runs = std::clamp(atoi(argv[1]), 1, maxruns);
    char **commands[maxcommands];
    int ncommands = 0;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "--") == 0) {
            argv[i] = nullptr;
            if (i + 1 < argc && ncommands < maxcommands)
                commands[ncommands++] = argv + i + 1;
        }
    }
    // One round not counted, to warm the page cache.
    for (int c = 0; c < ncommands; c++)
        runonce(commands[c]);
    static double seconds[maxcommands][maxruns], ratios[maxcommands][maxruns];
    static long kib[maxcommands][maxruns];
    for (int r = 0; r < runs; r++) {
        for (int c = 0; c < ncommands; c++) {
            sample s = runonce(commands[c]);
            seconds[c][r] = s.seconds;
            kib[c][r] = s.kib;
        }
        for (int c = 1; c < ncommands; c++)
            ratios[c][r] = seconds[0][r] / seconds[c][r];
    }
    double fastest[maxcommands];
    for (int c = 0; c < ncommands; c++)
        fastest[c] = *std::min_element(seconds[c], seconds[c] + runs);
    for (int c = 0; c < ncommands; c++) {
        printf("%d\t%.5f\t%.5f\t%ld", c, fastest[c], median(seconds[c], runs),
               *std::max_element(kib[c], kib[c] + runs));
        if (c > 0)
            printf("\t%.3f\t%.3f", fastest[0] / fastest[c], median(ratios[c], runs));
        printf("\n");
    }
    return 0;
}
