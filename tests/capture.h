// What the program writes to a text stream, caught in a temporary file, for
// the unit tests.
#ifndef QOBLIST_TESTS_CAPTURE_H
#define QOBLIST_TESTS_CAPTURE_H

#include "diagnostics/outlet.h"
#include "screen/screen.h"
#include "stream/textout.h"

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <unistd.h>

// Points a text stream at a temporary file for the life of the object, as
// it stands before its first write, shown on dest, and hands back what was
// written.
struct capture {
    textout *out;
    int saved;
    FILE *file;

    explicit capture(textout *o, outlet dest = fileorpipe) : out(o), saved(o->fd), file(tmpfile())
    {
        textreset(out, fileno(file));
        outletforget();
        outletset(out, dest);
        outletstdout();
    }
    ~capture()
    {
        textreset(out, saved);
        outletforget();
        fclose(file);
    }
    capture(const capture &) = delete;
    capture &operator=(const capture &) = delete;
    std::string text()
    {
        textflush(out);
        std::string bytes;
        char buf[4096];
        ssize_t n;
        off_t at = 0;
        while ((n = pread(fileno(file), buf, sizeof buf, at)) > 0) {
            bytes.append(buf, static_cast<size_t>(n));
            at += n;
        }
        return bytes;
    }
};

#endif
