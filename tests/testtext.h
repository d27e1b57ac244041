// What the tests expect of the program's text, made independently of it:
// Japanese written here in UTF-8 and turned into Shift_JIS by iconv, and
// line ends as a text stream writes them; and a file's bytes to compare.
#ifndef QOBLIST_TESTS_TESTTEXT_H
#define QOBLIST_TESTS_TESTTEXT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

// The bytes of a file, or none when it cannot be read.
inline std::string readfile(const std::string &path)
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

// Converts text by iconv from one character set to another; aborts when
// iconv fails, since no expected text can then be made.
inline std::string iconvtext(const std::string &text, const char *from, const char *to)
{
    char path[] = "/tmp/qoblist-iconv-XXXXXX";
    int fd = mkstemp(path);
    FILE *f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (f == nullptr || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
        perror("iconv input");
        abort();
    }
    std::string cmd = std::string("iconv -f ") + from + " -t " + to + " " + path;
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p != nullptr && (n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = p != nullptr ? pclose(p) : -1;
    remove(path);
    if (status != 0) {
        fprintf(stderr, "%s failed on: %s\n", cmd.c_str(), text.c_str());
        abort();
    }
    return out;
}

// UTF-8 text to Shift_JIS bytes. Each text is converted once.
inline std::string sjis(const std::string &utf8)
{
    static std::map<std::string, std::string> done;
    auto [at, isnew] = done.try_emplace(utf8);
    if (isnew)
        at->second = iconvtext(utf8, "UTF-8", "CP932");
    return at->second;
}

// What a text stream writes for s: every LF as CR LF.
inline std::string crlf(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// A fixed sequence of numbers, the same on every machine: the next one
// below `below` from the state *seed, which each test starts where it
// likes.
inline uint32_t nextrandom(uint32_t *seed, uint32_t below)
{
    *seed = *seed * 1103515245u + 12345u;
    return (*seed >> 8) % below;
}

#endif
