// The line under a diagnostic: which bytes of the line are cut from those
// held, and how they are laid out in 80 columns.
#include "diagnostics/excerpt.h"
#include "stream/textin.h"
#include "tests/capture.h"
#include "tests/testtext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

std::string repeat(const std::string &s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; i++)
        out += s;
    return out;
}

// The two lines of an excerpt as a screen must show them: the line number
// in a gutter of at least five columns, the line, a caret caret columns in.
std::string lines(uint64_t line, const std::string &shown, size_t caret)
{
    std::string number = std::to_string(line);
    std::string gutter(number.size() > 5 ? number.size() : 5, ' ');
    return crlf(gutter.substr(number.size()) + number + " | " + shown + "\n" + gutter + " | " +
                std::string(caret, ' ') + "^\n");
}

// The columns of a line the table shows: one for each byte of ASCII, two
// for あ, none for a combining acute.
size_t columns(const std::string &shown)
{
    size_t n = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        if (shown.compare(i, 3, "あ") == 0) {
            n += 2;
            i += 2;
        } else if (shown.compare(i, 2, "\xcc\x81") == 0) {
            i += 1;
        } else {
            n++;
        }
    }
    return n;
}

TEST(excerpt, layout)
{
    const std::string a = "a", b = "b", c = "c";
    struct {
        const char *what;
        std::string bytes;
        size_t spot;
        bool cutbefore, cutafter;
        outlet dest;
        uint64_t line;
        std::string shown;
        size_t caret;
    } cases[] = {
        {"no cut", "^I%2x", 4, false, false, terminal(charset::utf8), 3, "^I%2x", 4},
        {"the spot at column 1", "x^I%1", 0, false, false, terminal(charset::utf8), 3, "x^I%1", 0},
        {"the spot at the line's end", "^K%12x", 5, false, false, terminal(charset::utf8), 3,
         "^K%12x", 5},
        {"a blank at the spot", "^I%1 ^K%2", 4, false, false, terminal(charset::utf8), 3,
         "^I%1\\x20^K%2", 4},
        {"an escaped byte at the spot", "^I%1\x1b", 4, false, false, terminal(charset::ascii), 3,
         "^I%1\\x1b", 4},
        // 80 columns less the gutter and " | " leave 72 for the line.
        {"a line that fills the room", repeat(a, 71) + "x", 71, false, false,
         terminal(charset::utf8), 3, repeat(a, 71) + "x", 71},
        {"a column more", repeat(a, 72) + "x", 72, false, false, terminal(charset::utf8), 3,
         "..." + repeat(a, 68) + "x", 71},
        {"cut after", "x" + repeat(b, 99), 0, false, false, terminal(charset::utf8), 3,
         "x" + repeat(b, 68) + "...", 0},
        {"cut on both sides", repeat(a, 100) + "x" + repeat(b, 99), 100, false, false,
         terminal(charset::utf8), 3, "..." + repeat(a, 33) + "x" + repeat(b, 32) + "...", 36},
        // Six digits take a column of the gutter: 71 columns, which do not
        // halve.
        {"six-digit line numbers", repeat(a, 100) + "x" + repeat(b, 99), 100, false, false,
         terminal(charset::utf8), 123456, "..." + repeat(a, 32) + "x" + repeat(b, 32) + "...", 35},
        // A side that needs exactly half the room keeps all it has.
        {"a right side of half the room", repeat(a, 100) + "x" + repeat(b, 35), 100, false, false,
         terminal(charset::utf8), 3, "..." + repeat(a, 33) + "x" + repeat(b, 35), 36},
        {"a left side of half the room", repeat(a, 36) + "x" + repeat(b, 99), 36, false, false,
         terminal(charset::utf8), 3, repeat(a, 36) + "x" + repeat(b, 32) + "...", 36},
        // The reader's own cuts show, however much of what it holds the
        // room keeps, and their "..." count in what a side needs.
        {"the reader's cut before, all it holds kept", repeat(a, 10) + "x" + repeat(b, 99), 10,
         true, false, terminal(charset::utf8), 3,
         "..." + repeat(a, 10) + "x" + repeat(b, 55) + "...", 13},
        {"the reader's cut after, all it holds kept", repeat(a, 99) + "x" + repeat(b, 9), 99, false,
         true, terminal(charset::utf8), 3, "..." + repeat(a, 56) + "x" + repeat(b, 9) + "...", 59},
        {"the reader's cut before needs its dots", repeat(a, 34) + "x" + repeat(b, 99), 34, true,
         false, terminal(charset::utf8), 3, "..." + repeat(a, 33) + "x" + repeat(b, 32) + "...",
         36},
        {"the reader's cut after needs its dots", repeat(a, 99) + "x" + repeat(b, 33), 99, false,
         true, terminal(charset::utf8), 3, "..." + repeat(a, 33) + "x" + repeat(b, 32) + "...", 36},
        // A character that does not fit whole is left out.
        {"an escaped byte at the left edge",
         repeat(b, 50) + "\t" + repeat(a, 31) + "x" + repeat(c, 100), 82, false, false,
         terminal(charset::utf8), 3, "..." + repeat(a, 31) + "x" + repeat(c, 32) + "...", 34},
        {"an escaped byte at the right edge",
         repeat(a, 100) + "x" + repeat(c, 31) + "\x1b" + repeat(c, 50), 100, false, false,
         terminal(charset::utf8), 3, "..." + repeat(a, 33) + "x" + repeat(c, 31) + "...", 36},
        {"a wide character at the left edge",
         repeat(a, 50) + "あ" + repeat(a, 32) + "x" + repeat(c, 100), 85, false, false,
         terminal(charset::utf8), 3, "..." + repeat(a, 32) + "x" + repeat(c, 32) + "...", 35},
        {"a wide character at the right edge",
         repeat(a, 100) + "x" + repeat(c, 31) + "あ" + repeat(c, 50), 100, false, false,
         terminal(charset::utf8), 3, "..." + repeat(a, 33) + "x" + repeat(c, 31) + "...", 36},
        {"wide characters and a combining mark before the spot", "^あe\xcc\x81%1x", 9, false, false,
         terminal(charset::utf8), 3, "^あe\xcc\x81%1x", 6},
        // The spot begins a character: a lead byte before it stands alone.
        {"a Shift_JIS lead byte before the spot", "A\x83^X%1", 2, false, false,
         terminal(charset::sjis), 3, "A\\x83^X%1", 5},
        // A character of no column is escaped where it would draw on what
        // the program writes: at the spot, and where what is shown begins.
        {"a combining mark at the spot", "^I%1\xcc\x81", 4, false, false, terminal(charset::utf8),
         3, "^I%1\\xcc\\x81", 4},
        {"a combining mark where the line begins",
         "\xcc\x81"
         "A%1x",
         5, false, false, terminal(charset::utf8), 3,
         "\\xcc\\x81"
         "A%1x",
         11},
        {"a combining mark after the reader's cut",
         "\xcc\x81"
         "A%1x",
         5, true, false, terminal(charset::utf8), 3,
         "...\\xcc\\x81"
         "A%1x",
         14},
        // A character of no column where the room cuts the line would
        // draw on the "...": the cut falls before its base, or, where only
        // the mark fits, it is escaped.
        {"a combining mark where the room cuts the line", "^A" + repeat("e\xcc\x81", 80) + "%1x",
         244, false, false, terminal(charset::utf8), 3, "..." + repeat("e\xcc\x81", 66) + "%1x",
         71},
        {"a combining mark escaped where the room cuts the line",
         repeat(a, 20) + "\xf3\xa0\x81\x81\xcc\x81" + repeat(a, 54) + "%1x", 82, false, false,
         terminal(charset::utf8), 3, "...\\xcc\\x81" + repeat(a, 54) + "%1x", 67},
        {"a combining mark after the spot", "^I%1x\xcc\x81", 4, false, false,
         terminal(charset::utf8), 3, "^I%1x\xcc\x81", 4},
        // A character of one column in EUC-JP and Shift_JIS before the
        // spot: half-width katakana, and JIS X 0212's three bytes.
        {"EUC-JP half-width katakana before the spot", "^\x8e\xb1X%1^I%1x", 10, false, false,
         terminal(charset::eucjp), 3, "^\x8e\xb1X%1^I%1x", 9},
        {"an EUC-JP character of three bytes before the spot", "^\x8f\xb0\xa1X%1^I%1x", 12, false,
         false, terminal(charset::eucjp), 3, "^\x8f\xb0\xa1X%1^I%1x", 11},
        {"Shift_JIS half-width katakana before the spot", "^\xb1X%1^I%1x", 9, false, false,
         terminal(charset::sjis), 3, "^\xb1X%1^I%1x", 9},
        // Blanks that cannot be told from U+0020, in each set.
        {"U+00A0", "^I\xc2\xa0%1x", 6, false, false, terminal(charset::utf8), 3, "^I\\xc2\\xa0%1x",
         12},
        {"U+3000 in Shift_JIS", "^I\x81\x40%1x", 6, false, false, terminal(charset::sjis), 3,
         "^I\\x81\\x40%1x", 12},
        {"U+3000 in EUC-JP", "^I\xa1\xa1%1x", 6, false, false, terminal(charset::eucjp), 3,
         "^I\\xa1\\xa1%1x", 12},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        capture out(&textstdout, row.dest);
        excerpt ex = {reinterpret_cast<const unsigned char *>(row.bytes.data()),
                      row.bytes.size(),
                      row.spot,
                      row.cutbefore,
                      row.cutafter,
                      false};
        putexcerpt(&textstdout, row.dest, row.line, ex);
        EXPECT_EQ(out.text(), lines(row.line, row.shown, row.caret));
        size_t gutter = std::to_string(row.line).size();
        EXPECT_LE((gutter > 5 ? gutter : 5) + 3 + columns(row.shown), 80u);
    }
}

// The bytes of a line cut from those a reader holds (the 4,096 before
// where it stands, and up to excerptneeds past the spot): at most 256
// either side of the spot; a CR LF just past the reach ends the line
// rather than cutting it. (Whether a spot further back gets a line at all
// is the reader's rule: see the unit table of the list outlet.)
TEST(excerpt, cut)
{
    const std::string a = "a";
    struct {
        const char *what;
        std::string file;
        uint64_t reached, linestart, spot;
        std::string bytes; // shown, from the line's start or the cut
        size_t spotat;
        bool cutbefore, cutafter;
        outlet dest = terminal(charset::utf8);
    } cases[] = {
        {"a CR LF just past the reach", "x" + repeat(a, 255) + "\r\nmore", 0, 0, 0,
         "x" + repeat(a, 255), 0, false, false},
        {"an LF just past the reach", "x" + repeat(a, 255) + "\nmore", 0, 0, 0,
         "x" + repeat(a, 255), 0, false, false},
        {"a byte more", "x" + repeat(a, 256) + "\n", 0, 0, 0, "x" + repeat(a, 255), 0, false, true},
        {"a lone CR just past the reach", "x" + repeat(a, 255) + "\rb\n", 0, 0, 0,
         "x" + repeat(a, 255), 0, false, true},
        {"the input's end just past the reach", "x" + repeat(a, 255), 0, 0, 0, "x" + repeat(a, 255),
         0, false, false},
        {"the reach before the spot", repeat(a, 300) + "x\n", 300, 0, 300, repeat(a, 256) + "x",
         256, true, false},
        {"a line that starts at the reach", repeat(a, 256) + "x\n", 256, 0, 256,
         repeat(a, 256) + "x", 256, false, false},
        {"a line that starts within it", "^I%1\n" + repeat(a, 10) + "x\n", 15, 5, 15,
         repeat(a, 10) + "x", 10, false, false},
        {"the first byte held", repeat(a, 5000), 4500, 0, 404, repeat(a, 256), 0, true, true},
        {"the bytes held bound the reach", repeat(a, 450) + "x" + repeat(a, 4549), 4500, 0, 450,
         repeat(a, 46) + "x" + repeat(a, 255), 46, true, true},
        // Cuts fall between characters as the screen reads them: read from
        // the line's start, or from a byte at which one must begin.
        {"Shift_JIS from the line's start", "^" + repeat("\x82\x9f", 150) + "%12x\n", 304, 0, 304,
         repeat("\x82\x9f", 126) + "%12x", 255, true, false, terminal(charset::sjis)},
        {"EUC-JP from the line's start", repeat("\xa4\xa1", 300) + "%12x\n", 603, 0, 603,
         repeat("\xa4\xa1", 126) + "%12x", 255, true, false, terminal(charset::eucjp)},
        {"EUC-JP with no such byte held", repeat("\xa4\xa1", 3000) + "%1x\n", 6002, 0, 6002, "%1x",
         2, true, false, terminal(charset::eucjp)},
        {"UTF-8 before the spot", "^A" + repeat("\xcc\x81", 128) + "A^X%1\n", 259, 0, 259,
         repeat("\xcc\x81", 127) + "A^X%1", 255, true, false},
        // A character of four bytes across the reach is read whole, and cut.
        {"an emoji across the reach",
         "x" + repeat(a, 254) +
             "\xf0\x9f\x98\x80"
             "b\n",
         0, 0, 0, "x" + repeat(a, 254), 0, false, true},
        {"UTF-8 at the reach", "^I%1 " + repeat("\xcc\x81", 128) + "\n", 4, 0, 4,
         "^I%1 " + repeat("\xcc\x81", 127), 4, false, true},
        {"UTF-8 within the bytes held", repeat("あ", 2000), 4500, 0, 4497, repeat("あ", 170), 255,
         true, true},
        {"UTF-8 at the first byte held", repeat("あ", 2000), 4500, 0, 405, repeat("あ", 85), 0,
         true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto *file = reinterpret_cast<const unsigned char *>(c.file.data());
        uint64_t heldfrom = c.reached > texthistory ? c.reached - texthistory : 0;
        uint64_t from = heldfrom > c.linestart ? heldfrom : c.linestart;
        uint64_t to = c.spot + excerptneeds < c.file.size() ? c.spot + excerptneeds : c.file.size();
        excerpt ex = {};
        cutline(file + from, from, to, c.linestart, c.spot, c.dest, &ex);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(ex.bytes), ex.n), c.bytes);
        EXPECT_EQ(ex.spot, c.spotat);
        EXPECT_EQ(ex.cutbefore, c.cutbefore);
        EXPECT_EQ(ex.cutafter, c.cutafter);
    }
}

} // namespace
