/*
 * Builds the message for a character that the file's encoding lacks, in English or otherwise in
 * Japanese. Both UTF-16 byte orders go by one name.
 */
#include "texts.h"

#include <cstdio>

static const char *formname(fileform form)
{
    switch (form) {
    case fileform::sjis:
        return "Shift_JIS";
    case fileform::utf8:
        return "UTF-8";
    case fileform::utf16le:
    case fileform::utf16be:
        return "UTF-16";
    }
    return "";
}

std::string unheldtext(uint32_t cp, fileform form, language lang)
{
    char code[16];
    // At least four digits, more where needed: 0xE9 gives U+00E9, 0x1F600 gives U+1F600.
    snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    std::string name = formname(form);
    if (lang == language::english)
        return std::string("the character ") + code + " cannot be saved in " + name +
               ": the file would hold '?' in its place";
    return std::string("文字 ") + code + " は " + name +
           " のファイルに保存できません。保存すると代わりに ? が書き込まれます。";
}
