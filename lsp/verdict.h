// The reader's verdict on a buffer's bytes, as a screen would show it: the
// diagnostics, each with its text and hint in the client's language, and,
// for a file the reader accepts, its events as the listing prints them.
#ifndef QOBLSP_VERDICT_H
#define QOBLSP_VERDICT_H

#include "../diagnostics/diagnostic.h"
#include "encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class language : uint8_t { japanese, english };

// Diagnostics kept of one load, at most (a file of undefined names can
// have one for each value); the rest are counted.
constexpr size_t findingsmost = 1000;

// One diagnostic of the reader, kept.
struct finding {
    diagkind kind;
    level severity;
    uint64_t line, column; // the reader's: a line and a byte of it, from 1
    size_t spot;           // the offset of the byte it concerns
    std::string message;   // the text, with the hint's line after it where there is one (UTF-8)
    std::string hint;      // the hint's text alone as its line gives it, or empty
    hintkind hk;
    char key, to; // the hint's key and the character it says to write
    size_t charslen;
    std::string piece; // the name's bytes, or the offending byte
};

// One listed event: the line of the listing, without its line end, and
// where its '^' is.
struct listedevent {
    std::string line;
    size_t offset;
};

struct verdict {
    bool accepted = false;
    std::vector<finding> findings;
    size_t more = 0; // diagnostics past findingsmost
    std::vector<listedevent> events;
};

// What a screen of the client's language shows of the n bytes at data, as
// a file of the form would be read (a Shift_JIS file on a Shift_JIS
// screen, else a UTF-8 one; English on an ASCII one).
void judge(const unsigned char *data, size_t n, fileform form, language lang, verdict *out);

// The screen judge reads for; and its texts in UTF-8.
outlet screenfor(fileform form, language lang);
std::string screentext(const char *s, size_t n, outlet dest);

#endif
