#include "textout.h"

#include "rawio.h"

#include <array>
#include <cstdarg>
#include <cstring>

// The buffers stand apart from the streams so that they start as zero
// pages, which cost nothing until written, rather than as initialized data
// copied from the program file.
static char stdoutbuf[textoutsize];
static char stderrbuf[textoutsize];

textout textstdout = {rawstdout, 0, 0, stdoutbuf};
textout textstderr = {rawstderr, 0, 0, stderrbuf};

// Bytes textprintf may write between two checks for room: an integer, or
// a run of literal bytes each written as up to two.
constexpr size_t maxpiece = 64;
static_assert(textintroom <= maxpiece && maxpiece <= textoutsize);

static void drain(textout *out)
{
    if (out->len > 0 && !out->failed && !rawwrite(out->fd, out->buf, out->len))
        out->failed = 1;
    out->len = 0;
}

void textput(textout *out, const char *s, size_t n)
{
    // Whole runs up to each LF are copied at once, the LF as CR LF.
    while (n > 0) {
        if (textoutsize - out->len < 2)
            drain(out);
        // One byte is kept back, so that a run that ends at a LF leaves
        // room for the CR LF pair that the LF becomes.
        size_t take = textoutsize - out->len - 1;
        if (take > n)
            take = n;
        const char *lf = static_cast<const char *>(memchr(s, '\n', take));
        size_t run = lf != nullptr ? static_cast<size_t>(lf - s) : take;
        memcpy(out->buf + out->len, s, run);
        out->len += run;
        s += run;
        n -= run;
        if (lf != nullptr) {
            out->buf[out->len++] = '\r';
            out->buf[out->len++] = '\n';
            s++;
            n--;
        }
    }
}

// "00" to "99": the digits of a number are made two at a time.
static constexpr auto digitpairs = [] {
    std::array<char, 200> pairs{};
    for (size_t i = 0; i < 100; i++) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char *textint(char *o, int32_t v, int width)
{
    // The number is made from its end backwards, so that it ends 16 bytes
    // into digits and 16 bytes from its start can always be copied.
    char digits[32];
    char *end = digits + 16;
    memset(end, ' ', 16);
    char *d = end;
    // The magnitude in unsigned arithmetic, so that -2^31 has one too.
    uint32_t m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    while (m >= 100) {
        d -= 2;
        memcpy(d, &digitpairs[2 * (m % 100)], 2);
        m /= 100;
    }
    if (m >= 10) {
        d -= 2;
        memcpy(d, &digitpairs[2 * m], 2);
    } else {
        *--d = static_cast<char>('0' + m);
    }
    if (v < 0)
        *--d = '-';
    int n = static_cast<int>(end - d);
    // The blanks and the number each go out as one fixed-size block, of
    // which the field keeps the first pad or n bytes: fixed sizes are a
    // move or two, where a call for a few bytes costs tens of instructions.
    int pad = width > n ? width - n : 0;
    if (pad <= 16)
        memcpy(o, "                ", 16);
    else
        memset(o, ' ', static_cast<size_t>(pad));
    o += pad;
    memcpy(o, d, 16);
    return o + n;
}

void textprintf(textout *out, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    const char *f = format;
    // Each turn writes one piece straight into the buffer: a run of
    // literal bytes or one integer, after one check for room.
    while (*f != '\0') {
        if (textoutsize - out->len < maxpiece)
            drain(out);
        char *o = out->buf + out->len;
        if (*f != '%') {
            for (char *stop = o + maxpiece - 1; *f != '%' && *f != '\0' && o < stop; f++) {
                if (*f == '\n')
                    *o++ = '\r';
                *o++ = *f;
            }
            out->len = static_cast<size_t>(o - out->buf);
            continue;
        }
        f++;
        int width = 0;
        while (*f >= '0' && *f <= '9' && width <= textmaxwidth)
            width = width * 10 + (*f++ - '0');
        if (*f == 'd' && width <= textmaxwidth) {
            o = textint(o, va_arg(ap, int32_t), width);
            out->len = static_cast<size_t>(o - out->buf);
        } else if (*f == 's' && width == 0) {
            const char *s = va_arg(ap, const char *);
            textput(out, s, strlen(s));
        } else if (*f == 'c' && width == 0) {
            char c = static_cast<char>(va_arg(ap, int));
            textput(out, &c, 1);
        } else if (*f == '%' && width == 0) {
            textput(out, "%", 1);
        } else {
            // Not a conversion this program writes; the format is ours, so
            // this never happens, and an unfinished one stops the output.
            break;
        }
        f++;
    }
    va_end(ap);
}

int textflush(textout *out)
{
    drain(out);
    return !out->failed;
}
