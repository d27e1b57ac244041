#include "textout.h"

#include "rawio.h"

#include <cstdarg>
#include <cstring>

textout textstdout = {rawstdout, 0, 0, {}};
textout textstderr = {rawstderr, 0, 0, {}};

static void drain(textout *out)
{
    if (out->len > 0 && !out->failed && !rawwrite(out->fd, out->buf, out->len))
        out->failed = 1;
    out->len = 0;
}

void textput(textout *out, const char *s, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        // Room for a CR LF pair.
        if (out->len + 2 > textoutsize)
            drain(out);
        if (s[i] == '\n')
            out->buf[out->len++] = '\r';
        out->buf[out->len++] = s[i];
    }
}

// Widest 32-bit integer in decimal: a sign and ten digits.
constexpr int maxintdigits = 11;

static void putint(textout *out, int32_t v, int width)
{
    char digits[maxintdigits];
    int n = 0;
    // The magnitude in unsigned arithmetic, so that -2^31 has one too.
    uint32_t m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    do {
        digits[maxintdigits - ++n] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (v < 0)
        digits[maxintdigits - ++n] = '-';
    for (; width > n; width--)
        textput(out, " ", 1);
    textput(out, digits + maxintdigits - n, static_cast<size_t>(n));
}

void textprintf(textout *out, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    const char *f = format;
    while (*f != '\0') {
        const char *percent = strchr(f, '%');
        if (percent == nullptr) {
            textput(out, f, strlen(f));
            break;
        }
        textput(out, f, static_cast<size_t>(percent - f));
        f = percent + 1;
        int width = 0;
        while (*f >= '0' && *f <= '9')
            width = width * 10 + (*f++ - '0');
        switch (*f) {
        case 'd':
            putint(out, va_arg(ap, int32_t), width);
            break;
        case 's': {
            const char *s = va_arg(ap, const char *);
            textput(out, s, strlen(s));
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(ap, int));
            textput(out, &c, 1);
            break;
        }
        case '%':
            textput(out, "%", 1);
            break;
        default:
            // Not a conversion this program writes; the format is ours, so
            // this never happens, and an unfinished one stops the output.
            va_end(ap);
            return;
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
