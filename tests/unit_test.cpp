// Contracts of single functions that the whole-program cases cannot pin
// down on their own.
#include "app/listing.h"
#include "eventlist/events.h"
#include "tests/testtext.h"
#include "textio/rawio_posix.h"
#include "textio/rawwriteall.h"
#include "textio/textescape.h"
#include "textio/textint.h"
#include "textio/textout.h"
#include "textio/wtf8.h"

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

// Points a text stream at fd, as it stands before its first write: empty,
// not failed, its screen not yet asked for.
void resetstream(textout *out, int fd)
{
    out->fd = fd;
    out->failed = 0;
    out->asked = 0;
    out->len = 0;
}

// Points a text stream at a temporary file for the life of the object and
// hands back what was written to it.
struct capture {
    textout *out;
    int saved;
    FILE *file;

    explicit capture(textout *o) : out(o), saved(o->fd), file(tmpfile())
    {
        resetstream(out, fileno(file));
    }
    ~capture()
    {
        resetstream(out, saved);
        fclose(file);
    }
    // Writes as if the stream had found itself on screen sc.
    void showon(screen sc)
    {
        out->asked = 1;
        out->shown = sc;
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

// Each text's UTF-8 form says what its Shift_JIS form says.
TEST(messages, twinsagree)
{
    for (const messagetext &m : messages) {
        SCOPED_TRACE(m.utf8);
        EXPECT_EQ(iconvtext(m.sjis, "CP932", "UTF-8"), m.utf8);
    }
}

// The pieces of a message on each kind of screen: the fixed text in the
// screen's form, the bytes from the file and the path escaped on a
// terminal as its kind asks, and as they are in a file.
TEST(textmessage, pieces)
{
    const char name[] = "\x82\xa0\x1b\x7f\xff";
    const std::string path = "テスト\x1b.qob";
    // A path long enough to be shown in many turns, each character whole.
    std::string longpath, longshown;
    for (int i = 0; i < 700; i++) {
        longpath += "あ\x1b";
        longshown += "あ\\x1b";
    }
    struct {
        screen sc;
        std::string expected; // before crlf()
    } cases[] = {
        {screen::none, sjis("QOBファイル ") + path + "\x82\xa0\x1b\x7f\xff" +
                           sjis(" は未定義のフィールドです。\n") + longpath},
        {screen::bytes, sjis("QOBファイル ") + "テスト\\x1b.qob" + "\x82\xa0\\x1b\\x7f\xff" +
                            sjis(" は未定義のフィールドです。\n") + longshown},
        {screen::utf8,
         "QOBファイル テスト\\x1b.qob\\x82\\xa0\\x1b\\x7f\\xff は未定義のフィールドです。\n" +
             longshown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sc));
        capture out(&textstdout);
        out.showon(c.sc);
        textmessage(&textstdout, message::qobfile);
        textpath(&textstdout, path.c_str());
        textfilebytes(&textstdout, name, sizeof name - 1);
        textmessage(&textstdout, message::undefinedfield);
        textpath(&textstdout, longpath.c_str());
        EXPECT_TRUE(out.text() == crlf(c.expected)) << testing::PrintToString(out.text());
    }
}

// "\x" and two lowercase hex digits for each byte of s.
std::string escaped(const std::string &s)
{
    std::string out;
    for (char c : s) {
        char e[8];
        snprintf(e, sizeof e, "\\x%02x", static_cast<unsigned char>(c));
        out += e;
    }
    return out;
}

std::string escapeall(screen sc, const std::string &s, size_t room)
{
    std::string out;
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    size_t n = s.size();
    std::vector<char> buf(room);
    while (n > 0) {
        size_t made = 0;
        size_t took = textescape(sc, p, n, buf.data(), room, &made);
        if (took == 0)
            return out + "<no progress>";
        EXPECT_LE(made, room);
        out.append(buf.data(), made);
        p += took;
        n -= took;
    }
    return out;
}

// Every byte value alone, on each kind of screen.
TEST(textescape, everybyte)
{
    for (int b = 0; b < 256; b++) {
        SCOPED_TRACE(b);
        const std::string s(1, static_cast<char>(b));
        bool control = b < 0x20 || b == 0x7f;
        EXPECT_EQ(escapeall(screen::none, s, textescaperoom), s);
        EXPECT_EQ(escapeall(screen::bytes, s, textescaperoom), control ? escaped(s) : s);
        // No byte from 0x80 up is a UTF-8 character on its own.
        EXPECT_EQ(escapeall(screen::utf8, s, textescaperoom),
                  control || b >= 0x80 ? escaped(s) : s);
    }
}

// Which characters a UTF-8 screen shows: the edges of every length and
// range, the C1 and bidirectional controls, and broken forms.
TEST(textescape, utf8characters)
{
    struct {
        const char *what;
        std::string bytes;
        bool shown; // else every byte escaped
    } cases[] = {
        {"U+007E", "~", true},
        {"U+007F, DEL", "\x7f", false},
        {"U+0080, C1", "\xc2\x80", false},
        {"U+009B, CSI", "\xc2\x9b", false},
        {"U+009F, C1", "\xc2\x9f", false},
        {"U+00A0", "\xc2\xa0", true},
        {"U+07FF", "\xdf\xbf", true},
        {"U+0800", "\xe0\xa0\x80", true},
        {"U+061B", "\xd8\x9b", true},
        {"U+061C, ALM", "\xd8\x9c", false},
        {"U+200D", "\xe2\x80\x8d", true},
        {"U+200E, LRM", "\xe2\x80\x8e", false},
        {"U+200F, RLM", "\xe2\x80\x8f", false},
        {"U+2029", "\xe2\x80\xa9", true},
        {"U+202A, LRE", "\xe2\x80\xaa", false},
        {"U+202E, RLO", "\xe2\x80\xae", false},
        {"U+202F", "\xe2\x80\xaf", true},
        {"U+2065", "\xe2\x81\xa5", true},
        {"U+2066, LRI", "\xe2\x81\xa6", false},
        {"U+2069, PDI", "\xe2\x81\xa9", false},
        {"U+206A", "\xe2\x81\xaa", true},
        {"U+D7FF", "\xed\x9f\xbf", true},
        {"U+D800, a surrogate", "\xed\xa0\x80", false},
        {"U+DFFF, a surrogate", "\xed\xbf\xbf", false},
        {"U+E000", "\xee\x80\x80", true},
        {"U+FFFF", "\xef\xbf\xbf", true},
        {"U+10000", "\xf0\x90\x80\x80", true},
        {"U+10FFFF", "\xf4\x8f\xbf\xbf", true},
        {"U+110000", "\xf4\x90\x80\x80", false},
        {"F5 lead", "\xf5\x80\x80\x80", false},
        {"overlong NUL", "\xc0\x80", false},
        {"overlong U+007F", "\xc1\xbf", false},
        {"overlong U+07FF", "\xe0\x9f\xbf", false},
        {"overlong U+FFFF", "\xf0\x8f\xbf\xbf", false},
        {"a character broken off", "\xe3\x81", false},
        {"a Shift_JIS character", "\x82\xa0", false},
        {"あ", "あ", true},
        {"a backslash", "C:\\qob\\x.qob", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapeall(screen::utf8, c.bytes, textescaperoom),
                  c.shown ? c.bytes : escaped(c.bytes));
        // Among other text the verdict is the same, and a byte that
        // starts no character leaves the next one to be read afresh.
        EXPECT_EQ(escapeall(screen::utf8, "a" + c.bytes + "b\x1b", textescaperoom),
                  "a" + (c.shown ? c.bytes : escaped(c.bytes)) + "b\\x1b");
    }
    EXPECT_EQ(escapeall(screen::utf8,
                        "\xe3\x81"
                        "A\xe3",
                        textescaperoom),
              "\\xe3\\x81A\\xe3");
}

// However little room a turn has, a character is taken whole: the pieces
// put together are the text escaped at once.
TEST(textescape, turnsendbetweencharacters)
{
    const std::string text = "a\xf0\x9f\x98\x80\x1b\xe3\x81\x82\xc2\x9b\xe2\x80\xaeZ\xed\xa0\x80"
                             "\xc3\xa9\x82\xa0\xf4\x8f\xbf\xbf\x7f";
    for (screen sc : {screen::none, screen::bytes, screen::utf8}) {
        const std::string whole = escapeall(sc, text, 4 * text.size());
        for (size_t room = textescaperoom; room <= 4 * text.size(); room++) {
            SCOPED_TRACE(std::to_string(static_cast<int>(sc)) + " in " + std::to_string(room));
            EXPECT_EQ(escapeall(sc, text, room), whole);
        }
    }
    EXPECT_EQ(escapeall(screen::utf8, text, 4 * text.size()),
              "a\xf0\x9f\x98\x80\\x1b\xe3\x81\x82\\xc2\\x9b\\xe2\\x80\\xaeZ\\xed\\xa0\\x80"
              "\xc3\xa9\\x82\\xa0\xf4\x8f\xbf\xbf\\x7f");
}

// Which locales read UTF-8: the first variable set wins, and only its
// character set counts.
TEST(rawutf8locale, firstsetvariablewins)
{
    struct {
        const char *lcall, *lcctype, *lang;
        int utf8;
    } cases[] = {
        {"C.UTF-8", nullptr, nullptr, 1},
        {nullptr, nullptr, "ja_JP.utf8", 1},
        {nullptr, "en_US.UTF-8@euro", nullptr, 1},
        {"", "", "de_DE.Utf-8", 1},
        {"C", nullptr, "ja_JP.UTF-8", 0},
        {nullptr, "C", "C.UTF-8", 0},
        {"", "C.UTF-8", "C", 1},
        {nullptr, nullptr, nullptr, 0},
        {nullptr, nullptr, "", 0},
        {"UTF-8", nullptr, nullptr, 0},
        {"ja_JP.eucJP", nullptr, nullptr, 0},
        {"ja_JP.SJIS", nullptr, nullptr, 0},
        {"en_US.UTF-16", nullptr, nullptr, 0},
        {"en_US.UTF-8x", nullptr, nullptr, 0},
        {"en_US.UTF", nullptr, nullptr, 0},
        {"en_US.@utf8", nullptr, nullptr, 0},
        {"en_US.u-t-f-8", nullptr, nullptr, 1},
        // LC_ALL over LC_CTYPE, each way.
        {"C.UTF-8", "C", nullptr, 1},
        {"C", "C.UTF-8", nullptr, 0},
        // The set comes after a '.' before any '@'; bytes that are no
        // letter or digit do not count.
        {"C@euro.UTF-8", nullptr, nullptr, 0},
        {"C.UTF-8 ", nullptr, nullptr, 1},
        {"C.utf_8", nullptr, nullptr, 1},
        {"ja_JP.UTF-8.x", nullptr, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lcall ? c.lcall : "-") + " " + (c.lcctype ? c.lcctype : "-") +
                     " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(rawutf8locale(c.lcall, c.lcctype, c.lang), c.utf8);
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
            *f = values[nextrandom(&seed, static_cast<uint32_t>(std::size(values)))];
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

// A character cut in two between pieces comes out whole; broken bytes
// come out as U+FFFD.
TEST(wtf8decode, piecesandbrokenbytes)
{
    // A, é, あ, U+1F600 (a surrogate pair), a lone surrogate.
    const std::string text = "A\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80\xed\xa0\x80";
    const std::u16string units = u"A\u00e9\u3042\U0001F600" + std::u16string(1, 0xd800);
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t cut = 0; cut <= text.size(); cut++) {
        SCOPED_TRACE(cut);
        char16_t out[64];
        wtf8decoder d = {};
        size_t n = wtf8decode(&d, bytes, cut, out);
        n += wtf8decode(&d, bytes + cut, text.size() - cut, out + n);
        EXPECT_EQ(std::u16string(out, n), units);
        EXPECT_EQ(d.bad, 0);
        EXPECT_EQ(d.more, 0);
    }
    struct {
        const char *bytes;
        std::u16string units;
    } broken[] = {
        {"\x80", u"\ufffd"}, // a continuation byte alone
        {"\xc3"
         "A",
         u"\ufffdA"},                    // a character broken off
        {"\xc0\x80", u"\ufffd"},         // too long a form of NUL
        {"\xf4\x90\x80\x80", u"\ufffd"}, // past U+10FFFF
        {"\xff", u"\ufffd"},
    };
    for (const auto &c : broken) {
        SCOPED_TRACE(c.bytes);
        char16_t out[16];
        wtf8decoder d = {};
        size_t n =
            wtf8decode(&d, reinterpret_cast<const unsigned char *>(c.bytes), strlen(c.bytes), out);
        EXPECT_EQ(std::u16string(out, n), c.units);
        EXPECT_EQ(d.bad, 1);
    }
}

// The edges of each length and range, whole and cut between two pieces at
// every byte.
TEST(wtf8decode, edges)
{
    struct {
        const char *bytes;
        std::u16string units;
        int bad;
    } cases[] = {
        {"\x7f", u"\u007f", 0},
        {"\xc2\x80", u"\u0080", 0},
        {"\xdf\xbf", u"\u07ff", 0},
        {"\xe0\xa0\x80", u"\u0800", 0},
        {"\xed\x9f\xbf", u"\ud7ff", 0},
        {"\xed\xa0\x80", std::u16string(1, 0xd800), 0}, // a surrogate alone
        {"\xed\xbf\xbf", std::u16string(1, 0xdfff), 0},
        {"\xee\x80\x80", u"\ue000", 0},
        {"\xef\xbf\xbf", u"\uffff", 0},
        {"\xf0\x90\x80\x80", u"\U00010000", 0},
        {"\xf4\x8f\xbf\xbf", u"\U0010ffff", 0},
        {"\xf4\x90\x80\x80", u"\ufffd", 1}, // past U+10FFFF
    };
    for (const auto &c : cases) {
        const size_t n = strlen(c.bytes);
        const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes);
        for (size_t cut = 0; cut <= n; cut++) {
            SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + " cut at " +
                         std::to_string(cut));
            char16_t out[16];
            wtf8decoder d = {};
            size_t made = wtf8decode(&d, bytes, cut, out);
            made += wtf8decode(&d, bytes + cut, n - cut, out + made);
            EXPECT_EQ(std::u16string(out, made), c.units);
            EXPECT_EQ(d.bad, c.bad);
            EXPECT_EQ(d.more, 0);
        }
    }
}

TEST(textflush, reportsanyearlierfailure)
{
    int saved = textstdout.fd;
    resetstream(&textstdout, -1);
    textput(&textstdout, "lost", 4);
    EXPECT_EQ(textflush(&textstdout), 0);
    textstdout.fd = saved;
    EXPECT_EQ(textflush(&textstdout), 0); // stays failed
    resetstream(&textstdout, saved);
}

} // namespace
