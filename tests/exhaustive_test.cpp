// The program's reader against the plain one (fuzz/refreader.cpp) on every
// small file: every input of up to MAXLEN bytes (7 unless told) over the
// bytes that matter to the reader, each read whole, and every input of up
// to SPLITLEN bytes (5) read in two parts split at every point. The two
// readers must leave the same table and result, and write the same bytes
// on a screen, where each diagnostic shows its place. The inputs are shared
// among one process per processor this process may use.
//
// Usage: exhaustive_test [MAXLEN [SPLITLEN]]
#include "app/listing.h"
#include "diagnostics/outlet.h"
#include "eventlist/events.h"
#include "eventlist/qobfile.h"
#include "fuzz/fuzzio.h"
#include "fuzz/refreader.h"
#include "screen/screen.h"
#include "stream/rawio.h"
#include "stream/textout.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// '^', '%', a key, the ends of the digits and ':', the first byte past
// them (also a name byte that is no key), LF, CR, Ctrl-Z, a blank, NUL and
// a byte above 0x7F: every class of byte that a row of the reader's state
// table, or one of its shortcuts, tells apart. What no input this short
// can hold: the eight-digit step (a '%' and eight digits) and the run of
// 32 line ends; fuzzreplay's generated inputs, with runs of both longer
// than that, compare those with the plain reader, and the end-to-end
// table has values of ten digits and files of long runs of empty lines.
const unsigned char alphabet[] = {'^', '%', 'I', '0', '9', ':', '\n', '\r', 0x1a, ' ', 0, 0x82};
constexpr size_t symbols = sizeof alphabet;

const char path[] = "f.qob";

// What a load leaves: its result, the table's slots that can differ (slot
// 0, the events, and the one after them) as bytes, and the bytes on the
// screen.
struct outcome {
    int result;
    int32_t count;
    std::string slots;
    std::string output;

    bool operator==(const outcome &) const = default;
};

outcome finish(int result)
{
    outcome o;
    o.result = result;
    o.count = eventcount;
    size_t used = static_cast<size_t>(eventcount < maxevents ? eventcount + 2 : maxevents + 1);
    o.slots.assign(reinterpret_cast<const char *>(events), used * sizeof(event));
    if (result == 1)
        printevents();
    textflush(&textstdout);
    o.output = fuzzoutput();
    return o;
}

void start(const unsigned char *data, size_t size, size_t firstread)
{
    fuzzsetinput(data, size, size + 1, 0, false);
    fuzzsetfirstread(firstread);
    textreset(&textstdout, rawstdout);
    outletset(&textstdout, terminal(charset::utf8));
    outletstdout();
}

outcome fast(const unsigned char *data, size_t size, size_t firstread)
{
    start(data, size, firstread);
    return finish(loadfile(path));
}

outcome plain(const unsigned char *data, size_t size)
{
    start(data, size, 0);
    return finish(refload(data, size, path));
}

// Shows an input as C would write it.
std::string shown(const unsigned char *data, size_t size)
{
    std::string s = "\"";
    for (size_t i = 0; i < size; i++) {
        char e[8];
        snprintf(e, sizeof e, "\\x%02x", data[i]);
        s += e;
    }
    return s + "\"";
}

bool same(const unsigned char *data, size_t size, size_t firstread)
{
    outcome want = plain(data, size);
    outcome got = fast(data, size, firstread);
    if (got == want)
        return true;
    fprintf(stderr, "exhaustive: the readers differ on %s, read first %zu bytes\n",
            shown(data, size).c_str(), firstread);
    fprintf(stderr, "  plain: result %d, %d events, output %s\n", want.result, want.count,
            shown(reinterpret_cast<const unsigned char *>(want.output.data()), want.output.size())
                .c_str());
    fprintf(stderr, "  fast:  result %d, %d events, output %s\n", got.result, got.count,
            shown(reinterpret_cast<const unsigned char *>(got.output.data()), got.output.size())
                .c_str());
    return false;
}

// Checks the inputs whose number modulo workers is worker; returns how
// many it checked, or -1 at the first difference.
long long checkshare(size_t maxlen, size_t splitlen, unsigned worker, unsigned workers)
{
    long long checked = 0;
    unsigned long long number = 0;
    for (size_t len = 0; len <= maxlen; len++) {
        std::vector<size_t> digit(len, 0);
        unsigned char input[16];
        for (;;) {
            if (number++ % workers == worker) {
                for (size_t i = 0; i < len; i++)
                    input[i] = alphabet[digit[i]];
                if (!same(input, len, 0))
                    return -1;
                checked++;
                for (size_t cut = 1; len <= splitlen && cut < len; cut++) {
                    if (!same(input, len, cut))
                        return -1;
                    checked++;
                }
            }
            size_t i = 0;
            while (i < len && ++digit[i] == symbols)
                digit[i++] = 0;
            if (i == len)
                break;
        }
    }
    return checked;
}

} // namespace

int main(int argc, char **argv)
{
    size_t maxlen = argc > 1 ? strtoul(argv[1], nullptr, 10) : 7;
    size_t splitlen = argc > 2 ? strtoul(argv[2], nullptr, 10) : 5;
    if (maxlen > 12 || splitlen > maxlen) {
        fprintf(stderr, "usage: %s [MAXLEN [SPLITLEN]], SPLITLEN <= MAXLEN <= 12\n", argv[0]);
        return 2;
    }
    // One worker for each processor this process may run on (its affinity,
    // which a container or taskset narrows), not each the machine has.
    cpu_set_t allowed;
    long cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    unsigned workers = cpus > 1 ? static_cast<unsigned>(cpus < 16 ? cpus : 16) : 1;
    // Each worker reports its count through a pipe of its own.
    std::vector<pid_t> pids;
    std::vector<int> pipes;
    for (unsigned w = 0; w < workers; w++) {
        int fds[2];
        if (pipe(fds) != 0) {
            perror("pipe");
            return 2;
        }
        pid_t pid = fork();
        if (pid < 0) {
            perror("fork");
            return 2;
        }
        if (pid == 0) {
            close(fds[0]);
            long long n = checkshare(maxlen, splitlen, w, workers);
            if (write(fds[1], &n, sizeof n) != sizeof n)
                _exit(3);
            _exit(n < 0 ? 1 : 0);
        }
        close(fds[1]);
        pids.push_back(pid);
        pipes.push_back(fds[0]);
    }
    long long total = 0;
    bool failed = false;
    for (unsigned w = 0; w < workers; w++) {
        long long n = -1;
        if (read(pipes[w], &n, sizeof n) != sizeof n)
            n = -1;
        int status = 0;
        waitpid(pids[w], &status, 0);
        if (n < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed = true;
        else
            total += n;
    }
    if (failed) {
        fprintf(stderr, "exhaustive: FAILED\n");
        return 1;
    }
    printf("exhaustive: %lld loads the same in both readers (every input of up to %zu bytes "
           "over %zu byte values, those of up to %zu bytes also split in two), %u processes\n",
           total, maxlen, symbols, splitlen, workers);
    return 0;
}
