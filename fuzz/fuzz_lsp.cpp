// Feeds arbitrary bytes to qob-lsp's server as its standard input, read in
// pieces of varying size, and checks what must hold for any input: the
// server ends (0 or 1), and everything it writes is framed messages of
// well-formed JSON-RPC. An input that begins with 'F' is a list of
// message bodies, each ended by a NUL, that the harness frames itself, so
// that mutations reach the server's JSON handling without breaking the
// framing; any other input is the raw stream. Without exceptions, a path
// that would throw in nlohmann-json ends the run: the fuzzer sees it.
#include "../lsp/bigstrings.h"
#include "../lsp/json.h"
#include "../lsp/server.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "broken: %s\n", what);
        abort();
    }
}

namespace
{
struct input {
    std::string bytes;
    size_t at, piece;
};
} // namespace

static long readinput(void *context, char *buf, size_t n)
{
    auto *in = static_cast<input *>(context);
    size_t take = in->bytes.size() - in->at;
    if (take > n)
        take = n;
    if (take > in->piece)
        take = in->piece;
    memcpy(buf, in->bytes.data() + in->at, take);
    in->at += take;
    return static_cast<long>(take);
}

static bool writeoutput(void *context, const char *buf, size_t n)
{
    static_cast<std::string *>(context)->append(buf, n);
    return true;
}

// Files the server may read: one in Shift_JIS, one with CR LF, one in
// UTF-16; no other.
static bool readfile(const std::string &path, std::string *out)
{
    if (path == "/sjis.qob")
        *out = "^I%1\n^\x82\xa0%1\n";
    else if (path == "/crlf.qob")
        *out = "^I%1\r\n^K%2\r\n";
    else if (path == "/utf16.qob")
        *out = std::string("\xff\xfe^\0I\0%\0"
                           "1\0\n\0",
                           12);
    else
        return false;
    return true;
}

static std::string pathof(const std::string &p)
{
    return p;
}

// Every message the server wrote: a header with the body's length, and a
// JSON-RPC object.
static void checkoutput(const std::string &out)
{
    static const char head[] = "Content-Length: ";
    size_t at = 0;
    while (at < out.size()) {
        check(out.compare(at, sizeof head - 1, head) == 0, "each message begins with its length");
        size_t end = out.find("\r\n\r\n", at);
        check(end != std::string::npos, "a header ends in an empty line");
        size_t len = static_cast<size_t>(strtoul(out.c_str() + at + sizeof head - 1, nullptr, 10));
        check(end + 4 + len <= out.size(), "a body as long as its header says");
        json m = json::parse(out.begin() + static_cast<ptrdiff_t>(end + 4),
                             out.begin() + static_cast<ptrdiff_t>(end + 4 + len), nullptr, false);
        check(!m.is_discarded(), "a body of well-formed JSON");
        const std::string *version = stringat(&m, "jsonrpc");
        check(version != nullptr && *version == "2.0", "a JSON-RPC 2.0 message");
        bool response = member(&m, "id") != nullptr;
        check(response ? (member(&m, "result") != nullptr) != (member(&m, "error") != nullptr)
                       : stringat(&m, "method") != nullptr,
              "a response with a result or an error, or a notification");
        at = end + 4 + len;
    }
}

// Each taken string put back where its stand-in is.
static void putback(json *v, std::vector<std::string> *taken)
{
    if (v->is_string()) {
        if (std::string *big = bigstringof(v->get_ref<const std::string &>(), taken))
            *v = *big;
    } else if (v->is_structured()) {
        for (auto &item : *v)
            putback(&item, taken);
    }
}

// A body read with its long strings taken out first means what it means
// read whole, and is refused where that is.
static void checkbigstrings(const std::string &body)
{
    if (body.size() <= bigstring)
        return;
    json whole = json::parse(body, nullptr, false);
    std::string taken = body, spare;
    std::vector<std::string> strings;
    takebigstrings(&taken, &strings, &spare);
    json parts = json::parse(taken, nullptr, false);
    check(whole.is_discarded() == parts.is_discarded(),
          "long strings are refused as a parser refuses them");
    if (whole.is_discarded())
        return;
    putback(&parts, &strings);
    check(parts == whole, "long strings taken out mean what they meant");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    input in = {std::string(), 0, 1 + size % 61};
    if (size > 0 && data[0] == 'F') {
        const char *p = reinterpret_cast<const char *>(data) + 1, *end = p + size - 1;
        while (p < end) {
            const char *nul =
                static_cast<const char *>(memchr(p, '\0', static_cast<size_t>(end - p)));
            size_t n = static_cast<size_t>((nul != nullptr ? nul : end) - p);
            in.bytes += "Content-Length: " + std::to_string(n) + "\r\n\r\n";
            in.bytes.append(p, n);
            checkbigstrings(std::string(p, n));
            p += n + 1;
        }
    } else {
        in.bytes.assign(reinterpret_cast<const char *>(data), size);
    }
    std::string out;
    int status = serve({readinput, &in}, {writeoutput, &out}, {readfile, pathof});
    check(status == 0 || status == 1, "the server ends with 0 or 1");
    checkoutput(out);
    return 0;
}
