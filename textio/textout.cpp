#include "textout.h"

#include "rawio.h"

#include <cstring>

// The buffers stand apart from the streams so that they start as zero
// pages, which cost nothing until written, rather than as initialized data
// copied from the program file.
static char stdoutbuf[textoutsize];
static char stderrbuf[textoutsize];

textout textstdout = {rawstdout, 0, -1, 0, stdoutbuf};
textout textstderr = {rawstderr, 0, -1, 0, stderrbuf};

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

// Whether the stream writes to a screen that reads UTF-8; asked once.
static int screen(textout *out)
{
    if (out->screen < 0) {
        // What was written before goes out as it was.
        drain(out);
        out->screen = rawutf8screen(out->fd);
    }
    return out->screen;
}

void textmessage(textout *out, message m)
{
    const messagetext &text = messages[static_cast<int>(m)];
    const char *s = screen(out) ? text.utf8 : text.sjis;
    textput(out, s, strlen(s));
}

void textfilebytes(textout *out, const char *s, size_t n)
{
    if (!screen(out)) {
        textput(out, s, n);
        return;
    }
    while (n > 0) {
        size_t take = n < rawscreenchunk ? n : rawscreenchunk;
        size_t shown;
        const char *show = rawscreenbytes(s, take, &shown);
        textput(out, show, shown);
        s += take;
        n -= take;
    }
}

void textpath(textout *out, const char *path)
{
    const char *shown = rawshowpath(path, screen(out));
    textput(out, shown, strlen(shown));
}

int textflush(textout *out)
{
    drain(out);
    return !out->failed;
}
