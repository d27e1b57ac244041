// JSON through nlohmann-json's interface that cannot throw: parsing with
// exceptions off (a failure is a discarded value), every member looked up
// with find and its type checked before it is read, every dump replacing
// what is not UTF-8. The server is built without exceptions, so that any
// path that would throw would end the program (the fuzz target would
// find it) rather than pass unseen.
#ifndef QOBLSP_JSON_H
#define QOBLSP_JSON_H

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

using json = nlohmann::json;

// The member key of v, or nullptr where v is no object or has none.
inline const json *member(const json *v, const char *key)
{
    if (v == nullptr || !v->is_object())
        return nullptr;
    auto it = v->find(key);
    return it != v->end() ? &*it : nullptr;
}

// A member's string, or nullptr.
inline const std::string *stringat(const json *v, const char *key)
{
    const json *m = member(v, key);
    return m != nullptr && m->is_string() ? m->get_ptr<const std::string *>() : nullptr;
}

// A member's integer, or fallback.
inline int64_t integerat(const json *v, const char *key, int64_t fallback)
{
    const json *m = member(v, key);
    if (m == nullptr)
        return fallback;
    if (m->is_number_integer())
        return m->get<int64_t>();
    return fallback;
}

// A member's non-negative integer that fits 32 bits (as LSP's uinteger),
// or fallback.
inline bool uintegerat(const json *v, const char *key, uint64_t *out)
{
    const json *m = member(v, key);
    if (m == nullptr || !m->is_number_integer())
        return false;
    if (m->is_number_unsigned()) {
        *out = m->get<uint64_t>();
        return true;
    }
    int64_t i = m->get<int64_t>();
    if (i < 0)
        return false;
    *out = static_cast<uint64_t>(i);
    return true;
}

// Arrays and objects nested this deep, at most: the protocol's messages
// nest a few levels, and a value nested a hundred thousand deep would
// take as many stack frames to copy or compare.
constexpr size_t nestingmost = 256;

// Whether no array or object in the JSON text s (read or not) nests
// deeper than most; strings are passed over.
bool shallow(const std::string &s, size_t most);

inline std::string dumped(const json &v)
{
    return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

#endif
