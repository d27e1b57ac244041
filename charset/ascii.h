// The few ASCII rules the program applies to bytes from outside: case
// folding and hex digits, without the C library's locale.
#ifndef QOBLIST_CHARSET_ASCII_H
#define QOBLIST_CHARSET_ASCII_H

inline bool asciiupper(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

inline bool asciilower(unsigned char c)
{
    return c >= 'a' && c <= 'z';
}

// c with an ASCII capital letter made small; any other byte as it is.
inline char asciifold(char c)
{
    return asciiupper(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'A' + 'a') : c;
}

// The hex digit of v (0 to 15), a letter in lower or upper case.
inline char hexdigit(unsigned v, bool upper)
{
    char d = "0123456789abcdef"[v & 0xf];
    return upper && v > 9 ? static_cast<char>(d - 'a' + 'A') : d;
}

#endif
