#include "qobfile.h"

#include "../textio/textin.h"
#include "../textio/textout.h"
#include "events.h"

#include <cstdint>

enum class state {
    between, // outside any name or value
    name,    // collecting a field name
    value,   // collecting the digits of a value
};

// The file being read. Its block buffer is too large for the stack.
static textin in;

// Skips a run of line ends. Empty lines are common and mean nothing, so
// whole words of LF bytes are passed at a time.
static const unsigned char *skiplineends(const unsigned char *p)
{
    constexpr uint64_t eightlf = 0x0a0a0a0a0a0a0a0aull;
    for (;;) {
        uint64_t word = 0;
        for (int i = 7; i >= 0; i--)
            word = word << 8 | p[i];
        if (word == eightlf) {
            p += 8;
            continue;
        }
        size_t eol = textlineend(p);
        if (eol == 0)
            return p;
        p += eol;
    }
}

// Folds the run of digits at p into *value and returns the first byte past
// it. The value wraps around in 32 bits, as a long run of digits asks.
static const unsigned char *takedigits(const unsigned char *p, uint32_t *value)
{
    uint32_t v = *value;
    while (*p >= '0' && *p <= '9')
        v = v * 10 + static_cast<uint32_t>(*p++ - '0');
    *value = v;
    return p;
}

static int fail()
{
    textclose(&in);
    return 0;
}

int loadfile(const char *path)
{
    initevents();
    if (!textopen(&in, path)) {
        // "QOBファイル %s を開けませんでした。\n"
        textprintf(&textstdout,
                   "QOB\203t\203@\203C\203\213 %s \202\360\212J\202\257\202\334\202\271\202\361"
                   "\202\305\202\265\202\275\201B\n",
                   path);
        return 0;
    }

    // Every block ends in a zero byte, which stops each run below.
    char fieldname[maxfieldname + 1] = "";
    int namelen = 0;
    uint32_t value = 0;
    state st = state::between;
    const unsigned char *p = in.next;
    const unsigned char *end = in.end;
    for (;;) {
        if (p == end) {
            if (!textfill(&in))
                break;
            p = in.next;
            end = in.end;
        }
        unsigned char c = *p;
        size_t eol = textlineend(p);
        switch (st) {
        case state::between:
            if (eol != 0) {
                p = skiplineends(p + eol);
            } else if (c == '%') {
                // A value with no name of its own takes the last one.
                fieldname[namelen] = '\0';
                value = 0;
                st = state::value;
                p++;
            } else if (c == '^') {
                if (eventcount >= maxevents) {
                    // "QOBファイルロード中に、QOBイベント数の上限を超えました。\n"
                    textprintf(&textstdout,
                               "QOB\203t\203@\203C\203\213\203\215\201[\203h\222\206\202\311\201A"
                               "QOB\203C\203x\203\223\203g\220\224\202\314\217\343\214\300\202"
                               "\360\222\264\202\246\202\334\202\265\202\275\201B\n");
                    return fail();
                }
                eventcount++;
                namelen = 0;
                st = state::name;
                p++;
            } else {
                // "QOBファイルのフォーマットが不正です。\n"
                textprintf(&textstdout,
                           "QOB\203t\203@\203C\203\213\202\314\203t\203H\201[\203}\203b\203g\202"
                           "\252\225s\220\263\202\305\202\267\201B\n");
                // "１行の始めは必ず ^フィールド名 にしてください。\n"
                textprintf(&textstdout,
                           "\202P\215s\202\314\216n\202\337\202\315\225K\202\270 ^\203t\203B\201["
                           "\203\213\203h\226\274 \202\311\202\265\202\304\202\255\202\276\202\263"
                           "\202\242\201B\n");
                return fail();
            }
            break;

        case state::name:
            if (eol != 0) {
                // A line end inside a name continues the name.
                p += eol;
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                value = 0;
                st = state::value;
                p++;
            } else if (c == '^') {
                // The name starts again; the event stays the same.
                namelen = 0;
                p++;
            } else {
                if (namelen < maxfieldname)
                    fieldname[namelen++] = static_cast<char>(c);
                p++;
            }
            break;

        case state::value:
            if (eol != 0) {
                setfield(eventcount, fieldname, static_cast<int32_t>(value));
                st = state::between;
                p += eol;
            } else if (c == '%') {
                // The same name again; the value starts again.
                fieldname[namelen] = '\0';
                value = 0;
                p++;
            } else if (c == '^') {
                // The next pair belongs to the same event.
                setfield(eventcount, fieldname, static_cast<int32_t>(value));
                namelen = 0;
                st = state::name;
                p++;
            } else if (c >= '0' && c <= '9') {
                p = takedigits(p, &value);
            } else {
                // "\nfield値に文字 %c が含まれていました。\n"
                textprintf(&textstdout,
                           "\nfield\222l\202\311\225\266\216\232 %c \202\252\212\334\202\334\202"
                           "\352\202\304\202\242\202\334\202\265\202\275\201B\n",
                           c);
                // "QOBデータのfield値には数字以外記述しないでください。\n"
                textprintf(&textstdout,
                           "QOB\203f\201[\203^\202\314field\222l\202\311\202\315\220\224\216\232"
                           "\210\310\212O\213L\217q\202\265\202\310\202\242\202\305\202\255\202"
                           "\276\202\263\202\242\201B\n");
                return fail();
            }
            break;
        }
    }

    if (in.failed) {
        // "QOBファイル %s を読み込めませんでした。\n"
        textprintf(&textstdout,
                   "QOB\203t\203@\203C\203\213 %s \202\360\223\307\202\335\215\236\202\337\202"
                   "\334\202\271\202\361\202\305\202\265\202\275\201B\n",
                   path);
        return fail();
    }
    // At the end of the input a value is complete; a name without one is
    // dropped.
    if (st == state::value)
        setfield(eventcount, fieldname, static_cast<int32_t>(value));
    calcpos();
    textclose(&in);
    return 1;
}
