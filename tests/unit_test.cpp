// Contracts of single functions that the whole-program cases cannot pin
// down on their own.
#include "app/listing.h"
#include "eventlist/events.h"
#include "tests/testtext.h"
#include "textio/rawwriteall.h"
#include "textio/textint.h"
#include "textio/textout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Points a text stream at a temporary file for the life of the object and
// hands back what was written to it.
struct capture {
    textout *out;
    int saved;
    FILE *file;

    explicit capture(textout *o) : out(o), saved(o->fd), file(tmpfile())
    {
        out->fd = fileno(file);
        out->failed = 0;
    }
    ~capture()
    {
        out->fd = saved;
        fclose(file);
    }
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

TEST(setfield, matcheswholekeysonly)
{
    struct {
        const char *name;
        int32_t event::*field; // nullptr: no key
    } cases[] = {
        {"I", &event::I}, {"K", &event::K}, {"V", &event::V}, {"L", &event::L}, {"W", &event::W},
        {"M", &event::M}, {"T", &event::T}, {"i", nullptr},   {"II", nullptr},  {"I ", nullptr},
        {"", nullptr},    {"pos", nullptr}, {"X", nullptr},   {" I", nullptr},
    };
    const std::string undefined = sjis(" は未定義のフィールドです。\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        initevents();
        eventcount = 1;
        const event before = events[1];
        capture out(&textstdout);
        int stored = setfield(1, c.name, 42);
        if (c.field != nullptr) {
            EXPECT_EQ(stored, 1);
            EXPECT_EQ(events[1].*c.field, 42);
            EXPECT_EQ(out.text(), "");
        } else {
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(memcmp(&before, &events[1], sizeof before), 0);
            EXPECT_EQ(out.text(), crlf(c.name + undefined));
        }
    }
}

TEST(setfield, staysinsidethetable)
{
    initevents();
    EXPECT_EQ(setfield(maxevents, "K", 7), 1);
    EXPECT_EQ(events[maxevents].K, 7);
    EXPECT_EQ(setfield(0, "I", 9), 1);
    EXPECT_EQ(events[0].I, 9);
    EXPECT_EQ(setfield(maxevents + 1, "K", 7), 0);
    EXPECT_EQ(setfield(-1, "K", 7), 0);
}

TEST(calcpos, sumsandwraps)
{
    initevents();
    events[0].I = 1000; // never enters a position
    eventcount = 4;
    events[1].I = INT32_MAX;
    events[2].I = 1;
    events[3].I = -1;
    events[4].I = 5;
    events[5].I = 77; // above eventcount: untouched
    calcpos();
    EXPECT_EQ(events[0].pos, 0);
    EXPECT_EQ(events[1].pos, INT32_MAX);
    EXPECT_EQ(events[2].pos, INT32_MIN);
    EXPECT_EQ(events[3].pos, INT32_MAX);
    EXPECT_EQ(events[4].pos, INT32_MIN + 4);
    EXPECT_EQ(events[5].pos, 0);
    calcpos();
    EXPECT_EQ(events[4].pos, INT32_MIN + 4);

    eventcount = 0;
    events[0].pos = 5;
    calcpos();
    EXPECT_EQ(events[0].pos, 0);
    EXPECT_EQ(events[1].pos, INT32_MAX);
}

// Every width up to the widest, numbers of every length and both
// extremes, against printf.
TEST(textint, matchesprintf)
{
    const int32_t values[] = {0, 7, -7, 99, -99, 100, 12345, -123456, INT32_MAX, INT32_MIN};
    for (int width = 0; width <= textmaxwidth; width++) {
        for (int32_t v : values) {
            SCOPED_TRACE(std::to_string(v) + " in " + std::to_string(width));
            char expected[64];
            snprintf(expected, sizeof expected, "%*d", width, v);
            char field[textintroom + 1];
            memset(field, '#', sizeof field);
            char *end = textint(field, v, width);
            EXPECT_EQ(std::string(field, static_cast<size_t>(end - field)), expected);
            // Nothing lands past the room it may use.
            EXPECT_EQ(field[textintroom], '#');
        }
    }
}

TEST(textprintf, conversions)
{
    struct {
        std::string expected;
        void (*print)(textout *);
    } cases[] = {
        {"a\r\nb\r\n\r\n", [](textout *o) { textprintf(o, "a\nb\n\n"); }},
        {std::string("<\0>", 3), [](textout *o) { textprintf(o, "<%c>", '\0'); }},
        {"x\r\ny = \xff\r\n", [](textout *o) { textprintf(o, "%s = %c\n", "x\ny", '\xff'); }},
        {"%s", [](textout *o) { textprintf(o, "%c%s", '%', "s"); }},
        {"\r", [](textout *o) { textprintf(o, "\r"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        capture out(&textstdout);
        c.print(&textstdout);
        EXPECT_EQ(out.text(), c.expected);
    }
}

// Each listing line is what printf prints with the listing's format, for
// numbers of every width, the extremes included.
TEST(printevents, matchesprintf)
{
    const int32_t values[] = {0,     7,     -1,     99,      -99,       100,       1000,
                              -1000, 99999, 100000, -100000, INT32_MAX, INT32_MIN, 123456789};
    initevents();
    eventcount = maxevents;
    uint32_t seed = 1;
    for (int32_t n = 1; n <= maxevents; n++) {
        int32_t *fields[] = {&events[n].I, &events[n].K, &events[n].V, &events[n].L,
                             &events[n].W, &events[n].M, &events[n].T};
        for (int32_t *f : fields) {
            seed = seed * 1103515245u + 12345u;
            *f = values[(seed >> 8) % std::size(values)];
        }
    }
    capture out(&textstdout);
    printevents();
    std::string expected;
    for (int32_t n = 1; n <= maxevents; n++) {
        const event &e = events[n];
        char line[256];
        snprintf(line, sizeof line, "%4d : [pos:%5d] ^I%4d ^K%3d ^V%3d ^L%4d ^W%2d ^M%3d ^T%3d\r\n",
                 n, e.pos, e.I, e.K, e.V, e.L, e.W, e.M, e.T);
        expected += line;
    }
    EXPECT_EQ(out.text(), expected);
}

// A CR LF pair is never split by a full buffer, and nothing is lost.
TEST(textput, longoutput)
{
    capture out(&textstdout);
    std::string text;
    for (size_t i = 0; i < 3 * textoutsize; i++)
        text += (i % 7 == 0) ? '\n' : 'a';
    textput(&textstdout, text.data(), text.size());
    EXPECT_EQ(out.text(), crlf(text));
}

// A line end at each place near the end of the buffer, the CR in its last
// byte included: the pair goes out whole and nothing is written past it,
// whether the LF comes in a call of its own or after other bytes.
TEST(textput, lineendatbufferend)
{
    for (size_t before = textoutsize - 3; before <= textoutsize + 1; before++) {
        const std::string text(before, 'a');
        for (bool split : {true, false}) {
            SCOPED_TRACE(std::to_string(before) + (split ? " split" : " whole"));
            capture out(&textstdout);
            if (split) {
                textput(&textstdout, text.data(), text.size());
                textput(&textstdout, "\nb", 2);
            } else {
                std::string whole = text + "\nb";
                textput(&textstdout, whole.data(), whole.size());
            }
            EXPECT_EQ(out.text(), text + "\r\nb");
        }
    }
}

// The write loop of every platform, the Windows one included, with a
// stand-in for the system call that takes the given counts in turn.
TEST(rawwriteall, stopsatacallthattakesnothing)
{
    struct {
        const char *what;
        std::vector<long> takes;
        size_t asked; // calls made
        int result;
    } cases[] = {
        {"all at once", {10}, 1, 1},           {"in pieces", {3, 1, 6}, 3, 1},
        {"nothing taken", {4, 0, 6}, 2, 0},    {"an error", {-1, 10}, 1, 0},
        {"more taken than asked", {11}, 1, 0},
    };
    const char text[] = "0123456789";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        size_t calls = 0;
        std::string written;
        auto put = [&](const char *p, size_t n) -> long {
            // A loop that asks again after a failure fails the case
            // instead of spinning.
            if (calls == c.takes.size())
                return -1000;
            long took = c.takes[calls++];
            if (took > 0)
                written.append(p, std::min(n, static_cast<size_t>(took)));
            return took;
        };
        EXPECT_EQ(rawwriteall(put, text, 10), c.result);
        EXPECT_EQ(calls, c.asked);
        if (c.result == 1) {
            EXPECT_EQ(written, text);
        }
    }
}

TEST(textflush, reportsanyearlierfailure)
{
    int saved = textstdout.fd;
    textstdout.fd = -1;
    textstdout.failed = 0;
    textput(&textstdout, "lost", 4);
    EXPECT_EQ(textflush(&textstdout), 0);
    textstdout.fd = saved;
    EXPECT_EQ(textflush(&textstdout), 0); // stays failed
    textstdout.failed = 0;
}

} // namespace
