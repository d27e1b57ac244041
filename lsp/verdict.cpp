#include "verdict.h"

#include "../app/listing.h"
#include "../diagnostics/outlet.h"
#include "../eventlist/qobfile.h"

#include <cstring>

// Room for a diagnostic's text: two lines of the program's text and a name
// of 255 bytes, each shown as up to four.
constexpr size_t textroom = 8192;

outlet screenfor(fileform form, language lang)
{
    if (lang == language::english)
        return terminal(charset::ascii);
    return terminal(form == fileform::sjis ? charset::sjis : charset::utf8);
}

std::string screentext(const char *s, size_t n, outlet dest)
{
    return decodebytes(reinterpret_cast<const unsigned char *>(s), n,
                       dest.set == charset::sjis ? fileform::sjis : fileform::utf8);
}

// The hint's line as a screen shows it under the line it concerns, with
// no gutter: "hint: " in the screen's language and the hint.
static std::string hintline(const hint &h, outlet dest)
{
    static char buf[textoutsize];
    textout mem = {-1, 0, 0, buf};
    puthint(&mem, dest, 0, h);
    size_t n = mem.len, at = 0;
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r'))
        n--;
    // The gutter's " = " goes with the line above, not with the text.
    while (at < n && (buf[at] == ' ' || buf[at] == '='))
        at++;
    return screentext(buf + at, n - at, dest);
}

namespace
{
struct keeping {
    verdict *out;
    outlet dest;
};
} // namespace

static void keep(const diagnostic &d, void *context)
{
    auto *k = static_cast<keeping *>(context);
    verdict *v = k->out;
    if (v->findings.size() >= findingsmost) {
        v->more++;
        return;
    }
    static char buf[textroom];
    finding f;
    f.kind = d.kind;
    f.severity = levelof(d.kind);
    f.line = d.line;
    f.column = d.column;
    // A spot lies in the bytes in memory, so within size_t.
    f.spot = static_cast<size_t>(d.spot);
    f.message = screentext(buf, saytext(d, k->dest, buf, sizeof buf), k->dest);
    f.hk = d.sure.kind;
    f.key = d.sure.key;
    f.to = d.sure.to;
    f.charslen = d.sure.charslen;
    if (d.sure.kind != hintkind::none) {
        f.hint = screentext(buf, sayhint(d.sure, k->dest, buf, sizeof buf), k->dest);
        f.message += '\n';
        f.message += hintline(d.sure, k->dest);
    }
    if (d.piece != nullptr)
        f.piece.assign(d.piece, d.piecelen);
    v->findings.push_back(std::move(f));
}

void judge(const unsigned char *data, size_t n, fileform form, language lang, verdict *out)
{
    *out = verdict();
    keeping k = {out, screenfor(form, lang)};
    outletlist(k.dest, keep, &k);
    out->accepted = loadbytes(data, n, "") != 0;
    outletstdout();
    if (!out->accepted)
        return;
    calcpos();
    out->events.reserve(static_cast<size_t>(eventcount));
    for (int32_t e = 1; e <= eventcount; e++) {
        char line[listingroom];
        char *end = listingline(line, e);
        out->events.push_back({std::string(line, static_cast<size_t>(end - line - 1)),
                               static_cast<size_t>(eventat(e).offset)});
    }
}
