/*
 * Keeps one row of texts for each kind of diagnostic and writes the fixed ones. putfixed finds the
 * row by the kind's number, has diagpieces build the pieces from the diagnostic, and puts out one
 * line or two.
 */
#include "render.h"
#include "texts.h"

#include <cstring>

// The kind's value is the index, so rows keep diagkind's order: badvalue, value 3, takes the
// fourth row. putfixed never reads the third message.
const diagtexts texts[] = {
    {message::undefined, notext, notext, piecekind::name},
    {message::toomanyevents, notext, notext, piecekind::text},
    {message::badformat, message::badlinestart, notext, piecekind::text},
    {message::badvalue, message::digitsonly, notext, piecekind::spot},
    {notext, notext, message::novalue, piecekind::name},
    {notext, notext, message::beforeevent, piecekind::name},
    {message::notopened, notext, message::notopenedbecause, piecekind::path},
    {message::notread, notext, message::notreadbecause, piecekind::path},
    {message::usage, notext, message::usageonscreen, piecekind::text},
    {message::stdoutfailed, notext, notext, piecekind::text},
};
// Catches a missing or extra row, but not two rows swapped.
static_assert(sizeof texts / sizeof texts[0] == static_cast<size_t>(diagkind::stdoutfailed) + 1,
              "texts for each kind of diagnostic");

void diagpieces(const diagnostic &d, piece out[2])
{
    switch (texts[static_cast<int>(d.kind)].piece) {
    case piecekind::path:
        out[0] = bytespiece(piecekind::path, d.path, strlen(d.path));
        break;
    case piecekind::name:
    case piecekind::spot:
        out[0] = bytespiece(texts[static_cast<int>(d.kind)].piece, d.piece, d.piecelen);
        break;
    default:
        // newdiagnostic leaves d.piece nullptr, so these kinds get an empty text instead.
        out[0] = bytespiece(piecekind::text, "", 0);
        break;
    }
    out[1] = numberpiece(piecekind::reason, static_cast<uint64_t>(d.error));
}

void putfixed(textout *out, const diagnostic &d)
{
    const diagtexts &t = texts[static_cast<int>(d.kind)];
    // What a screen alone is told.
    if (t.first == notext)
        return;
    // A value's fault comes after an empty line.
    if (d.kind == diagkind::badvalue)
        textput(out, "\n", 1);
    piece pieces[2];
    diagpieces(d, pieces);
    sayline(out, fileorpipe, t.first, pieces);
    // Said without pieces, so a second text can name nothing from the diagnostic.
    if (t.second != notext)
        sayline(out, fileorpipe, t.second);
}
