/*
 * Works out how a file's bytes encode its text, writes UTF-8 text back in that encoding, and finds
 * the character a written byte came from. detectencoding yields the fileencoding that the other
 * functions take. encodetext and encodechar both write through putchar, so textofbyte can encode
 * characters again from the nearest mark and count the same bytes. For that it needs the very text
 * and fileencoding that encodetext was given, unchanged since.
 */
#include "encoding.h"

#include "../charset/charsets.h"
#include "cp932.h"
#include "utf8.h"

#include <algorithm>
#include <cstring>

// Bytes of text between two marks, about: a look-up walks at most this far.
constexpr size_t markstep = 64 * 1024;

// What stands for a character the form cannot hold, as Windows writes one.
constexpr char unheldbyte = '?';

// Characters the form cannot hold that are told apart, at most; the rest
// are counted.
constexpr size_t unheldkept = 1000;

bool utf8valid(const unsigned char *s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        if (n - i >= 8) {
            uint64_t word;
            memcpy(&word, s + i, 8);
            // No high bit in the whole word means eight ASCII bytes, valid as they stand; memcpy
            // reads them at any alignment.
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (s[i] < 0x80) {
            i++;
            continue;
        }
        uint32_t cp;
        size_t len = utf8char(s + i, n - i, &cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

static bool cp932valid(const unsigned char *s, size_t n)
{
    for (size_t i = 0; i < n;) {
        uint32_t cp;
        size_t len = cp932char(s + i, n - i, &cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

// Whether the file has a line end and each is CR LF, counting in units of
// size unit (1 or 2 bytes; big-endian where big).
static bool allcrlf(const unsigned char *s, size_t n, size_t unit, bool big)
{
    auto at = [&](size_t i) -> unsigned {
        if (unit == 1)
            return s[i];
        return big ? static_cast<unsigned>(s[i] << 8 | s[i + 1])
                   : static_cast<unsigned>(s[i + 1] << 8 | s[i]);
    };
    bool any = false;
    for (size_t i = 0; i + unit <= n; i += unit) {
        if (at(i) != '\n')
            continue;
        // One bare LF settles the answer as false; a file with no LF at all also gives false, as
        // lone CRs are not counted.
        if (i < unit || at(i - unit) != '\r')
            return false;
        any = true;
    }
    return any;
}

static bool ascii(const unsigned char *s, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        if (s[i] >= 0x80)
            return false;
    }
    return true;
}

fileencoding detectencoding(const unsigned char *data, size_t n, fileencoding was)
{
    fileencoding e;
    if (n >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf) {
        e.bom = true;
        e.crlf = allcrlf(data + 3, n - 3, 1, false);
        return e;
    }
    if (n >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff))) {
        e.form = data[0] == 0xff ? fileform::utf16le : fileform::utf16be;
        e.bom = true;
        e.crlf = allcrlf(data + 2, n - 2, 2, e.form == fileform::utf16be);
        return e;
    }
    // The order matters: UTF-8 bytes can also read as code page 932, as E3 81 82 E3 81 84 does in
    // three pairs, so Shift_JIS is tried only once UTF-8 has failed. With pure ASCII, a former
    // UTF-16 form becomes UTF-8.
    if (ascii(data, n))
        e.form = was.form == fileform::sjis ? fileform::sjis : fileform::utf8;
    else if (!utf8valid(data, n) && cp932valid(data, n))
        e.form = fileform::sjis;
    e.crlf = allcrlf(data, n, 1, false);
    return e;
}

static size_t bomof(fileencoding e)
{
    if (!e.bom)
        return 0;
    return e.form == fileform::utf8 ? 3 : 2;
}

static void putunit(std::string *out, uint32_t u, bool big)
{
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xff);
    out->push_back(big ? hi : lo);
    out->push_back(big ? lo : hi);
}

// One character of the form, from its code point; whether the form holds it.
static bool putcode(std::string *out, uint32_t cp, fileform form)
{
    switch (form) {
    case fileform::utf8:
        utf8put(out, cp);
        return true;
    case fileform::sjis: {
        unsigned char b[2];
        size_t k = cp932put(cp, b);
        if (k == 0) {
            out->push_back(unheldbyte);
            return false;
        }
        out->append(reinterpret_cast<const char *>(b), k);
        return true;
    }
    case fileform::utf16le:
    case fileform::utf16be: {
        bool big = form == fileform::utf16be;
        if (cp < 0x10000) {
            putunit(out, cp, big);
        } else {
            // A surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top bits 0x3D give D83D and
            // low ten bits 0x200 give DE00.
            putunit(out, 0xd800 + ((cp - 0x10000) >> 10), big);
            putunit(out, 0xdc00 + ((cp - 0x10000) & 0x3ff), big);
        }
        return true;
    }
    }
    return true;
}

// Whether the character at t is a LF the file writes as CR LF.
static bool bare(const std::string &text, size_t t, fileencoding e)
{
    return e.crlf && text[t] == '\n' && (t == 0 || text[t - 1] != '\r');
}

static size_t putchar(const std::string &text, size_t t, fileencoding e, std::string *out,
                      bool *held)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text.data());
    size_t len = utf8len(s[t]);
    // The added CR belongs to the LF's own bytes, so both map back to one character of text.
    if (bare(text, t, e))
        putcode(out, '\r', e.form);
    *held = putcode(out, utf8code(s + t, len), e.form);
    return len;
}

size_t encodechar(const std::string &text, size_t t, fileencoding e, std::string *out)
{
    bool held;
    return putchar(text, t, e, out, &held);
}

void encodetext(const std::string &text, fileencoding e, encodedtext *out)
{
    out->own.clear();
    out->marks.clear();
    out->unheld.clear();
    out->unheldcount = 0;
    out->bomlen = bomof(e);
    // This first mark lies at or before each byte past the byte order mark, so textofbyte has one
    // to start from.
    out->marks.push_back({out->bomlen, 0});
    // UTF-8 with the line ends as they are and no mark: the text itself.
    if (e.form == fileform::utf8 && !e.bom && !e.crlf) {
        // Nothing is copied here: data borrows text's buffer, so text must outlive out's use and
        // stay unchanged meanwhile.
        out->data = reinterpret_cast<const unsigned char *>(text.data());
        out->n = text.size();
        return;
    }
    std::string &o = out->own;
    o.reserve(text.size() + text.size() / 16 + 4);
    if (e.bom)
        putcode(&o, 0xfeff, e.form);
    size_t nextmark = markstep;
    for (size_t t = 0; t < text.size();) {
        if (t >= nextmark) {
            out->marks.push_back({o.size(), t});
            nextmark = t + markstep;
        }
        // Runs of ASCII but LF go through whole where the form keeps them.
        if (e.form != fileform::utf16le && e.form != fileform::utf16be) {
            size_t run = t;
            // A run stops at nextmark so that the next turn can set a mark there; otherwise one
            // long line would leave textofbyte a long walk. It stops at LF because that may need a
            // CR.
            while (run < text.size() && run < nextmark &&
                   static_cast<unsigned char>(text[run]) < 0x80 && text[run] != '\n')
                run++;
            if (run > t) {
                o.append(text, t, run - t);
                t = run;
                continue;
            }
        }
        bool held;
        size_t at = t;
        t += putchar(text, t, e, &o, &held);
        if (!held) {
            if (out->unheld.size() < unheldkept)
                out->unheld.push_back(at);
            out->unheldcount++;
        }
    }
    // Taken only now, since o may move as it grows. It points into out's own string, so a copy of
    // out would still point at the first one's bytes.
    out->data = reinterpret_cast<const unsigned char *>(o.data());
    out->n = o.size();
}

textspan textofbyte(const std::string &text, fileencoding e, const encodedtext &enc, size_t b)
{
    if (b < enc.bomlen)
        return {0, 0};
    if (b >= enc.n)
        return {text.size(), 0};
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text.data());
    // encodetext borrowed the text, so byte and text offsets agree; only continuation bytes need
    // stepping back, as from byte 12 to 10 in a three-byte character at 10.
    if (enc.data == s) {
        size_t t = b;
        while (t > 0 && (s[t] & 0xc0) == 0x80)
            t--;
        return {t, utf8len(s[t])};
    }
    auto after = std::upper_bound(enc.marks.begin(), enc.marks.end(), b,
                                  [](size_t v, const encodedtext::mark &m) { return v < m.byte; });
    const encodedtext::mark &m = *(after - 1);
    size_t byte = m.byte, t = m.text;
    std::string scratch;
    while (t < text.size()) {
        scratch.clear();
        size_t len = encodechar(text, t, e, &scratch);
        // For "a\nb" written with CR LF, the LF takes bytes 1 and 2: asked for byte 2, the walk
        // has byte at 1 and two scratch bytes, 2 < 3, so it returns offset 1, length 1.
        if (b < byte + scratch.size())
            return {t, len};
        byte += scratch.size();
        t += len;
    }
    return {text.size(), 0};
}

std::string decodebytes(const unsigned char *s, size_t n, fileform form)
{
    if (form != fileform::sjis)
        return std::string(reinterpret_cast<const char *>(s), n);
    std::string out;
    out.reserve(n + n / 2);
    for (size_t i = 0; i < n;) {
        uint32_t cp;
        size_t len = cp932char(s + i, n - i, &cp);
        if (len == 0) {
            utf8put(&out, 0xfffd);
            // Only one byte is skipped, so what follows a bad lead is read in its own right: 81 20
            // gives U+FFFD and then a space.
            i++;
            continue;
        }
        utf8put(&out, cp);
        i += len;
    }
    return out;
}
