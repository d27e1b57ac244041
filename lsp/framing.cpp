#include "framing.h"

#include <cstring>

// Bytes asked for in one read.
constexpr size_t readsize = 256 * 1024;

// Bytes a long body grows by at a time.
constexpr size_t bodystep = 16 * 1024 * 1024;

bool framereader::fill()
{
    if (ended)
        return false;
    if (at > 0 && at == buf.size()) {
        buf.clear();
        at = 0;
    } else if (at > readsize) {
        buf.erase(0, at);
        at = 0;
    }
    if (chunk.empty())
        chunk.resize(readsize);
    long got = source.read(source.context, chunk.data(), chunk.size());
    if (got > 0)
        buf.append(chunk.data(), static_cast<size_t>(got));
    else
        ended = true;
    return got > 0;
}

// Drops n bytes of the stream.
bool framereader::skip(size_t n)
{
    while (n > 0) {
        if (at == buf.size() && !fill())
            return false;
        size_t take = buf.size() - at < n ? buf.size() - at : n;
        at += take;
        n -= take;
    }
    return true;
}

// The value of a Content-Length header line, or -1 for another header,
// -2 for one whose value is no number of bytes.
static long long contentlength(const char *s, size_t n)
{
    static const char name[] = "content-length:";
    size_t k = sizeof name - 1;
    // The last place the name begins, without case: where it is not the
    // line's start, what stands before it is what is left of a message
    // whose length was wrong, and the stream is in step again from here.
    size_t from = n;
    for (size_t at = 0; at + k <= n; at++) {
        size_t i = 0;
        while (i < k && (s[at + i] >= 'A' && s[at + i] <= 'Z' ? s[at + i] - 'A' + 'a'
                                                              : s[at + i]) == name[i])
            i++;
        if (i == k)
            from = at;
    }
    if (from == n)
        return -1;
    size_t i = from + k;
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        i++;
    if (i == n)
        return -2;
    unsigned long long v = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; i++) {
        v = v * 10 + static_cast<unsigned>(s[i] - '0');
        if (v > static_cast<unsigned long long>(bodymost) * 16)
            return -3;
    }
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        i++;
    return i == n ? static_cast<long long>(v) : -2;
}

frame framereader::next(std::string *body, const char **why)
{
    long long length = -1;
    bool bad = false, toolong = false;
    size_t header = 0;
    for (;;) {
        // One header line, ended by CR LF (or a LF alone).
        size_t eol;
        while ((eol = buf.find('\n', at)) == std::string::npos) {
            if (buf.size() - at > headermost) {
                at = buf.size();
                *why = "a header too long";
                return frame::broken;
            }
            if (!fill())
                return frame::end;
        }
        size_t n = eol - at;
        const char *line = buf.data() + at;
        if (n > 0 && line[n - 1] == '\r')
            n--;
        header += eol + 1 - at;
        at = eol + 1;
        if (n == 0) {
            if (header == 1 || header == 2)
                continue; // a blank line between messages
            break;
        }
        if (header > headermost) {
            *why = "a header too long";
            return frame::broken;
        }
        long long v = contentlength(line, n);
        if (v == -3)
            toolong = true;
        else if (v == -2)
            bad = true;
        else if (v >= 0)
            length = v;
    }
    if (toolong) {
        *why = "a body too long";
        return frame::broken;
    }
    if (bad || length < 0) {
        *why = bad ? "a Content-Length that is no number" : "no Content-Length";
        return frame::broken;
    }
    size_t len = static_cast<size_t>(length);
    if (len > bodymost) {
        *why = "a body too long";
        return skip(len) ? frame::broken : frame::end;
    }
    // The body grows as its bytes come, a step at a time, so that a header
    // that promises more than follows costs no more than what does; a
    // long body is read straight into its place.
    body->clear();
    size_t filled = 0;
    auto room = [&](size_t need) {
        if (body->size() < need) {
            size_t grown = filled + bodystep > need ? filled + bodystep : need;
            body->resize(grown < len ? grown : len);
        }
    };
    while (filled < len) {
        if (at < buf.size()) {
            size_t take = buf.size() - at;
            if (take > len - filled)
                take = len - filled;
            room(filled + take);
            memcpy(&(*body)[filled], buf.data() + at, take);
            filled += take;
            at += take;
            continue;
        }
        if (len - filled >= readsize && !ended) {
            room(filled + readsize);
            long got = source.read(source.context, &(*body)[filled], body->size() - filled);
            if (got <= 0) {
                ended = true;
                return frame::end;
            }
            filled += static_cast<size_t>(got);
            continue;
        }
        if (!fill())
            return frame::end;
    }
    body->resize(filled);
    return frame::message;
}

bool writeframe(bytesink sink, const std::string &body)
{
    std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return sink.write(sink.context, header.data(), header.size()) &&
           sink.write(sink.context, body.data(), body.size());
}
