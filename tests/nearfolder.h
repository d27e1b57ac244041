// Folders of the entries a look-up of a near name meets, each a name and
// what it is, for the unit table and the end-to-end one; and the user
// "nobody", as whom root runs a look-up that must meet a file it cannot
// open.
#ifndef QOBLIST_TESTS_NEARFOLDER_H
#define QOBLIST_TESTS_NEARFOLDER_H

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

enum class entrykind {
    file,         // a regular file
    folder,       // a folder
    fifo,         // a FIFO, which an open for reading would wait on
    locked,       // a regular file of mode 000
    linktofile,   // a link to a file of a name near nothing
    linktofolder, // a link to the folder it is in
    dangling,     // a link to nothing
    loop,         // a link to itself
};

struct entry {
    std::string name;
    entrykind kind;
};

// The file a linktofile leads to, in the same folder.
inline const char linktarget[] = "target.dat";

// Makes entry e in folder, which is there; returns what failed, or "".
inline std::string makeentry(const std::string &folder, const entry &e)
{
    std::string path = folder + "/" + e.name;
    auto makefile = [](const std::string &p, mode_t mode) {
        int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        bool done = fd >= 0 && write(fd, "^I%1\n", 5) == 5;
        return fd >= 0 && close(fd) == 0 && done && chmod(p.c_str(), mode) == 0;
    };
    bool made = false;
    switch (e.kind) {
    case entrykind::file:
        made = makefile(path, 0644);
        break;
    case entrykind::locked:
        made = makefile(path, 0);
        break;
    case entrykind::folder:
        made = mkdir(path.c_str(), 0755) == 0;
        break;
    case entrykind::fifo:
        made = mkfifo(path.c_str(), 0644) == 0;
        break;
    case entrykind::linktofile: {
        std::string target = folder + "/" + linktarget;
        struct stat st;
        made = (stat(target.c_str(), &st) == 0 || makefile(target, 0644)) &&
               symlink(linktarget, path.c_str()) == 0;
        break;
    }
    case entrykind::linktofolder:
        made = symlink(".", path.c_str()) == 0;
        break;
    case entrykind::dangling:
        made = symlink("nowhere.qob", path.c_str()) == 0;
        break;
    case entrykind::loop:
        made = symlink(e.name.c_str(), path.c_str()) == 0;
        break;
    }
    return made ? "" : "cannot make " + path;
}

// Makes each entry, in order, in a new folder at path (its parent there),
// which anyone may read; returns what failed, or "".
inline std::string makefolder(const std::string &path, const std::vector<entry> &entries)
{
    if (mkdir(path.c_str(), 0755) != 0 || chmod(path.c_str(), 0755) != 0)
        return "cannot make " + path;
    for (const entry &e : entries) {
        std::string failed = makeentry(path, e);
        if (!failed.empty())
            return failed;
    }
    return "";
}

// The names in a folder in the order reading it gives them (the order in
// which the program meets them), "." and ".." left out.
inline std::vector<std::string> listed(const std::string &path)
{
    std::vector<std::string> names;
    DIR *d = opendir(path.c_str());
    if (d == nullptr)
        return names;
    while (const dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(d);
    return names;
}

// n files whose names differ from each other's by more than case, each
// the upper-case twin of the name nearlower(i) gives, and long enough that
// a folder of a thousand takes reading several times (a read takes 32 KiB
// of entries).
inline std::string nearupper(int i)
{
    char name[128];
    snprintf(name, sizeof name, "F%05d-ENTRY-OF-A-FOLDER-READ-IN-MORE-THAN-ONE-PIECE.QOB", i);
    return name;
}

inline std::string nearlower(const std::string &upper)
{
    std::string lower = upper;
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

inline std::vector<entry> manytwins(int n)
{
    std::vector<entry> entries;
    for (int i = 0; i < n; i++)
        entries.push_back({nearupper(i), entrykind::file});
    return entries;
}

// The user and group nobody, as Debian numbers them.
constexpr uid_t nobodyuser = 65534;
constexpr gid_t nobodygroup = 65534;

// Gives up root's rights: a process of root's becomes nobody's, with no
// group of root's, so that a file of mode 000 does not open for it (one of
// another user's already cannot open one). Returns whether that held.
inline bool droproot()
{
    if (geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setgid(nobodygroup) == 0 && setuid(nobodyuser) == 0;
}

#endif
