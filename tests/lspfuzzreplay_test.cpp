// Runs the language server's fuzz target without libFuzzer: on every seed
// session, and on inputs made from them by a fixed seed the way a fuzzer
// makes them (bytes changed, put in, left out; a session cut short; a
// message repeated; a piece of one session spliced into another), framed
// by the harness or as a raw stream. A failed check aborts; the input that
// failed is then left in FAILUREFILE.
//
// Usage: lspfuzzreplay_test SEEDFOLDER FAILUREFILE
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

const char *failurefile;
const std::string *current;

void savecurrent(int)
{
    int fd = open(failurefile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0 && current != nullptr) {
        if (write(fd, current->data(), current->size()) < 0)
            _exit(3);
        close(fd);
    }
    signal(SIGABRT, SIG_DFL);
}

void check(const std::string &input)
{
    current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
    current = nullptr;
}

uint32_t seed = 20270104;

uint32_t nextrandom(uint32_t n)
{
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
}

// Bytes that matter to the framing and to JSON.
const char *const tokens[] = {"\"",
                              "\\",
                              "{",
                              "}",
                              "[",
                              "]",
                              ",",
                              ":",
                              "\0",
                              "\r\n",
                              "null",
                              "-1",
                              "1e999",
                              "\"uri\"",
                              "\\u0000",
                              "\\ud800",
                              "0",
                              "true",
                              "Content-Length: ",
                              "\xff",
                              "^",
                              "%"};

std::string mutated(const std::vector<std::string> &seeds)
{
    std::string s = seeds[nextrandom(static_cast<uint32_t>(seeds.size()))];
    int edits = 1 + static_cast<int>(nextrandom(8));
    for (int e = 0; e < edits && !s.empty(); e++) {
        size_t at = nextrandom(static_cast<uint32_t>(s.size()));
        switch (nextrandom(6)) {
        case 0:
            s[at] = static_cast<char>(nextrandom(256));
            break;
        case 1: {
            const char *t = tokens[nextrandom(sizeof tokens / sizeof tokens[0])];
            s.insert(at, t, *t == '\0' ? 1 : strlen(t));
            break;
        }
        case 2:
            s.erase(at, 1 + nextrandom(16));
            break;
        case 3:
            s.resize(at);
            break;
        case 4: {
            size_t n = 1 + nextrandom(200);
            s.insert(at, s.substr(at, n));
            break;
        }
        default: {
            const std::string &other = seeds[nextrandom(static_cast<uint32_t>(seeds.size()))];
            size_t from = nextrandom(static_cast<uint32_t>(other.size()));
            s.insert(at, other.substr(from, 1 + nextrandom(300)));
        }
        }
    }
    return s;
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
    std::vector<std::string> seeds;
    if (DIR *dir = opendir(argv[1])) {
        while (dirent *e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            std::string bytes;
            if (FILE *f = fopen((std::string(argv[1]) + "/" + e->d_name).c_str(), "rb")) {
                char buf[4096];
                size_t got;
                while ((got = fread(buf, 1, sizeof buf, f)) > 0)
                    bytes.append(buf, got);
                fclose(f);
            }
            seeds.push_back(bytes);
        }
        closedir(dir);
    }
    if (seeds.empty()) {
        fprintf(stderr, "lspfuzzreplay: no seeds in %s\n", argv[1]);
        return 2;
    }
    for (const std::string &s : seeds)
        check(s);
    printf("lspfuzzreplay: %zu seeds passed\n", seeds.size());
    constexpr int inputs = 6000;
    for (int i = 0; i < inputs; i++)
        check(mutated(seeds));
    printf("lspfuzzreplay: %d generated inputs passed\n", inputs);
    // Documents longer than the server reads by a loop of its own, on
    // every machine (the loop reads eight bytes as a word): escapes,
    // characters of every length, and now and then what a parser refuses.
    constexpr int longinputs = 24;
    const char *const pieces[] = {"^I%1",    "\\n",     "\\r\\n",         "\\t", "\\\"", "\\\\",
                                  "\\/",     "\\u00e9", "\\ud835\\udfcf", "あ",  "é",    "𝟏",
                                  "%123456", "x"};
    const char *const faults[] = {"\x01", "\\ud800", "\xff", "\\q", "\\u12"};
    for (int i = 0; i < longinputs; i++) {
        std::string text;
        while (text.size() < 70000 + nextrandom(20000))
            text += pieces[nextrandom(sizeof pieces / sizeof pieces[0])];
        if (i % 3 == 2)
            text.insert(nextrandom(static_cast<uint32_t>(text.size())),
                        faults[nextrandom(sizeof faults / sizeof faults[0])]);
        check("F{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{}}" +
              std::string(1, '\0') +
              "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{"
              "\"textDocument\":{\"uri\":\"file:///sjis.qob\",\"version\":1,\"text\":\"" +
              text + "\"}}}");
    }
    printf("lspfuzzreplay: %d long documents passed\n", longinputs);
    return 0;
}
