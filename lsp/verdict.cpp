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

// What a memory stream put writes to holds, its line ends dropped.
template <class writer> static std::string inmemory(writer put)
{
    static char buf[textoutsize];
    textout mem = {-1, 0, 0, buf};
    put(&mem);
    size_t n = mem.len;
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r'))
        n--;
    return std::string(buf, n);
}

// The hint's line as a screen shows it under the line it concerns, with
// no gutter: "hint: " in the screen's language and the hint (*line); and
// the hint alone as that line gives it (*text), which may leave out the
// name of a character to fit the screen's width.
static void hintline(const hint &h, outlet dest, std::string *line, std::string *text)
{
    std::string shown = inmemory([&](textout *out) { puthint(out, dest, 0, h); });
    // The gutter's " = " goes with the line above, not with the hint.
    size_t at = shown.find_first_not_of(" =");
    shown.erase(0, at == std::string::npos ? shown.size() : at);
    *text = shown;
    for (bool named : {true, false}) {
        std::string alone = inmemory([&](textout *out) { puthinttext(out, dest, h, named); });
        if (shown.size() >= alone.size() &&
            shown.compare(shown.size() - alone.size(), alone.size(), alone) == 0) {
            *text = alone;
            break;
        }
    }
    *line = screentext(shown.data(), shown.size(), dest);
    *text = screentext(text->data(), text->size(), dest);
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
        std::string line;
        hintline(d.sure, k->dest, &line, &f.hint);
        f.message += '\n';
        f.message += line;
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
