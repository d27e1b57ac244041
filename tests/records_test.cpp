// What the reader hands on, read through the list outlet: a file's bytes,
// loaded from memory, and the records they give (kind, place, piece,
// hint, the line shown), one row per kind of diagnostic and of hint.
#include "diagnostics/outlet.h"
#include "eventlist/events.h"
#include "eventlist/qobfile.h"
#include "stream/textin.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// A record as the tests compare it: its bytes copied, the hint by kind.
struct kept {
    diagkind kind;
    uint64_t line, column;
    std::string piece;
    hintkind hint;
    std::string shown; // the line's bytes, "-" for no line

    bool operator==(const kept &) const = default;
};

void keep(const diagnostic &d, void *context)
{
    auto *list = static_cast<std::vector<kept> *>(context);
    std::string shown = "-";
    if (d.shown.bytes != nullptr)
        shown.assign(reinterpret_cast<const char *>(d.shown.bytes), d.shown.n);
    list->push_back(
        {d.kind, d.line, d.column, std::string(d.piece, d.piecelen), d.sure.kind, shown});
}

std::vector<kept> records(const std::string &bytes, int *result = nullptr)
{
    std::vector<kept> list;
    outletlist(terminal(charset::utf8), keep, &list);
    int r = loadbytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), "m");
    outletstdout();
    if (result != nullptr)
        *result = r;
    return list;
}

std::ostream &operator<<(std::ostream &o, const kept &k)
{
    return o << "{kind " << static_cast<int>(k.kind) << ", " << k.line << ":" << k.column << ", "
             << testing::PrintToString(k.piece) << ", hint " << static_cast<int>(k.hint) << ", "
             << testing::PrintToString(k.shown) << "}";
}

std::string repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

TEST(records, fromthereader)
{
    using d = diagkind;
    using h = hintkind;
    struct {
        const char *what;
        std::string bytes;
        std::vector<kept> want;
        int result;
    } cases[] = {
        {"a clean file", "^I%1\n^K%2\n", {}, 1},
        {"an undefined name", "^I%1\n^X%1\n", {{d::undefinedfield, 2, 1, "X", h::none, "^X%1"}}, 1},
        {"each value under it, in order, on one line",
         "^X%1^Y%2\r\n",
         {{d::undefinedfield, 1, 1, "X", h::none, "^X%1^Y%2"},
          {d::undefinedfield, 1, 5, "Y", h::none, "^X%1^Y%2"}},
         1},
        {"a value with no name of its own, at its '%'",
         "^X%1\n%2\n",
         {{d::undefinedfield, 1, 1, "X", h::none, "^X%1"},
          {d::undefinedfield, 2, 1, "X", h::none, "%2"}},
         1},
        {"a name continued over a line end, at its '^'",
         "^X\n%1\n",
         {{d::undefinedfield, 1, 1, "X", h::none, "^X"}},
         1},
        {"the 1,025th event",
         repeat("^I%1\n", 1025),
         {{d::toomanyevents, 1025, 1, "", h::split, "^I%1"}},
         0},
        {"a line that cannot start so",
         "^I%1\nx\n",
         {{d::badlinestart, 2, 1, "", h::none, "x"}},
         0},
        {"a byte in a value", "^I%2x\n", {{d::badvalue, 1, 5, "x", h::none, "^I%2x"}}, 0},
        // The hints.
        {"a key in lower case", "^i%1\n", {{d::undefinedfield, 1, 1, "i", h::keycase, "^i%1"}}, 1},
        {"a full-width key",
         "^\xef\xbc\xa9%1\n",
         {{d::undefinedfield, 1, 1, "\xef\xbc\xa9", h::wide, "^\xef\xbc\xa9%1"}},
         1},
        {"a Roman numeral",
         "^\xe2\x85\xa0%1\n",
         {{d::undefinedfield, 1, 1, "\xe2\x85\xa0", h::form, "^\xe2\x85\xa0%1"}},
         1},
        {"a Cyrillic I, which looks like I and like l",
         "^\xd0\x86%1\n",
         {{d::undefinedfield, 1, 1, "\xd0\x86", h::either, "^\xd0\x86%1"}},
         1},
        {"a Greek Kappa",
         "^\xce\x9a%1\n",
         {{d::undefinedfield, 1, 1, "\xce\x9a", h::lookskey, "^\xce\x9a%1"}},
         1},
        {"a look-alike of a digit",
         "^I%\xd0\x9e\n",
         {{d::badvalue, 1, 4, "\xd0", h::looks, "^I%\xd0\x9e"}},
         0},
        {"a small l", "^l%1\n", {{d::undefinedfield, 1, 1, "l", h::either, "^l%1"}}, 1},
        {"a blank after a key", "^I %1\n", {{d::undefinedfield, 1, 1, "I ", h::after, "^I %1"}}, 1},
        {"a byte order mark before a key",
         "^\xef\xbb\xbfI%1\n",
         {{d::undefinedfield, 1, 1, "\xef\xbb\xbfI", h::before, "^\xef\xbb\xbfI%1"}},
         1},
        {"blanks around a key",
         "^ I\t%1\n",
         {{d::undefinedfield, 1, 1, " I\t", h::around, "^ I\t%1"}},
         1},
        {"no name", "^%5\n", {{d::undefinedfield, 1, 1, "", h::noname, "^%5"}}, 1},
        {"a line of '%' with no name before it",
         "%5\n",
         {{d::undefinedfield, 1, 1, "", h::nonameline, "%5"}},
         1},
        {"a byte order mark",
         "\xef\xbb\xbf^I%1\n",
         {{d::badlinestart, 1, 1, "", h::bom, "\xef\xbb\xbf^I%1"}},
         0},
        {"UTF-16",
         std::string("\xff\xfe^\0I\0", 6),
         {{d::badlinestart, 1, 1, "", h::utf16, std::string("\xff\xfe^\0I\0", 6)}},
         0},
        {"a blank before '^'", " ^I%1\n", {{d::badlinestart, 1, 1, "", h::indent, " ^I%1"}}, 0},
        {"a '^' forgotten", "I%12\n", {{d::badlinestart, 1, 1, "", h::nocaret, "I%12"}}, 0},
        {"a comment", "# x\n", {{d::badlinestart, 1, 1, "", h::comment, "# x"}}, 0},
        {"a blank at the line's end",
         "^I%1 \n",
         {{d::badvalue, 1, 5, " ", h::trailing, "^I%1 "}},
         0},
        {"a blank between fields",
         "^I%1 ^K%2\n",
         {{d::badvalue, 1, 5, " ", h::between, "^I%1 ^K%2"}},
         0},
        {"a '^' forgotten inside a line",
         "^I%12K%3\n",
         {{d::badvalue, 1, 6, "K", h::keyletter, "^I%12K%3"}},
         0},
        {"a sign", "^K%-1\n", {{d::badvalue, 1, 4, "-", h::sign, "^K%-1"}}, 0},
        {"CR alone", "^I%1\r^K%2\r", {{d::badvalue, 1, 5, "\r", h::cr, "^I%1\r^K%2\r"}}, 0},
        {"a stray CR in a line that ends in CR LF",
         "^I%1\r^K%2\r\n^V%3\r\n",
         {{d::badvalue, 1, 5, "\r", h::straycr, "^I%1\r^K%2"}},
         0},
        {"a NUL that ends a name",
         std::string("^\0I%1\n", 6),
         {{d::undefinedfield, 1, 1, "", h::nul, std::string("^\0I%1", 5)}},
         1},
        {"UTF-32",
         std::string("\xff\xfe\0\0^\0\0\0", 8),
         {{d::badlinestart, 1, 1, "", h::utf32, std::string("\xff\xfe\0\0^\0\0\0", 8)}},
         0},
        {"a name cut at 255 bytes: no hint",
         "^I" + std::string(254, ' ') + "X%1\n",
         {{d::undefinedfield, 1, 1, "I" + std::string(254, ' '), h::none,
           "^I" + std::string(254, ' ')}},
         1},
        // Values the format keeps in no event, of which a screen is told.
        {"a name that runs to the end",
         "^I%1\n^I\xef\xbc\x85\xef\xbc\x91",
         {{d::novalue, 2, 1, "I\xef\xbc\x85\xef\xbc\x91", h::wide, "^I\xef\xbc\x85\xef\xbc\x91"}},
         1},
        {"a key's value before the first event",
         "%5^I%3\n",
         {{d::undefinedfield, 1, 1, "", h::nonameline, "%5^I%3"},
          {d::beforeevent, 1, 3, "I", h::none, "%5^I%3"}},
         1},
        // What the reader holds of a line: the 4,096 bytes before where it
        // stands, and the line's rest up to the reach, however far it lies.
        {"a name's '^' past the bytes held: no line",
         "^i" + std::string(5000, '\n') + "%1\n",
         {{d::undefinedfield, 1, 1, "i", h::keycase, "-"}},
         1},
        {"the line's rest past the block",
         "^I%1x" + std::string(300, 'y'),
         {{d::badvalue, 1, 5, "x", h::none, "^I%1x" + std::string(255, 'y')}},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int result = -1;
        EXPECT_EQ(records(c.bytes, &result), c.want);
        EXPECT_EQ(result, c.result);
    }
}

// A line that crosses the end of a block, under a diagnostic whose spot
// lies before it: the reader makes its block hold the rest, and goes on
// reading from there with the same bytes. For each place of a line end
// near the edge (a lone CR, a byte of a value, and CR LF, a line end, the
// CR the block's last byte among them) and at distances up to the reach.
TEST(records, acrossablockedge)
{
    std::vector<int> shifts = {-4, -3, -2, -1, 0, 1, 2, 3, 4, -100, -250, -258};
    for (int shift : shifts) {
        for (std::string end : {"\r", "\r\n"}) {
            // With a diagnostic before the line end, whose line the reader
            // holds, and with none.
            for (std::string first : {"X", "L"}) {
                SCOPED_TRACE(std::to_string(shift) + " " + testing::PrintToString(end) + " " +
                             first);
                // Line ends, then a name and a key whose value ends at the
                // line end, which lies shift bytes from the block's last
                // byte.
                std::string filler(static_cast<size_t>(static_cast<int>(textblocksize) - 9 + shift),
                                   '\n');
                std::string bytes = filler + "^" + first + "%1^I%2" + end + "^K%3\n";
                uint64_t line = filler.size() + 1;
                int result = -1;
                std::vector<kept> list = records(bytes, &result), want;
                std::string shown = end == "\r" ? "^" + first + "%1^I%2\r^K%3" : "^X%1^I%2";
                if (first == "X")
                    want.push_back({diagkind::undefinedfield, line, 1, "X", hintkind::none, shown});
                if (end == "\r")
                    want.push_back({diagkind::badvalue, line, 9, "\r", hintkind::straycr, shown});
                EXPECT_EQ(list, want);
                EXPECT_EQ(result, end == "\r" ? 0 : 1);
                if (end == "\r\n") {
                    EXPECT_EQ(eventcount, 2);
                    EXPECT_EQ(events[1].I, 2);
                    EXPECT_EQ(events[2].K, 3);
                }
            }
        }
    }
}

// A long line of Shift_JIS across a block's end, cut for a Shift_JIS
// screen from the bytes held: every byte shown is the file's own.
TEST(records, ashiftjislineacrossablockedge)
{
    for (size_t from : {textblocksize - 300, textblocksize - 120, textblocksize - 3}) {
        SCOPED_TRACE(from);
        std::string kanji;
        for (int i = 0; i < 200; i++)
            kanji += "\x88\x9f";
        std::string bytes = std::string(from, '\n') + "^I%1" + kanji + "\n";
        std::vector<kept> list;
        outletlist(terminal(charset::sjis), keep, &list);
        EXPECT_EQ(
            loadbytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), "m"), 0);
        outletstdout();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].kind, diagkind::badvalue);
        // The line from its start, and whole characters after the spot.
        const std::string &shown = list[0].shown;
        EXPECT_EQ(shown.substr(0, 4), "^I%1");
        EXPECT_EQ(shown.size() % 2, 0u);
        EXPECT_EQ(shown, ("^I%1" + kanji).substr(0, shown.size()));
        EXPECT_GE(shown.size(), 4 + 2 * 127u);
    }
}

// A caller's own view of what the reader found: each diagnostic's text
// and hint as a screen of a set shows them, and where each event began.
TEST(records, textsandplaces)
{
    struct said {
        std::string text, hint;
    };
    std::vector<said> list;
    auto keeptext = [](const diagnostic &d, void *context) {
        char text[1024], hint[1024];
        size_t n = saytext(d, terminal(charset::ascii), text, sizeof text);
        size_t m = sayhint(d.sure, terminal(charset::ascii), hint, sizeof hint);
        static_cast<std::vector<said> *>(context)->push_back({{text, n}, {hint, m}});
    };
    outletlist(terminal(charset::ascii), keeptext, &list);
    const std::string bytes = "\n^\x1b%1\n\n^I%1^K%2\n %3\n";
    EXPECT_EQ(loadbytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), "m"),
              0);
    outletstdout();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "unknown field name '\\x1b'; value ignored");
    EXPECT_EQ(list[0].hint, "");
    EXPECT_EQ(list[1].text,
              "invalid QOB file format\neach line must begin with '^' and a field name");
    EXPECT_EQ(list[1].hint, "delete the blanks at the start of the line");
    ASSERT_EQ(eventcount, 2);
    EXPECT_EQ(eventat(1).line, 2u);
    EXPECT_EQ(eventat(1).offset, 1u);
    EXPECT_EQ(eventat(2).line, 4u);
    EXPECT_EQ(eventat(2).offset, 7u);
}

// The file-level diagnostics come through the same outlet.
TEST(records, ofthefile)
{
    char folder[] = "/tmp/qoblist-records-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string near = std::string(folder) + "/Song.qob";
    FILE *f = fopen(near.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    std::vector<kept> list;
    outletlist(terminal(charset::utf8), keep, &list);
    std::string wanted = std::string(folder) + "/song.qob";
    EXPECT_EQ(loadfile(wanted.c_str()), 0);
    EXPECT_EQ(loadfile(folder), 0);
    outletstdout();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, diagkind::notopened);
    EXPECT_EQ(list[0].hint, hintkind::sibling);
    EXPECT_EQ(list[1].kind, diagkind::notread);
    EXPECT_EQ(list[1].hint, hintkind::none);
    remove(near.c_str());
    rmdir(folder);
}

} // namespace
