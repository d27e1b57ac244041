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

// Takes the long strings out of body into *taken, in place; the first is
// decoded into spare's room (a buffer the caller keeps from a text it no
// longer needs, so that a long text is not laid out in fresh pages each
// time).
void takebigstrings(std::string *body, std::vector<std::string> *taken, std::string *spare);

// The taken string s stands for, or nullptr where s is none.
std::string *bigstringof(const std::string &s, std::vector<std::string> *taken);

#endif
