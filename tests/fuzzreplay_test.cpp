// Runs the fuzz target's checks without libFuzzer, among them the
// comparison of the program's reader with the plain one: on every seed
// file, and on inputs generated from a fixed seed out of the bytes that
// matter to the format, with runs of digits and of line ends longer than
// the reader's 8- and 32-byte strides, and files that end just past the
// read block's end. A failed check aborts; the input that failed is then
// left in FAILUREFILE (CMake puts it in the build folder) for fuzz/run or
// a debugger to take up.
//
// Usage: fuzzreplay_test SEEDFOLDER FAILUREFILE
#include "stream/textin.h"
#include "tests/testtext.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace
{

const char *failurefile;    // where a failing input is left
const std::string *current; // the input being checked

void savecurrent(int)
{
    // Only calls that are safe in a signal handler.
    int fd = open(failurefile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0 && current != nullptr) {
        if (write(fd, current->data(), current->size()) < 0)
            _exit(3);
        close(fd);
    }
    const char note[] = "fuzzreplay: the failing input is in ";
    if (write(2, note, sizeof note - 1) < 0 || write(2, failurefile, strlen(failurefile)) < 0 ||
        write(2, "\n", 1) < 0)
        _exit(3);
    signal(SIGABRT, SIG_DFL);
}

void check(const std::string &input)
{
    current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
    current = nullptr;
}

// Checks every file in folder; returns how many, or -1 when it cannot be
// read.
int checkseeds(const std::string &folder)
{
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
        return -1;
    int n = 0;
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        check(readfile(folder + "/" + e->d_name));
        n++;
    }
    closedir(dir);
    return n;
}

// The generated inputs, the same on every machine.
uint32_t seed = 20261214;

// A run of n bytes each drawn from set.
std::string run(const char *set, size_t n)
{
    std::string out;
    size_t setsize = strlen(set);
    for (size_t i = 0; i < n; i++)
        out += set[nextrandom(&seed, static_cast<uint32_t>(setsize))];
    return out;
}

// One piece of an input: most are what files hold, runs of digits and of
// line ends come in every length up to past the strides, and the rest are
// bytes that end a run or are read wrongly by a careless reader.
std::string piece()
{
    switch (nextrandom(&seed, 16)) {
    case 0:
    case 1:
        return "^";
    case 2:
    case 3:
        return "%";
    case 4:
        return std::string("^") + "IKVLWMTX"[nextrandom(&seed, 8)] + "%";
    case 5:
    case 6:
        return run("0123456789", nextrandom(&seed, 40));
    case 7:
        return run("\n", 1 + nextrandom(&seed, 70));
    case 8:
        return run("\n\r", 1 + nextrandom(&seed, 8));
    case 9:
        return "\r\n";
    case 10:
        return std::string(1, "IKVLWMT"[nextrandom(&seed, 7)]);
    case 11:
        return std::string(1, "Xi /:-"[nextrandom(&seed, 6)]);
    case 12:
        return std::string(1, "\x1a\x00\x82\xff\x0b\x09"[nextrandom(&seed, 6)]);
    default:
        return "\n";
    }
}

std::string generated(size_t pieces)
{
    std::string input = nextrandom(&seed, 4) == 0 ? "" : "^";
    for (size_t i = 0; i < pieces; i++)
        input += piece();
    return input;
}

// What fills a file up to near the read block's end: empty lines, values
// stored again, or one long value.
std::string filler(size_t n)
{
    switch (nextrandom(&seed, 3)) {
    case 0:
        return std::string(n, '\n');
    case 1: {
        std::string lines = "^I%";
        while (lines.size() < n)
            lines += std::to_string(nextrandom(&seed, 100000)) + "\n%";
        lines.resize(n);
        return lines;
    }
    default:
        return "^K%" + std::string(n > 3 ? n - 3 : 0, '7');
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s SEEDFOLDER FAILUREFILE\n", argv[0]);
        return 2;
    }
    failurefile = argv[2];
    signal(SIGABRT, savecurrent);
    int seeds = checkseeds(argv[1]);
    if (seeds <= 0) {
        fprintf(stderr, "fuzzreplay: no seeds in %s: %s\n", argv[1], strerror(errno));
        return 2;
    }
    printf("fuzzreplay: %d seeds passed\n", seeds);

    constexpr int shortinputs = 20000;
    for (int i = 0; i < shortinputs; i++)
        check(generated(1 + nextrandom(&seed, 24)));
    // The read block's end falls anywhere in the last bytes.
    constexpr int longinputs = 48;
    for (int i = 0; i < longinputs; i++)
        check(filler(textblocksize - 40 + nextrandom(&seed, 48)) +
              generated(4 + nextrandom(&seed, 8)));
    printf("fuzzreplay: %d generated inputs passed\n", shortinputs + longinputs);
    return 0;
}
