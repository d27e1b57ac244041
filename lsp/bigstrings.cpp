#include "bigstrings.h"

#include "utf8.h"

#include <cstdint>
#include <cstring>

// A stand-in: a string no client sends for text, the number after it
// the index of the string taken.
static const char standin[] = "\\u0000qob-lsp-taken:";
static const char standinvalue[] = "qob-lsp-taken:";

static int hexdigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

static bool hex4(const char *s, const char *end, uint32_t *v)
{
    if (end - s < 4)
        return false;
    *v = 0;
    for (int i = 0; i < 4; i++) {
        int d = hexdigit(s[i]);
        if (d < 0)
            return false;
        *v = *v << 4 | static_cast<uint32_t>(d);
    }
    return true;
}

// The index of the first byte in memory whose flag (its high bit) is set
// in a word of flags. A flag may be set wrongly after a true one, by a
// borrow; on a big-endian machine that can come first, and the byte is
// then only looked at again.
static size_t firstflagged(uint64_t flags)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<size_t>(__builtin_ctzll(flags)) / 8;
#else
    return static_cast<size_t>(__builtin_clzll(flags)) / 8;
#endif
}

// Decodes the literal's inside [s, end) into out as a JSON parser would:
// false for a control character, a bad escape, a lone surrogate or bytes
// that are not UTF-8. Written through a pointer into room made first (the
// text is never longer than the literal, so eight bytes written where
// eight are read stay inside it), eight bytes at a time up to the first
// that is a backslash, a control character or above 0x7F.
static bool decode(const char *s, const char *end, std::string *out)
{
    out->resize(static_cast<size_t>(end - s));
    char *o = out->data();
    while (s < end) {
        if (end - s >= 8) {
            uint64_t w;
            memcpy(&w, s, 8);
            uint64_t high = w & 0x8080808080808080ull;
            uint64_t low = (w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull;
            uint64_t x = w ^ 0x5c5c5c5c5c5c5c5cull;
            uint64_t slash = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
            uint64_t special = high | low | slash;
            // The eight bytes go out whole; those from the first special
            // one on are written again as they are read.
            memcpy(o, s, 8);
            if (special == 0) {
                o += 8;
                s += 8;
                continue;
            }
            size_t k = firstflagged(special);
            o += k;
            s += k;
        }
        unsigned char c = static_cast<unsigned char>(*s);
        if (c >= 0x20 && c < 0x80 && c != '\\') {
            *o++ = static_cast<char>(c);
            s++;
            continue;
        }
        if (c >= 0x80) {
            size_t len = utf8len(c);
            if (static_cast<size_t>(end - s) < len || len == 1 ||
                !utf8valid(reinterpret_cast<const unsigned char *>(s), len))
                return false;
            memcpy(o, s, len);
            o += len;
            s += len;
            continue;
        }
        if (c < 0x20 || end - s < 2)
            return false;
        char e = s[1];
        s += 2;
        switch (e) {
        case '"':
        case '\\':
        case '/':
            *o++ = e;
            break;
        case 'b':
            *o++ = '\b';
            break;
        case 'f':
            *o++ = '\f';
            break;
        case 'n':
            *o++ = '\n';
            break;
        case 'r':
            *o++ = '\r';
            break;
        case 't':
            *o++ = '\t';
            break;
        case 'u': {
            uint32_t u;
            if (!hex4(s, end, &u))
                return false;
            s += 4;
            if (u >= 0xdc00 && u <= 0xdfff)
                return false;
            if (u >= 0xd800 && u <= 0xdbff) {
                uint32_t lo;
                if (end - s < 6 || s[0] != '\\' || s[1] != 'u' || !hex4(s + 2, end, &lo) ||
                    lo < 0xdc00 || lo > 0xdfff)
                    return false;
                s += 6;
                u = 0x10000 + ((u - 0xd800) << 10) + (lo - 0xdc00);
            }
            // Six bytes of escape, or twelve, make at most four.
            std::string one;
            utf8put(&one, u);
            memcpy(o, one.data(), one.size());
            o += one.size();
            break;
        }
        default:
            return false;
        }
    }
    out->resize(static_cast<size_t>(o - out->data()));
    return true;
}

void takebigstrings(std::string *body, std::vector<std::string> *taken, std::string *spare)
{
    taken->clear();
    if (body->size() <= bigstring)
        return;
    std::string out;
    const char *b = body->data(), *end = b + body->size();
    const char *copied = b, *p = b;
    std::string decoded = std::move(*spare);
    while (p < end) {
        const char *open = static_cast<const char *>(memchr(p, '"', static_cast<size_t>(end - p)));
        if (open == nullptr)
            break;
        // The closing quote: the first with an even run of backslashes before it.
        const char *close = open + 1;
        for (;;) {
            close = static_cast<const char *>(memchr(close, '"', static_cast<size_t>(end - close)));
            if (close == nullptr)
                break;
            const char *q = close;
            while (q > open + 1 && q[-1] == '\\')
                q--;
            if ((close - q) % 2 == 0)
                break;
            close++;
        }
        if (close == nullptr)
            break;
        if (static_cast<size_t>(close - open - 1) > bigstring &&
            decode(open + 1, close, &decoded)) {
            if (out.empty())
                out.reserve(1024);
            out.append(copied, static_cast<size_t>(open + 1 - copied));
            out += standin;
            out += std::to_string(taken->size());
            taken->push_back(std::move(decoded));
            decoded = std::string();
            copied = close;
        }
        p = close + 1;
    }
    if (taken->empty()) {
        *spare = std::move(decoded);
        return;
    }
    out.append(copied, static_cast<size_t>(end - copied));
    body->swap(out);
}

std::string *bigstringof(const std::string &s, std::vector<std::string> *taken)
{
    size_t k = sizeof standinvalue - 1;
    if (taken->empty() || s.size() <= k + 1 || s[0] != '\0' || s.compare(1, k, standinvalue) != 0)
        return nullptr;
    size_t index = 0;
    for (size_t i = k + 1; i < s.size(); i++) {
        if (s[i] < '0' || s[i] > '9' || index > taken->size())
            return nullptr;
        index = index * 10 + static_cast<size_t>(s[i] - '0');
    }
    return index < taken->size() ? &(*taken)[index] : nullptr;
}
