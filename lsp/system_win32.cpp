/*
 * Gives the server its streams and whole files through Windows calls. systemstart switches
 * descriptors 0 and 1 to binary, so it has to run before the first stdinread or stdoutwrite. Paths
 * arrive as UTF-8 and are widened for CreateFileW.
 */
#include "system.h"

#include "stream/rawio.h"

#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

void systemstart()
{
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
}

long stdinread(void *, char *buf, size_t n)
{
    // _read takes an unsigned int count.
    unsigned int ask = n > 1u << 30 ? 1u << 30 : static_cast<unsigned int>(n);
    return _read(0, buf, ask);
}

bool stdoutwrite(void *, const char *buf, size_t n)
{
    return rawwrite(rawstdout, buf, n) != 0;
}

bool systemreadfile(const std::string &path, std::string *out)
{
    // The first call only counts UTF-16 units, the second fills the string. Malformed UTF-8 and an
    // empty path both give 0 here, so neither reaches CreateFileW.
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                    static_cast<int>(path.size()), nullptr, 0);
    if (units <= 0)
        return false;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        &wide[0], units);
    // Sharing for writing lets the open succeed while another program has the file open to write.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size) &&
              static_cast<uint64_t>(size.QuadPart) <= filemost;
    out->clear();
    char buf[64 * 1024];
    while (ok) {
        DWORD got = 0;
        if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // The file can grow after its size was checked, so the limit is kept again at each piece.
        // On failure *out may hold the part read so far.
        if (out->size() + got > filemost) {
            ok = false;
            break;
        }
        out->append(buf, got);
    }
    CloseHandle(h);
    return ok;
}

std::string systempath(const std::string &uripath)
{
    // "/C:/x" is "C:/x"; "//server/share" stays.
    if (uripath.size() >= 3 && uripath[0] == '/' && uripath[2] == ':')
        return uripath.substr(1);
    return uripath;
}
