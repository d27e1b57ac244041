#include "textout.h"

#include "rawio.h"

#include <cstring>

// The buffers stand apart from the streams so that they start as zero
// pages, which cost nothing until written, rather than as initialized data
// copied from the program file.
static char stdoutbuf[textoutsize];
static char stderrbuf[textoutsize];

textout textstdout = {rawstdout, 0, 0, stdoutbuf};
textout textstderr = {rawstderr, 0, 0, stderrbuf};

static void drain(textout *out)
{
    // A stream in memory (fd -1) is never written out: what does not fit
    // is lost, and the stream has failed.
    if (out->len > 0 && !out->failed && (out->fd < 0 || !rawwrite(out->fd, out->buf, out->len)))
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

void textblanks(textout *out, size_t n)
{
    static const char blanks[] = "                                ";
    while (n > 0) {
        size_t k = n < sizeof blanks - 1 ? n : sizeof blanks - 1;
        textput(out, blanks, k);
        n -= k;
    }
}

int textflush(textout *out)
{
    drain(out);
    return !out->failed;
}

void textreset(textout *out, int fd)
{
    out->fd = fd;
    out->failed = 0;
    out->len = 0;
}
