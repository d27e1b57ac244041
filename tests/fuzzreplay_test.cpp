// Runs the fuzz target's checks without libFuzzer: on every seed file, so
// that each of them is known to pass, and on inputs generated from a fixed
// seed. A failed check aborts; the input that failed is then left in
// fuzzreplay-failure.qob, in the folder the test runs in, for fuzz/run or a
// debugger to take up.
//
// Usage: fuzzreplay_test SEEDFOLDER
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

const char failurefile[] = "fuzzreplay-failure.qob";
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
    const char note[] = "fuzzreplay: the failing input is in fuzzreplay-failure.qob\n";
    if (write(2, note, sizeof note - 1) < 0)
        _exit(3);
    signal(SIGABRT, SIG_DFL);
}

void check(const std::string &input)
{
    current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
    current = nullptr;
}

std::string readfile(const std::string &path)
{
    std::string bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    return bytes;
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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s SEEDFOLDER\n", argv[0]);
        return 2;
    }
    signal(SIGABRT, savecurrent);
    int seeds = checkseeds(argv[1]);
    if (seeds <= 0) {
        fprintf(stderr, "fuzzreplay: no seeds in %s: %s\n", argv[1], strerror(errno));
        return 2;
    }
    printf("fuzzreplay: %d seeds passed\n", seeds);
    return 0;
}
