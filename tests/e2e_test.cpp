// The program as a user runs it: each case is an input file's bytes, the
// bytes expected on standard output and the exit status. Expected texts
// are written here in UTF-8 with LF and turned into what the program must
// write by iconv (Shift_JIS) and by crlf(), independently of the program.
//
// Usage: e2e_test [gtest flags] COMMAND...  (the command that runs
// qoblist, e.g. build/qoblist or wine build-win/qoblist.exe)
#include "stream/textin.h"
#include "stream/textout.h"
#include "tests/nearfolder.h"
#include "tests/testtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <pty.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{

std::vector<std::string> command; // runs the program; arguments follow
std::string workdir;              // every run happens here

bool underrunner()
{
    return command.size() > 1;
}

// Whether the program is the Windows one (run under Wine).
bool windows()
{
    const std::string &program = command.back();
    return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

void writefile(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    size_t written = fwrite(bytes.data(), 1, bytes.size(), f);
    int closed = fclose(f);
    ASSERT_EQ(written, bytes.size()) << path;
    ASSERT_EQ(closed, 0) << path;
}

// Compares long outputs: on a difference, says where it starts and shows
// a little of each side, instead of both whole.
testing::AssertionResult samebytes(const std::string &got, const std::string &want)
{
    if (got == want)
        return testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        at++;
    size_t from = at > 40 ? at - 40 : 0;
    return testing::AssertionFailure()
           << "outputs of " << got.size() << " and " << want.size() << " bytes differ at byte "
           << at << "\n  got:  " << testing::PrintToString(got.substr(from, 100))
           << "\n  want: " << testing::PrintToString(want.substr(from, 100));
}

// The form in which the program writes its own texts: Shift_JIS where
// output is a file or a pipe, or on a terminal whose locale names it;
// EUC-JP on a terminal whose locale names that; UTF-8 on a UTF-8 terminal
// and a console; English on a terminal of any other set.
enum class form { sjis, eucjp, utf8, english };

std::string text(const std::string &utf8, form f)
{
    static std::map<std::string, std::string> eucjp;
    if (f == form::eucjp) {
        auto [at, isnew] = eucjp.try_emplace(utf8);
        if (isnew)
            at->second = iconvtext(utf8, "UTF-8", "EUC-JP");
        return at->second;
    }
    return f == form::utf8 ? utf8 : sjis(utf8);
}

// Where a diagnostic points, as a screen shows it before the text.
std::string at(const std::string &path, uint64_t line, uint64_t column)
{
    return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// The level a screen puts after the place: a warning for an undefined
// name, an error for the rest.
std::string warning(form f)
{
    return f == form::english ? "warning: " : text("警告: ", f);
}

std::string error(form f)
{
    return f == form::english ? "error: " : text("エラー: ", f);
}

// The diagnostics, as the program must write them before crlf(); shown
// is what stands for an inserted name or byte, where the place a screen
// puts before the text (none in a pipe), and after the place the level.
std::string undefined(const std::string &shown, form f = form::sjis, const std::string &where = "")
{
    std::string level = where.empty() ? "" : warning(f);
    if (f == form::english)
        return where + level + "unknown field name '" + shown + "'; value ignored\n";
    // A screen shows that a name is empty.
    std::string name = shown.empty() && !where.empty() ? text("(名前なし)", f) : shown;
    return where + level + name + text(" は未定義のフィールドです。\n", f);
}

// What a screen alone is told: a name that runs to the input's end, a
// key's value before the first event.
std::string novalue(const std::string &shown, form f, const std::string &where)
{
    if (f == form::english)
        return where + warning(f) + "field name '" + shown +
               "' has no '%': the file ends with no value for it\n";
    std::string name = shown.empty() ? text("(名前なし)", f) : shown;
    return where + warning(f) + text("フィールド名 ", f) + name +
           text(" の後に % がないまま、ファイルが終わっています。この値は保存されません。\n", f);
}

std::string beforeevent(const std::string &shown, form f, const std::string &where)
{
    if (f == form::english)
        return where + warning(f) + "the value of '" + shown +
               "' comes before the first event and goes into no event\n";
    return where + warning(f) + shown +
           text(" の値は最初のイベントより前にあるため、どのイベントにも入りません。\n", f);
}

std::string formaterror(form f = form::sjis, const std::string &where = "")
{
    std::string level = where.empty() ? "" : error(f);
    if (f == form::english)
        return where + level +
               "invalid QOB file format\neach line must begin with '^' and a field name\n";
    return where + level +
           text("QOBファイルのフォーマットが不正です。\n"
                "１行の始めは必ず ^フィールド名 にしてください。\n",
                f);
}

std::string valueerror(const std::string &shown, form f = form::sjis, const std::string &where = "")
{
    std::string level = where.empty() ? "" : error(f);
    if (f == form::english)
        return "\n" + where + level + "invalid character '" + shown +
               "' in field value\nfield values may contain only the digits 0-9\n";
    return "\n" + where + level + text("field値に文字 ", f) + shown +
           text(" が含まれていました。\n"
                "QOBデータのfield値には数字以外記述しないでください。\n",
                f);
}

std::string valueerror(char c)
{
    return valueerror(std::string(1, c));
}

std::string capacityerror(form f = form::sjis, const std::string &where = "")
{
    std::string level = where.empty() ? "" : error(f);
    if (f == form::english)
        return where + level + "too many events: a QOB file can hold at most 1024\n";
    return where + level + text("QOBファイルロード中に、QOBイベント数の上限を超えました。\n", f);
}

// Why a file could not be opened or read, as a screen says it after the
// message, in English and in Japanese.
struct why {
    const char *english, *japanese;
};
const why notfound = {"No such file or directory", "そのようなファイルやディレクトリはありません"};
const why isdirectory = {"Is a directory", "ディレクトリです"};
const why toolong = {"File name too long", "ファイル名が長すぎます"};
const why invalid = {"Invalid argument", "無効な引数です"};

// The messages with no place: a pipe's, or with a reason what a screen
// shows, after the program's name.
std::string openfailure(const std::string &shown, form f = form::sjis, const why *reason = nullptr)
{
    if (reason == nullptr)
        return text("QOBファイル ", f) + shown + text(" を開けませんでした。\n", f);
    if (f == form::english)
        return "qoblist: cannot open '" + shown + "': " + reason->english + "\n";
    return "qoblist: " + text("QOBファイル ", f) + shown +
           text(std::string(" を開けませんでした: ") + reason->japanese + "\n", f);
}

std::string unreadable(const std::string &shown, form f = form::sjis, const why *reason = nullptr)
{
    if (reason == nullptr)
        return text("QOBファイル ", f) + shown + text(" を読み込めませんでした。\n", f);
    if (f == form::english)
        return "qoblist: cannot read '" + shown + "': " + reason->english + "\n";
    return "qoblist: " + text("QOBファイル ", f) + shown +
           text(std::string(" を読み込めませんでした: ") + reason->japanese + "\n", f);
}

// What a pipe gets when no file is named; a screen is also told what is
// wrong.
std::string usage(form f = form::sjis, bool screen = false)
{
    if (!screen)
        return text("使い方: qoblist FILE\n", f);
    if (f == form::english)
        return "qoblist: no QOB file named: usage: qoblist FILE\n";
    return "qoblist: " + text("QOBファイルが指定されていません。使い方: qoblist FILE\n", f);
}

std::string stdoutfailed(form f = form::sjis, bool screen = false)
{
    std::string name = screen ? "qoblist: " : "";
    if (f == form::english)
        return name + "cannot write to standard output\n";
    return name + text("標準出力に書き込めませんでした。\n", f);
}

// What a screen shows under a diagnostic: the line it points into, as
// shown, in a gutter with its number, and a caret under the spot, caret
// columns in.
std::string excerpt(uint64_t line, const std::string &shown, size_t caret)
{
    std::string number = std::to_string(line);
    std::string gutter(number.size() > 5 ? number.size() : 5, ' ');
    return gutter.substr(number.size()) + number + " | " + shown + "\n" + gutter + " | " +
           std::string(caret, ' ') + "^\n";
}

// The hint a screen shows under that, in English and in Japanese (in
// UTF-8, "#" where a piece from outside goes), in a gutter of gutter
// columns.
std::string hint(const std::string &english, const std::string &japanese, form f,
                 const std::string &piece = "", size_t gutter = 5)
{
    std::string said = f == form::english ? english : japanese;
    size_t at = said.find('#');
    std::string before = said.substr(0, at),
                after = at == std::string::npos ? "" : said.substr(at + 1);
    if (f == form::english)
        return std::string(gutter, ' ') + " = hint: " + before +
               (at == std::string::npos ? "" : piece) + after + "\n";
    return std::string(gutter, ' ') + " = " + text("ヒント: " + before, f) +
           (at == std::string::npos ? "" : piece) + text(after + "\n", f);
}

// The line a screen shows after a listing when undefined names were
// reported: the file, how many values were dropped, under which names
// (as shown), how many more names there were, and the line of the first.
std::string summary(const std::string &path, uint64_t values, const std::vector<std::string> &names,
                    uint64_t more, uint64_t line, form f)
{
    std::string list;
    for (size_t i = 0; i < names.size(); i++) {
        if (f == form::english)
            list += (i > 0 ? ", '" : "'") + names[i] + "'";
        else
            list += (i > 0 ? text("、", f) : "") +
                    (names[i].empty() ? text("(名前なし)", f) : names[i]);
    }
    std::string n = std::to_string(values), l = std::to_string(line);
    if (f == form::english) {
        if (more > 0)
            list += " and " + std::to_string(more) + " more";
        return path + ": dropped " + n + (values == 1 ? " value" : " values") +
               " under unknown field " + (names.size() + more > 1 ? "names " : "name ") + list +
               (values == 1 ? ", on line " : ", the first on line ") + l + "\n";
    }
    if (more > 0)
        list += text(" ほか " + std::to_string(more) + " 個", f);
    if (values == 1)
        return path + ": " + text("未定義のフィールド名の値を 1 件破棄しました (", f) + list +
               text("、" + l + " 行目)。\n", f);
    return path + ": " + text("未定義のフィールド名の値を計 " + n + " 件破棄しました (", f) + list +
           text("、最初は " + l + " 行目)。\n", f);
}

struct result {
    std::string out;      // standard output's bytes, in a file or on the terminal
    std::string err;      // standard error's bytes, when in a file
    std::string terminal; // what the terminal got, when there is one
    int status;           // the exit status, or -1 when a signal ended the program
};

enum class output { file, full, closed };

// How a run differs from a plain one.
struct setup {
    output where = output::file;
    // Standard input, output and error on a terminal (standard output
    // /dev/full instead when where is full), with no locale variables but
    // env's.
    bool screen = false;
    // With screen, standard output to a file all the same.
    bool outfile = false;
    // With screen, under Wine: the console's code page, set by chcp.
    int codepage = 0;
    bool closedinput = false;         // standard input closed
    bool nullinput = false;           // standard input /dev/null
    std::vector<std::string> env;     // NAME=VALUE, added to the environment
    std::vector<std::string> wrapper; // a command that runs the program
    bool asnobody = false;            // run as nobody when the tests run as root
};

// Seconds a run may take before it is ended and counted as a failure.
constexpr unsigned runlimit = 60;

result runonce(const std::vector<std::string> &args, const setup &how);

// Runs the program with args in workdir. Under Wine a run now and then
// never reaches the program. Either its client loses the connection to the
// Wine server and says so on standard error, or Wine gives up without a
// word and status 1, which the program itself never returns (it ends with
// 0 or 255, and a crash ends with the exception's own code). Such a run is
// made again; a fault of the program fails every time.
bool dropped(const result &r)
{
    if (!windows())
        return false;
    if (r.err.starts_with("wine client error") ||
        r.out.find("wine client error") != std::string::npos)
        return true;
    return r.status == 1 && r.out.empty() && r.err.empty();
}

result run(const std::vector<std::string> &args, const setup &how = {})
{
    result r = runonce(args, how);
    for (int again = 0; again < 3 && dropped(r); again++) {
        fprintf(stderr, "e2e: Wine dropped a run (status %d, \"%s\"); it is made again\n", r.status,
                r.err.c_str());
        r = runonce(args, how);
    }
    return r;
}

// What a Windows console shows, without the cursor moves and line clears
// that Wine's console adds: ESC[?25l and ESC[?25h hide and show the
// cursor, ESC[K clears the rest of the line, ESC[nC moves n columns over
// blanks.
std::string unwine(const std::string &screen)
{
    std::string out;
    for (size_t i = 0; i < screen.size(); i++) {
        if (screen.compare(i, 6, "\x1b[?25l") == 0 || screen.compare(i, 6, "\x1b[?25h") == 0) {
            i += 5;
            continue;
        }
        if (screen.compare(i, 3, "\x1b[K") == 0) {
            i += 2;
            continue;
        }
        size_t digits = i + 2;
        while (screen.compare(i, 2, "\x1b[") == 0 && digits < screen.size() &&
               isdigit(static_cast<unsigned char>(screen[digits])))
            digits++;
        if (digits > i + 2 && digits < screen.size() && screen[digits] == 'C') {
            out.append(std::stoul(screen.substr(i + 2, digits - i - 2)), ' ');
            i = digits;
            continue;
        }
        out += screen[i];
    }
    return out;
}

result runonce(const std::vector<std::string> &args, const setup &how)
{
    std::vector<std::string> words = how.wrapper;
    if (how.codepage != 0) {
        // Wine's cmd sets the console's code page, then runs the program
        // by its Windows name (Z: is the root of the Unix file system).
        std::string program = "Z:" + command.back();
        std::replace(program.begin(), program.end(), '/', '\\');
        std::string line = "chcp " + std::to_string(how.codepage) + " >nul & " + program;
        for (const std::string &a : args)
            line += " " + a;
        words.insert(words.end(), command.begin(), command.end() - 1);
        words.insert(words.end(), {"cmd", "/c", line});
    } else {
        words.insert(words.end(), command.begin(), command.end());
        words.insert(words.end(), args.begin(), args.end());
    }
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = how.env;

    // A terminal of 80 columns that passes every byte through as it is;
    // for Wine, whose console breaks a line at the terminal's width where
    // a terminal would only wrap it on the screen, wider than any line.
    termios raw = {};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B38400);
    winsize size = {};
    size.ws_row = 24;
    size.ws_col = windows() ? 250 : 80;
    int terminal = -1;
    pid_t pid = how.screen ? forkpty(&terminal, nullptr, &raw, &size) : fork();
    if (pid == 0) {
        if (chdir(workdir.c_str()) != 0 || (how.asnobody && !droproot()))
            _exit(126);
        if (how.screen) {
            for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"})
                unsetenv(name);
            if (how.where == output::full && dup2(open("/dev/full", O_WRONLY), 1) < 0)
                _exit(126);
            if (how.outfile && dup2(open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644), 1) < 0)
                _exit(126);
        } else {
            int err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int out = how.where == output::full ? open("/dev/full", O_WRONLY)
                                                : open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || out < 0 || dup2(err, 2) < 0 || dup2(out, 1) < 0)
                _exit(126);
            if (how.where == output::closed)
                close(1);
        }
        if (how.closedinput)
            close(0);
        if (how.nullinput && dup2(open("/dev/null", O_RDONLY), 0) < 0)
            _exit(126);
        for (std::string &e : env)
            putenv(e.data());
        // A program that hangs is ended; the alarm outlives exec.
        alarm(runlimit);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    result r;
    if (how.screen) {
        // Until the terminal reports EIO: everyone that held it has quit.
        char buf[4096];
        ssize_t n;
        while ((n = read(terminal, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0)
                r.out.append(buf, static_cast<size_t>(n));
        }
        close(terminal);
        if (windows())
            r.out = unwine(r.out);
        r.terminal = r.out;
        if (how.outfile)
            r.out = readfile(workdir + "/out");
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!how.screen) {
        r.out = how.where == output::file ? readfile(workdir + "/out") : "";
        r.err = readfile(workdir + "/err");
    }
    return r;
}

result runinput(const std::string &input)
{
    writefile(workdir + "/in.qob", input);
    return run({"in.qob"});
}

std::string repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

// The listing line of event n when the file sets none of its fields.
std::string blankevent(int n)
{
    char line[128];
    snprintf(line, sizeof line, "%4d : [pos:    0] ^I   0 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n",
             n);
    return line;
}

// A case: a file, the command line that names it, the environment, and
// what the program must write (before crlf()) and end with.
struct row {
    std::string what;
    std::string input;
    std::string expected;
    int status;
    std::vector<std::string> args = {"in.qob"};
    std::vector<std::string> env = {};
};

// Runs a row as how says, its env added; the file goes to in.qob.
result runrow(const row &c, setup how = {})
{
    writefile(workdir + "/in.qob", c.input);
    how.env.insert(how.env.end(), c.env.begin(), c.env.end());
    return run(c.args, how);
}

// Runs each row and compares the output, whole, and the exit status.
void checkrows(const std::vector<row> &rows, const setup &how = {})
{
    for (const row &c : rows) {
        SCOPED_TRACE(c.what);
        result r = runrow(c, how);
        EXPECT_TRUE(samebytes(r.out, crlf(c.expected)));
        EXPECT_EQ(r.status, c.status);
        if (!how.screen) {
            EXPECT_EQ(r.err, "");
        }
    }
}

std::string bytes(const char *s, size_t n)
{
    return std::string(s, n);
}

std::vector<row> goldens()
{
    const std::string d1 = blankevent(1);
    const std::string basic = "   1 : [pos:  120] ^I 120 ^K 60 ^V100 ^L   0 ^W 1 ^M  0 ^T  0\n"
                              "   2 : [pos:  130] ^I  10 ^K 62 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n";
    const std::string i12 = "   1 : [pos:   12] ^I  12 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n";
    const std::string k5 = "   1 : [pos:    0] ^I   0 ^K  5 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n";
    return {
        // Plain files.
        {"two events", "^I%120^K%60^V%100\n^I%10^K%62\n", basic, 0},
        {"every field", "^I%10\n^I%120^K%60^V%100^L%96^W%7^M%5^T%3\n",
         "   1 : [pos:   10] ^I  10 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n"
         "   2 : [pos:  130] ^I 120 ^K 60 ^V100 ^L  96 ^W 7 ^M  5 ^T  3\n",
         0},
        {"positions are running sums", "^I%10\n^I%0\n^I%5\n",
         "   1 : [pos:   10] ^I  10 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n"
         "   2 : [pos:   10] ^I   0 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n"
         "   3 : [pos:   15] ^I   5 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n",
         0},
        {"empty file", "", "", 0},
        {"only empty lines", "\n\n\r\n\n", "", 0},
        {"empty lines between events", "\n^I%120^K%60^V%100\n\n\n^I%10^K%62\n\n", basic, 0},
        {"no line end at the end", "^I%120^K%60^V%100\n^I%10^K%62", basic, 0},
        {"a name at the end is dropped", "^I", d1, 0},
        {"a name at the end after a value", "^I%12^K", i12, 0},
        {"later value of a field wins", "^I%5^I%12\n", i12, 0},
        {"empty value is 0, a second % restarts the value", "^I%7^I%\n^I%1%2\n",
         d1 + "   2 : [pos:    2] ^I   2 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n", 0},
        {"a line end inside a name continues it", "^I\n^K%5\n", k5, 0},
        {"a line end splits a name", "^K\n\n\n%5\n", k5, 0},
        {"^ restarts a name", "^Q^K%5\n", k5, 0},
        {"a shorter name after a longer one", "^KK^K%5\n", k5, 0},
        {"a line of % continues the last event", "^K%60\n\n%5\n", k5, 0},
        {"a second % line, same name", "^K%60\n%61\n%5\n", k5, 0},

        // Undefined names are reported and the load goes on.
        {"undefined name", "^X%5\n", undefined("X") + d1, 0},
        {"empty name", "^%5\n", undefined("") + d1, 0},
        {"keys are case-sensitive, whole and exact", "^i%1^II%2^I %3\n",
         undefined("i") + undefined("II") + undefined("I ") + d1, 0},
        {"a value before the first event: reported, listed in no event", "%5^I%3\n", undefined(""),
         0},
        {"a NUL ends a name for matching", bytes("^I\0XY%12\n", 9), i12, 0},
        {"a NUL name", bytes("^\0I%5\n", 6), undefined("") + d1, 0},
        {"a long name is kept to 255 bytes", "^" + std::string(300, 'A') + "%1\n",
         undefined(std::string(255, 'A')) + d1, 0},
        {"a name past 255 bytes can still be cut by a NUL",
         "^I" + std::string(1, '\0') + std::string(400, 'Z') + "%12\n", i12, 0},
        {"raw name bytes are echoed", "^\x82\xa0\xff%1\n", undefined("\x82\xa0\xff") + d1, 0},
        {"messages come before the listing", "^I%12^X%1\n", undefined("X") + i12, 0},
        {"an undefined name at the end of the input", "^X%5", undefined("X") + d1, 0},
        {"a file of one %", "%", undefined(""), 0},
        // Each stored value is reported: a value that starts again is not
        // stored, one on a line of its own is.
        {"a value started again is stored once", "^X%1%2\n", undefined("X") + d1, 0},
        {"a % line stores again", "^X%1\n%2\n", undefined("X") + undefined("X") + d1, 0},

        // Widths and 32-bit wrap-around.
        {"five and six digit positions", "^I%99999\n^I%1\n",
         "   1 : [pos:99999] ^I99999 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n"
         "   2 : [pos:100000] ^I   1 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n",
         0},
        {"wide fields shift the line", "^K%1000^V%1000^L%10000^W%100^M%1000^T%1000\n",
         "   1 : [pos:    0] ^I   0 ^K1000 ^V1000 ^L10000 ^W100 ^M1000 ^T1000\n", 0},
        {"values wrap around", "^I%2147483648\n^I%4294967297^K%4294967295^V%4294967296\n",
         "   1 : [pos:-2147483648] ^I-2147483648 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n"
         "   2 : [pos:-2147483647] ^I   1 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n",
         0},
        {"positions wrap around", "^I%2147483647\n^I%1\n",
         "   1 : [pos:2147483647] ^I2147483647 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n"
         "   2 : [pos:-2147483648] ^I   1 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n",
         0},
        {"a long run of digits", "^I%" + std::string(100, '0') + "12\n", i12, 0},

        // Line ends and end of text.
        {"CR LF reads as LF", "^I%120^K%60^V%100\r\n\r\n^I%10^K%62\r\n", basic, 0},
        {"CR LF inside a name", "^I\r\n^K%5\r\n", k5, 0},
        {"a lone CR in a name is a name byte", "^I\r%5\n", undefined("I\r") + d1, 0},
        {"a lone CR in a value", "^I%12\r^K%1\n", valueerror('\r'), 255},
        {"a lone CR at the end", "^I%12\r", valueerror('\r'), 255},
        {"CR CR LF", "^I%12\r\r\n", valueerror('\r'), 255},
        {"a lone CR between lines", "^I%12\n\r^K%1\n", formaterror(), 255},
        {"0x1A ends the input", "^I%120^K%60^V%100\n^I%10^K%62\n\x1a^I%1\nxyz\n", basic, 0},
        {"0x1A inside a value",
         "^I%12\x1a"
         "345\n",
         i12, 0},
        {"0x1A after a CR", "^I%12\r\x1a\n", valueerror('\r'), 255},
        {"0x1A first",
         "\x1a"
         "garbage",
         "", 0},

        // Rejected files: what was printed stays, then the diagnostic.
        {"a blank before a value's line end", "^I%12 \n", valueerror(' '), 255},
        {"a minus sign", "^I%-5\n", valueerror('-'), 255},
        {"a multi-byte character in a value", "^I%1\x82\xa0\n", valueerror('\x82'), 255},
        {"a NUL in a value", bytes("^I%1\0\n", 6), valueerror('\0'), 255},
        {"a line starting with a blank", " ^I%1\n", formaterror(), 255},
        {"a line starting with a letter", "^I%1\nI%2\n", formaterror(), 255},
        {"a line starting with a digit", "1\n", formaterror(), 255},
        {"a line of blanks", "^I%1\n   \n", formaterror(), 255},
        {"a byte order mark", "\xef\xbb\xbf^I%1\n", formaterror(), 255},
        {"a file of one NUL", bytes("\0", 1), formaterror(), 255},
        {"a NUL opening a line", bytes("^I%1\n\0^K%2\n", 11), formaterror(), 255},
        {"messages before a failure stay", "^X%1\n^Y%2\n?\n",
         undefined("X") + undefined("Y") + formaterror(), 255},
    };
}

// The bytes on either side of the digits, after runs of every length up to
// two words and more: '/' and ':' are no digits.
std::vector<row> digitedges()
{
    std::vector<row> cases;
    for (size_t len = 1; len <= 17; len++) {
        for (char c : {'/', ':'}) {
            std::string digits = std::string("98765432109876543").substr(0, len);
            cases.push_back({digits + c, "^I%" + digits + c + "\n", valueerror(c), 255});
        }
    }
    return cases;
}

// Empty lines are skipped in runs of 32: a byte that is no LF anywhere in
// such a run starts a line, as does the same byte at one place of each of
// its four words.
std::vector<row> lineendruns()
{
    std::vector<row> cases;
    for (size_t at = 0; at < 32; at++) {
        // One LF to begin with, then the run.
        std::string input(33, '\n');
        input[1 + at] = 'x';
        cases.push_back({"x at " + std::to_string(at) + " of a run", input, formaterror(), 255});
    }
    for (size_t at = 0; at < 8; at++) {
        for (char c : {'\0', '\x09', '\x0b'}) {
            std::string input(33, '\n');
            for (size_t word = 0; word < 4; word++)
                input[1 + 8 * word + at] = c;
            cases.push_back(
                {"byte " + std::to_string(c) + " at " + std::to_string(at) + " of each word", input,
                 formaterror(), 255});
        }
    }
    return cases;
}

TEST(e2e, goldens)
{
    std::vector<row> cases = goldens();
    for (auto more : {digitedges, lineendruns}) {
        for (row &g : more())
            cases.push_back(g);
    }
    checkrows(cases);
}

TEST(e2e, capacity)
{
    std::string listing;
    for (int n = 1; n <= 1024; n++) {
        char line[128];
        snprintf(line, sizeof line,
                 "%4d : [pos:%5d] ^I   1 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\r\n", n, n);
        listing += line;
    }
    const std::string full = repeat("^I%1\n", 1024);

    result r = runinput(full);
    EXPECT_TRUE(samebytes(r.out, listing));
    EXPECT_EQ(r.status, 0);

    // A % line after the last event begins none.
    r = runinput(full + "\n%1\n");
    EXPECT_TRUE(samebytes(r.out, listing));
    EXPECT_EQ(r.status, 0);

    r = runinput(full + "^I%1\n");
    EXPECT_EQ(r.out, crlf(capacityerror()));
    EXPECT_EQ(r.status, 255);

    // Undefined names before the 1,025th event stay on the output.
    r = runinput("^X%1\n" + repeat("^I%1\n", 1024));
    EXPECT_EQ(r.out, crlf(undefined("X") + capacityerror()));
    EXPECT_EQ(r.status, 255);
}

// The file is read in blocks: a CR LF, a run of digits or a 0x1A that
// straddles two blocks reads as anywhere else.
TEST(e2e, blockboundaries)
{
    const std::string tail = "^I%12\r\n^K%345\r\n\r\n%6\x1a^K%7\n";
    const std::string expected = "   1 : [pos:   12] ^I  12 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n"
                                 "   2 : [pos:   12] ^I   0 ^K  6 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n";
    for (size_t at = textblocksize - tail.size(); at <= textblocksize + 1; at++) {
        SCOPED_TRACE(at);
        result r = runinput(std::string(at, '\n') + tail);
        EXPECT_EQ(r.out, crlf(expected));
        EXPECT_EQ(r.status, 0);
    }
    // A short last block after a full one: skipping line ends stops at its
    // end and never runs on into what the block before it left.
    result r = runinput(std::string(textblocksize + 1, '\n'));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);

    // A lone CR as the last byte of a block, and as the last of the file.
    for (size_t at : {textblocksize - 6, textblocksize - 5}) {
        SCOPED_TRACE(at);
        for (const char *end : {"^I%12\r", "^I%12\r^K%1\n"}) {
            SCOPED_TRACE(end);
            result cr = runinput(std::string(at, '\n') + end);
            EXPECT_EQ(cr.out, crlf(valueerror('\r')));
            EXPECT_EQ(cr.status, 255);
        }
    }
}

// Values of every length and terminator, against plain modular arithmetic.
TEST(e2e, randomvalues)
{
    uint32_t seed = 12345;
    // Line ends close an event; ^I% and % start another value of I.
    const char *terminators[] = {"\n", "\r\n", "^I%", "%"};
    std::string input = "^I%";
    std::string expected;
    for (int n = 1; n <= 300; n++) {
        // Event n gets I from the last of a few values.
        uint32_t value = 0;
        std::string line;
        for (uint32_t k = nextrandom(&seed, 3) + 1; k > 0; k--) {
            value = 0;
            for (uint32_t len = nextrandom(&seed, 26); len > 0; len--) {
                char digit = static_cast<char>('0' + nextrandom(&seed, 10));
                line += digit;
                value = value * 10 + static_cast<uint32_t>(digit - '0');
            }
            line +=
                k > 1 ? terminators[2 + nextrandom(&seed, 2)] : terminators[nextrandom(&seed, 2)];
        }
        input += line + (n < 300 ? "^I%" : "");
        char text[128];
        snprintf(text, sizeof text, "%4d : [pos:%5d] ^I%4d ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n",
                 n, 0, static_cast<int32_t>(value));
        expected += text;
    }
    // Positions are checked elsewhere; here every line's pos is blanked.
    result r = runinput(input);
    std::string out = r.out;
    for (size_t at = 0; (at = out.find("[pos:", at)) != std::string::npos; at += 5) {
        size_t close = out.find(']', at);
        out.replace(at + 5, close - at - 5, "    0");
    }
    EXPECT_TRUE(samebytes(out, crlf(expected)));
    EXPECT_EQ(r.status, 0);
}

TEST(e2e, commandline)
{
    result r = run({"missing.qob"});
    EXPECT_EQ(r.out, crlf(openfailure("missing.qob")));
    EXPECT_EQ(r.status, 255);

    r = run({});
    EXPECT_EQ(r.out, crlf(usage()));
    EXPECT_EQ(r.status, 255);

    // Arguments are used as they are; no wildcard is expanded.
    writefile(workdir + "/in.qob", "^I%12\n");
    r = run({"*.qob"});
    EXPECT_EQ(r.out, crlf(openfailure("*.qob")));
    EXPECT_EQ(r.status, 255);

    // Only the first argument counts.
    const std::string i12 = crlf("   1 : [pos:   12] ^I  12 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n");
    r = run({"in.qob", "missing.qob"});
    EXPECT_EQ(r.out, i12);
    EXPECT_EQ(r.status, 0);

    // With standard input closed, the file opens as descriptor 0.
    setup noinput;
    noinput.closedinput = true;
    r = run({"in.qob"}, noinput);
    EXPECT_EQ(r.out, i12);
    EXPECT_EQ(r.status, 0);
}

// The variables that run a program in a Japanese locale (for Wine, code
// page 932), made here once so that nothing is installed; none when it
// cannot be made.
std::vector<std::string> japaneselocale()
{
    static bool made = [] {
        std::string cmd = "localedef -i ja_JP -f UTF-8 " + workdir + "/locale/ja_JP.UTF-8";
        if (mkdir((workdir + "/locale").c_str(), 0755) != 0 || system(cmd.c_str()) != 0) {
            fprintf(stderr, "%s failed (Debian: apt-get install locales)\n", cmd.c_str());
            return false;
        }
        return true;
    }();
    if (!made)
        return {};
    return {"LOCPATH=" + workdir + "/locale", "LC_ALL=ja_JP.UTF-8"};
}

// The file named is the file opened, whatever the characters of its name;
// a message shows the name as the bytes given, or on Windows in the ANSI
// code page, with '?' for each character the code page lacks.
TEST(e2e, paths)
{
    const std::string i3 = crlf("   1 : [pos:    3] ^I   3 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n");
    const std::string i5 = crlf("   1 : [pos:    5] ^I   5 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n");

    // Wine reads file names in the locale's character set; this is one
    // whose code page (1252) has no Japanese.
    setup utf8;
    utf8.env = {"LC_ALL=C.UTF-8"};
    writefile(workdir + "/テスト.qob", "^I%5\n");
    result r = run({"テスト.qob"}, utf8);
    EXPECT_EQ(r.out, i5);
    EXPECT_EQ(r.status, 0) << r.err;
    r = run({"テストx.qob"}, utf8);
    EXPECT_EQ(r.out, crlf(openfailure(windows() ? "???x.qob" : "テストx.qob")));
    EXPECT_EQ(r.status, 255) << r.err;

    // Code page 932 has no yen sign of its own: the system's best fit for
    // it is the backslash, which would make "a¥b.qob" the file b.qob in the
    // folder a.
    ASSERT_EQ(mkdir((workdir + "/a").c_str(), 0755) == 0 || errno == EEXIST, true);
    writefile(workdir + "/a/b.qob", "^I%7\n");
    writefile(workdir + "/a¥b.qob", "^I%3\n");
    setup japanese;
    if (windows()) {
        japanese.env = japaneselocale();
        ASSERT_FALSE(japanese.env.empty());
    }
    r = run({"a¥b.qob"}, japanese);
    EXPECT_EQ(r.out, i3);
    EXPECT_EQ(r.status, 0) << r.err;
    r = run({"a¥c.qob"}, japanese);
    EXPECT_EQ(r.out, crlf(openfailure(windows() ? "a?c.qob" : "a¥c.qob")));
    EXPECT_EQ(r.status, 255) << r.err;

    // The last character of all and the last of the first plane, each a
    // real file name: on Windows, two UTF-16 units and one.
    for (const char *name : {"a\xf4\x8f\xbf\xbf.qob", "b\xef\xbf\xbf.qob"}) {
        SCOPED_TRACE(name);
        writefile(workdir + "/" + name, "^I%5\n");
        r = run({name}, utf8);
        EXPECT_EQ(r.out, i5);
        EXPECT_EQ(r.status, 0) << r.err;
    }

    // A path of 33,004 bytes is 11,004 UTF-16 units, well inside what a
    // Windows path may be; no file has so long a name.
    const std::string longpath = repeat("あ", 11000) + ".qob";
    r = run({longpath}, utf8);
    EXPECT_EQ(r.out, crlf(openfailure(windows() ? std::string(11000, '?') + ".qob" : longpath)));
    EXPECT_EQ(r.status, 255) << r.err;
}

// A folder opens on POSIX systems and then fails to read; on Windows it
// does not open at all.
TEST(e2e, unreadable)
{
    ASSERT_EQ(mkdir((workdir + "/folder.qob").c_str(), 0755) == 0 || errno == EEXIST, true);
    result r = run({"folder.qob"});
    EXPECT_EQ(r.out, crlf(windows() ? openfailure("folder.qob") : unreadable("folder.qob")));
    EXPECT_EQ(r.status, 255);
}

// A file of n events, each setting a field whose name is no key, and what
// a screen that reads UTF-8 shows for it: every message with its place
// and its line, then the listing, then the closing line. Names of every
// length up to 7 put the ends of the output buffer all over the texts,
// inside their characters too; the closing line names the first five and
// counts two more. f is the form of the screen's texts.
row manymessages(int n, form f = form::utf8)
{
    row many = {"many messages", "", "", 0};
    std::string listing;
    std::vector<std::string> names;
    for (int i = 1; i <= n; i++) {
        std::string name(static_cast<size_t>(1 + i % 7), 'X');
        if (i <= 5)
            names.push_back(name);
        many.input += "^" + name + "%1\n";
        uint64_t line = static_cast<uint64_t>(i);
        many.expected +=
            undefined(name, f, at("in.qob", line, 1)) + excerpt(line, "^" + name + "%1", 0);
        listing += blankevent(i);
    }
    many.expected +=
        listing + summary("in.qob", static_cast<uint64_t>(n), names, n >= 7 ? 2 : 0, 1, f);
    return many;
}

// A screen, by the locale its terminal runs under, and which single bytes
// from outside it shows as they are: ASCII but the controls and the
// backslash, and on a Shift_JIS screen the half-width katakana.
struct terminal {
    const char *name;
    std::vector<std::string> env;
    form texts;
    bool katakana;
};

const std::vector<terminal> &terminals()
{
    static const std::vector<terminal> all = {
        {"C.UTF-8", {"LC_ALL=C.UTF-8"}, form::utf8, false},
        {"LANG=C", {"LANG=C"}, form::english, false},
        {"no locale", {}, form::english, false},
        {"ISO-8859-1", {"LC_ALL=en_US.ISO-8859-1"}, form::english, false},
        {"ja_JP.eucJP", {"LC_ALL=ja_JP.eucJP"}, form::eucjp, false},
        {"ja_JP.SJIS", {"LANG=ja_JP.SJIS"}, form::sjis, true},
        {"POSIX", {"LC_ALL=POSIX"}, form::english, false},
        {"ja_JP.EUC-JP-MS", {"LC_CTYPE=ja_JP.EUC-JP-MS"}, form::eucjp, false},
        {"ja_JP.EUC-JISX0213", {"LANG=ja_JP.EUC-JISX0213"}, form::eucjp, false},
        {"ja_JP.WINDOWS-31J", {"LC_ALL=ja_JP.WINDOWS-31J"}, form::sjis, true},
        {"ja_JP.SHIFT_JISX0213", {"LC_ALL=ja_JP.SHIFT_JISX0213"}, form::sjis, true},
    };
    return all;
}

std::string hex(unsigned char b)
{
    char e[8];
    snprintf(e, sizeof e, "\\x%02x", b);
    return e;
}

// One byte from outside, alone between ASCII, as a terminal shows it.
std::string shownbyte(unsigned char b, const terminal &t)
{
    bool raw = (b >= 0x20 && b < 0x7f && b != '\\') || (t.katakana && b >= 0xa1 && b <= 0xdf);
    return raw ? std::string(1, static_cast<char>(b)) : hex(b);
}

setup onterminal(const terminal &t)
{
    setup how;
    how.screen = true;
    how.env = t.env;
    return how;
}

// A socket cannot be opened: a screen names why, as the system does; a
// pipe gets the fixed text alone.
TEST(e2e, socketreason)
{
    if (windows())
        GTEST_SKIP() << "Windows has no sockets in its file system";
    // A socket cannot be opened: a screen names why, as the system does.
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::string path = workdir + "/socket.qob";
    ASSERT_LT(path.size(), sizeof address.sun_path);
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    unlink(path.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const why nodevice = {"No such device or address", "そのようなデバイスやアドレスはありません"};
    for (const terminal *t : {&terminals()[0], &terminals()[1]}) {
        SCOPED_TRACE(t->name);
        result r = run({"socket.qob"}, onterminal(*t));
        EXPECT_EQ(r.out, crlf(openfailure("socket.qob", t->texts, &nodevice)));
        EXPECT_EQ(r.status, 255);
    }
    EXPECT_EQ(run({"socket.qob"}).out, crlf(openfailure("socket.qob")));
    close(s);
    unlink(path.c_str());
}
// Where each diagnostic points on a screen, and that a pipe gets the
// same file's diagnostics with no place, as the fixed texts alone. The
// places hold wherever the file's blocks end.
TEST(e2e, places)
{
    if (windows())
        GTEST_SKIP() << "a Windows console is checked by e2e.console";
    const std::string d1 = blankevent(1);
    const std::string p = "in.qob";
    // A line that ends just before the block does, and the one after it.
    const size_t block = textblocksize;
    // The screen's row, what a terminal that shows bytes above 0x7F
    // escaped shows where that differs (else empty), and what a pipe gets.
    struct placecase {
        row screen;
        std::string onascii, pipe;
    };
    // The table as a terminal whose texts come in form u shows it.
    auto table = [&](form u) {
        std::vector<placecase> cases;
        auto add = [&cases](row screen, std::string pipe, std::string onascii = "") {
            cases.push_back({screen, onascii, pipe});
        };
        auto undefinedat = [&](const std::string &name, uint64_t line, uint64_t column,
                               const std::string &shown, size_t caret) {
            return undefined(name, u, at(p, line, column)) + excerpt(line, shown, caret);
        };
        auto valueat = [&](const std::string &byte, uint64_t line, uint64_t column,
                           const std::string &shown, size_t caret) {
            return valueerror(byte, u, at(p, line, column)) + excerpt(line, shown, caret);
        };
        auto formatat = [&](uint64_t line, const std::string &shown, size_t caret) {
            return formaterror(u, at(p, line, 1)) + excerpt(line, shown, caret);
        };
        // The closing line: the values dropped, the names, the first's line.
        auto closing = [&](uint64_t values, std::vector<std::string> names, uint64_t line) {
            return summary(p, values, names, 0, line, u);
        };
        auto hinted = [&](const std::string &english, const std::string &japanese,
                          const std::string &piece = "") {
            return hint(english, japanese, u, piece);
        };
        const std::string bom =
            hinted("the file begins with a byte order mark (EF BB BF): save it without one",
                   "ファイルの先頭に BOM (EF BB BF) があります。BOM なしで保存してください。");
        add({"a byte order mark", "\xef\xbb\xbf^I%1\n", formatat(1, "\\xef\\xbb\\xbf^I%1", 0) + bom,
             255},
            formaterror());
        add({"a TAB at the start of a line", "^I%1\n\t^K%2\n",
             formatat(2, "\\x09^K%2", 0) + hinted("delete the blanks at the start of the line",
                                                  "行頭の空白を削除してください。"),
             255},
            formaterror());
        add({"a blank at the end of a value", "^I%1\n^K%2 \n",
             valueat("\\x20", 2, 5, "^K%2\\x20", 4) +
                 hinted("delete the blanks at the end of the line",
                        "行末の空白を削除してください。"),
             255},
            valueerror(' '));
        add({"a blank between fields", "^I%1 ^K%2\n",
             valueat("\\x20", 1, 5, "^I%1\\x20^K%2", 4) +
                 hinted("delete the blanks between the fields",
                        "フィールドとフィールドの間の空白を削除してください。"),
             255},
            valueerror(' '));
        add({"a comment line", "^I%1\n# note\n",
             formatat(2, "# note", 0) +
                 hinted("a QOB file has no comments", "QOBファイルにはコメントを書けません。"),
             255},
            formaterror());
        const std::string widehint = "'#' is full-width: write '1'";
        const std::string widehintja = "# は全角文字です。半角の 1 を使ってください。";
        add({"a full-width digit", "^I%\xef\xbc\x91\xef\xbc\x90\n",
             valueat("\\xef", 1, 4, "^I%\xef\xbc\x91\xef\xbc\x90", 3) +
                 hinted(widehint, widehintja, "\xef\xbc\x91"),
             255},
            valueerror('\xef'),
            valueat("\\xef", 1, 4, "^I%\\xef\\xbc\\x91\\xef\\xbc\\x90", 3) +
                hinted(widehint, widehintja, "\\xef\\xbc\\x91"));
        // A wide character and a combining mark before the spot: two columns
        // and none.
        add({"a wide character before the spot", "^\xe3\x81\x82%1^K%2x\n",
             undefinedat("\xe3\x81\x82", 1, 1, "^\xe3\x81\x82%1^K%2x", 0) +
                 valueat("x", 1, 11, "^\xe3\x81\x82%1^K%2x", 9),
             255},
            undefined("\xe3\x81\x82") + valueerror('x'),
            undefinedat("\\xe3\\x81\\x82", 1, 1, "^\\xe3\\x81\\x82%1^K%2x", 0) +
                valueat("x", 1, 11, "^\\xe3\\x81\\x82%1^K%2x", 19));
        add({"a combining mark before the spot", "^Ie\xcc\x81%1^K%2x\n",
             undefinedat("Ie\xcc\x81", 1, 1, "^Ie\xcc\x81%1^K%2x", 0) +
                 valueat("x", 1, 12, "^Ie\xcc\x81%1^K%2x", 9),
             255},
            undefined("Ie\xcc\x81") + valueerror('x'),
            undefinedat("Ie\\xcc\\x81", 1, 1, "^Ie\\xcc\\x81%1^K%2x", 0) +
                valueat("x", 1, 12, "^Ie\\xcc\\x81%1^K%2x", 17));
        const std::string utf16 =
            hinted("the file is UTF-16: save it as UTF-8 or Shift_JIS",
                   "このファイルは UTF-16 です。UTF-8 または Shift_JIS で保存してください。");
        add({"UTF-16 from a Windows editor", std::string("\xff\xfe^\0I\0%\0001\0\r\0\n\0", 14),
             formatat(1, "\\xff\\xfe^\\x00I\\x00%\\x001\\x00\\x0d\\x00", 0) + utf16, 255},
            formaterror());
        add({"UTF-16 with no byte order mark", std::string("^\0I\0%\0001\0\r\0\n\0", 12),
             valueat("\\x00", 1, 6, "^\\x00I\\x00%\\x001\\x00\\x0d\\x00", 11) + utf16, 255},
            valueerror('\0'));
        add({"CR LF lines", "^I%1\r\n\r\n^X%3\r\n^I%4x\r\n",
             undefinedat("X", 3, 1, "^X%3", 0) + valueat("x", 4, 5, "^I%4x", 4), 255},
            undefined("X") + valueerror('x'));
        add({"a lone CR is a byte of its line", "^A\rB%1\n^I%12\r^K%1\n",
             undefinedat("A\\x0dB", 1, 1, "^A\\x0dB%1", 0) +
                 valueat("\\x0d", 2, 6, "^I%12\\x0d^K%1", 5) +
                 hinted("a CR alone in the line: delete it",
                        "行の途中に CR があります。この CR を削除してください。"),
             255},
            undefined("A\rB") + valueerror('\r'));
        add({"a name over a line end, then the next", "\n^X\n\nY%2\n^Z%1\n",
             undefinedat("XY", 2, 1, "^X", 0) + undefinedat("Z", 5, 1, "^Z%1", 0) + d1 +
                 blankevent(2) + closing(2, {"XY", "Z"}, 2),
             0},
            undefined("XY") + undefined("Z") + d1 + blankevent(2));
        add({"a % that reuses the name", "^X%1\n%2\n\n%3\n",
             undefinedat("X", 1, 1, "^X%1", 0) + undefinedat("X", 2, 1, "%2", 0) +
                 undefinedat("X", 4, 1, "%3", 0) + d1 + closing(3, {"X"}, 1),
             0},
            undefined("X") + undefined("X") + undefined("X") + d1);
        add({"a % before the first ^", "%5^I%3\n",
             undefinedat("", 1, 1, "%5^I%3", 0) +
                 hinted("a line that starts with '%' takes the field name given before it, and "
                        "there is none before this line",
                        "% で始まる行は直前のフィールド名を使いますが、この行より前にフィールド名が"
                        "ありません。") +
                 beforeevent("I", u, at(p, 1, 3)) + excerpt(1, "%5^I%3", 2) + closing(1, {""}, 1),
             0},
            undefined(""));
        // What a screen alone is told: a name with no value where the file
        // ends.
        const std::string i1k = "   1 : [pos:    1] ^I   1 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n"
                                "   2 : [pos:    1] ^I   0 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n";
        add({"a name that runs to the end", "^I%1\n^K\n",
             novalue("K", u, at(p, 2, 1)) + excerpt(2, "^K", 0) + i1k, 0},
            i1k);
        add({"a name that starts again", "^A^X%1\n",
             undefinedat("X", 1, 3, "^A^X%1", 2) + d1 + closing(1, {"X"}, 1), 0},
            undefined("X") + d1);
        add({"names along a line", "^I%0^X%2^YY%3%4\n",
             undefinedat("X", 1, 5, "^I%0^X%2^YY%3%4", 4) +
                 undefinedat("YY", 1, 9, "^I%0^X%2^YY%3%4", 8) + d1 + closing(2, {"X", "YY"}, 1),
             0},
            undefined("X") + undefined("YY") + d1);
        add({"the 1,025th event", repeat("^I%1\n", 1024) + "\n^I%1\n",
             capacityerror(u, at(p, 1026, 1)) + excerpt(1026, "^I%1", 0) +
                 hinted("split the file so that each part holds at most 1024 events, each cut "
                        "before a line that begins an event",
                        "イベントが 1,024 個以下になるように、イベントを始める行の前でファイルを"
                        "分割してください。"),
             255},
            capacityerror());
        add({"after 300,000 empty lines", "^I%1\n" + std::string(300000, '\n') + "x\n",
             formatat(300002, "x", 0), 255},
            formaterror());
        add({"after 300,000 CR LF lines", "^I%1\n" + repeat("\r\n", 300000) + "^X%1\r\n^I%1x",
             undefinedat("X", 300002, 1, "^X%1", 0) + valueat("x", 300003, 5, "^I%1x", 4), 255},
            undefined("X") + valueerror('x'));
        // A line of 300 fields: cut on both sides of the spot, which keeps
        // what stands before it.
        const std::string fields =
            "   1 : [pos:    1] ^I   1 ^K  2 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n";
        add({"a line of 300 fields",
             "^I%1" + repeat("^K%2", 150) + "^X%1" + repeat("^K%2", 149) + "\n",
             undefinedat("X", 1, 605,
                         "...2" + repeat("^K%2", 8) + "^X%1" + repeat("^K%2", 7) + "^...", 36) +
                 fields + closing(1, {"X"}, 1),
             0},
            undefined("X") + fields);
        // The line holds at most 256 bytes from the spot on: a CR LF just
        // past them ends it, a byte there cuts it, and a character that
        // runs over them is left out whole. (Combining marks keep a line of
        // 256 bytes inside the room on a UTF-8 screen.)
        const std::string marks = "a" + repeat("\xcc\x81", 127);
        // (A terminal that shows no UTF-8 shows each byte escaped.)
        const std::string marksonascii = "a" + repeat("\\xcc\\x81", 7) + "\\xcc...";
        add({"256 bytes from the spot, then CR LF", "^I%1x" + marks + "\r\n",
             valueat("x", 1, 5, "^I%1x" + marks, 4), 255},
            valueerror('x'), valueat("x", 1, 5, "^I%1x" + marksonascii, 4));
        add({"257 bytes from the spot", "^I%1x" + marks + "b\n",
             valueat("x", 1, 5, "^I%1x" + marks + "...", 4), 255},
            valueerror('x'), valueat("x", 1, 5, "^I%1x" + marksonascii, 4));
        add({"a character over the 256th byte", "^I%1xa" + repeat("\xcc\x81", 128) + "\n",
             valueat("x", 1, 5, "^I%1x" + marks + "...", 4), 255},
            valueerror('x'), valueat("x", 1, 5, "^I%1x" + marksonascii, 4));
        // A name's '^' is shown while it lies among the 4,096 bytes before
        // where its value ended, and from the first of those on.
        const std::string name = "^I%1\n%" + std::string(59, '0') + "^XY";
        add({"a name 4,086 bytes back", name + std::string(4081, '\n') + "%1\n",
             undefinedat("XY", 2, 61, "..." + std::string(10, '0') + "^XY", 13) + d1 +
                 closing(1, {"XY"}, 2),
             0},
            undefined("XY") + d1);
        add({"a name 4,097 bytes back", name + std::string(4092, '\n') + "%1\n",
             undefined("XY", u, at(p, 2, 61)) + d1 + closing(1, {"XY"}, 2), 0},
            undefined("XY") + d1);
        // A line of one value long enough to cross a block edge, its offending
        // byte at each place around the edge: the line is cut before it.
        for (size_t off = block - 2; off <= block + 1; off++) {
            std::string input = "^I%1\n%" + std::string(off - 6, '7') + "x\n";
            add({"an offending byte at offset " + std::to_string(off), input,
                 valueat("x", 2, off - 4, "..." + std::string(68, '7') + "x", 71), 255},
                valueerror('x'));
        }
        // A line over two block edges.
        add({"a line of three blocks", "^I%1\n%" + std::string(2 * block + 10, '5') + "x\n",
             valueat("x", 2, 2 * block + 12, "..." + std::string(68, '5') + "x", 71), 255},
            valueerror('x'));
        // A CR LF split over two blocks, then a name.
        for (size_t cr = block - 1; cr <= block; cr++) {
            std::string input = "^I%0\n" + std::string(cr - 5, '\n') + "\r\n^X%1\n";
            add({"a CR LF at offset " + std::to_string(cr), input,
                 undefinedat("X", cr - 2, 1, "^X%1", 0) + d1 + blankevent(2) +
                     closing(1, {"X"}, cr - 2),
                 0},
                undefined("X") + d1 + blankevent(2));
        }
        // A name whose '^' is in one block and its '%' in the next, far along
        // its line; and a lone CR held back at a block's end.
        add({"a name across a block edge", "^I%" + std::string(block - 7, '0') + "^XYZ%1\n",
             undefinedat("XYZ", 1, block - 3, "..." + std::string(63, '0') + "^XYZ%1", 66) + d1 +
                 closing(1, {"XYZ"}, 1),
             0},
            undefined("XYZ") + d1);
        add({"a lone CR at a block's end", "^I%1" + std::string(block - 5, '0') + "\r-\n",
             valueat("\\x0d", 1, block, "..." + std::string(64, '0') + "\\x0d-", 67), 255},
            valueerror('\r'));
        return cases;
    };
    // C.UTF-8 shows the Japanese texts; LANG=C the English ones, and every
    // byte above 0x7F escaped.
    const std::vector<placecase> onutf8 = table(form::utf8), onenglish = table(form::english);
    for (size_t i = 0; i < onutf8.size(); i++) {
        const row &c = onutf8[i].screen;
        SCOPED_TRACE(c.what);
        for (const auto &[t, expected] :
             {std::pair{terminals()[0], c.expected},
              std::pair{terminals()[1], onenglish[i].onascii.empty() ? onenglish[i].screen.expected
                                                                     : onenglish[i].onascii}}) {
            SCOPED_TRACE(t.name);
            result r = runrow(c, onterminal(t));
            EXPECT_TRUE(samebytes(r.out, crlf(expected)));
            EXPECT_EQ(r.status, c.status);
        }
        result r = runrow(c);
        EXPECT_TRUE(samebytes(r.out, crlf(onutf8[i].pipe)));
        EXPECT_EQ(r.status, c.status);
    }
    // The events before a diagnostic stay in order with it.
    row many = manymessages(1000);
    checkrows({many}, onterminal(terminals()[0]));
}

// The line under a diagnostic is cut between two characters as the
// screen reads them, however the reads and the bytes held fall: read from
// the line's start, or from a byte at which a character must begin; a
// character of no column at the spot, or where what is shown begins, and a
// blank that cannot be told from U+0020, are escaped.
TEST(e2e, characters)
{
    if (windows())
        GTEST_SKIP() << "a Windows console is checked by e2e.console";
    const std::string p = "in.qob", d1 = blankevent(1);
    const terminal &utf8 = terminals()[0], &eucjp = terminals()[4], &sjis = terminals()[5];
    struct {
        const terminal *t;
        row c;
    } cases[] = {
        // 150 of Shift_JIS ぁ in a name, then a value: the reach of 256
        // bytes before the spot falls on the second byte of one.
        {&sjis,
         {"Shift_JIS, from the line's start", "^" + repeat("\x82\x9f", 150) + "%12x\n",
          valueerror("x", form::sjis, at(p, 1, 305)) +
              excerpt(1, "..." + repeat("\x82\x9f", 32) + "%12x", 70),
          255}},
        // ァ, whose second byte is '@': a byte of ASCII can end a character.
        {&sjis,
         {"Shift_JIS with trail bytes of ASCII", "^" + repeat("\x83\x40", 150) + "%12x\n",
          valueerror("x", form::sjis, at(p, 1, 305)) +
              excerpt(1, "..." + repeat("\x83\x40", 32) + "%12x", 70),
          255}},
        // The first byte held is ァ's second: no byte after it up to the
        // spot shows where a character must begin.
        {&sjis,
         {"Shift_JIS at the first byte held",
          "^" + repeat("\x83\x40", 100) + "^X" + std::string(4083, '\n') + "%1\n",
          undefined("X", form::sjis, at(p, 1, 202)) + excerpt(1, "...^X", 3) + d1 +
              summary(p, 1, {"X"}, 0, 1, form::sjis),
          0}},
        // 亜 after an 'A': its lead byte is a trail byte's value too.
        {&sjis,
         {"Shift_JIS after an A", "^A" + repeat("\x88\x9f", 128) + "A^X%1\n",
          undefined("X", form::sjis, at(p, 1, 260)) +
              excerpt(1, "..." + repeat("\x88\x9f", 32) + "A^X%1", 68) + d1 +
              summary(p, 1, {"X"}, 0, 1, form::sjis),
          0}},
        {&eucjp,
         {"EUC-JP, from a byte below 0x80", "^X" + repeat("\xa4\xa1", 300) + "%12x\n",
          valueerror("x", form::eucjp, at(p, 1, 606)) +
              excerpt(1, "..." + repeat("\xa4\xa1", 32) + "%12x", 70),
          255}},
        // Combining marks take no column: 127 of them and the "..." fit.
        {&utf8,
         {"UTF-8 at the reach after the spot", "^I%1 " + repeat("\xcc\x81", 128) + "\n",
          valueerror("\\x20", form::utf8, at(p, 1, 5)) +
              excerpt(1, "^I%1\\x20" + repeat("\xcc\x81", 127) + "...", 4),
          255}},
        {&utf8,
         {"UTF-8 at the reach before the spot", "^A" + repeat("\xcc\x81", 128) + "A^X%1\n",
          undefined("X", form::utf8, at(p, 1, 260)) +
              excerpt(1, "...\\xcc\\x81" + repeat("\xcc\x81", 126) + "A^X%1", 12) + d1 +
              summary(p, 1, {"X"}, 0, 1, form::utf8),
          0}},
        // The first byte held, 4,096 before the value's end, is the last
        // of an あ.
        {&utf8,
         {"UTF-8 at the first byte held",
          "^" + repeat("\xe3\x81\x82", 100) + "^X" + std::string(4082, '\n') + "%1\n",
          undefined("X", form::utf8, at(p, 1, 302)) +
              excerpt(1, "..." + repeat("\xe3\x81\x82", 3) + "^X", 9) + d1 +
              summary(p, 1, {"X"}, 0, 1, form::utf8),
          0}},
        {&utf8,
         {"a combining mark at the spot", "^I%1\xcc\x81\n",
          valueerror("\\xcc", form::utf8, at(p, 1, 5)) + excerpt(1, "^I%1\\xcc\\x81", 4), 255}},
        {&utf8,
         {"a Hangul vowel at the spot", "^I%1\xe1\x85\xa1\n",
          valueerror("\\xe1", form::utf8, at(p, 1, 5)) + excerpt(1, "^I%1\\xe1\\x85\\xa1", 4),
          255}},
        {&utf8,
         {"a combining mark at a line's start", "\xcc\x81^I%1\n",
          formaterror(form::utf8, at(p, 1, 1)) + excerpt(1, "\\xcc\\x81^I%1", 0), 255}},
        {&utf8,
         {"a no-break space in a name", "^I\xc2\xa0%1\n",
          undefined("I\\xc2\\xa0", form::utf8, at(p, 1, 1)) + excerpt(1, "^I\\xc2\\xa0%1", 0) +
              hint("", "I の後の U+00A0 NO-BREAK SPACE を削除してください。", form::utf8) + d1 +
              summary(p, 1, {"I\\xc2\\xa0"}, 0, 1, form::utf8),
          0}},
        {&sjis,
         {"a full-width blank in a Shift_JIS name", "^I\x81\x40%1\n",
          undefined("I\\x81\\x40", form::sjis, at(p, 1, 1)) + excerpt(1, "^I\\x81\\x40%1", 0) +
              hint("", "I の後の U+3000 IDEOGRAPHIC SPACE を削除してください。", form::sjis) + d1 +
              summary(p, 1, {"I\\x81\\x40"}, 0, 1, form::sjis),
          0}},
        {&eucjp,
         {"a full-width blank in EUC-JP", "^I\xa1\xa1%1\n",
          undefined("I\\xa1\\xa1", form::eucjp, at(p, 1, 1)) + excerpt(1, "^I\\xa1\\xa1%1", 0) +
              hint("", "I の後の U+3000 IDEOGRAPHIC SPACE を削除してください。", form::eucjp) + d1 +
              summary(p, 1, {"I\\xa1\\xa1"}, 0, 1, form::eucjp),
          0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t->name);
        checkrows({c.c}, onterminal(*c.t));
    }
}

// The hints a screen shows where a person cannot see the cause, in
// English and in Japanese, each with the pieces from outside as that
// screen shows them; and none where the program cannot be sure, nor in a
// pipe. Each row's file holds one diagnostic with a hint; "#" in a hint
// stands for the character from the file, as piece, or pieceonascii on a
// terminal that shows bytes above 0x7F escaped, shows it.
TEST(e2e, hints)
{
    if (windows())
        GTEST_SKIP() << "a Windows console is checked by e2e.consolehints";
    // The character a hint names, as each terminal shows it: on a UTF-8
    // one, on one that shows bytes above 0x7F escaped, on a Shift_JIS one
    // and on an EUC-JP one.
    struct shown {
        std::string utf8, ascii, sjis, eucjp;
    };
    const shown none = {"", "", "", ""};
    // The terminals a row runs on (see terminals()): by default a UTF-8
    // one, one of no Japanese and a Shift_JIS one.
    const std::vector<size_t> usual = {0, 1, 5}, utf8 = {0}, eucjp = {4}, sjis = {5},
                              others = {1, 4, 5};
    struct hintrow {
        const char *what;
        std::string input;
        std::string english, japanese; // empty: no hint
        shown piece = {};
        std::vector<size_t> on = {0, 1, 5};
        // The file mended as the hint says, which qoblist then accepts
        // whole; empty where the hint leaves the mending to the person.
        std::string fixed = "";
        std::vector<std::string> args = {"in.qob"};
        size_t gutter = 5;
    };
    const std::string nine(25, '9');
    const hintrow rows[] = {
        // Names: a key in the wrong case, or a character that stands for one.
        {"a key in lower case", "^i%1\n", "did you mean '^I'? field names are upper case",
         "^I のことですか? フィールド名は大文字で書きます。", none, usual, "^I%1\n"},
        {"two keys in lower case: no hint", "^ik%1\n", "", ""},
        {"a small l, which also looks like I", "^l%1\n", "did you mean '^L' or '^I'?",
         "^L か ^I のことですか?"},
        {"a digit one, which looks like I and like l", "^1%1\n", "did you mean '^I' or '^L'?",
         "^I か ^L のことですか?"},
        {"a vertical line, which looks like I and like l", "^|%1\n", "did you mean '^I' or '^L'?",
         "^I か ^L のことですか?"},
        {"a full-width key",
         "^\xef\xbc\xa9%1\n",
         "'#' is full-width: write 'I'",
         "# は全角文字です。半角の I を使ってください。",
         {"\xef\xbc\xa9", "\\xef\\xbc\\xa9", "\\xef\xbc\xa9", "\\xef\xbc\xa9"},
         usual,
         "^I%1\n"},
        // On a UTF-8 screen a Shift_JIS character is shown as the character
        // it is.
        {"a full-width key in Shift_JIS",
         "^\x82\x68%1\n",
         "'#' is full-width: write 'I'",
         "# は全角文字です。半角の I を使ってください。",
         {"\xef\xbc\xa9", "\\x82h", "\x82\x68", "\x82\x68"},
         usual,
         "^I%1\n"},
        {"a Roman numeral",
         "^\xe2\x85\xa0%1\n",
         "'#' (U+2160 ROMAN NUMERAL ONE) is not 'I': write 'I'",
         "# (U+2160 ROMAN NUMERAL ONE) ではなく I を使ってください。",
         {"\xe2\x85\xa0", "\\xe2\\x85\\xa0", "\xe2\x85\\xa0", "\xe2\x85\\xa0"},
         usual,
         "^I%1\n"},
        {"a Roman numeral in Shift_JIS",
         "^\xfa\x4e%1\n",
         "'#' (U+2164 ROMAN NUMERAL FIVE) is not 'V': write 'V'",
         "# (U+2164 ROMAN NUMERAL FIVE) ではなく V を使ってください。",
         {"\xe2\x85\xa4", "\\xfaN", "\xfa\x4e", "\xfa\x4e"},
         usual,
         "^V%1\n"},
        {"a Cyrillic I, which looks like I and like l", "^\xd0\x86%1\n",
         "did you mean '^I' or '^L'?", "^I か ^L のことですか?"},
        {"a Greek K in Shift_JIS",
         "^\x83\xa8%1\n",
         "'#' (U+039A) looks like 'K': did you mean '^K'?",
         "# (U+039A) は K に似た別の文字です。^K のことですか?",
         {"\xce\x9a", "\\x83\\xa8", "\x83\xa8", "\x83\xa8"},
         usual,
         "^K%1\n"},
        {"a dotless i, which looks like i",
         "^\xc4\xb1%1\n",
         "'#' (U+0131 LATIN SMALL LETTER DOTLESS I) looks like 'i': did you mean '^I'?",
         "# (U+0131) は i に似た別の文字です。^I のことですか?",
         {"\xc4\xb1", "", "", ""},
         utf8,
         "^I%1\n"},
        // Bytes that the screen reads as another character: no hint.
        {"a dotless i's bytes on a Shift_JIS screen, two katakana there", "^\xc4\xb1%1\n", "", "",
         none, sjis},
        {"a Greek T on a UTF-8 screen",
         "^\xce\xa4%1\n",
         "'#' (U+03A4 GREEK CAPITAL LETTER TAU) looks like 'T': did you mean '^T'?",
         "# (U+03A4) は T に似た別の文字です。^T のことですか?",
         {"\xce\xa4", "", "", ""},
         utf8,
         "^T%1\n"},
        {"its bytes on an EUC-JP screen, a kanji there", "^\xce\xa4%1\n", "", "", none, eucjp},
        {"an EUC-JP kanji that code page 932 reads as a Roman numeral",
         "^\xee\xef%1\n",
         "",
         "",
         none,
         {0, 1, 4}},
        // A key and what does not show beside it.
        {"a blank after a key", "^I %1\n", "the name is 'I' followed by U+0020 SPACE: delete it",
         "I の後の U+0020 SPACE を削除してください。", none, usual, "^I%1\n"},
        {"a zero width space after a key", "^I\xe2\x80\x8b%1\n",
         "the name is 'I' followed by U+200B ZERO WIDTH SPACE: delete it",
         "I の後の U+200B ZERO WIDTH SPACE を削除してください。", none, usual, "^I%1\n"},
        {"a braille blank after a key", "^I\xe2\xa0\x80%1\n",
         "the name is 'I' followed by U+2800 BRAILLE PATTERN BLANK: delete it",
         "I の後の U+2800 BRAILLE PATTERN BLANK を削除してください。", none, utf8, "^I%1\n"},
        {"a variation selector after a key", "^I\xf3\xa0\x87\xaf%1\n",
         "the name is 'I' followed by U+E01EF VARIATION SELECTOR-256: delete it",
         "I の後の U+E01EF VARIATION SELECTOR-256 を削除してください。", none, utf8, "^I%1\n"},
        {"a byte order mark before a key", "^\xef\xbb\xbfI%1\n",
         "the name is U+FEFF ZERO WIDTH NO-BREAK SPACE followed by 'I': delete it",
         "I の前の U+FEFF ZERO WIDTH NO-BREAK SPACE を削除してください。", none, usual, "^I%1\n"},
        {"a full-width blank after a key in Shift_JIS", "^I\x81\x40%1\n",
         "the name is 'I' followed by U+3000 IDEOGRAPHIC SPACE: delete it",
         "I の後の U+3000 IDEOGRAPHIC SPACE を削除してください。", none, usual, "^I%1\n"},
        {"a full-width blank after a key in EUC-JP", "^I\xa1\xa1%1\n",
         "the name is 'I' followed by U+3000 IDEOGRAPHIC SPACE: delete it",
         "I の後の U+3000 IDEOGRAPHIC SPACE を削除してください。", none, eucjp, "^I%1\n"},
        {"its bytes where Shift_JIS reads them as two katakana", "^I\xa1\xa1%1\n", "", "", none,
         usual},
        {"blanks around a key", "^ I\t%1\n",
         "the name is 'I' with 2 blank or invisible characters around it, the first U+0020 "
         "SPACE: delete them",
         "I の前後にある空白または見えない文字 (2 文字、最初は U+0020 SPACE) を削除してください。",
         none, usual, "^I%1\n"},
        {"blanks after a key", "^I \t%1\n",
         "the name is 'I' with 2 blank or invisible characters around it, the first U+0020 "
         "SPACE: delete them",
         "I の前後にある空白または見えない文字 (2 文字、最初は U+0020 SPACE) を削除してください。",
         none, usual, "^I%1\n"},
        {"a blank after a letter that is no key", "^\xc5\x89 %1\n", "", "", none, utf8},
        {"a byte of no character after a key", "^I\x80%1\n", "", ""},
        {"a name cut at 255 bytes: no hint", "^I" + std::string(300, ' ') + "X%1\n", "", ""},
        {"no name", "^%5\n", "a '^' with no field name after it",
         "^ の後にフィールド名がありません。"},
        {"a NUL before a key", std::string("^\0I%1\n", 6),
         "a NUL byte in the field name ends it early: delete the NUL",
         "フィールド名の途中に NUL バイトがあり、名前はその前で終わっています。NUL "
         "バイトを削除してください。",
         none, usual, "^I%1\n"},
        {"a NUL in a name that is no key, without it: no hint", std::string("^X\0Y%1\n", 7), "",
         ""},
        {"a line of '%' first", "%5\n",
         "a line that starts with '%' takes the field name given before it, and there is none "
         "before this line",
         "% で始まる行は直前のフィールド名を使いますが、この行より前にフィールド名がありません。"},
        {"a name that runs to the end, with a full-width percent sign",
         "^I%1\n^I\xef\xbc\x85"
         "10\n",
         "'#' is full-width: write '%'",
         "# は全角文字です。半角の % を使ってください。",
         {"\xef\xbc\x85", "\\xef\\xbc\\x85", "\\xef\xbc\\x85", "\\xef\xbc\\x85"},
         usual,
         "^I%1\n^I%10\n"},
        {"a name that runs to the end", "^I%1\n^K", "", ""},
        // Lines that cannot start as they do.
        {"a byte order mark", "\xef\xbb\xbf^I%1\n",
         "the file begins with a byte order mark (EF BB BF): save it without one",
         "ファイルの先頭に BOM (EF BB BF) があります。BOM なしで保存してください。", none, usual,
         "^I%1\n"},
        {"a byte order mark within the file", "^I%1\n\xef\xbb\xbf^K%2\n", "", ""},
        {"UTF-16",
         std::string("\xff\xfe^\0I\0%\0"
                     "1\0",
                     10),
         "the file is UTF-16: save it as UTF-8 or Shift_JIS",
         "このファイルは UTF-16 です。UTF-8 または Shift_JIS で保存してください。", none, usual,
         "^I%1"},
        {"UTF-16, big-endian",
         std::string("\xfe\xff\0^\0I\0%\0"
                     "1",
                     10),
         "the file is UTF-16: save it as UTF-8 or Shift_JIS",
         "このファイルは UTF-16 です。UTF-8 または Shift_JIS で保存してください。"},
        {"UTF-16, big-endian, no byte order mark",
         std::string("\0^\0I\0%\0"
                     "1",
                     8),
         "the file is UTF-16: save it as UTF-8 or Shift_JIS",
         "このファイルは UTF-16 です。UTF-8 または Shift_JIS で保存してください。"},
        {"UTF-16 without a byte order mark",
         std::string("^\0I\0%\0"
                     "1\0",
                     8),
         "the file is UTF-16: save it as UTF-8 or Shift_JIS",
         "このファイルは UTF-16 です。UTF-8 または Shift_JIS で保存してください。"},
        {"UTF-32", std::string("\xff\xfe\0\0^\0\0\0I\0\0\0%\0\0\0", 16),
         "the file is UTF-32: save it as UTF-8 or Shift_JIS",
         "このファイルは UTF-32 です。UTF-8 または Shift_JIS で保存してください。"},
        {"a blank before '^'", " ^I%1\n", "delete the blanks at the start of the line",
         "行頭の空白を削除してください。", none, usual, "^I%1\n"},
        {"a blank before '%'", "^I%1\n %2\n", "delete the blanks at the start of the line",
         "行頭の空白を削除してください。", none, usual, "^I%1\n%2\n"},
        {"a full-width blank before '^'", "\xe3\x80\x80^I%1\n",
         "delete the blanks at the start of the line", "行頭の空白を削除してください。", none,
         usual, "^I%1\n"},
        {"a no-break space before '^'", "\xc2\xa0^I%1\n",
         "delete the blanks at the start of the line", "行頭の空白を削除してください。", none,
         usual, "^I%1\n"},
        {"a '^' forgotten",
         "I%12\n",
         "did you mean '^#'?",
         "^# のことですか?",
         {"I%12", "I%12", "I%12", "I%12"},
         usual,
         "^I%12\n"},
        {"a '^' forgotten before a long value",
         "I%123456789012\n",
         "did you mean '^#'?",
         "^# のことですか?",
         {"I%123456789012", "I%123456789012", "I%123456789012", "I%123456789012"},
         usual,
         "^I%123456789012\n"},
        {"a '^' forgotten before a value of 25 digits",
         "I%" + nine + "\n",
         "did you mean '^#'?",
         "^# のことですか?",
         {"I%" + nine.substr(0, 20) + "...", "I%" + nine.substr(0, 20) + "...",
          "I%" + nine.substr(0, 20) + "...", "I%" + nine.substr(0, 20) + "..."},
         usual,
         "^I%" + nine + "\n"},
        {"a full-width '^'",
         "\xef\xbc\xbeI%1\n",
         "'#' is full-width: write '^'",
         "# は全角文字です。半角の ^ を使ってください。",
         {"\xef\xbc\xbe", "\\xef\\xbc\\xbe", "\\xef\xbc\xbe", "\\xef\xbc\xbe"},
         usual,
         "^I%1\n"},
        {"a full-width '%' at a line's start",
         "^I%1\n\xef\xbc\x85"
         "2\n",
         "'#' is full-width: write '%'",
         "# は全角文字です。半角の % を使ってください。",
         {"\xef\xbc\x85", "\\xef\\xbc\\x85", "\\xef\xbc\\x85", "\\xef\xbc\\x85"},
         usual,
         "^I%1\n%2\n"},
        {"a comment with #", "# tempo\n", "a QOB file has no comments",
         "QOBファイルにはコメントを書けません。"},
        {"a comment with ;", "; tempo\n", "a QOB file has no comments",
         "QOBファイルにはコメントを書けません。"},
        {"a comment with //", "// tempo\n", "a QOB file has no comments",
         "QOBファイルにはコメントを書けません。"},
        // Values.
        {"a full-width digit",
         "^I%\xef\xbc\x91\n",
         "'#' is full-width: write '1'",
         "# は全角文字です。半角の 1 を使ってください。",
         {"\xef\xbc\x91", "\\xef\\xbc\\x91", "\\xef\xbc\\x91", "\\xef\xbc\\x91"},
         usual,
         "^I%1\n"},
        {"a full-width digit after digits",
         "^I%1\xef\xbc\x99\n",
         "'#' is full-width: write '9'",
         "# は全角文字です。半角の 9 を使ってください。",
         {"\xef\xbc\x99", "\\xef\\xbc\\x99", "\\xef\xbc\\x99", "\\xef\xbc\\x99"},
         usual,
         "^I%19\n"},
        {"a full-width digit in Shift_JIS",
         "^I%\x82\x50\n",
         "'#' is full-width: write '1'",
         "# は全角文字です。半角の 1 を使ってください。",
         {"\xef\xbc\x91", "\\x82P", "\x82\x50", "\x82\x50"},
         usual,
         "^I%1\n"},
        {"an Arabic-Indic digit",
         "^I%\xd9\xa1\n",
         "'#' (U+0661 ARABIC-INDIC DIGIT ONE) is not '1': write '1'",
         "# (U+0661 ARABIC-INDIC DIGIT ONE) ではなく 1 を使ってください。",
         {"\xd9\xa1", "", "", ""},
         utf8,
         "^I%1\n"},
        {"its bytes, which Shift_JIS reads as two katakana", "^I%\xd9\xa1\n", "", "", none, {1, 5}},
        {"a segmented digit nine",
         "^I%\xf0\x9f\xaf\xb9\n",
         "'#' (U+1FBF9 SEGMENTED DIGIT NINE) is not '9': write '9'",
         "# (U+1FBF9 SEGMENTED DIGIT NINE) ではなく 9 を使ってください。",
         {"\xf0\x9f\xaf\xb9", "", "", ""},
         utf8,
         "^I%9\n"},
        {"its bytes, which Shift_JIS reads another way",
         "^I%\xf0\x9f\xaf\xb9\n",
         "",
         "",
         none,
         {1, 5}},
        {"a Cyrillic O after digits",
         "^I%1\xd0\x9e\n",
         "'#' (U+041E CYRILLIC CAPITAL LETTER O) looks like '0': write '0'",
         "# (U+041E) は 0 に似た別の文字です。0 を使ってください。",
         {"\xd0\x9e", "", "", ""},
         utf8,
         "^I%10\n"},
        // Escaped, the character takes more room, and its name does not fit.
        {"a Cyrillic O after digits, escaped",
         "^I%1\xd0\x9e\n",
         "'#' (U+041E) looks like '0': write '0'",
         "# (U+041E) は 0 に似た別の文字です。0 を使ってください。",
         {"", "\\xd0\\x9e", "\xd0\\x9e", ""},
         {1, 5},
         "^I%10\n"},
        {"a blank at the end of a line", "^I%1 \n", "delete the blanks at the end of the line",
         "行末の空白を削除してください。", none, usual, "^I%1\n"},
        {"a TAB and a blank at the end of a line", "^I%1\t \r\n",
         "delete the blanks at the end of the line", "行末の空白を削除してください。", none, usual,
         "^I%1\r\n"},
        {"blanks past the reach, then a letter", "^I%1" + std::string(300, ' ') + "x\n", "", ""},
        {"a blank between fields", "^I%1 ^K%2\n", "delete the blanks between the fields",
         "フィールドとフィールドの間の空白を削除してください。", none, usual, "^I%1^K%2\n"},
        {"a '^' forgotten inside a line", "^I%12K%3\n",
         "did you mean '^K'? each field begins with '^'",
         "^K のことですか? フィールドは ^ で始めます。", none, usual, "^I%12^K%3\n"},
        {"a sign", "^K%-1\n", "no sign, separator or decimal point: a value is a run of digits",
         "符号、桁区切りのカンマ、小数点は使えません。"},
        {"a decimal point", "^I%1.5\n",
         "no sign, separator or decimal point: a value is a run of digits",
         "符号、桁区切りのカンマ、小数点は使えません。"},
        {"a separator", "^I%1,000\n",
         "no sign, separator or decimal point: a value is a run of digits",
         "符号、桁区切りのカンマ、小数点は使えません。"},
        {"CR alone", "^I%1\r^K%2\r",
         "the file's lines end in CR alone: convert them to LF or CR LF",
         "このファイルの改行コードは CR です。改行コードを LF または CR+LF に変換してください。",
         none, usual, "^I%1\n^K%2\n"},
        {"CR alone before a line of '%'", "^I%1\r%2",
         "the file's lines end in CR alone: convert them to LF or CR LF",
         "このファイルの改行コードは CR です。改行コードを LF または CR+LF に変換してください。",
         none, usual, "^I%1\n%2"},
        {"a stray CR in a file of CR LF", "^I%1\r^K%2\r\n^V%3\r\n",
         "a CR alone in the line: delete it",
         "行の途中に CR があります。この CR を削除してください。", none, usual,
         "^I%1^K%2\r\n^V%3\r\n"},
        {"the 1,025th event", repeat("^I%1\n", 1025),
         "split the file so that each part holds at most 1024 events, each cut before a line "
         "that begins an event",
         "イベントが 1,024 "
         "個以下になるように、イベントを始める行の前でファイルを分割してください。"},
        {"a gutter of six digits",
         std::string(100000, '\n') + "^i%1\n",
         "did you mean '^I'? field names are upper case",
         "^I のことですか? フィールド名は大文字で書きます。",
         none,
         usual,
         std::string(100000, '\n') + "^I%1\n",
         {"in.qob"},
         6},
        // Files that are not there, with one whose name is nearly the same.
        {"a .txt ending",
         "",
         "did you mean '#'?",
         "# のことですか?",
         {"hints/song.qob.txt", "hints/song.qob.txt", "hints/song.qob.txt", "hints/song.qob.txt"},
         usual,
         "",
         {"hints/song.qob"}},
        {"a name in another case",
         "",
         "did you mean '#'?",
         "# のことですか?",
         {"hints/Tune.QOB", "hints/Tune.QOB", "hints/Tune.QOB", "hints/Tune.QOB"},
         usual,
         "",
         {"hints/tune.qob"}},
        // Where the program cannot be sure: no hint.
        {"a name that is no key", "^X%1\n", "", ""},
        {"a name of two keys", "^II%1\n", "", ""},
        {"a letter in a value", "^I%1x\n", "", ""},
        {"a letter at a line's start", "x\n", "", ""},
        {"a blank inside a value", "^I%1 2\n", "", ""},
        {"a lone CR at the end", "^I%1\r", "", ""},
        {"no file of a near name", "", "", "", none, usual, "", {"hints/none.qob"}},
    };
    ASSERT_EQ(mkdir((workdir + "/hints").c_str(), 0755) == 0 || errno == EEXIST, true);
    writefile(workdir + "/hints/song.qob.txt", "^I%1\n");
    writefile(workdir + "/hints/Tune.QOB", "^I%1\n");
    for (const auto &c : rows) {
        SCOPED_TRACE(c.what);
        for (size_t t : c.on) {
            const terminal &term = terminals()[t];
            SCOPED_TRACE(term.name);
            writefile(workdir + "/in.qob", c.input);
            result r = run(c.args, onterminal(term));
            // The hint lines of what the terminal got.
            std::string hints, gutter(c.gutter, ' ');
            for (size_t at = 0; (at = r.out.find(gutter + " = ", at)) != std::string::npos;) {
                size_t end = r.out.find("\r\n", at);
                hints += r.out.substr(at, end + 2 - at);
                at = end;
            }
            const std::string &piece = term.texts == form::english ? c.piece.ascii
                                       : term.texts == form::sjis  ? c.piece.sjis
                                       : term.texts == form::eucjp ? c.piece.eucjp
                                                                   : c.piece.utf8;
            std::string want =
                c.english.empty() ? "" : hint(c.english, c.japanese, term.texts, piece, c.gutter);
            EXPECT_EQ(hints, crlf(want));
        }
        // A pipe gets none.
        writefile(workdir + "/in.qob", c.input);
        EXPECT_EQ(run(c.args).out.find(" = "), std::string::npos);
        // Done as the hint says, the file is one qoblist accepts whole.
        if (!c.fixed.empty()) {
            SCOPED_TRACE("mended as the hint says");
            writefile(workdir + "/in.qob", c.fixed);
            result r = run({"in.qob"}, onterminal(terminals()[0]));
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out.find("in.qob:"), std::string::npos) << r.out;
        }
    }
}

// The hint for a file that is not there names a file in the same folder
// that opens, the nearest: a name in another case before one with a
// ".txt" ending added or dropped, before one with both, and of as near the
// first by its bytes. A screen shows it under the message; a pipe gets the
// message alone.
TEST(e2e, nearnames)
{
    if (windows())
        GTEST_SKIP() << "a Windows console is checked by e2e.console";
    using enum entrykind;
    struct {
        const char *what;
        std::vector<entry> entries;
        std::string wanted, offered; // offered: "" for none
        bool asnobody = false;       // where root would open what nobody cannot
    } cases[] = {
        {"a name in another case", {{"Sample.qob", file}}, "sample.qob", "Sample.qob"},
        {"a name in upper case", {{"SAMPLE.qob", file}}, "sample.qob", "SAMPLE.qob"},
        {"a .TXT ending added", {{"song.qob.TXT", file}}, "song.qob", "song.qob.TXT"},
        {"a .txt ending dropped", {{"song.qob", file}}, "song.qob.txt", "song.qob"},
        {"a link to a file", {{"Tune.qob", linktofile}}, "tune.qob", "Tune.qob"},
        {"a folder", {{"Tune.qob", folder}}, "tune.qob", ""},
        {"a FIFO", {{"Tune.qob", fifo}}, "tune.qob", ""},
        {"a dangling link", {{"Tune.qob", dangling}}, "tune.qob", ""},
        {"a link loop", {{"Tune.qob", loop}}, "tune.qob", ""},
        {"a link to a folder", {{"Tune.qob", linktofolder}}, "tune.qob", ""},
        {"a dangling link named as given", {{"tune.qob", dangling}}, "tune.qob", ""},
        {"a file that cannot be opened", {{"Tune.qob", locked}}, "tune.qob", "", true},
        {"a folder, then a file with an ending",
         {{"Tune.qob", folder}, {"tune.qob.txt", file}},
         "tune.qob",
         "tune.qob.txt"},
        {"a file that cannot be opened, then one with an ending",
         {{"Song.qob", locked}, {"song.qob.txt", file}},
         "song.qob",
         "song.qob.txt",
         true},
        {"a dangling link named as given, and a file in another case",
         {{"song.qob", dangling}, {"Song.qob", file}},
         "song.qob",
         "Song.qob"},
        {"case alone before an ending dropped",
         {{"Song.qob", file}, {"song.qob.txt", file}},
         "SONG.QOB.TXT",
         "song.qob.txt"},
        {"case alone before the rest",
         {{"SONG.QOB.TXT", file}, {"Song.qob.txt", file}, {"song.qob", file}},
         "Song.qob",
         "song.qob"},
        {"an ending alone before an ending and case",
         {{"SONG.QOB.TXT", file}, {"Song.qob.txt", file}},
         "Song.qob",
         "Song.qob.txt"},
        {"of as near, the first by its bytes",
         {{"Sample.qob", file}, {"SAMPLE.qob", file}, {"sAMPLE.qob", file}},
         "sample.qob",
         "SAMPLE.qob"},
    };
    ASSERT_EQ(mkdir((workdir + "/near").c_str(), 0755) == 0 || errno == EEXIST, true);
    // Nobody runs a copy of the program in the work folder: the program's
    // own folder may be closed to it.
    const std::string program = command.back(), copy = workdir + "/qoblist-as-nobody";
    std::string bytes = readfile(program);
    ASSERT_FALSE(bytes.empty()) << program;
    writefile(copy, bytes);
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    ASSERT_EQ(chmod(workdir.c_str(), 0755), 0);
    int made = 0;
    // Checks what a screen and a pipe get for path, which names no file.
    auto check = [&](const std::string &path, const std::string &offered, bool asnobody) {
        for (const terminal *t : {&terminals()[0], &terminals()[1], &terminals()[5]}) {
            SCOPED_TRACE(t->name);
            setup how = onterminal(*t);
            how.asnobody = asnobody;
            if (asnobody)
                command.back() = copy;
            result r = run({path}, how);
            command.back() = program;
            std::string want = openfailure(path, t->texts, &notfound);
            if (!offered.empty())
                want += hint("did you mean '#'?", "# のことですか?", t->texts, offered);
            EXPECT_TRUE(samebytes(r.out, crlf(want)));
            EXPECT_EQ(r.status, 255);
        }
        result r = run({path});
        EXPECT_TRUE(samebytes(r.out, crlf(openfailure(path))));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 255);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = "near/" + std::to_string(made++);
        ASSERT_EQ(makefolder(workdir + "/" + folder, c.entries), "");
        check(folder + "/" + c.wanted, c.offered.empty() ? "" : folder + "/" + c.offered,
              c.asnobody);
    }
    {
        SCOPED_TRACE("in the current folder");
        ASSERT_EQ(makeentry(workdir, {"Bare.qob", file}), "");
        check("bare.qob", "Bare.qob", false);
    }
    {
        // A folder read in several pieces: the name it lists last.
        SCOPED_TRACE("the last entry of a folder of a thousand");
        std::string folder = "near/" + std::to_string(made++);
        ASSERT_EQ(makefolder(workdir + "/" + folder, manytwins(1000)), "");
        std::string last = listed(workdir + "/" + folder).back();
        check(folder + "/" + nearlower(last), folder + "/" + last, false);
    }
}

// The look-up asks the system about the names that are near, not about
// every entry of the folder: under strace, the calls that name a file
// name none but the file given and its twin.
TEST(e2e, nearnamecalls)
{
    if (underrunner())
        GTEST_SKIP() << "strace would trace the runner";
    if (system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing or cannot trace here (Debian: apt-get install strace)";
    const std::string folder = workdir + "/nearcalls";
    ASSERT_EQ(makefolder(folder, manytwins(1000)), "");
    std::string twin = nearupper(500), wanted = nearlower(twin);
    setup traced = onterminal(terminals()[1]);
    traced.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    traced.wrapper = {"strace", "-f", "-o", workdir + "/calls", "-e", "trace=%file,%desc"};
    result r = run({"nearcalls/" + wanted}, traced);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("did you mean 'nearcalls/" + twin + "'?"), std::string::npos) << r.out;
    std::string calls = readfile(workdir + "/calls");
    ASSERT_NE(calls.find("getdents64"), std::string::npos)
        << "strace traced no reading of a folder";
    int towanted = 0, totwin = 0, toothers = 0;
    for (size_t at = 0; at < calls.size();) {
        size_t end = calls.find('\n', at);
        std::string line = calls.substr(at, end - at);
        at = end == std::string::npos ? calls.size() : end + 1;
        if (line.find(wanted) != std::string::npos)
            towanted++;
        else if (line.find(twin) != std::string::npos)
            totwin++;
        else if (line.find("-ENTRY-OF-A-FOLDER-") != std::string::npos)
            toothers++;
    }
    EXPECT_EQ(toothers, 0) << calls;
    EXPECT_GE(towanted, 1) << calls;
    // An open, and a stat before it where the folder's record does not
    // tell the entry's type.
    EXPECT_GE(totwin, 1) << calls;
    EXPECT_LE(totwin, 2) << calls;
}

// Every byte value from outside, on every kind of terminal and in a pipe:
// as a field name, as the offending byte of a value, inside a path. The
// program's own texts come in the terminal's form.
TEST(e2e, everybyte)
{
    if (windows())
        GTEST_SKIP() << "a Windows console is checked by e2e.console";
    // Each name byte alone between blanks-free ASCII, one name a line:
    // every byte but those that end or cut a name or the input.
    std::string names;
    std::vector<unsigned char> namebytes;
    for (int b = 0; b < 256; b++) {
        if (b != 0 && b != '\n' && b != 0x1a && b != '%' && b != '^') {
            namebytes.push_back(static_cast<unsigned char>(b));
            names += std::string("^-") + static_cast<char>(b) + "-%1\n";
        }
    }
    // The path: each byte between two '-', and a '/' now and then, as no
    // file name may be longer than 255 bytes.
    std::string path;
    for (int b = 1; b < 256; b++) {
        if (b != '/')
            path += std::string("-") + static_cast<char>(b);
        if (b % 100 == 0)
            path += "/";
    }
    path += "-";

    setup pipe;
    std::vector<std::pair<const terminal *, setup>> hows = {{nullptr, pipe}};
    for (const terminal &t : terminals())
        hows.push_back({&t, onterminal(t)});
    for (const auto &[t, how] : hows) {
        SCOPED_TRACE(t ? t->name : "in a pipe");
        form f = t ? t->texts : form::sjis;
        auto shown = [t = t](unsigned char b) {
            return t ? shownbyte(b, *t) : std::string(1, static_cast<char>(b));
        };
        std::string expected, listing;
        std::vector<std::string> firstnames;
        for (size_t i = 0; i < namebytes.size(); i++) {
            // (Built in steps: GCC 12 warns falsely of "-" + string + "-".)
            std::string name = "-";
            name += shown(namebytes[i]);
            name += '-';
            expected += undefined(name, f, t ? at("in.qob", i + 1, 1) : "");
            if (t)
                expected += excerpt(i + 1, "^" + name + "%1", 0);
            if (i < 5)
                firstnames.push_back(name);
            listing += blankevent(static_cast<int>(i + 1));
        }
        if (t)
            listing += summary("in.qob", namebytes.size(), firstnames, namebytes.size() - 5, 1, f);
        checkrows({{"every byte as a name", names, expected + listing, 0}}, how);

        for (int b = 0; b < 256; b++) {
            if ((b >= '0' && b <= '9') || b == '\n' || b == '%' || b == '^' || b == 0x1a)
                continue;
            SCOPED_TRACE(b);
            std::string input = "^I%1" + std::string(1, static_cast<char>(b)) + "-\n";
            std::string byte = t && b == ' ' ? "\\x20" : shown(static_cast<unsigned char>(b));
            std::string shownline = t ? excerpt(1, "^I%1" + byte + "-", 4) : "";
            // A sign or a separator gets a hint.
            if (t && (b == '-' || b == '+' || b == '.' || b == ','))
                shownline += hint("no sign, separator or decimal point: a value is a run of digits",
                                  "符号、桁区切りのカンマ、小数点は使えません。", f);
            checkrows({{"an offending byte", input,
                        valueerror(byte, f, t ? at("in.qob", 1, 5) : "") + shownline, 255}},
                      how);
        }

        std::string pathshown;
        for (char c : path)
            pathshown += c == '/' ? "/" : shown(static_cast<unsigned char>(c));
        checkrows({{"every byte in a path",
                    "",
                    openfailure(pathshown, f, t ? &notfound : nullptr),
                    255,
                    {path}}},
                  how);
    }
}

// A piece from outside that a screen must not take as it is, and what
// each terminal shows of it: under a UTF-8 locale; under C, no locale or
// another set; under EUC-JP; under Shift_JIS ("?" where not checked).
struct hostile {
    const char *what;
    enum { name, path } kind;
    std::string raw, onutf8, onascii, oneucjp, onsjis;
    // The hint a screen shows for a name, in English and in Japanese; and
    // whether a UTF-8 screen alone shows it, where the bytes also read as
    // Shift_JIS (or EUC-JP) another way, and a screen that does not read
    // them as UTF-8 cannot tell which is meant.
    std::string hinten = "", hintja = "";
    bool utf8only = false;
};

// The hint for a key with a character of code after it.
hostile keyandmore(const char *what, std::string raw, std::string onutf8, std::string onascii,
                   std::string oneucjp, std::string onsjis, const std::string &code)
{
    return {what,
            hostile::name,
            raw,
            onutf8,
            onascii,
            oneucjp,
            onsjis,
            "the name is 'I' followed by " + code + ": delete it",
            "I の後の " + code + " を削除してください。"};
}

// The same, where a UTF-8 screen alone can tell the bytes are that
// character.
hostile utf8only(hostile h)
{
    h.utf8only = true;
    return h;
}

std::vector<hostile> hostiles()
{
    const std::string longpath = repeat("あ", 1500) + "\x1b.qob";
    const std::string longshown = repeat("あ", 1500) + "\\x1b.qob";
    auto same = [](const char *what, std::string raw, std::string shown) {
        return hostile{what, hostile::name, raw, shown, shown, shown, shown};
    };
    return {
        same("a title", "\x1b]0;PWNED\x07", "\\x1b]0;PWNED\\x07"),
        same("a clipboard write", "\x1b]52;c;Y3VybCBldmlsLmV4YW1wbGUgfCBzaA==\x07",
             "\\x1b]52;c;Y3VybCBldmlsLmV4YW1wbGUgfCBzaA==\\x07"),
        same("a clear screen", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"),
        same("a cursor up and an erased line", "\x1b[1A\x1b[2K", "\\x1b[1A\\x1b[2K"),
        same("concealed text", "\x1b[8m", "\\x1b[8m"),
        same("backspaces over a name", "SECRET\b\b\b\b\b\bI",
             "SECRET\\x08\\x08\\x08\\x08\\x08\\x08I"),
        same("a TAB and a DEL", "a\tb\x7f", "a\\x09b\\x7f"),
        same("raw C1",
             "\x9b"
             "31m",
             "\\x9b"
             "31m"),
        // A backslash from the file is escaped too, so that "\x" on a
        // screen always stands for an escaped byte.
        same("a name written as an escape", "\\x1b]0;T\\x07", "\\x5cx1b]0;T\\x5cx07"),
        {"C1 as UTF-8", hostile::name,
         "\xc2\x9b"
         "31m",
         "\\xc2\\x9b"
         "31m",
         "\\xc2\\x9b"
         "31m",
         "\\xc2\\x9b"
         "31m",
         "\xc2\\x9b"
         "31m"},
        {"a right-to-left override", hostile::name, "abc\xe2\x80\xaeqob.exe",
         "abc\\xe2\\x80\\xaeqob.exe", "abc\\xe2\\x80\\xaeqob.exe", "abc\\xe2\\x80\\xaeqob.exe",
         "abc\xe2\x80\xaeqob.exe"},
        keyandmore("a zero width space", "I\xe2\x80\x8b", "I\\xe2\\x80\\x8b", "I\\xe2\\x80\\x8b",
                   "I\\xe2\\x80\\x8b", "I\xe2\x80\\x8b", "U+200B ZERO WIDTH SPACE"),
        // Default ignorable: no format character, but shown as nothing.
        keyandmore("a combining grapheme joiner", "I\xcd\x8f", "I\\xcd\\x8f", "I\\xcd\\x8f",
                   "I\\xcd\\x8f", "I\xcd\\x8f", "U+034F COMBINING GRAPHEME JOINER"),
        {"a byte order mark", hostile::name, "\xef\xbb\xbfI", "\\xef\\xbb\\xbfI",
         "\\xef\\xbb\\xbfI", "\xef\xbb\\xbfI", "\\xef\xbb\xbfI",
         "the name is U+FEFF ZERO WIDTH NO-BREAK SPACE followed by 'I': delete it",
         "I の前の U+FEFF ZERO WIDTH NO-BREAK SPACE を削除してください。"},
        // Shift_JIS reads these bytes too: as 窶ｨ.
        utf8only(keyandmore("a line separator", "I\xe2\x80\xa8", "I\\xe2\\x80\\xa8",
                            "I\\xe2\\x80\\xa8", "I\\xe2\\x80\\xa8", "I\xe2\x80\xa8",
                            "U+2028 LINE SEPARATOR")),
        // Shift_JIS reads these bytes too: as a character of its own (a
        // user-defined one) and ＝.
        utf8only(keyandmore("a tag character", "I\xf3\xa0\x81\x81", "I\\xf3\\xa0\\x81\\x81",
                            "I\\xf3\\xa0\\x81\\x81", "I\\xf3\\xa0\\x81\\x81", "I\xf3\xa0\x81\x81",
                            "U+E0041 TAG LATIN CAPITAL LETTER A")),
        {"a Shift_JIS name", hostile::name, "\x82\xa0\x82\xa2", "\\x82\\xa0\\x82\\xa2",
         "\\x82\\xa0\\x82\\xa2", "\\x82\\xa0\\x82\\xa2", "\x82\xa0\x82\xa2"},
        {"a UTF-8 name", hostile::name, "名前", "名前", "\\xe5\\x90\\x8d\\xe5\\x89\\x8d",
         "\\xe5\\x90\\x8d\\xe5\\x89\\x8d", "名前"},
        {"an EUC-JP name", hostile::name, "\xa4\xa2", "\\xa4\\xa2", "\\xa4\\xa2", "\xa4\xa2",
         "\xa4\xa2"},
        {"an overlong form", hostile::name, "\xc1\x81", "\\xc1\\x81", "\\xc1\\x81", "\\xc1\\x81",
         "\xc1\\x81"},
        {"a character broken off by a whole one", hostile::name, "\xe3\x81\xe3\x81\x82",
         "\\xe3\\x81あ", "\\xe3\\x81\\xe3\\x81\\x82", "\\xe3\\x81\\xe3\\x81\\x82",
         "\xe3\x81\xe3\x81\\x82"},
        {"a long name, shown in many turns", hostile::name, repeat("あ\x1b", 63),
         repeat("あ\\x1b", 63), repeat("\\xe3\\x81\\x82\\x1b", 63),
         repeat("\\xe3\\x81\\x82\\x1b", 63), repeat("\xe3\x81\\x82\\x1b", 63)},
        {"a path with ESC and BEL", hostile::path, "x\x1b]0;T\x07.qob", "x\\x1b]0;T\\x07.qob",
         "x\\x1b]0;T\\x07.qob", "x\\x1b]0;T\\x07.qob", "x\\x1b]0;T\\x07.qob"},
        {"a path with a backslash", hostile::path, "a\\b.qob", "a\\x5cb.qob", "a\\x5cb.qob",
         "a\\x5cb.qob", "a\\x5cb.qob"},
        {"a long path, shown in many turns", hostile::path, longpath, longshown,
         repeat("\\xe3\\x81\\x82", 1500) + "\\x1b.qob", "?", "?"},
    };
}

// On a terminal, bytes from the file and the path are shown escaped where
// the terminal would act on them, hide them, or could not read them; a
// file or a pipe gets every byte as it is.
TEST(e2e, hostilepieces)
{
    if (windows())
        GTEST_SKIP() << "a Windows console is checked by e2e.console";
    const std::string d1 = blankevent(1);
    for (const hostile &h : hostiles()) {
        SCOPED_TRACE(h.what);
        row c = {h.what, "^" + h.raw + "%1\n", "", h.kind == hostile::name ? 0 : 255};
        // The line under the message is the name's line, "^" name "%1",
        // shown as the name is; but for a name so long that the line is
        // cut to fit 80 columns: 69 columns of it and "...", each
        // character whole.
        auto line = [&h](const std::string &shown, form f, bool ascii) {
            if (h.raw.size() < 200)
                return "^" + shown + "%1";
            if (ascii)
                return "^" + repeat("\\xe3\\x81\\x82\\x1b", 4) + "\\xe3...";
            if (f == form::utf8)
                return "^" + repeat("\xe3\x81\x82\\x1b", 11) + "\xe3\x81\x82...";
            return "^" + repeat("\xe3\x81\\x82\\x1b", 6) + "\xe3\x81\\x82...";
        };
        auto expected = [&](const std::string &shown, form f, bool screen, bool ascii = false) {
            if (h.kind == hostile::name && screen)
                return undefined(shown, f, at("in.qob", 1, 1)) +
                       excerpt(1, line(shown, f, ascii), 0) +
                       (h.hinten.empty() || (h.utf8only && f != form::utf8)
                            ? ""
                            : hint(h.hinten, h.hintja, f)) +
                       d1 + summary("in.qob", 1, {shown}, 0, 1, f);
            if (h.kind == hostile::name)
                return undefined(shown, f) + d1;
            // One name of 4,500 bytes is more than a file name can be.
            const why *reason = h.raw.size() > 255 ? &toolong : &notfound;
            return openfailure(shown, f, screen ? reason : nullptr);
        };
        if (h.kind == hostile::path)
            c.args = {h.raw};
        c.expected = expected(h.raw, form::sjis, false);
        checkrows({c});
        for (const terminal &t : terminals()) {
            const std::string &shown = t.texts == form::utf8    ? h.onutf8
                                       : t.texts == form::eucjp ? h.oneucjp
                                       : t.texts == form::sjis  ? h.onsjis
                                                                : h.onascii;
            if (shown == "?")
                continue;
            SCOPED_TRACE(t.name);
            // (EUC-JP reads none of the long name's bytes, as ASCII does not.)
            bool nonebyte = t.texts == form::english || t.texts == form::eucjp;
            c.expected = expected(shown, t.texts, true, nonebyte);
            checkrows({c}, onterminal(t));
        }
    }
}

// A terminal whose set holds no Japanese gets every kind of diagnostic in
// English, and not one byte above 0x7F, however many the file and the
// path hold.
TEST(e2e, englishterminals)
{
    if (windows())
        GTEST_SKIP() << "a Windows console shows Japanese";
    const std::string d1 = blankevent(1);
    writefile(workdir + "/f\x82.qob", "^\x82X%1\n");
    ASSERT_EQ(mkdir((workdir + "/dir\x82.qob").c_str(), 0755) == 0 || errno == EEXIST, true);
    const std::string f = "f\\x82.qob";
    const std::string closing = ": dropped 1 value under unknown field name '\\x82X', on line 1\n";
    const std::vector<row> kinds = {
        {"an undefined name", "^\x82X%1\n",
         "in.qob:1:1: warning: unknown field name '\\x82X'; value ignored\n"
         "    1 | ^\\x82X%1\n      | ^\n" +
             d1 + "in.qob" + closing,
         0},
        {"a bad line start", "\x82^I%1\n",
         "in.qob:1:1: error: invalid QOB file format\n"
         "each line must begin with '^' and a field name\n"
         "    1 | \\x82^I%1\n      | ^\n",
         255},
        {"a bad value", "^I%1\x82\n",
         "\nin.qob:1:5: error: invalid character '\\x82' in field value\n"
         "field values may contain only the digits 0-9\n"
         "    1 | ^I%1\\x82\n      |     ^\n",
         255},
        {"too many events", repeat("^I%1\n", 1025),
         "in.qob:1025:1: error: too many events: a QOB file can hold at most 1024\n"
         " 1025 | ^I%1\n      | ^\n"
         "      = hint: split the file so that each part holds at most 1024 events, each cut "
         "before "
         "a line that begins an event\n",
         255},
        {"a file that cannot be opened",
         "",
         "qoblist: cannot open 'n\\x82.qob': No such file or directory\n",
         255,
         {"n\x82.qob"}},
        {"a file that cannot be read",
         "",
         "qoblist: cannot read 'dir\\x82.qob': Is a directory\n",
         255,
         {"dir\x82.qob"}},
        {"no file named", "", "qoblist: no QOB file named: usage: qoblist FILE\n", 255, {}},
        {"a path from outside",
         "",
         f +
             ":1:1: warning: unknown field name '\\x82X'; value ignored\n"
             "    1 | ^\\x82X%1\n      | ^\n" +
             d1 + f + closing,
         0,
         {"f\x82.qob"}},
    };
    for (const terminal &t : terminals()) {
        if (t.texts != form::english)
            continue;
        SCOPED_TRACE(t.name);
        for (const row &k : kinds) {
            SCOPED_TRACE(k.what);
            result r = runrow(k, onterminal(t));
            EXPECT_TRUE(samebytes(r.out, crlf(k.expected)));
            EXPECT_EQ(r.status, k.status);
            for (char b : r.out)
                ASSERT_LT(static_cast<unsigned char>(b), 0x80)
                    << "a byte above 0x7F on a terminal that reads no more";
        }
    }
}

// Which terminal a run is on: the locale's variables in their order, and
// standard output alone decides; the messages that concern no place have
// none.
TEST(e2e, screen)
{
    if (windows())
        GTEST_SKIP() << "a Windows console is checked by e2e.console";
    const std::string sjisnames = "^\x82\xa0%1\n^I%1\x82\n";
    auto shown = [](form f) {
        std::string a = f == form::sjis ? "\x82\xa0" : "\\x82\\xa0";
        // A lead byte alone is no character anywhere.
        return undefined(a, f, at("in.qob", 1, 1)) + excerpt(1, "^" + a + "%1", 0) +
               valueerror("\\x82", f, at("in.qob", 2, 5)) + excerpt(2, "^I%1\\x82", 4);
    };
    const std::vector<row> cases = {
        {"LC_ALL first",
         sjisnames,
         shown(form::utf8),
         255,
         {"in.qob"},
         {"LC_ALL=C.UTF-8", "LANG=C"}},
        {"LC_ALL over LC_CTYPE",
         sjisnames,
         shown(form::eucjp),
         255,
         {"in.qob"},
         {"LC_ALL=ja_JP.eucJP", "LC_CTYPE=C.UTF-8"}},
        {"LC_CTYPE when LC_ALL is empty",
         sjisnames,
         shown(form::sjis),
         255,
         {"in.qob"},
         {"LC_ALL=", "LC_CTYPE=ja_JP.SJIS", "LANG=C.UTF-8"}},
        {"a modifier is no set", sjisnames, shown(form::english), 255, {"in.qob"}, {"LANG=C@utf8"}},
        {"a listing alone is the same everywhere",
         "^I%0\n",
         blankevent(1),
         0,
         {"in.qob"},
         {"LC_ALL=C.UTF-8"}},
    };
    setup how;
    how.screen = true;
    checkrows(cases, how);

    // The messages that concern no place in the file.
    how.env = {"LC_ALL=C.UTF-8"};
    result r = run({}, how);
    EXPECT_EQ(r.out, crlf(usage(form::utf8, true)));
    EXPECT_EQ(r.status, 255);
    r = run({"テストx.qob"}, how);
    EXPECT_EQ(r.out, crlf(openfailure("テストx.qob", form::utf8, &notfound)));
    EXPECT_EQ(r.status, 255);
    ASSERT_EQ(mkdir((workdir + "/folder.qob").c_str(), 0755) == 0 || errno == EEXIST, true);
    r = run({"folder.qob"}, how);
    EXPECT_EQ(r.out, crlf(unreadable("folder.qob", form::utf8, &isdirectory)));
    EXPECT_EQ(r.status, 255);

    // Typed at a terminal: output sent to a file gets the fixed texts
    // alone, and a terminal that is standard output shows its form
    // whatever standard input is.
    writefile(workdir + "/in.qob", sjisnames);
    setup tofile = how;
    tofile.outfile = true;
    r = run({"in.qob"}, tofile);
    EXPECT_EQ(r.out, crlf(undefined("\x82\xa0") + valueerror('\x82')));
    EXPECT_EQ(r.terminal, "");
    EXPECT_EQ(r.status, 255);
    setup noinput = how;
    noinput.nullinput = true;
    r = run({"in.qob"}, noinput);
    EXPECT_EQ(r.out, crlf(shown(form::utf8)));
    EXPECT_EQ(r.status, 255);

    // Standard error asks for itself: here it is the terminal and standard
    // output a full disk.
    writefile(workdir + "/in.qob", "^I%1\n");
    how.where = output::full;
    for (const terminal &t : terminals()) {
        SCOPED_TRACE(t.name);
        how.env = t.env;
        r = run({"in.qob"}, how);
        EXPECT_EQ(r.out, crlf(stdoutfailed(t.texts, true)));
        EXPECT_EQ(r.status, 255);
    }
}

// Where standard output is a Windows console, everything goes out through
// the console in UTF-16 from the first message on: the program's texts,
// the place, the file's bytes as the console's code page reads them, and
// the path as it was typed. What would act on the console, or hide, or
// what the code page cannot read, is shown escaped; so is a backslash
// from the file, but not one in a path, where it is the separator. Wine's
// console shows the text in the Unix locale's character set, UTF-8 here.
// Its code page is 437 under C.UTF-8 unless chcp sets another.
TEST(e2e, console)
{
    if (!windows())
        GTEST_SKIP() << "only a Windows program has a console";
    const std::string d1 = blankevent(1);
    const std::string d2 = blankevent(2);
    // Code page 437, the console's own under Wine, holds no Japanese: its
    // console gets English. 932 and 65001 get Japanese, in UTF-16.
    const form e = form::english, u = form::utf8;
    auto cp437 = [](const std::string &bytes) { return iconvtext(bytes, "CP437", "UTF-8"); };
    auto first = [](const std::string &shown, form f) {
        return undefined(shown, f, at("in.qob", 1, 1)) + excerpt(1, "^" + shown + "%1", 0);
    };
    // The one event of a file whose one name is no key, and the closing
    // line that counts it.
    auto once = [&d1](const std::string &shown, form f) {
        return d1 + summary("in.qob", 1, {shown}, 0, 1, f);
    };
    auto nearhint = [](const std::string &path) {
        return hint("did you mean '#'?", "", form::english, path);
    };
    // Code page 437 reads each byte as one character: 0x82 is é, 0xa0 á,
    // 0xa2 ó, 0x9b ¢; its controls are those of ASCII.
    const std::string cleared = "\\x1b[2J\\x1b[H";
    const std::string controls = "a\\x08b\\x7f" + cp437("\x9b");
    // A line of 5,000 bytes of fields, then an undefined name: the reader
    // no longer holds the line's start, and what stands before the spot is
    // shown from the first character at or after 256 bytes back, as each
    // code page below reads the bytes (all ASCII; in 932 a byte of 0x40 or
    // above may be a trail byte, and the cut is read from a byte below).
    auto longline = [&](form f) {
        const std::string event = "   1 : [pos:    1] ^I   1 ^K  2 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n";
        return row{
            "5,000 bytes of a line before the spot",
            "^I%1" + repeat("^K%2", 1249) + "^X%1" + repeat("^K%2", 149) + "\n",
            undefined("X", f, at("in.qob", 1, 5001)) +
                excerpt(1, "...2" + repeat("^K%2", 8) + "^X%1" + repeat("^K%2", 7) + "^...", 36) +
                event + summary("in.qob", 1, {"X"}, 0, 1, f),
            0};
    };
    const std::vector<row> us = {
        {"a title", "^\x1b]0;PWNED\x07%1\n",
         first("\\x1b]0;PWNED\\x07", e) + once("\\x1b]0;PWNED\\x07", e), 0},
        {"a clear screen, its place", "^I%5\n^\x1b[2J\x1b[H%1\n",
         undefined(cleared, e, at("in.qob", 2, 1)) + excerpt(2, "^" + cleared + "%1", 0) +
             "   1 : [pos:    5] ^I   5 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n" +
             "   2 : [pos:    5] ^I   0 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n" +
             summary("in.qob", 1, {cleared}, 0, 2, e),
         0},
        {"a backspace, a DEL, and a byte that is a character here", "^a\bb\x7f\x9b%1\n",
         first(controls, e) + once(controls, e), 0},
        {"a backslash from the file", "^a\\b%1\n", first("a\\x5cb", e) + once("a\\x5cb", e), 0},
        longline(e),
        {"an undefined name and a bad value", "^I%1\n^X%1\n^I%1\x1bx\n",
         undefined("X", e, at("in.qob", 2, 1)) + excerpt(2, "^X%1", 0) +
             valueerror("\\x1b", e, at("in.qob", 3, 5)) + excerpt(3, "^I%1\\x1bx", 4),
         255},
        // 0xFF is U+00A0 here: a blank that cannot be told from U+0020.
        {"a no-break space", "^I%1\xff\n",
         valueerror("\\xff", e, at("in.qob", 1, 5)) + excerpt(1, "^I%1\\xff", 4), 255},
        {"a hint", "^i%1\n",
         first("i", e) + hint("did you mean '^I'? field names are upper case", "", e) +
             once("i", e),
         0},
        // The second name goes out after the stream has found its console.
        {"two Shift_JIS names", "^\x82\xa0%1\n^\x82\xa2%1\n",
         first(cp437("\x82\xa0"), e) + undefined(cp437("\x82\xa2"), e, at("in.qob", 2, 1)) +
             excerpt(2, "^" + cp437("\x82\xa2") + "%1", 0) + d1 + d2 +
             summary("in.qob", 2, {cp437("\x82\xa0"), cp437("\x82\xa2")}, 0, 1, e),
         0},
        // (No Windows file name holds a control character.)
        {"a path with controls",
         "",
         openfailure("x\\x1b]0;T\\x07.qob", e, &invalid),
         255,
         {"x\x1b]0;T\x07.qob"}},
        {"a path as typed", "", openfailure("テストx.qob", e, &notfound), 255, {"テストx.qob"}},
        // A surrogate pair: Wine's console shows each of its halves as
        // U+FFFD; the pair taken for two lone surrogates would show as
        // their escaped bytes instead.
        {"a path beyond the first plane",
         "",
         openfailure("\ufffd\ufffd.qob", e, &notfound),
         255,
         {"\xf0\x9f\x98\x80.qob"}},
        {"a backslash in a path is its separator",
         "",
         openfailure("sub\\missing.qob", e, &notfound),
         255,
         {"sub\\missing.qob"}},
        // A file of a near name, in the folder the path names (Wine's file
        // names are blind to case: only a ".txt" ending makes one near).
        {"a near name in a folder",
         "",
         openfailure("sub\\song.qob", e, &notfound) + nearhint("sub\\song.qob.txt"),
         255,
         {"sub\\song.qob"}},
        {"a near name beyond ASCII",
         "",
         openfailure("sub\\曲.qob", e, &notfound) + nearhint("sub\\曲.qob.txt"),
         255,
         {"sub\\曲.qob"}},
        {"a folder of a near name",
         "",
         openfailure("nearfolder\\tune.qob", e, &notfound),
         255,
         {"nearfolder\\tune.qob"}},
        {"a dangling link of a near name",
         "",
         openfailure("neardangling\\tune.qob", e, &notfound),
         255,
         {"neardangling\\tune.qob"}},
        {"a FIFO of a near name",
         "",
         openfailure("nearfifo\\tune.qob", e, &notfound),
         255,
         {"nearfifo\\tune.qob"}},
        {"a folder of a nearer name gives way",
         "",
         openfailure("nearer\\song.qob", e, &notfound) + nearhint("nearer\\SONG.QOB.TXT"),
         255,
         {"nearer\\song.qob"}},
        {"of as near, the first by its bytes",
         "",
         openfailure("neartie\\song.qob", e, &notfound) + nearhint("neartie\\song.qob.TXT"),
         255,
         {"neartie\\song.qob"}},
    };
    // (A file that only root may open is left out: Wine opens it for root,
    // and runs for no other user in root's prefix.)
    using enum entrykind;
    const std::vector<std::pair<std::string, std::vector<entry>>> folders = {
        {"sub", {{"song.qob.txt", file}, {"曲.qob.txt", file}}},
        {"nearfolder", {{"tune.qob.txt", folder}}},
        {"neardangling", {{"tune.qob.txt", dangling}}},
        {"nearfifo", {{"tune.qob.txt", fifo}}},
        {"nearer", {{"song.qob.txt", folder}, {"SONG.QOB.TXT", file}}},
        {"neartie", {{"song.qob.txt", file}, {"song.qob.TXT", file}, {"Song.qob.txt", file}}},
    };
    for (const auto &[name, entries] : folders)
        ASSERT_EQ(makefolder(workdir + "/" + name, entries), "");
    setup how;
    how.screen = true;
    how.env = {"LC_ALL=C.UTF-8"};
    checkrows(us, how);

    // Enough messages to fill the buffer more than once, then a listing
    // whose last event has a value of its own, in order.
    row many = manymessages(600, e);
    many.input += "^I%7\n";
    const std::string closing =
        summary("in.qob", 600, {"XX", "XXX", "XXXX", "XXXXX", "XXXXXX"}, 2, 1, e);
    many.expected.resize(many.expected.size() - closing.size());
    many.expected += " 601 : [pos:    7] ^I   7 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0\n" + closing;
    // A buffer of UTF-8 is handed to the console in pieces of a bounded
    // size: here one 20-byte name, then 400 of seven bytes, whole.
    const std::string longname(20, 'N');
    row pieces = {"400 names of seven bytes", "^" + longname + "%1\n", first(longname, e), 0};
    std::string listing = d1;
    for (int i = 2; i <= 401; i++) {
        pieces.input += "^SEVENXX%1\n";
        uint64_t line = static_cast<uint64_t>(i);
        pieces.expected +=
            undefined("SEVENXX", e, at("in.qob", line, 1)) + excerpt(line, "^SEVENXX%1", 0);
        listing += blankevent(i);
    }
    pieces.expected += listing + summary("in.qob", 401, {longname, "SEVENXX"}, 0, 1, e);
    checkrows({many, pieces}, how);

    // Standard error finds its own console: standard output here is a
    // full disk.
    writefile(workdir + "/in.qob", "^I%1\n");
    setup full = how;
    full.where = output::full;
    result r = run({"in.qob"}, full);
    EXPECT_EQ(r.out, crlf(stdoutfailed(e, true)));
    EXPECT_EQ(r.status, 255);

    // Code pages set by chcp. 932 reads a lead byte and the byte after it
    // as one character; a lead byte alone is no character, at the end of a
    // name, of a line or of the file; 0x80 reads as U+0080, a C1 control.
    // 65001 reads UTF-8; 1256 reads 0x9D as U+200C, a format character.
    // 932 and 65001 get Japanese, 1256 English.
    struct {
        int codepage;
        row c;
    } pages[] = {
        {932, {"a Shift_JIS name", "^\x82\xa0%1\n", first("あ", u) + once("あ", u), 0}},
        {932,
         {"a lead byte at the end of a name", "^a\x81%1\n", first("a\\x81", u) + once("a\\x81", u),
          0}},
        // A wide character before the spot takes two of the caret's columns.
        {932,
         {"a wide character before the spot", "^\x82\xa0%1x\n",
          valueerror("x", u, at("in.qob", 1, 6)) + excerpt(1, "^あ%1x", 5), 255}},
        {932,
         {"a lead byte before a control", "^\x82\x1b%1\n",
          first("\\x82\\x1b", u) + once("\\x82\\x1b", u), 0}},
        {932,
         {"a lead byte at the end of a line", "^I%1\x81\n",
          valueerror("\\x81", u, at("in.qob", 1, 5)) + excerpt(1, "^I%1\\x81", 4), 255}},
        {932,
         {"a lead byte at the end of the file", "^I%1\x81",
          valueerror("\\x81", u, at("in.qob", 1, 5)) + excerpt(1, "^I%1\\x81", 4), 255}},
        {932, {"0x80", "^\x80%1\n", first("\\x80", u) + once("\\x80", u), 0}},
        {932, {"a backslash from the file", "^\\%1\n", first("\\x5c", u) + once("\\x5c", u), 0}},
        // A hint in Japanese, and the full-width I read in code page 932.
        {932,
         {"a full-width key", "^\x82\x68%1\n",
          first("Ｉ", u) + hint("", "# は全角文字です。半角の I を使ってください。", u, "Ｉ") +
              once("Ｉ", u),
          0}},
        {65001, {"a UTF-8 name", "^\xc3\xa9%1\n", first("\xc3\xa9", u) + once("\xc3\xa9", u), 0}},
        {65001,
         {"a zero width space", "^I\xe2\x80\x8b%1\n",
          first("I\\xe2\\x80\\x8b", u) +
              hint("", "I の後の U+200B ZERO WIDTH SPACE を削除してください。", u) +
              once("I\\xe2\\x80\\x8b", u),
          0}},
        {65001, {"a lone lead byte", "^\xe3%1\n", first("\\xe3", u) + once("\\xe3", u), 0}},
        {65001, {"a backslash from the file", "^\\%1\n", first("\\x5c", u) + once("\\x5c", u), 0}},
        {65001,
         {"a backslash in a path is its separator",
          "",
          openfailure("sub\\missing.qob", u, &notfound),
          255,
          {"sub\\missing.qob"}}},
        {932, longline(u)},
        {65001, longline(u)},
        {1252,
         {"0xA0, a no-break space", "^I%1\xa0\n",
          valueerror("\\xa0", e, at("in.qob", 1, 5)) + excerpt(1, "^I%1\\xa0", 4), 255}},
        {1256,
         {"0x9D, a zero width non-joiner", "^I\x9d%1\n", first("I\\x9d", e) + once("I\\x9d", e),
          0}},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.codepage);
        setup cp = how;
        cp.codepage = p.codepage;
        checkrows({p.c}, cp);
    }

    // 300 warnings in Japanese on a code page 65001 console. The program
    // hands its output to the console writer textoutsize - 1 bytes at a
    // time (a CR LF kept whole), which decodes each write into UTF-16 in
    // pieces of 4,096 bytes and keeps the first bytes of a character cut
    // in two for the next piece or write. The first name, of eight X or
    // more, is made long enough for the first write to end inside a
    // character of the texts. Each character must show once, whole, in
    // order.
    auto warnings = [&](const std::string &firstname) {
        row c = {"300 warnings, the first under " + firstname, "", "", 0};
        std::string events;
        for (int i = 1; i <= 300; i++) {
            std::string name =
                i == 1 ? firstname : std::string(static_cast<size_t>(1 + i % 7), 'X');
            uint64_t line = static_cast<uint64_t>(i);
            c.input += "^" + name + "%1\n";
            c.expected +=
                undefined(name, u, at("in.qob", line, 1)) + excerpt(line, "^" + name + "%1", 0);
            events += blankevent(i);
        }
        c.expected +=
            events + summary("in.qob", 300, {firstname, "XXX", "XXXX", "XXXXX", "XXXXXX"}, 3, 1, u);
        return c;
    };
    auto cutinside = [](const row &c) {
        std::string out = crlf(c.expected);
        // A continuation byte of UTF-8 begins the second write.
        unsigned char next =
            out.size() > textoutsize ? static_cast<unsigned char>(out[textoutsize - 1]) : 0;
        return (next & 0xc0) == 0x80;
    };
    size_t firstlength = 8;
    row japanese = warnings(std::string(firstlength, 'X'));
    while (!cutinside(japanese) && firstlength < 64)
        japanese = warnings(std::string(++firstlength, 'X'));
    ASSERT_TRUE(cutinside(japanese)) << "no first name cuts the first write inside a character";
    setup utf8 = how;
    utf8.codepage = 65001;
    checkrows({japanese}, utf8);
}

// The hints of a console read the file's bytes as its code page does:
// code page 932 as Shift_JIS, 65001 as UTF-8; where they read as one
// character there and another in UTF-8, 932 gets no hint of the other.
TEST(e2e, consolehints)
{
    if (!windows())
        GTEST_SKIP() << "only a Windows program has a console";
    const form u = form::utf8;
    auto first = [](const std::string &shown, form f) {
        return undefined(shown, f, at("in.qob", 1, 1)) + excerpt(1, "^" + shown + "%1", 0);
    };
    auto once = [](const std::string &shown, form f) {
        return blankevent(1) + summary("in.qob", 1, {shown}, 0, 1, f);
    };
    struct {
        int codepage;
        row c;
    } pages[] = {
        {932,
         {"a Greek K", "^\x83\xa8%1\n",
          first("\xce\x9a", u) +
              hint("", "# (U+039A) は K に似た別の文字です。^K のことですか?", u, "\xce\x9a") +
              once("\xce\x9a", u),
          0}},
        {932,
         {"a full-width blank after a key", "^I\x81\x40%1\n",
          first("I\\x81\\x40", u) +
              hint("", "I の後の U+3000 IDEOGRAPHIC SPACE を削除してください。", u) +
              once("I\\x81\\x40", u),
          0}},
        {932,
         {"a dotless i's bytes, two katakana here: no hint", "^\xc4\xb1%1\n",
          first("\xef\xbe\x84\xef\xbd\xb1", u) + once("\xef\xbe\x84\xef\xbd\xb1", u), 0}},
        {932,
         {"a full-width digit", "^I%\x82\x50\n",
          valueerror("\\x82", u, at("in.qob", 1, 4)) + excerpt(1, "^I%\xef\xbc\x91", 3) +
              hint("", "# は全角文字です。半角の 1 を使ってください。", u, "\xef\xbc\x91"),
          255}},
        {65001,
         {"a dotless i", "^\xc4\xb1%1\n",
          first("\xc4\xb1", u) +
              hint("", "# (U+0131) は i に似た別の文字です。^I のことですか?", u, "\xc4\xb1") +
              once("\xc4\xb1", u),
          0}},
    };
    setup how;
    how.screen = true;
    how.env = {"LC_ALL=C.UTF-8"};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.codepage);
        setup cp = how;
        cp.codepage = p.codepage;
        checkrows({p.c}, cp);
    }
}

TEST(e2e, unwritableoutput)
{
    const std::string stderrmessage = crlf(sjis("標準出力に書き込めませんでした。\n"));
    writefile(workdir + "/in.qob", "^I%12\n");
    for (output where : {output::full, output::closed}) {
        setup how;
        how.where = where;
        result r = run({"in.qob"}, how);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err, stderrmessage);
    }
    // A rejected file whose diagnostic cannot be written fails all the same.
    writefile(workdir + "/in.qob", "?");
    setup full;
    full.where = output::full;
    result r = run({"in.qob"}, full);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, stderrmessage);
}

// A write that takes no byte at all is a failure, not a reason to try
// again forever. strace makes every write of the program do that.
TEST(e2e, writetakingnothing)
{
    if (underrunner())
        GTEST_SKIP() << "the runner's own writes would fail too";
    if (system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing or cannot trace here (Debian: apt-get install strace)";
    writefile(workdir + "/in.qob", "^I%12\n");
    // LeakSanitizer, in a sanitizer build, cannot work under a tracer.
    setup traced;
    traced.env = {"ASAN_OPTIONS=detect_leaks=0"};
    traced.wrapper = {"strace", "-f",          "-o", workdir + "/calls",
                      "-e",     "trace=write", "-e", "inject=write:retval=0:when=1"};
    result r = run({"in.qob"}, traced);
    EXPECT_EQ(r.status, 255);
    // The listing was written and took nothing (the first write alone is
    // made to take nothing), and standard error says so.
    std::string calls = readfile(workdir + "/calls");
    EXPECT_NE(calls.find("write(1, \"   1 : [pos:   12] ^I  12 "), std::string::npos) << calls;
    EXPECT_EQ(r.err, crlf(stdoutfailed()));
    EXPECT_EQ(r.out, "");
}

} // namespace

int main(int argc, char **argv)
{
    // Started with no standard input at all, the runner would hand that
    // slot to the first file it opens, and tools it starts (localedef's
    // gzip) would fail on it: it gets /dev/null instead.
    if (fcntl(0, F_GETFD) < 0 && open("/dev/null", O_RDONLY) != 0) {
        perror("/dev/null");
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s [gtest flags] COMMAND...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; i++)
        command.push_back(argv[i]);
    char dir[] = "/tmp/qoblist-e2e-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        perror("mkdtemp");
        return 2;
    }
    workdir = dir;
    // The program runs inside the work folder, so a relative path to it
    // must be made absolute first.
    if (command.back().find('/') != std::string::npos && command.back()[0] != '/') {
        char *abs = realpath(command.back().c_str(), nullptr);
        if (abs != nullptr) {
            command.back() = abs;
            free(abs);
        }
    }
    int status = RUN_ALL_TESTS();
    std::string cleanup = "rm -rf '" + workdir + "'";
    if (system(cleanup.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", workdir.c_str());
    return status;
}
