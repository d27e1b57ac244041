#!/usr/bin/python3
"""Writes diagnostics/hinttables.cpp: what a character of a field name, a line
start or a value may have been meant as, for the hints a screen shows, and
the names of the characters a hint can name. From pinned data:

- the Unicode Character Database 15.0.0 (Debian: unicode-data, in
  /usr/share/unicode): each character's name, or for a control its name
  alias; its compatibility decomposition, applied in full (NFKD, which
  for a character that ends as one ASCII character is what NFKC gives);
  the value of a decimal digit (general category Nd);
- ICU 72's confusable skeletons (UTS #39, Unicode 15.0 data), through
  python3-icu's SpoofChecker, which Debian 12 ships for /usr/bin/python3;
- Python's cp932 and euc_jp codecs, for the Shift_JIS and EUC-JP code of
  each such character.

The targets are what a QOB file is written with: the keys (fieldkeys, as
eventlist/events.h gives them), '^', '%' and the digits 0 to 9, in this
order. A character is kept when it is one of the
keys' lower-case letters, when its compatibility decomposition is a target
(or a key's lower-case letter), when it is a decimal digit of another
script, or when its skeleton is a target's or that of a key's lower-case
letter (as '1' and '|' look like both 'I' and 'l'). Names are kept for
those and for the characters a screen shows escaped or that show as a
blank: the controls, the format characters, the other default ignorable
code points, the space separators and U+2800 BRAILLE PATTERN BLANK.

    /usr/bin/python3 diagnostics/hinttables.py [UCDFOLDER] > diagnostics/hinttables.cpp

Exits with status 77, writing nothing, when the data or python3-icu is
missing or of another version: a table made from other data would differ.
"""

import os
import re
import sys

VERSION = "15.0.0"
ICUVERSION = "72."
HERE = os.path.dirname(os.path.abspath(__file__))


def fieldkeys():
    """The keys, as the event table writes them."""
    with open(os.path.join(HERE, "..", "eventlist", "events.h"), encoding="utf-8") as f:
        found = re.search(r'constexpr char fieldkeys\[\] = "([A-Z]+)";', f.read())
    if not found:
        sys.exit("hinttables.py: no fieldkeys in eventlist/events.h")
    return found.group(1)


KEYS = fieldkeys()
TARGETS = KEYS + "^%0123456789"


def skip(why):
    print("hinttables.py: " + why, file=sys.stderr)
    sys.exit(77)


try:
    import icu
except ImportError:
    skip("python3-icu is missing (Debian: apt-get install python3-icu; run /usr/bin/python3)")
if not icu.ICU_VERSION.startswith(ICUVERSION):
    skip("ICU %s, not %sx: its skeletons may differ" % (icu.ICU_VERSION, ICUVERSION))


def lines(folder, name):
    path = os.path.join(folder, name)
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read().splitlines()
    except OSError as e:
        skip("cannot read %s: %s" % (path, e.strerror))
    return text


def versioned(folder, name):
    """The lines of a UCD file that names its version on its first line,
    after checking that version (UnicodeData.txt names none)."""
    text = lines(folder, name)
    if not text or text[0] != "# %s-%s.txt" % (name[:-4], VERSION):
        skip("%s is not of Unicode %s (%r)" % (os.path.join(folder, name), VERSION, text[:1]))
    return text


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    derived = versioned(folder, "DerivedCoreProperties.txt")
    aliaslines = versioned(folder, "NameAliases.txt")
    data = {}
    ranges = []
    for line in lines(folder, "UnicodeData.txt"):
        f = line.split(";")
        cp = int(f[0], 16)
        if f[1].endswith(", First>"):
            ranges.append(cp)
            continue
        if f[1].endswith(", Last>"):
            continue
        data[cp] = f
    aliases = {}
    for line in aliaslines:
        if line and not line.startswith("#"):
            cp, alias, kind = line.split(";")
            if kind == "control" and int(cp, 16) not in aliases:
                aliases[int(cp, 16)] = alias

    def decomposition(cp):
        f = data.get(cp)
        if f is None or not f[5]:
            return [cp]
        parts = f[5].split()
        if parts[0].startswith("<"):
            parts = parts[1:]
        out = []
        for p in parts:
            out += decomposition(int(p, 16))
        return out

    def tag(cp):
        f = data.get(cp)
        return f[5].split()[0] if f and f[5].startswith("<") else ""

    checker = icu.SpoofChecker()

    def skeleton(s):
        return checker.getSkeleton(0, s)

    targetskeleton = [skeleton(t) for t in TARGETS]
    lowerskeleton = [skeleton(k.lower()) for k in KEYS]

    # cp: (looks, form, kind); looks: bit i, looks like TARGETS[i]; bit
    # len(TARGETS) + k, like KEYS[k].lower(). form: 1 + the index of the target it
    # stands for, or 0; kind: 1 lower case, 2 full-width, 3 another
    # compatibility form, 4 a digit of another script.
    meanings = {}
    for cp, f in sorted(data.items()):
        category = f[2]
        if category in ("Cc", "Cs", "Co", "Cn"):
            continue
        ch = chr(cp)
        form = kind = looks = 0
        d = decomposition(cp)
        if ch in KEYS.lower():
            form, kind = 1 + KEYS.index(ch.upper()), 1
        elif cp >= 0x80 and len(d) == 1 and chr(d[0]) in TARGETS:
            form = 1 + TARGETS.index(chr(d[0]))
            kind = 2 if tag(cp) == "<wide>" else 3
        elif cp >= 0x80 and len(d) == 1 and chr(d[0]) in KEYS.lower():
            form = 1 + KEYS.index(chr(d[0]).upper())
            kind = 2 if tag(cp) == "<wide>" else 3
        elif category == "Nd" and cp >= 0x80:
            form, kind = 1 + TARGETS.index(f[6]), 4
        s = skeleton(ch)
        for i, t in enumerate(TARGETS):
            if ch != t and s == targetskeleton[i]:
                looks |= 1 << i
        for k, key in enumerate(KEYS):
            if ch not in (key, key.lower()) and s == lowerskeleton[k]:
                looks |= 1 << (len(TARGETS) + k)
        if form or looks:
            meanings[cp] = (looks, form, kind)

    # The characters a hint can name.
    ignorable = set()
    for line in derived:
        line = line.split("#", 1)[0]
        if "Default_Ignorable_Code_Point" in line:
            span = line.split(";")[0].strip()
            first, _, last = span.partition("..")
            ignorable.update(range(int(first, 16), int(last or first, 16) + 1))
    named = set(meanings)
    for cp, f in data.items():
        if f[2] in ("Cc", "Cf", "Zs", "Zl", "Zp") or cp in ignorable or cp == 0x2800:
            named.add(cp)
    names = {}
    for cp in sorted(named):
        name = data[cp][1]
        if name.startswith("<"):
            name = aliases.get(cp)
        if name:
            names[cp] = name

    # Each two-byte Shift_JIS (code page 932) character among them.
    sjis = {}
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in range(0x40, 0xFD):
            try:
                text = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            if len(text) == 1 and ord(text) in named:
                sjis.setdefault(lead << 8 | trail, ord(text))

    # Each EUC-JP character among them of two bytes (JIS X 0208, or 0x8E
    # and a half-width katakana) or three (0x8F and JIS X 0212).
    euc = {}
    for lead in range(0x8E, 0xFF):
        if 0x8F < lead < 0xA1:
            continue
        for trail in range(0xA1, 0xFF):
            for third in ([None] if lead != 0x8F else range(0xA1, 0xFF)):
                code = bytes([lead, trail] + ([] if third is None else [third]))
                try:
                    text = code.decode("euc_jp")
                except UnicodeDecodeError:
                    continue
                if len(text) == 1 and ord(text) in named:
                    euc.setdefault(int.from_bytes(code, "big"), ord(text))

    print("// Generated by diagnostics/hinttables.py from the Unicode Character")
    print("// Database %s, ICU %s's confusable skeletons and Python's cp932 and" % (
        VERSION, icu.ICU_VERSION))
    print("// euc_jp codecs; do not edit.")
    print('#include "hinttables.h"')
    print()
    print("// clang-format off")
    print("const hintmeaning hintmeanings[] = {")
    kinds = ["none", "lowercase", "fullwidth", "compat", "digit"]
    for cp, (looks, form, kind) in sorted(meanings.items()):
        print("    {0x%04x, 0x%07x, %d, hintform::%s}," % (cp, looks, form, kinds[kind]))
    print("};")
    print("const size_t hintmeaningcount = %d;" % len(meanings))
    print()
    blob = []
    at = 0
    print("const hintname hintnames[] = {")
    for cp, name in sorted(names.items()):
        print("    {0x%04x, %d}," % (cp, at))
        blob.append(name)
        at += len(name) + 1
    print("};")
    print("const size_t hintnamecount = %d;" % len(names))
    print("const char hintnametext[] =")
    for name in blob:
        print('    "%s\\0"' % name)
    print("    ;")
    print()
    print("const hintsjis hintsjiscodes[] = {")
    for code, cp in sorted(sjis.items()):
        print("    {0x%04x, 0x%04x}," % (code, cp))
    print("};")
    print("const size_t hintsjiscount = %d;" % len(sjis))
    print()
    print("const hinteuc hinteuccodes[] = {")
    for code, cp in sorted(euc.items()):
        print("    {0x%06x, 0x%04x}," % (code, cp))
    print("};")
    print("const size_t hinteuccount = %d;" % len(euc))
    print("// clang-format on")


main()
