/*
 * Measures bracket depth straight from raw JSON text, without building a value.
 */
#include "json.h"

#include <cstring>

bool shallow(const std::string &s, size_t most)
{
    size_t depth = 0;
    const char *p = s.data(), *end = p + s.size();
    while (p < end) {
        char c = *p++;
        if (c == '"') {
            // To the closing quote: the first not escaped by a backslash.
            while (p < end && *p != '"') {
                // Skipping the escaped character keeps \" from ending the string; brackets inside
                // strings are not counted.
                if (*p == '\\' && p + 1 < end)
                    p++;
                p++;
            }
            p++;
        } else if (c == '[' || c == '{') {
            // With most at 2, "[[[" fails at the third bracket.
            if (++depth > most)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            depth--;
        }
    }
    return true;
}
