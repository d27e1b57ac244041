// Contracts of single functions that the whole-program cases cannot pin
// down on their own.
#include "app/listing.h"
#include "charset/charsets.h"
#include "charset/codepage.h"
#include "charset/escape.h"
#include "charset/wtf8.h"
#include "diagnostics/messages.h"
#include "diagnostics/outlet.h"
#include "eventlist/events.h"
#include "eventlist/qobfile.h"
#include "screen/screen.h"
#include "stream/rawio.h"
#include "stream/rawwriteall.h"
#include "stream/textin.h"
#include "stream/textint.h"
#include "stream/textout.h"
#include "tests/capture.h"
#include "tests/testtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// A diagnostic of kind k, with the piece given, as a reader hands it on:
// at line, column, for those with a place; with its hint where the outlet
// shows one.
void tell(diagkind k, const char *path, const std::string &piece, uint64_t line = 0,
          uint64_t column = 0, int error = 0)
{
    diagnostic d = newdiagnostic(k, path);
    d.placed = line > 0;
    d.line = line;
    d.column = column;
    d.piece = piece.data();
    d.piecelen = piece.size();
    d.error = error;
    outlet dest;
    if (outletreads(&dest))
        d.sure = findhint(d, dest);
    handon(d);
}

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

// The reader stores into both ends of the table: slot 0, before the
// first event (which no event is: the listing and the positions leave
// it out), and the 1,024th event, the last slot.
TEST(loadbytes, fillsbothends)
{
    std::string bytes = "%5^I%3^K%4\n";
    for (int i = 1; i < maxevents; i++)
        bytes += "^I%1\n";
    bytes += "^K%7^W%9\n";
    capture out(&textstdout);
    ASSERT_EQ(loadbytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), "m"),
              1);
    EXPECT_EQ(eventcount, maxevents);
    EXPECT_EQ(events[0].I, 3);
    EXPECT_EQ(events[0].K, 4);
    EXPECT_EQ(events[0].pos, 0);
    EXPECT_EQ(events[1].pos, 1);
    EXPECT_EQ(events[maxevents].K, 7);
    EXPECT_EQ(events[maxevents].W, 9);
    EXPECT_EQ(events[maxevents].pos, maxevents - 1);
    // A pipe is told of the empty name alone: the keys before the first
    // event are a screen's to say.
    EXPECT_EQ(out.text(), crlf(sjis(" は未定義のフィールドです。\n")));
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

// Each text's EUC-JP and UTF-8 forms say what its Shift_JIS form says,
// with the same pieces; every one has an English form in ASCII.
TEST(messages, formsagree)
{
    for (int i = 0; i < static_cast<int>(message::count); i++) {
        const char *utf8 = messagetext(static_cast<message>(i), charset::utf8);
        SCOPED_TRACE(utf8);
        const char *sjis = messagetext(static_cast<message>(i), charset::sjis);
        EXPECT_EQ(iconvtext(sjis, "CP932", "UTF-8"), utf8);
        EXPECT_EQ(iconvtext(sjis, "CP932", "EUC-JP"),
                  messagetext(static_cast<message>(i), charset::eucjp));
        std::string english = messagetext(static_cast<message>(i), charset::ascii);
        for (char c : english)
            EXPECT_LT(static_cast<unsigned char>(c), 0x80);
        // The same pieces, each once or more, in both languages.
        for (char piece = 1; piece < static_cast<char>(messagepieces); piece++)
            EXPECT_EQ(english.find(piece) == std::string::npos,
                      std::string(utf8).find(piece) == std::string::npos)
                << static_cast<int>(piece);
    }
}

// Every diagnostic, as a pipe gets it and as three screens show it: the
// place and the level first on the line with the text, or the program's
// name where there is no place, the texts in the screen's set, the pieces
// escaped, the system's reason and the hints on a screen alone.
TEST(report, everydiagnostic)
{
    const char *path = "d\\r/f.qob";
    const std::string where = "d\\x5cr/f.qob:12:345: ";
    struct {
        diagkind d;
        std::string piece;
        int error;
        // In UTF-8, "#" where the piece goes: what a pipe gets, then what a
        // Japanese screen and an English one show, "@" where the place
        // goes.
        std::string pipe, japanese, english;
        std::string onscreen; // the piece as a screen shows it
    } cases[] = {
        {diagkind::undefinedfield, "X\x1b", 0, "# は未定義のフィールドです。\n",
         "@警告: # は未定義のフィールドです。\n",
         "@warning: unknown field name '#'; value ignored\n", "X\\x1b"},
        {diagkind::toomanyevents, "", 0,
         "QOBファイルロード中に、QOBイベント数の上限を超えました。\n",
         "@エラー: QOBファイルロード中に、QOBイベント数の上限を超えました。\n"
         "      = ヒント: イベントが 1,024 個以下になるように、イベントを始める行の前でファイルを"
         "分割してください。\n",
         "@error: too many events: a QOB file can hold at most 1024\n"
         "      = hint: split the file so that each part holds at most 1024 events, each cut "
         "before a line that begins an event\n",
         ""},
        {diagkind::badlinestart, "", 0,
         "QOBファイルのフォーマットが不正です。\n１行の始めは必ず ^フィールド名 にしてください。\n",
         "@エラー: QOBファイルのフォーマットが不正です。\n"
         "１行の始めは必ず ^フィールド名 にしてください。\n",
         "@error: invalid QOB file format\neach line must begin with '^' and a field name\n", ""},
        {diagkind::badvalue, "x", 0,
         "\nfield値に文字 # が含まれていました。\n"
         "QOBデータのfield値には数字以外記述しないでください。\n",
         "\n@エラー: field値に文字 # が含まれていました。\n"
         "QOBデータのfield値には数字以外記述しないでください。\n",
         "\n@error: invalid character '#' in field value\n"
         "field values may contain only the digits 0-9\n",
         "x"},
        {diagkind::badvalue, " ", 0,
         "\nfield値に文字 # が含まれていました。\n"
         "QOBデータのfield値には数字以外記述しないでください。\n",
         "\n@エラー: field値に文字 # が含まれていました。\n"
         "QOBデータのfield値には数字以外記述しないでください。\n",
         "\n@error: invalid character '#' in field value\n"
         "field values may contain only the digits 0-9\n",
         "\\x20"},
        {diagkind::notopened, "d\\r/f.qob", ENOENT, "QOBファイル # を開けませんでした。\n",
         "qoblist: QOBファイル # を開けませんでした: "
         "そのようなファイルやディレクトリはありません\n",
         "qoblist: cannot open '#': No such file or directory\n", "d\\x5cr/f.qob"},
        {diagkind::notread, "d\\r/f.qob", EISDIR, "QOBファイル # を読み込めませんでした。\n",
         "qoblist: QOBファイル # を読み込めませんでした: ディレクトリです\n",
         "qoblist: cannot read '#': Is a directory\n", "d\\x5cr/f.qob"},
        {diagkind::notread, "f", 12345, "QOBファイル # を読み込めませんでした。\n",
         "qoblist: QOBファイル # を読み込めませんでした: システムエラー 12345\n",
         "qoblist: cannot read '#': system error 12345\n", "f"},
        {diagkind::usage, "", 0, "使い方: qoblist FILE\n",
         "qoblist: QOBファイルが指定されていません。使い方: qoblist FILE\n",
         "qoblist: no QOB file named: usage: qoblist FILE\n", ""},
        {diagkind::stdoutfailed, "", 0, "標準出力に書き込めませんでした。\n",
         "qoblist: 標準出力に書き込めませんでした。\n",
         "qoblist: cannot write to standard output\n", ""},
    };
    // The text with its place and piece filled in, the text itself turned
    // into the set to.
    auto fill = [](const std::string &text, const std::string &placed, const std::string &piece,
                   const char *to) {
        std::string out, run;
        auto flush = [&] {
            out += to == nullptr ? run : to[0] == 'C' ? sjis(run) : iconvtext(run, "UTF-8", to);
            run.clear();
        };
        for (char c : text) {
            if (c == '@' || c == '#') {
                flush();
                out += c == '@' ? placed : piece;
            } else {
                run += c;
            }
        }
        flush();
        return out;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        bool onerr = c.d == diagkind::stdoutfailed;
        bool placed = c.d == diagkind::undefinedfield || c.d == diagkind::toomanyevents ||
                      c.d == diagkind::badlinestart || c.d == diagkind::badvalue;
        struct {
            outlet dest;
            std::string expected;
        } forms[] = {
            {fileorpipe, fill(c.pipe, "", c.piece, "CP932")},
            {terminal(charset::utf8), fill(c.japanese, where, c.onscreen, nullptr)},
            {terminal(charset::ascii), fill(c.english, where, c.onscreen, nullptr)},
            {terminal(charset::eucjp), fill(c.japanese, where, c.onscreen, "EUC-JP")},
        };
        for (const auto &f : forms) {
            SCOPED_TRACE(static_cast<int>(f.dest.set));
            capture out(onerr ? &textstderr : &textstdout, f.dest);
            bool named = c.d == diagkind::notopened || c.d == diagkind::notread;
            tell(c.d, named ? c.piece.c_str() : path, named ? "" : c.piece, placed ? 12 : 0,
                 placed ? 345 : 0, c.error);
            EXPECT_EQ(out.text(), crlf(f.expected));
        }
    }
}

// Why a file could not be opened or read, in each language: in English
// as the C library says it (EPERM said as EACCES is, which is what a
// person meets), and a number for what the program does not name.
TEST(report, eachreason)
{
    struct {
        int error;
        const char *japanese;
    } cases[] = {
        {ENOENT, "そのようなファイルやディレクトリはありません"},
        {EACCES, "許可がありません"},
        {EPERM, "許可がありません"},
        {EISDIR, "ディレクトリです"},
        {ENOTDIR, "ディレクトリではありません"},
        {ENAMETOOLONG, "ファイル名が長すぎます"},
        {ELOOP, "シンボリックリンクの階層が多すぎます"},
        {EIO, "入出力エラーです"},
        {EINVAL, "無効な引数です"},
        {ENXIO, "そのようなデバイスやアドレスはありません"},
        {ENOSPC, "システムエラー 28"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        std::string english = c.error == ENOSPC  ? "system error 28"
                              : c.error == EPERM ? strerror(EACCES)
                                                 : strerror(c.error);
        for (auto [dest, want] :
             {std::pair{terminal(charset::ascii), "qoblist: cannot read 'f': " + english + "\n"},
              std::pair{terminal(charset::utf8),
                        std::string("qoblist: QOBファイル f を読み込めませんでした: ") +
                            c.japanese + "\n"}}) {
            capture out(&textstdout, dest);
            tell(diagkind::notread, "f", "", 0, 0, c.error);
            EXPECT_EQ(out.text(), crlf(want));
        }
    }
}

// The closing line counts every value dropped, and names told apart: the
// first five, then how many more; past what it can tell apart, a count
// that is only a least one. Each load counts afresh.
TEST(reportsummary, countsvaluesandnames)
{
    auto load = [](const std::vector<std::string> &names) {
        capture out(&textstdout, terminal(charset::ascii));
        outletstdout();
        uint64_t line = 3;
        for (const std::string &name : names)
            tell(diagkind::undefinedfield, "f.qob", name, line++, 1);
        reportsummary();
        // The closing line alone: the last of what was written.
        std::string all = out.text();
        size_t from = all.rfind("\r\n", all.size() - 3);
        return all.substr(from == std::string::npos ? 0 : from + 2);
    };
    EXPECT_EQ(load({}), "");
    EXPECT_EQ(load({"X"}), "f.qob: dropped 1 value under unknown field name 'X', on line 3\r\n");
    EXPECT_EQ(load({"X", "X", "X"}),
              "f.qob: dropped 3 values under unknown field name 'X', the first on line 3\r\n");
    EXPECT_EQ(load({"A", "B", "A", "C", "D", "E", "F", "G", "A"}),
              "f.qob: dropped 9 values under unknown field names 'A', 'B', 'C', 'D', 'E' and 2 "
              "more, the first on line 3\r\n");
    // A name and the same name with a byte more are two names.
    EXPECT_EQ(load({"Y", "YY", "Y"}),
              "f.qob: dropped 3 values under unknown field names 'Y', 'YY', the first on line "
              "3\r\n");
    // 8,192 slots, three quarters of them used: 6,144 names told apart,
    // and the one after them is another.
    std::vector<std::string> many;
    for (int i = 0; i < 7000; i++)
        many.push_back(std::string("N").append(std::to_string(i)));
    EXPECT_EQ(load(many), "f.qob: dropped 7000 values under unknown field names 'N0', 'N1', "
                          "'N2', 'N3', 'N4' and at least 6140 more, the first on line 3\r\n");
    many.resize(6144);
    EXPECT_EQ(load(many), "f.qob: dropped 6144 values under unknown field names 'N0', 'N1', "
                          "'N2', 'N3', 'N4' and 6139 more, the first on line 3\r\n");
    // A pipe gets no closing line.
    capture pipe(&textstdout);
    outletstdout();
    tell(diagkind::undefinedfield, "f.qob", "X", 1, 1);
    reportsummary();
    EXPECT_EQ(pipe.text(), crlf(sjis("X は未定義のフィールドです。\n")));
}

// The pieces of a long diagnostic are shown in many turns, each character
// whole, in the set of each screen.
TEST(report, longpieces)
{
    std::string name, path, onutf8, oneuc;
    for (int i = 0; i < 700; i++) {
        name += "あ\x1b";
        path += "あ\x1b";
        onutf8 += "あ\\x1b";
        oneuc += "\\xe3\\x81\\x82\\x1b";
    }
    for (auto [dest, shown] :
         {std::pair{fileorpipe, name}, std::pair{terminal(charset::utf8), onutf8},
          std::pair{terminal(charset::eucjp), oneuc}}) {
        SCOPED_TRACE(static_cast<int>(dest.set));
        capture out(&textstdout, dest);
        tell(diagkind::undefinedfield, path.c_str(), name, 1, 2);
        std::string tail = " は未定義のフィールドです。\n";
        std::string expected = dest == fileorpipe ? name + sjis(tail)
                               : dest == terminal(charset::utf8)
                                   ? shown + ":1:2: 警告: " + shown + tail
                                   : shown + ":1:2: " + iconvtext("警告: ", "UTF-8", "EUC-JP") +
                                         shown + iconvtext(tail, "UTF-8", "EUC-JP");
        EXPECT_EQ(out.text(), crlf(expected));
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

std::string escapeall(charset cs, const std::string &s, size_t room, bool keepbackslash = false)
{
    std::string out;
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    size_t n = s.size();
    std::vector<char> buf(room);
    while (n > 0) {
        size_t made = 0;
        size_t took = escapebytes(setof(cs).read, keepbackslash, p, n, buf.data(), room, &made);
        if (took == 0)
            return out + "<no progress>";
        EXPECT_LE(made, room);
        out.append(buf.data(), made);
        p += took;
        n -= took;
    }
    return out;
}

// Every byte value alone, in each set: the ranges that show as they are.
TEST(escapebytes, everybyte)
{
    struct range {
        int first, last;
    };
    const std::vector<range> ascii = {{0x20, 0x5b}, {0x5d, 0x7e}};
    std::vector<range> sjis = ascii;
    sjis.push_back({0xa1, 0xdf}); // half-width katakana
    struct {
        charset cs;
        std::vector<range> shown;
    } sets[] = {
        {charset::utf8, ascii},
        {charset::eucjp, ascii},
        {charset::sjis, sjis},
        {charset::ascii, ascii},
    };
    for (const auto &set : sets) {
        for (int b = 0; b < 256; b++) {
            SCOPED_TRACE(std::to_string(static_cast<int>(set.cs)) + ": " + std::to_string(b));
            const std::string s(1, static_cast<char>(b));
            bool shown = std::any_of(set.shown.begin(), set.shown.end(),
                                     [b](range r) { return b >= r.first && b <= r.last; });
            EXPECT_EQ(escapeall(set.cs, s, escaperoom), shown ? s : escaped(s));
        }
    }
    // A Windows path keeps its separator.
    EXPECT_EQ(escapeall(charset::utf8, "C:\\x\\y.qob", escaperoom, true), "C:\\x\\y.qob");
}

// Which characters a UTF-8 screen shows: the edges of every length and
// range, the controls, the format characters, and broken forms.
TEST(escapebytes, utf8characters)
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
        {"U+00A0, no-break space", "\xc2\xa0", false},
        {"U+00AC", "\xc2\xac", true},
        {"U+00AD, soft hyphen", "\xc2\xad", false},
        {"U+00AE", "\xc2\xae", true},
        {"U+07FF", "\xdf\xbf", true},
        {"U+0800", "\xe0\xa0\x80", true},
        {"U+061B", "\xd8\x9b", true},
        {"U+061C, ALM", "\xd8\x9c", false},
        // Default ignorable: shown as nothing, though no format character.
        {"U+034E", "\xcd\x8e", true},
        {"U+034F, combining grapheme joiner", "\xcd\x8f", false},
        {"U+115F, Hangul choseong filler", "\xe1\x85\x9f", false},
        {"U+180B, Mongolian variation selector", "\xe1\xa0\x8b", false},
        {"U+3164, Hangul filler", "\xe3\x85\xa4", false},
        {"U+FE0F, variation selector 16", "\xef\xb8\x8f", false},
        {"U+FE10", "\xef\xb8\x90", true},
        {"U+FFA0, half-width Hangul filler", "\xef\xbe\xa0", false},
        {"U+E0100, variation selector 17", "\xf3\xa0\x84\x80", false},
        {"U+200A, hair space", "\xe2\x80\x8a", false},
        {"U+200B, zero width space", "\xe2\x80\x8b", false},
        {"U+200D, zero width joiner", "\xe2\x80\x8d", false},
        {"U+200F, RLM", "\xe2\x80\x8f", false},
        {"U+2010", "\xe2\x80\x90", true},
        {"U+2027", "\xe2\x80\xa7", true},
        {"U+2028, line separator", "\xe2\x80\xa8", false},
        {"U+2029, paragraph separator", "\xe2\x80\xa9", false},
        {"U+202E, RLO", "\xe2\x80\xae", false},
        {"U+202F, narrow no-break space", "\xe2\x80\xaf", false},
        {"U+2060, word joiner", "\xe2\x81\xa0", false},
        {"U+2065, unassigned and default ignorable", "\xe2\x81\xa5", false},
        {"U+2066, LRI", "\xe2\x81\xa6", false},
        {"U+206F", "\xe2\x81\xaf", false},
        {"U+2070", "\xe2\x81\xb0", true},
        {"U+D7FF", "\xed\x9f\xbf", true},
        {"U+D800, a surrogate", "\xed\xa0\x80", false},
        {"U+DFFF, a surrogate", "\xed\xbf\xbf", false},
        {"U+E000", "\xee\x80\x80", true},
        {"U+FEFF, byte order mark", "\xef\xbb\xbf", false},
        {"U+FFFB", "\xef\xbf\xbb", false},
        {"U+FFFF", "\xef\xbf\xbf", true},
        {"U+10000", "\xf0\x90\x80\x80", true},
        {"U+E0001, language tag", "\xf3\xa0\x80\x81", false},
        {"U+E0041, tag A", "\xf3\xa0\x81\x81", false},
        {"U+E0080, unassigned and default ignorable", "\xf3\xa0\x82\x80", false},
        {"U+E1000", "\xf3\xa1\x80\x80", true},
        {"U+10FFFF", "\xf4\x8f\xbf\xbf", true},
        {"U+110000", "\xf4\x90\x80\x80", false},
        {"F5 lead", "\xf5\x80\x80\x80", false},
        {"overlong NUL", "\xc0\x80", false},
        {"overlong A", "\xc1\x81", false},
        {"overlong U+007F", "\xc1\xbf", false},
        {"overlong U+07FF", "\xe0\x9f\xbf", false},
        {"overlong U+FFFF", "\xf0\x8f\xbf\xbf", false},
        {"a character broken off", "\xe3\x81", false},
        {"a Shift_JIS character", "\x82\xa0", false},
        {"あ", "あ", true},
        {"a backslash", "\\", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapeall(charset::utf8, c.bytes, escaperoom),
                  c.shown ? c.bytes : escaped(c.bytes));
        // Among other text the verdict is the same, and a byte that
        // starts no character leaves the next one to be read afresh.
        EXPECT_EQ(escapeall(charset::utf8, "a" + c.bytes + "b\x1b", escaperoom),
                  "a" + (c.shown ? c.bytes : escaped(c.bytes)) + "b\\x1b");
    }
    // A character broken off by the lead byte of a whole one.
    EXPECT_EQ(escapeall(charset::utf8, "\xe3\x81\xe3\x81\x82", escaperoom), "\\xe3\\x81あ");
    EXPECT_EQ(escapeall(charset::utf8,
                        "\xe3\x81"
                        "A\xe3",
                        escaperoom),
              "\\xe3\\x81A\\xe3");
}

// What EUC-JP and Shift_JIS screens show of a few sequences; the tables
// themselves are checked against Python's codecs below.
TEST(escapebytes, jischaracters)
{
    struct {
        const char *what;
        charset cs;
        std::string bytes, expected;
    } cases[] = {
        {"EUC-JP あ", charset::eucjp, "\xa4\xa2", "\xa4\xa2"},
        {"EUC-JP half-width ｱ", charset::eucjp, "\x8e\xb1", "\x8e\xb1"},
        {"EUC-JP 0x8E before no katakana", charset::eucjp, "\x8e\xe0", "\\x8e\\xe0"},
        {"EUC-JP JIS X 0212", charset::eucjp, "\x8f\xb0\xa1", "\x8f\xb0\xa1"},
        {"EUC-JP unassigned row", charset::eucjp, "\xa9\xa1", "\\xa9\\xa1"},
        {"EUC-JP lead before ASCII", charset::eucjp,
         "\xa4"
         "A",
         "\\xa4A"},
        {"EUC-JP lead at the end", charset::eucjp, "A\xa4", "A\\xa4"},
        {"EUC-JP a C1 byte", charset::eucjp, "\x9b", "\\x9b"},
        {"Shift_JIS あ", charset::sjis, "\x82\xa0", "\x82\xa0"},
        {"Shift_JIS 表, its trail a backslash", charset::sjis, "\x95\x5c", "\x95\x5c"},
        {"Shift_JIS NEC ①", charset::sjis, "\x87\x40", "\x87\x40"},
        {"Shift_JIS user-defined", charset::sjis, "\xf0\x40", "\xf0\x40"},
        {"Shift_JIS unassigned", charset::sjis, "\x85\x40", "\\x85@"},
        {"Shift_JIS lead before a control", charset::sjis, "\x82\x1b", "\\x82\\x1b"},
        {"Shift_JIS lead at the end", charset::sjis, "A\x82", "A\\x82"},
        {"Shift_JIS 0x80, 0xA0, 0xFD", charset::sjis, "\x80\xa0\xfd", "\\x80\\xa0\\xfd"},
        {"ASCII: all above 0x7F", charset::ascii, "\xe3\x81\x82\x82\xa0",
         "\\xe3\\x81\\x82\\x82\\xa0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapeall(c.cs, c.bytes, escaperoom), c.expected);
    }
}

// However little room a turn has, a character is taken whole: the pieces
// put together are the text escaped at once.
TEST(escapebytes, turnsendbetweencharacters)
{
    const std::string text = "a\xf0\x9f\x98\x80\x1b\xe3\x81\x82\xc2\x9b\xe2\x80\xaeZ\xed\xa0\x80"
                             "\xc3\xa9\x82\xa0\xf4\x8f\xbf\xbf\x7f\x8f\xb0\xa1\xa4\xa2\x95\x5c";
    for (charset cs : {charset::utf8, charset::eucjp, charset::sjis, charset::ascii}) {
        const std::string whole = escapeall(cs, text, 4 * text.size());
        for (size_t room = escaperoom; room <= 4 * text.size(); room++) {
            SCOPED_TRACE(std::to_string(static_cast<int>(cs)) + " in " + std::to_string(room));
            EXPECT_EQ(escapeall(cs, text, room), whole);
        }
    }
    EXPECT_EQ(escapeall(charset::utf8, text, 4 * text.size()),
              "a\xf0\x9f\x98\x80\\x1b\xe3\x81\x82\\xc2\\x9b\\xe2\\x80\\xaeZ\\xed\\xa0\\x80"
              "\xc3\xa9\\x82\\xa0\xf4\x8f\xbf\xbf\\x7f\\x8f\\xb0\\xa1\\xa4\\xa2\\x95\\x5c");
}

// What a terminal is, by its locale: the first variable set wins, and only
// its character set counts, in every spelling the C library takes.
TEST(localecharset, bythecharacterset)
{
    struct {
        const char *lcall, *lcctype, *lang;
        charset set;
    } cases[] = {
        {"C.UTF-8", nullptr, nullptr, charset::utf8},
        {nullptr, nullptr, "ja_JP.utf8", charset::utf8},
        {nullptr, "en_US.UTF-8@euro", nullptr, charset::utf8},
        {"", "", "de_DE.Utf-8", charset::utf8},
        {"en_US.u-t-f-8", nullptr, nullptr, charset::utf8},
        {"C.utf_8", nullptr, nullptr, charset::utf8},
        {"C.UTF-8 ", nullptr, nullptr, charset::utf8},
        {"ja_JP.eucJP", nullptr, nullptr, charset::eucjp},
        {"ja_JP.EUC-JP", nullptr, nullptr, charset::eucjp},
        {"ja_JP.ujis", nullptr, nullptr, charset::eucjp},
        {"ja_JP.eucjp@x", nullptr, nullptr, charset::eucjp},
        {"ja_JP.SJIS", nullptr, nullptr, charset::sjis},
        {"ja_JP.Shift_JIS", nullptr, nullptr, charset::sjis},
        {"ja_JP.CP932", nullptr, nullptr, charset::sjis},
        {"ja_JP.PCK", nullptr, nullptr, charset::sjis},
        {"ja_JP.sjis@cjkv", nullptr, nullptr, charset::sjis},
        // No set, ASCII, another set, or garbage.
        {nullptr, nullptr, nullptr, charset::ascii},
        {nullptr, nullptr, "", charset::ascii},
        {"C", nullptr, nullptr, charset::ascii},
        {"POSIX", nullptr, nullptr, charset::ascii},
        {"ANSI_X3.4-1968", nullptr, nullptr, charset::ascii},
        {"C.ANSI_X3.4-1968", nullptr, nullptr, charset::ascii},
        {"en_US.ISO-8859-1", nullptr, nullptr, charset::ascii},
        {"ja_JP", nullptr, nullptr, charset::ascii},
        {"UTF-8", nullptr, nullptr, charset::ascii},
        {"en_US.UTF-16", nullptr, nullptr, charset::ascii},
        {"en_US.UTF-8x", nullptr, nullptr, charset::ascii},
        {"en_US.UTF", nullptr, nullptr, charset::ascii},
        {"ja_JP.eucJPx", nullptr, nullptr, charset::ascii},
        {"ja_JP.SJIS.x", nullptr, nullptr, charset::ascii},
        {"ja_JP.UTF-8.x", nullptr, nullptr, charset::ascii},
        {"ja_JP.averyveryverylongcharsetname", nullptr, nullptr, charset::ascii},
        // Set names of 12, 13 and 14 letters and digits about the room the
        // longest known name leaves: the 13 fill it to its last byte.
        {"xx_XX.ABCDEFGHIJKL", nullptr, nullptr, charset::ascii},
        {"ja_JP.SHIFT_JISX0213", nullptr, nullptr, charset::sjis},
        {"ja_JP.SHIFT_JISX02130", nullptr, nullptr, charset::ascii},
        {"ja_JP.SHIFT_JISX0214", nullptr, nullptr, charset::ascii},
        // The rest of the two families, as glibc's localedef names them.
        {"ja_JP.EUC-JP-MS", nullptr, nullptr, charset::eucjp},
        {"ja_JP.EUC-JISX0213", nullptr, nullptr, charset::eucjp},
        {"ja_JP.WINDOWS-31J", nullptr, nullptr, charset::sjis},
        // Sets that hold no Japanese, or not in a form the program has.
        {"en_US.ISO-8859-15", nullptr, nullptr, charset::ascii},
        {"ru_RU.KOI8-R", nullptr, nullptr, charset::ascii},
        {"zh_CN.GB18030", nullptr, nullptr, charset::ascii},
        {"ka_GE.GEORGIAN-PS", nullptr, nullptr, charset::ascii},
        {".", nullptr, nullptr, charset::ascii},
        // The modifier is no set, before a '.' or with none.
        {"en_US.@utf8", nullptr, nullptr, charset::ascii},
        {"C@utf8", nullptr, nullptr, charset::ascii},
        {"ja_JP@eucJP", nullptr, nullptr, charset::ascii},
        {"C@euro.UTF-8", nullptr, nullptr, charset::ascii},
        // LC_ALL over LC_CTYPE over LANG, each way.
        {"C", nullptr, "ja_JP.UTF-8", charset::ascii},
        {nullptr, "C", "C.UTF-8", charset::ascii},
        {"", "C.UTF-8", "C", charset::utf8},
        {"C.UTF-8", "C", nullptr, charset::utf8},
        {"C", "C.UTF-8", nullptr, charset::ascii},
        {nullptr, "ja_JP.eucJP", "C.UTF-8", charset::eucjp},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lcall ? c.lcall : "-") + " " + (c.lcctype ? c.lcctype : "-") +
                     " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(localecharset(c.lcall, c.lcctype, c.lang), c.set);
    }
}

// A small double-byte code page, read as a Windows console reads one:
// leads 0x81-0x9F but 0x9D; the pair 0x82 0xA0 is あ; ASCII; and single
// bytes as other code pages read them: 0x80 as U+0080 (932), 0x9D as
// U+200C (1256), 0xA2 as ó (437). Anything else is no character.
struct smallcodepage {
    bool lead(unsigned char b) const
    {
        return b >= 0x81 && b <= 0x9f && b != 0x9d;
    }
    long decode(const unsigned char *s, size_t len) const
    {
        if (len == 2)
            return s[0] == 0x82 && s[1] == 0xa0 ? 0x3042 : -1;
        if (s[0] < 0x80)
            return s[0];
        switch (s[0]) {
        case 0x80:
            return 0x80;
        case 0x9d:
            return 0x200c;
        case 0xa2:
            return 0xf3;
        default:
            return -1;
        }
    }
};

std::string showall(const std::string &s, size_t n, size_t room)
{
    std::string out;
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    std::vector<char> buf(room);
    while (n > 0) {
        size_t made = 0;
        size_t took = showcodepage(smallcodepage{}, p, n, buf.data(), room, &made);
        if (took == 0)
            return out + "<no progress>";
        out.append(buf.data(), made);
        p += took;
        n -= took;
    }
    return out;
}

// What a console shows of bytes from the file in its code page.
TEST(showcodepage, readsasthecodepage)
{
    struct {
        const char *what;
        std::string bytes;
        size_t n; // of the bytes, the rest lying past the piece
        std::string expected;
    } cases[] = {
        {"a pair", "\x82\xa0", 2, "あ"},
        {"ASCII and a single byte", "A\xa2", 2, "Aó"},
        {"a pair it cannot read", "\x82\x41", 2, "\\x82A"},
        {"a lead byte before a control", "\x82\x1b", 2, "\\x82\\x1b"},
        {"a lead byte at the end", "A\x82", 2, "A\\x82"},
        // The byte after the piece would make a pair: it is not read.
        {"a lead byte at the end of the piece", "\x82\xa0", 1, "\\x82"},
        {"a C1 control", "\x80", 1, "\\x80"},
        {"a format character", "\x9d", 1, "\\x9d"},
        {"a backslash", "a\\b", 3, "a\\x5cb"},
        {"controls", "\x7f\x09", 2, "\\x7f\\x09"},
        {"a byte of no character", "\xff", 1, "\\xff"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(showall(c.bytes, c.n, escaperoom), c.expected);
    }
    // In turns of any room, each character whole.
    const std::string text = "\x82\xa0"
                             "A\x82\x1b\x80\x9d\\\xa2\x82";
    const std::string whole = showall(text, text.size(), 200);
    EXPECT_EQ(whole, "あA\\x82\\x1b\\x80\\x9d\\x5có\\x82");
    for (size_t room = escaperoom; room < 60; room++)
        EXPECT_EQ(showall(text, text.size(), room), whole) << room;
}

// Each listing line is what printf prints with the listing's format, for
// numbers of every width, the extremes included, each position the
// running sum of I worked out here.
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
    std::string expected;
    int64_t pos = 0;
    for (int32_t n = 1; n <= maxevents; n++) {
        const event &e = events[n];
        pos += e.I;
        // The sum wraps around in 32 bits.
        int32_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(pos));
        char line[256];
        snprintf(line, sizeof line, "%4d : [pos:%5d] ^I%4d ^K%3d ^V%3d ^L%4d ^W%2d ^M%3d ^T%3d\r\n",
                 n, wrapped, e.I, e.K, e.V, e.L, e.W, e.M, e.T);
        expected += line;
    }
    capture out(&textstdout);
    printevents();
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

// Where a line began, asked at any byte of a block, in any order: past the
// last LF before it, or where the line that runs into the block began.
TEST(textlinestart, anywhereinablock)
{
    static textin in;
    char path[] = "/tmp/qoblist-linestart-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Lines at 0, 5, 8 (an empty one) and 9; then one of twenty bytes.
    const std::string file = "^I%1\nab\n\n" + std::string(20, 'x') + "\nz";
    ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(fd);
    ASSERT_EQ(textopen(&in, path), 1);
    ASSERT_EQ(textfill(&in), 1);
    const struct {
        size_t at;
        uint64_t start;
    } asked[] = {{0, 0}, {3, 0}, {6, 5}, {28, 9}, {8, 8}, {4, 0}, {30, 30}, {9, 9}, {29, 9}};
    for (const auto &a : asked)
        EXPECT_EQ(textlinestart(&in, in.next + a.at), a.start) << "at " << a.at;
    textclose(&in);
    remove(path);
}

TEST(textflush, reportsanyearlierfailure)
{
    int saved = textstdout.fd;
    textreset(&textstdout, -1);
    textput(&textstdout, "lost", 4);
    EXPECT_EQ(textflush(&textstdout), 0);
    textstdout.fd = saved;
    EXPECT_EQ(textflush(&textstdout), 0); // stays failed
    textreset(&textstdout, saved);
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

// UTF-16 to WTF-8 and back: a surrogate pair is one four-byte character,
// a lone surrogate three bytes of its own; decoding in pieces cut at every
// byte gives the units back, and broken bytes give U+FFFD.
TEST(wtf8, roundtrips)
{
    struct {
        std::u16string units;
        std::string bytes;
    } cases[] = {
        {u"A", "A"},
        {u"\u007f\u0080\u07ff\u0800", "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80"},
        {u"\ud7ff\ue000\uffff", "\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"},
        {u"\U0001F600.qob", "\xf0\x9f\x98\x80.qob"},
        {u"\U00010000\U0010FFFF", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
        {std::u16string(1, 0xd800), "\xed\xa0\x80"},                  // a high surrogate alone
        {std::u16string(1, 0xdfff), "\xed\xbf\xbf"},                  // a low one alone
        {std::u16string{0xdc00, 0xd800}, "\xed\xb0\x80\xed\xa0\x80"}, // in the wrong order
        {std::u16string{0xd83d, 'x'}, "\xed\xa0\xbd"
                                      "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        char out[64];
        size_t n = towtf8(c.units.data(), c.units.size(), out);
        EXPECT_EQ(std::string(out, n), c.bytes);
        EXPECT_EQ(out[n], '\0');
        const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
        for (size_t cut = 0; cut <= c.bytes.size(); cut++) {
            char16_t units[64];
            wtf8decoder d = {};
            size_t made = wtf8decode(&d, bytes, cut, units);
            made += wtf8decode(&d, bytes + cut, c.bytes.size() - cut, units + made);
            EXPECT_EQ(std::u16string(units, made), c.units) << "cut at " << cut;
            EXPECT_EQ(d.bad, 0);
            EXPECT_EQ(d.more, 0);
        }
        char16_t whole[64];
        EXPECT_EQ(fromwtf8(c.bytes.c_str(), whole, 64), 1);
        EXPECT_EQ(std::u16string(whole), c.units);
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
        EXPECT_EQ(fromwtf8(c.bytes, out, 16), 0);
    }
    // The room counts the NUL, exactly.
    char16_t room[5];
    EXPECT_EQ(fromwtf8("abcd", room, 5), 1);
    EXPECT_EQ(fromwtf8("abcde", room, 5), 0);
    EXPECT_EQ(fromwtf8("\xf0\x9f\x98\x80\xf0\x9f\x98\x80", room, 5), 1);
    EXPECT_EQ(fromwtf8("\xf0\x9f\x98\x80\xf0\x9f\x98\x80"
                       "a",
                       room, 5),
              0);
}

} // namespace
