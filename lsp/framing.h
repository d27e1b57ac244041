// JSON-RPC messages over a byte stream, framed as the Language Server
// Protocol frames them: header lines ("Content-Length: N"), an empty
// line, then N bytes of JSON.
#ifndef QOBLSP_FRAMING_H
#define QOBLSP_FRAMING_H

#include <cstddef>
#include <string>
#include <vector>

// Where bytes come from: read returns the count, 0 at the end, -1 on an
// error (taken as the end).
struct bytesource {
    long (*read)(void *context, char *buf, size_t n);
    void *context;
};

// Where they go: write returns whether all n went.
struct bytesink {
    bool (*write)(void *context, const char *buf, size_t n);
    void *context;
};

// The header block, at most; past it the header is dropped.
constexpr size_t headermost = 64 * 1024;

// A body, at most; a longer one is read and dropped.
constexpr size_t bodymost = size_t{1} << 30;

enum class frame {
    message, // a body
    broken,  // a header with no usable Content-Length, or a body too long: *why says which
    end,     // the stream ended
};

class framereader
{
  public:
    explicit framereader(bytesource s) : source(s) {}
    frame next(std::string *body, const char **why);

  private:
    bool fill();
    bool skip(size_t n);

    bytesource source;
    std::string buf;         // read, from at on not yet taken
    std::vector<char> chunk; // what one read fills
    size_t at = 0;
    bool ended = false;
};

// Writes body with its header; whether it all went.
bool writeframe(bytesink sink, const std::string &body);

#endif
