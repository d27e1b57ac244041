#include "textout.h"

#include "rawio.h"

#include <cstring>

// The buffers stand apart from the streams so that they start as zero
// pages, which cost nothing until written, rather than as initialized data
// copied from the program file.
static char stdoutbuf[textoutsize];
static char stderrbuf[textoutsize];

textout textstdout = {rawstdout, 0, 0, screen::none, 0, stdoutbuf};
textout textstderr = {rawstderr, 0, 0, screen::none, 0, stderrbuf};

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

// What the stream's output is shown on; asked once.
static screen shownon(textout *out)
{
    if (!out->asked) {
        // What was written before goes out as it was.
        drain(out);
        out->shown = rawstartscreen(out->fd);
        out->asked = 1;
    }
    return out->shown;
}

void textmessage(textout *out, message m)
{
    const messagetext &text = messages[static_cast<int>(m)];
    const char *s = shownon(out) == screen::utf8 ? text.utf8 : text.sjis;
    textput(out, s, strlen(s));
}

// Puts bytes from outside as sc shows them: as they are in a file or a
// pipe, else a piece at a time, each piece ending between two characters.
// fromfile says that the file layer is to read them as file bytes.
static void putshown(textout *out, screen sc, const char *s, size_t n, bool fromfile)
{
    if (sc == screen::none) {
        textput(out, s, n);
        return;
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    while (n > 0) {
        char shown[256];
        size_t made;
        size_t took = fromfile ? rawscreenbytes(sc, p, n, shown, sizeof shown, &made)
                               : textescape(sc, p, n, shown, sizeof shown, &made);
        textput(out, shown, made);
        p += took;
        n -= took;
    }
}

void textfilebytes(textout *out, const char *s, size_t n)
{
    putshown(out, shownon(out), s, n, true);
}

void textpath(textout *out, const char *path)
{
    screen sc = shownon(out);
    const char *shown = rawshowpath(path, sc);
    putshown(out, sc, shown, strlen(shown), false);
}

int textflush(textout *out)
{
    drain(out);
    return !out->failed;
}
