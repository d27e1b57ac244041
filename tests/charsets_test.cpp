// The character rules against the data they stand for: Python's codecs
// for EUC-JP and Shift_JIS, the Unicode Character Database for the
// invisible characters. Either missing, nothing is checked and the test
// ends with status 77, which ctest reports as skipped.
//
// Usage: charsets_test UCDFOLDER
#include "charset/charsets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The Unicode version the tables were made from (charset/unicodetables.py).
const char ucdversion[] = "15.0.0";
std::string ucdfolder;

// The lines a Python script prints, or none when python3 cannot run it.
std::vector<std::string> python(const std::string &script)
{
    std::vector<std::string> lines;
    std::string cmd = "python3 -c '" + script + "' 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return lines;
    std::string line;
    int c;
    while ((c = fgetc(p)) != EOF) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (pclose(p) != 0)
        lines.clear();
    return lines;
}

// The lines of the UCD file name, or none when it is missing or of another
// version than the tables'.
std::vector<std::string> ucdfile(const std::string &name)
{
    std::vector<std::string> lines;
    FILE *f = fopen((ucdfolder + "/" + name).c_str(), "r");
    if (f == nullptr)
        return lines;
    char buf[4096];
    while (fgets(buf, sizeof buf, f) != nullptr) {
        lines.emplace_back(buf);
        if (!lines.back().empty() && lines.back().back() == '\n')
            lines.back().pop_back();
    }
    fclose(f);
    std::string base = name.substr(name.rfind('/') + 1);
    std::string want = "# " + base.substr(0, base.size() - 4) + "-" + ucdversion + ".txt";
    if (lines.empty() || lines[0] != want)
        lines.clear();
    return lines;
}

const char generalcategory[] = "extracted/DerivedGeneralCategory.txt";
const char coreproperties[] = "DerivedCoreProperties.txt";
// Every one- and two-byte sequence, and every three-byte one that starts
// with 0x8F, is a character of EUC-JP and of Shift_JIS exactly when
// Python's codecs decode it as one: euc_jp; shift_jis, or cp932 for the
// pairs it adds.
TEST(charsets, jisagreeswithpython)
{
    // One line of 65,536 digits a table: 1 where the bytes i >> 8, i & 255
    // (after 0x8F for the triples) are one character.
    const std::vector<std::string> tables = python(
        "import sys\n"
        "def one(b, codecs):\n"
        "    for c in codecs:\n"
        "        try:\n"
        "            if len(b.decode(c)) == 1: return \"1\"\n"
        "        except UnicodeDecodeError: pass\n"
        "    return \"0\"\n"
        "for pre, codecs in ((b\"\", (\"shift_jis\", \"cp932\")), (b\"\", (\"euc_jp\",)),\n"
        "                    (b\"\\x8f\", (\"euc_jp\",))):\n"
        "    print(\"\".join(one(pre + bytes([i >> 8, i & 255]), codecs) for i in range(65536)))\n"
        "for codec in (\"shift_jis\", \"euc_jp\"):\n"
        "    print(\"\".join(one(bytes([i]), (codec,)) for i in range(256)))\n");
    ASSERT_EQ(tables.size(), 5u) << "python3 did not print the codecs' tables";
    int wrong = 0;
    for (unsigned i = 0; i < 65536; i++) {
        unsigned char pair[2] = {static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i)};
        unsigned char triple[3] = {0x8f, pair[0], pair[1]};
        bool sj = sjischar(pair, 2) == 2, euc = eucjpchar(pair, 2) == 2;
        bool euc3 = eucjpchar(triple, 3) == 3;
        // A pair of two characters is no two-byte character.
        if (sj != (tables[0][i] == '1') || euc != (tables[1][i] == '1') ||
            euc3 != (tables[2][i] == '1')) {
            if (wrong++ < 10)
                ADD_FAILURE() << "bytes " << std::hex << i << ": Shift_JIS " << sj << ", EUC-JP "
                              << euc << ", after 0x8F " << euc3;
        }
    }
    for (unsigned b = 0; b < 256; b++) {
        unsigned char one[1] = {static_cast<unsigned char>(b)};
        EXPECT_EQ(sjischar(one, 1) == 1, tables[3][b] == '1') << b;
        EXPECT_EQ(eucjpchar(one, 1) == 1, tables[4][b] == '1') << b;
    }
    EXPECT_EQ(wrong, 0);
}

// The code points first to last of a line of a UCD file ("0600..0605 ;
// Cf # ...") and its value, or false for a line that holds none.
bool ucdline(const std::string &line, unsigned long *first, unsigned long *last, std::string *value)
{
    size_t semicolon = line.find(';');
    if (line.empty() || line[0] == '#' || semicolon == std::string::npos)
        return false;
    int n = 0;
    if (sscanf(line.c_str(), "%lx..%lx%n", first, last, &n) != 2) {
        if (sscanf(line.c_str(), "%lx", first) != 1)
            return false;
        *last = *first;
    }
    size_t from = line.find_first_not_of(' ', semicolon + 1);
    size_t to = line.find_first_of(" #", from);
    *value = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    return true;
}

// The characters a screen must not get are the controls (Cc), the format
// characters (Cf), the default ignorable code points, U+2028 and U+2029,
// the space separators (Zs) but U+0020 and U+2800 BRAILLE PATTERN BLANK,
// over every code point.
TEST(charsets, invisibleagreeswithucd)
{
    std::vector<bool> want(0x110000);
    want[0x2028] = want[0x2029] = want[0x2800] = true;
    struct {
        const char *file;
        const char *value;
    } sources[] = {
        {generalcategory, "Cc"},
        {generalcategory, "Cf"},
        {generalcategory, "Zs"},
        {coreproperties, "Default_Ignorable_Code_Point"},
    };
    for (const auto &source : sources) {
        int lines = 0;
        for (const std::string &line : ucdfile(source.file)) {
            unsigned long first, last;
            std::string value;
            if (!ucdline(line, &first, &last, &value) || value != source.value)
                continue;
            lines++;
            for (unsigned long cp = first; cp <= last && cp < want.size(); cp++)
                want[cp] = true;
        }
        EXPECT_GT(lines, 0) << source.file << " holds no " << source.value;
    }
    want[0x20] = false;
    int wrong = 0;
    for (uint32_t cp = 0; cp < 0x110000; cp++) {
        if (invisible(cp) != want[cp] && wrong++ < 10)
            ADD_FAILURE() << "U+" << std::hex << cp << ": invisible " << invisible(cp);
    }
    EXPECT_EQ(wrong, 0);
}

// A character's columns are what the C library's wcwidth gives under
// C.UTF-8, for every code point that its tables know and that a screen
// shows as itself. The host's C library is asked, through Python, so that
// a build for another machine, run under an emulator, is checked too.
TEST(charsets, widthagreeswithwcwidth)
{
    // One line of a character per code point: its width, or "x" where the
    // C library knows none.
    const std::vector<std::string> lines =
        python("import ctypes, ctypes.util, sys\n"
               "c = ctypes.CDLL(ctypes.util.find_library(\"c\"))\n"
               "c.setlocale.restype = ctypes.c_char_p\n"
               "if not c.setlocale(0, b\"C.UTF-8\"): sys.exit(1)\n"
               "c.wcwidth.argtypes = [ctypes.c_int]\n"
               "w = [c.wcwidth(cp) for cp in range(0x110000)]\n"
               "print(\"\".join(\"x\" if n < 0 else str(n) for n in w))\n");
    ASSERT_EQ(lines.size(), 1u) << "python3 could not ask the C library under C.UTF-8";
    ASSERT_EQ(lines[0].size(), 0x110000u);
    int wrong = 0, compared = 0;
    for (uint32_t cp = 0; cp < 0x110000; cp++) {
        char want = lines[0][cp];
        if ((cp >= 0xd800 && cp <= 0xdfff) || invisible(cp) || want == 'x')
            continue; // unassigned in the C library's Unicode, or never shown
        compared++;
        if (charwidth(cp) != want - '0' && wrong++ < 10)
            ADD_FAILURE() << "U+" << std::hex << cp << ": " << charwidth(cp) << ", wcwidth "
                          << want;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, 100000);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: charsets_test UCDFOLDER\n");
        return 2;
    }
    ucdfolder = argv[1];
    // What the checks compare with must be there, or nothing is checked.
    if (python("print(1)").size() != 1) {
        printf("charsets_test: skipped: python3 cannot be run (Debian: apt-get install python3)\n");
        return 77;
    }
    if (ucdfile(generalcategory).empty() || ucdfile(coreproperties).empty()) {
        printf("charsets_test: skipped: no Unicode %s data in %s (Debian: apt-get install "
               "unicode-data)\n",
               ucdversion, ucdfolder.c_str());
        return 77;
    }
    return RUN_ALL_TESTS();
}
