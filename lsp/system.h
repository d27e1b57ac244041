// What the server needs of the system, one file per platform
// (system_posix.cpp, system_win32.cpp): its standard streams as bytes,
// and files read whole.
#ifndef QOBLSP_SYSTEM_H
#define QOBLSP_SYSTEM_H

#include <cstddef>
#include <string>

// Puts standard input and output in binary mode (Windows' text mode would
// turn the CR LF of each header into LF) and keeps a closed pipe from
// ending the program: a write to it fails instead.
void systemstart();

long stdinread(void *context, char *buf, size_t n);
bool stdoutwrite(void *context, const char *buf, size_t n);

// Files of more bytes than this are not read.
constexpr size_t filemost = size_t{1} << 30;

// Reads the regular file at path (UTF-8) whole.
bool systemreadfile(const std::string &path, std::string *out);

// The path a file: URI's path names on this system.
std::string systempath(const std::string &uripath);

#endif
