// The look-up of a file of a near name: which names are near, and which
// entry of a real folder it offers. Each look-up runs in a child that has
// given up root's rights, as a file of mode 000 would open for root.
#include "diagnostics/nearname.h"
#include "tests/nearfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Seconds a look-up may take: one that waits on a FIFO is ended by then.
constexpr unsigned lookuplimit = 10;

// What nearname offers for path, "" for nothing; or, when the look-up
// did not end as it should, why.
std::string lookup(const std::string &path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "(no pipe)";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(lookuplimit);
        static char out[4096];
        if (!droproot())
            _exit(2);
        size_t n = nearname(path.c_str(), out, sizeof out) ? strlen(out) : 0;
        _exit(write(fds[1], out, n) == static_cast<ssize_t>(n) ? 0 : 3);
    }
    close(fds[1]);
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return "(no child)";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(the look-up ended with status " + std::to_string(status) + ")";
    return got;
}

// A folder of its own for each case, all under one that is removed at
// the end.
struct scratch {
    std::string root;
    int made = 0;

    scratch()
    {
        char dir[] = "/tmp/qoblist-nearname-XXXXXX";
        if (mkdtemp(dir) != nullptr && chmod(dir, 0755) == 0)
            root = dir;
    }
    ~scratch()
    {
        if (!root.empty())
            std::filesystem::remove_all(root);
    }
    std::string next()
    {
        return root + "/" + std::to_string(made++);
    }
};

TEST(namenearness, bycaseandending)
{
    const nearness c = nearness::casealone, t = nearness::txtalone, both = nearness::caseandtxt,
                   none = nearness::none;
    struct {
        const char *name, *wanted;
        nearness near;
    } cases[] = {
        {"Sample.qob", "sample.qob", c},
        {"SAMPLE.qob", "sample.qob", c},
        {"sample.qob", "SAMPLE.QOB", c},
        {"song.qob.txt", "SONG.QOB.TXT", c},
        {"song.qob.txt", "song.qob", t},
        {"song.qob.TXT", "song.qob", t},
        {"song.qob", "song.qob.txt", t},
        {"song.qob", "song.qob.Txt", t},
        {"Song.qob.txt", "song.qob", both},
        {"song.qob", "SONG.QOB.TXT", both},
        {"a.txt.txt", "a.txt", t},
        {"a", "a.txt", t},
        {"song.qob", "song.qob", none},
        {"song.qob.txt", "song.qob.txt", none},
        {"song.qob.tx", "song.qob", none},
        {"song.qobxtxt", "song.qob", none},
        {"song.qob.txt.txt", "song.qob", none},
        {"sing.qob", "song.qob", none},
        {"sing.qob.txt", "song.qob", none},
        {"song.qob", "sing.qob.txt", none},
        // Only ASCII letters have a case: not 0x40 and 0x60, nor the
        // Latin-1 and UTF-8 forms of É and é.
        {"@.qob", "`.qob", none},
        {"[.qob", "{.qob", none},
        {"\xc9.qob", "\xe9.qob", none},
        {"\xc3\x89.qob", "\xc3\xa9.qob", none},
        // An ending with no name before it.
        {".txt", "", none},
        {"", ".txt", none},
        {".TXT", ".txt", c},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.name) + " for " + k.wanted);
        EXPECT_EQ(namenearness(k.name, strlen(k.name), k.wanted, strlen(k.wanted)), k.near);
    }
}

TEST(nearname, afilethatopens)
{
    using enum entrykind;
    struct {
        const char *what;
        std::vector<entry> entries;
        const char *wanted, *offered; // offered: "" for none
    } cases[] = {
        {"a name in another case", {{"Sample.qob", file}}, "sample.qob", "Sample.qob"},
        {"a name in upper case", {{"SAMPLE.qob", file}}, "sample.qob", "SAMPLE.qob"},
        {"a .TXT ending added", {{"song.qob.TXT", file}}, "song.qob", "song.qob.TXT"},
        {"a .txt ending dropped", {{"song.qob", file}}, "song.qob.txt", "song.qob"},
        {"a .txt ending added to one", {{"a.txt.txt", file}}, "a.txt", "a.txt.txt"},
        {"a link to a file", {{"Tune.qob", linktofile}}, "tune.qob", "Tune.qob"},
        {"a folder", {{"Tune.qob", folder}}, "tune.qob", ""},
        {"a FIFO", {{"Tune.qob", fifo}}, "tune.qob", ""},
        {"a link to a folder", {{"Tune.qob", linktofolder}}, "tune.qob", ""},
        {"a dangling link", {{"Tune.qob", dangling}}, "tune.qob", ""},
        {"a link loop", {{"Tune.qob", loop}}, "tune.qob", ""},
        {"a file that cannot be opened", {{"Tune.qob", locked}}, "tune.qob", ""},
        {"the folder itself and its parent", {}, "..txt", ""},
        {"no near name", {{"other.qob", file}}, "song.qob", ""},
        // What cannot be offered gives way to a file farther off.
        {"a folder, then a file with an ending",
         {{"Tune.qob", folder}, {"tune.qob.txt", file}},
         "tune.qob",
         "tune.qob.txt"},
        {"a file that cannot be opened, then one with an ending",
         {{"Song.qob", locked}, {"song.qob.txt", file}},
         "song.qob",
         "song.qob.txt"},
        {"a dangling link named as given, and a file in another case",
         {{"song.qob", dangling}, {"Song.qob", file}},
         "song.qob",
         "Song.qob"},
        // The nearest, whatever the order of the bytes.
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
    };
    scratch s;
    ASSERT_FALSE(s.root.empty());
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        std::string folder = s.next();
        ASSERT_EQ(makefolder(folder, k.entries), "");
        std::string offered = *k.offered != '\0' ? folder + "/" + k.offered : "";
        EXPECT_EQ(lookup(folder + "/" + k.wanted), offered);
    }
}

// Whether process pid waits in a system call (it is asleep), asked for up
// to lookuplimit seconds.
bool asleep(pid_t pid)
{
    std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    for (unsigned tries = 0; tries < 100 * lookuplimit; tries++) {
        FILE *f = fopen(stat.c_str(), "r");
        char state = '?';
        // The state follows the command's name in parentheses.
        bool read = f != nullptr && fscanf(f, "%*d (%*[^)]) %c", &state) == 1;
        if (f != nullptr)
            fclose(f);
        if (read && state == 'S')
            return true;
        usleep(10000);
    }
    return false;
}

// A FIFO of a near name is left as it is: a process that waits to write
// into it goes on waiting, as no reader opened it.
TEST(nearname, leavesafifoalone)
{
    scratch s;
    ASSERT_FALSE(s.root.empty());
    std::string folder = s.next();
    ASSERT_EQ(makefolder(folder, {{"Tune.qob", entrykind::fifo}}), "");
    std::string fifo = folder + "/Tune.qob";
    pid_t writer = fork();
    if (writer == 0) {
        alarm(lookuplimit);
        _exit(open(fifo.c_str(), O_WRONLY) >= 0 ? 0 : 1);
    }
    ASSERT_GT(writer, 0);
    ASSERT_TRUE(asleep(writer));
    EXPECT_EQ(lookup(folder + "/tune.qob"), "");
    // A reader that came and went would have woken it: it would end
    // within a moment.
    int status = 0;
    bool ended = false;
    for (int tries = 0; tries < 50 && !ended; tries++) {
        ended = waitpid(writer, &status, WNOHANG) == writer;
        usleep(10000);
    }
    EXPECT_FALSE(ended) << "the writer's open returned";
    // Now a reader lets it go.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (!ended) {
        EXPECT_EQ(waitpid(writer, &status, 0), writer);
    }
    if (reader >= 0)
        close(reader);
}

// Of two as near, the first by its bytes, whichever the folder lists
// first: pairs of names, each in a folder of its own, made in both
// orders, the two of each pair met in an order of the file system's.
TEST(nearname, ofasnearthefirstbybytes)
{
    scratch s;
    ASSERT_FALSE(s.root.empty());
    constexpr int pairs = 16;
    int leastfirst = 0, leastlast = 0;
    for (int i = 0; i < pairs; i++) {
        std::string n = std::to_string(i);
        std::string least = "TIE-" + n + ".qob", other = "Tie-" + n + ".qob";
        SCOPED_TRACE(least);
        std::vector<entry> entries = {{least, entrykind::file}, {other, entrykind::file}};
        if (i % 2 == 1)
            std::swap(entries[0], entries[1]);
        std::string folder = s.next();
        ASSERT_EQ(makefolder(folder, entries), "");
        EXPECT_EQ(lookup(folder + "/tie-" + n + ".qob"), folder + "/" + least);
        bool first = listed(folder).front() == least;
        leastfirst += first;
        leastlast += !first;
    }
    // Else the folders never tried one of the orders here.
    EXPECT_GT(leastfirst, 0);
    EXPECT_GT(leastlast, 0);
}

// The file a folder lists last, of a thousand: its reading takes several
// pieces.
TEST(nearname, thelastentryofabigfolder)
{
    scratch s;
    ASSERT_FALSE(s.root.empty());
    std::string folder = s.next();
    constexpr int entries = 1000;
    ASSERT_EQ(makefolder(folder, manytwins(entries)), "");
    std::vector<std::string> names = listed(folder);
    ASSERT_EQ(names.size(), static_cast<size_t>(entries));
    for (const std::string &name : {names.front(), names.back()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lookup(folder + "/" + nearlower(name)), folder + "/" + name);
    }
}

} // namespace
