// Times qob-lsp from a didChange to its publishDiagnostics, paired with a
// qoblist process on the same file: each round sends a change and waits
// for the diagnostics of that version, then runs qoblist FILE (standard
// output to /dev/null) and waits for it to end. The change is an edit, as
// an editor sends one (a digit put in at the start of the last line's
// value, or taken out again), or with "whole" the whole text. Prints,
// tab-separated: the server's fastest and median time, the process's
// fastest and median, the ratio of the fastest (server / process) and the
// median of the per-round ratios.
//
// Usage: lspmeasure ROUNDS edit|whole QOB-LSP QOBLIST FILE
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{

int toserver = -1, fromserver = -1;
std::string pending; // bytes read from the server, not yet taken

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void die(const char *what)
{
    fprintf(stderr, "lspmeasure: %s: %s\n", what, strerror(errno));
    exit(1);
}

void writeall(const std::string &s)
{
    for (size_t at = 0; at < s.size();) {
        ssize_t put = write(toserver, s.data() + at, s.size() - at);
        if (put <= 0)
            die("writing to the server");
        at += static_cast<size_t>(put);
    }
}

std::string framed(const std::string &body)
{
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The next message's body.
std::string receive()
{
    for (;;) {
        size_t end = pending.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t at = pending.find("Content-Length: ");
            size_t len = strtoul(pending.c_str() + at + 16, nullptr, 10);
            if (pending.size() >= end + 4 + len) {
                std::string body = pending.substr(end + 4, len);
                pending.erase(0, end + 4 + len);
                return body;
            }
        }
        char buf[65536];
        ssize_t got = read(fromserver, buf, sizeof buf);
        if (got <= 0)
            die("reading from the server");
        pending.append(buf, static_cast<size_t>(got));
    }
}

// Waits for the diagnostics of version v.
void awaitdiagnostics(int v)
{
    std::string want = "\"version\":" + std::to_string(v);
    for (;;) {
        std::string m = receive();
        if (m.find("publishDiagnostics") != std::string::npos && m.find(want) != std::string::npos)
            return;
    }
}

// The text as a JSON string.
std::string quoted(const std::string &s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            char u[8];
            snprintf(u, sizeof u, "\\u%04x", c);
            out += u;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

double runqoblist(const char *qoblist, const char *file)
{
    double start = now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) < 0)
            _exit(126);
        execl(qoblist, qoblist, file, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        die("running qoblist");
    return now() - start;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: lspmeasure ROUNDS edit|whole QOB-LSP QOBLIST FILE\n");
        return 2;
    }
    int rounds = atoi(argv[1]);
    bool whole = strcmp(argv[2], "whole") == 0;
    const char *server = argv[3], *qoblist = argv[4], *file = argv[5];
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        die("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl(server, server, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toserver = in[1];
    fromserver = out[0];

    std::string text;
    if (FILE *f = fopen(file, "rb")) {
        char buf[65536];
        size_t got;
        while ((got = fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, got);
        fclose(f);
    } else {
        die(file);
    }
    char *real = realpath(file, nullptr);
    std::string uri = std::string("file://") + real;
    free(real);
    std::string body = quoted(text);
    // The last line that holds a character past its first.
    size_t lastline = 0, lines = 0, linestart = 0;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\n')
            continue;
        if (i - linestart >= 2)
            lastline = lines;
        lines++;
        linestart = i + 1;
    }
    writeall(
        framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})"));
    receive();
    writeall(framed(
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" +
        uri + R"(","languageId":"qob","version":1,"text":)" + body + "}}}"));
    awaitdiagnostics(1);

    std::vector<double> lsp, process, ratios;
    for (int r = 0; r < rounds; r++) {
        int v = r + 2;
        // The last line's second character, put in or taken out.
        std::string place = R"({"line":)" + std::to_string(lastline) + R"(,"character":1})";
        std::string after = R"({"line":)" + std::to_string(lastline) + R"(,"character":2})";
        std::string edit =
            r % 2 == 0 ? R"({"range":{"start":)" + place + R"(,"end":)" + place + R"(},"text":"9"})"
                       : R"({"range":{"start":)" + place + R"(,"end":)" + after + R"(},"text":""})";
        std::string change = framed(
            R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" +
            uri + R"(","version":)" + std::to_string(v) + R"(},"contentChanges":[)" +
            (whole ? R"({"text":)" + body + "}" : edit) + "]}}");
        double start = now();
        writeall(change);
        awaitdiagnostics(v);
        double l = now() - start;
        double p = runqoblist(qoblist, file);
        lsp.push_back(l);
        process.push_back(p);
        ratios.push_back(l / p);
    }
    writeall(framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})"));
    receive();
    writeall(framed(R"({"jsonrpc":"2.0","method":"exit"})"));
    int status = 0;
    waitpid(pid, &status, 0);
    double lfast = *std::min_element(lsp.begin(), lsp.end());
    double pfast = *std::min_element(process.begin(), process.end());
    printf("%.6f\t%.6f\t%.6f\t%.6f\t%.3f\t%.3f\n", lfast, median(lsp), pfast, median(process),
           lfast / pfast, median(ratios));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
