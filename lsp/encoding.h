// A buffer as the bytes of its file. Clients send decoded text (UTF-8 in
// JSON), never the file's bytes: the file is read once to learn how it is
// encoded, and the text is encoded back that way before the reader reads
// it, so that the reader sees what it would see were the buffer saved.
#ifndef QOBLSP_ENCODING_H
#define QOBLSP_ENCODING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class fileform : uint8_t { utf8, sjis, utf16le, utf16be };

struct fileencoding {
    fileform form = fileform::utf8;
    bool bom = false;  // a byte order mark, which clients strip, goes back first
    bool crlf = false; // every line end of the file is CR LF: a bare LF goes back as CR LF
};

// How the n bytes of a file are encoded: a byte order mark says it; else
// UTF-8 where every byte is, else Shift_JIS (code page 932) where every
// byte is, else UTF-8. A file of ASCII alone reads the same in UTF-8 and
// in Shift_JIS: it keeps the form it had (was), so that a Shift_JIS
// buffer saved with no character above 0x7F stays Shift_JIS.
fileencoding detectencoding(const unsigned char *data, size_t n, fileencoding was);

// A text encoded as its file, and what finds the character of the text a
// byte came from.
struct encodedtext {
    const unsigned char *data = nullptr; // own's bytes, or the text's own
    size_t n = 0;
    std::string own;
    size_t bomlen = 0;
    // Where the text's characters begin among the bytes, one mark each
    // markstep bytes of text or so.
    struct mark {
        size_t byte, text;
    };
    std::vector<mark> marks;
    // The characters the form cannot hold (each written as '?'): their
    // offsets in the text, and how many there were.
    std::vector<size_t> unheld;
    size_t unheldcount = 0;
};

// Encodes text (well-formed UTF-8) as e says into out.
void encodetext(const std::string &text, fileencoding e, encodedtext *out);

// The character of text that byte b of enc came from: its offset in the
// text and its length there (0 for a byte of the byte order mark, which
// the text lacks, and at the end).
struct textspan {
    size_t at, len;
};
textspan textofbyte(const std::string &text, fileencoding e, const encodedtext &enc, size_t b);

// The bytes of the character of text at t as e writes it (no byte order
// mark): appended to out. Returns the character's length in the text.
size_t encodechar(const std::string &text, size_t t, fileencoding e, std::string *out);

// Bytes of the form decoded into UTF-8 (Shift_JIS by code page 932, each
// byte that starts no character as U+FFFD); UTF-8 as it is.
std::string decodebytes(const unsigned char *s, size_t n, fileform form);

#endif
