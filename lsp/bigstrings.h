// The long strings of a message taken out before it is parsed. A buffer
// of 50 MB arrives as one JSON string; nlohmann-json reads a string a
// character at a time, and a tight loop of our own reads it several times
// as fast. Each string literal longer than bigstring bytes is decoded
// here, checked as a JSON parser checks it, and left in the message as a
// short stand-in that names it; one that does not decode is left as it is
// for the parser to judge.
#ifndef QOBLSP_BIGSTRINGS_H
#define QOBLSP_BIGSTRINGS_H

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t bigstring = 64 * 1024;

// Takes the long strings out of body into *taken, in place.
void takebigstrings(std::string *body, std::vector<std::string> *taken);

// The string s stands for: the taken one it names, or s itself.
const std::string &bigstringof(const std::string &s, const std::vector<std::string> &taken);

#endif
