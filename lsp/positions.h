// Places in a text as the Language Server Protocol gives them: a line
// (ended by LF, CR LF or CR alone) and a character, counted in UTF-16
// code units or in UTF-8 bytes, as agreed with the client.
#ifndef QOBLSP_POSITIONS_H
#define QOBLSP_POSITIONS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class units : uint8_t { utf16, utf8 };

struct position {
    uint64_t line, character;
};

// Looks up places in one text. Look-ups in order walk the text once; a
// look-up behind the last starts from the nearest line mark before it.
class textplaces
{
  public:
    void reset(const std::string *text, units u);

    // The text changed from offset from on: what was learnt before it holds.
    void edited(size_t from);

    // The position of the text offset t (at a character's start).
    position at(size_t t);

    // The text offset of p: a character past its line's end is the end,
    // a line past the last the text's end.
    size_t offset(position p);

    // The offset where the line that holds t ends (its line end's first
    // byte, or the text's end).
    size_t lineend(size_t t) const;

  private:
    struct place {
        uint64_t line;
        size_t start; // where the line begins
        size_t t;
        uint64_t character;
    };
    void moveto(size_t t);
    void golines(uint64_t line);
    void backto(const place &p);
    size_t breakat(size_t t) const;           // the length of a line end at t, or 0
    size_t nextbreak(size_t i, size_t limit); // the first LF or CR from i, or limit

    const std::string *text = nullptr;
    units unit = units::utf16;
    place cursor = {0, 0, 0, 0};
    std::vector<place> marks;  // a line start every markedlines lines
    size_t crfrom = 0, cr = 0; // the first CR at or after crfrom
};

#endif
