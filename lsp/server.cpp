/*
 * Runs the language server's message loop and keeps the open documents with their diagnostics.
 * serve reads a frame, lifts long strings out of it, parses the rest and passes it to handle,
 * which answers a request or lets a notification change the session. Opening, changing or saving a
 * document updates its text or encoding, brings its place look-ups in line, then calls
 * judgedocument and publish, in that order. Hover, inlay hints, symbols and code actions read the
 * verdict stored by the last such run. The session carries the agreed language and position units,
 * which initialize settles before documents can be opened.
 */
#include "server.h"

#include "bigstrings.h"
#include "encoding.h"
#include "fixes.h"
#include "json.h"
#include "positions.h"
#include "texts.h"
#include "utf8.h"
#include "verdict.h"

#include <algorithm>
#include <map>

// JSON-RPC's and the protocol's error codes.
constexpr int parseerror = -32700;
constexpr int invalidrequest = -32600;
constexpr int methodnotfound = -32601;
constexpr int invalidparams = -32602;
constexpr int notinitialized = -32002;

// The protocol's numbers for what the server sends.
constexpr int severityerror = 1, severitywarning = 2;
constexpr int syncincremental = 2;
constexpr int symbolevent = 24;

namespace
{

// What the server holds of an open document: its text, how its file is
// encoded, and the reader's verdict on it with the places in the text of
// what the verdict points at.
struct document {
    std::string uri, path; // path empty for a document that is no file
    std::string text;
    int64_t version = 0;
    fileencoding encoding;
    verdict v;
    // Runs parallel to v.findings: spots[i] belongs to findings[i]. Like the two lists below it
    // holds byte offsets into text, so it is stale from the moment text changes until
    // judgedocument runs again.
    std::vector<textspan> spots;  // each finding's character
    std::vector<size_t> eventsat; // each event's '^'
    std::vector<size_t> unheld;   // each character the file cannot hold
    size_t unheldcount = 0;
    // Points at this object's own text, so it needs a reset whenever text is replaced as a whole,
    // and the document must stay where it is in memory. The session's std::map gives that: its
    // nodes do not move when others come or go.
    textplaces places;
};

// One per call of serve. initialized and shutdown go from false to true once and gate what handle
// accepts; failed does the same for output and ends the loop.
struct session {
    bytesink out;
    serversystem system;
    bool initialized = false, shutdown = false, failed = false;
    language lang = language::japanese;
    units unit = units::utf16;
    std::map<std::string, document> documents;
    std::vector<std::string> taken; // the long strings of the message at hand
    std::string spare;              // room for the next long string
};

// A failed write is remembered, and later messages are dropped without another try, since part of
// a frame may already have gone out and anything after it would be read out of step. serve looks
// at failed after each message, so callers may ignore the result.
bool send(session *s, const json &message)
{
    if (!s->failed && !writeframe(s->out, dumped(message)))
        s->failed = true;
    return !s->failed;
}

void reply(session *s, const json &id, json result)
{
    send(s, {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void replyerror(session *s, const json &id, int code, const std::string &message)
{
    send(s, {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void notify(session *s, const char *method, json params)
{
    send(s, {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

// Whether a client's locale is Japanese ("ja", "ja-JP", "ja_JP.UTF-8").
bool japanese(const std::string &locale)
{
    return locale.size() >= 2 && (locale[0] == 'j' || locale[0] == 'J') &&
           (locale[1] == 'a' || locale[1] == 'A') &&
           (locale.size() == 2 || locale[2] == '-' || locale[2] == '_' || locale[2] == '.');
}

// The value of a hex digit, or -1. Setting bit 0x20 folds capitals to small letters: 'A' (0x41)
// becomes 'a' (0x61) and gives 10.
int hexvalue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The path of a file: URI, or empty for another scheme.
std::string filepath(const session *s, const std::string &uri)
{
    static const char scheme[] = "file://";
    if (uri.compare(0, sizeof scheme - 1, scheme) != 0)
        return "";
    size_t at = sizeof scheme - 1;
    // file://host/path: only the local host's.
    size_t slash = uri.find('/', at);
    if (slash == std::string::npos)
        return "";
    std::string host = uri.substr(at, slash - at);
    if (!host.empty() && host != "localhost")
        return "";
    std::string path;
    for (size_t i = slash; i < uri.size(); i++) {
        int hi, lo;
        // A '%' without two hex digits after it is kept as it stands, so "%zz" stays three
        // characters. The digits are checked by hexvalue before they are joined: "%4A" gives 4 <<
        // 4 | 10, which is 'J'.
        if (uri[i] == '%' && i + 2 < uri.size() && (hi = hexvalue(uri[i + 1])) >= 0 &&
            (lo = hexvalue(uri[i + 2])) >= 0) {
            path.push_back(static_cast<char>(hi << 4 | lo));
            i += 2;
        } else if (uri[i] == '?' || uri[i] == '#') {
            // A bare '?' or '#' ends the path, while an escaped one ("%3F", "%23") was decoded
            // above and belongs to the file's name.
            break;
        } else {
            path.push_back(uri[i]);
        }
    }
    // Checked after decoding, because "%00" and broken UTF-8 can appear there. An empty path still
    // leaves a usable document; readencoding just does not look for its file.
    if (path.find('\0') != std::string::npos ||
        !utf8valid(reinterpret_cast<const unsigned char *>(path.data()), path.size()))
        return "";
    return s->system.pathof(path);
}

json positionjson(position p)
{
    return {{"line", p.line}, {"character", p.character}};
}

// Takes byte offsets into the text and gives positions in the client's units. Looking up from
// before to lets the second look-up walk on from the first. The document is not const because a
// look-up moves the cursor in places.
json rangejson(document *d, size_t from, size_t to)
{
    position a = d->places.at(from);
    position b = d->places.at(to);
    return {{"start", positionjson(a)}, {"end", positionjson(b)}};
}

// A position from the client: false where it is none.
bool positionof(const json *v, position *p)
{
    // Both members must be there and valid. On false, p->line may already have been written, so
    // callers must not use *p then.
    return v != nullptr && uintegerat(v, "line", &p->line) &&
           uintegerat(v, "character", &p->character);
}

bool rangeof(const json *v, position *a, position *b)
{
    return positionof(member(v, "start"), a) && positionof(member(v, "end"), b);
}

// The reader's verdict on the document's text as its file holds it.
void judgedocument(session *s, document *d)
{
    encodedtext enc;
    encodetext(d->text, d->encoding, &enc);
    judge(enc.data, enc.n, d->encoding.form, s->lang, &d->v);
    // The verdict speaks of bytes in the encoded file, while the client is told of places in the
    // text; textofbyte maps one to the other and needs enc for it. That is why enc.unheld is moved
    // out only after both loops.
    d->spots.clear();
    for (const finding &f : d->v.findings)
        d->spots.push_back(textofbyte(d->text, d->encoding, enc, f.spot));
    d->eventsat.clear();
    for (const listedevent &e : d->v.events)
        d->eventsat.push_back(textofbyte(d->text, d->encoding, enc, e.offset).at);
    d->unheld = std::move(enc.unheld);
    d->unheldcount = enc.unheldcount;
}

json diagnosticjson(document *d, size_t i)
{
    const finding &f = d->v.findings[i];
    const textspan &at = d->spots[i];
    // The same span is used for the diagnostic and for its hint, which goes along as related
    // information at the same place. An empty hint adds no such entry.
    json range = rangejson(d, at.at, at.at + at.len);
    json diag = {{"range", range},
                 {"severity", f.severity == level::error ? severityerror : severitywarning},
                 {"source", "qoblist"},
                 {"message", f.message}};
    if (!f.hint.empty())
        diag["relatedInformation"] =
            json::array({{{"location", {{"uri", d->uri}, {"range", range}}}, {"message", f.hint}}});
    return diag;
}

void publish(session *s, document *d)
{
    json list = json::array();
    // In the order of the text: the unheld characters among the reader's.
    for (size_t i = 0; i < d->v.findings.size(); i++)
        list.push_back(diagnosticjson(d, i));
    // Characters the file's encoding cannot hold come from encodetext and not from the reader, so
    // they are not in findings and have no hint or code action. Each offset marks one character,
    // and its range covers that character's UTF-8 length.
    for (size_t t : d->unheld) {
        const unsigned char *c = reinterpret_cast<const unsigned char *>(d->text.data()) + t;
        size_t len = utf8len(*c);
        list.push_back({{"range", rangejson(d, t, t + len)},
                        {"severity", severityerror},
                        {"source", "qoblist"},
                        {"message", unheldtext(utf8code(c, len), d->encoding.form, s->lang)}});
    }
    // The list replaces whatever the client showed for this URI, so an empty one must be sent too:
    // it is what clears the last diagnostic once a fault is mended.
    notify(s, "textDocument/publishDiagnostics",
           {{"uri", d->uri}, {"version", d->version}, {"diagnostics", std::move(list)}});
}

// The document a request names, or nullptr.
document *documentof(session *s, const json *params)
{
    const std::string *uri = stringat(member(params, "textDocument"), "uri");
    if (uri == nullptr)
        return nullptr;
    auto it = s->documents.find(*uri);
    return it != s->documents.end() ? &it->second : nullptr;
}

// Learns how the document's file is encoded, where it is a file that can
// be read.
void readencoding(session *s, document *d)
{
    std::string bytes;
    // On either failure the encoding keeps its earlier value: the default for a document just
    // opened, the last one detected for a document being saved.
    if (d->path.empty() || !s->system.readfile(d->path, &bytes))
        return;
    d->encoding = detectencoding(reinterpret_cast<const unsigned char *>(bytes.data()),
                                 bytes.size(), d->encoding);
}

// The text member key of v put into *into: a long one moved from where it
// was taken (what *into held goes there, to be room for the next); false
// where there is none.
bool taketext(session *s, const json *v, const char *key, std::string *into)
{
    const std::string *t = stringat(v, key);
    if (t == nullptr)
        return false;
    // The swap avoids copying a long text. The old contents of *into land in s->taken, where
    // keeproom can pick up their storage. The text at this key is therefore used up and must not
    // be read a second time from the same message.
    if (std::string *big = bigstringof(*t, &s->taken))
        into->swap(*big);
    else
        *into = *t;
    return true;
}

// The text member key of v, as it came.
const std::string *textof(session *s, const json *v, const char *key)
{
    const std::string *t = stringat(v, key);
    if (t == nullptr)
        return nullptr;
    // Borrowed, not moved: the pointer leads into the message or s->taken, and is good until
    // either is changed or cleared.
    const std::string *big = bigstringof(*t, &s->taken);
    return big != nullptr ? big : t;
}

void didopen(session *s, const json *params)
{
    const json *item = member(params, "textDocument");
    const std::string *uri = stringat(item, "uri");
    // Checked before the map is touched, so that a message without text neither adds an empty
    // document nor wipes an open one.
    if (uri == nullptr || stringat(item, "text") == nullptr)
        return;
    document &d = s->documents[*uri];
    // A URI opened again starts afresh, without the old encoding or verdict. This must come before
    // places.reset, which ties the look-ups to d.text and would be undone by the assignment.
    d = document();
    d.uri = *uri;
    d.path = filepath(s, *uri);
    taketext(s, item, "text", &d.text);
    d.version = integerat(item, "version", 0);
    d.places.reset(&d.text, s->unit);
    readencoding(s, &d);
    judgedocument(s, &d);
    publish(s, &d);
}

void didchange(session *s, const json *params)
{
    document *d = documentof(s, params);
    const json *changes = member(params, "contentChanges");
    if (d == nullptr || changes == nullptr || !changes->is_array())
        return;
    // The changes build on one another: the positions of the second refer to the text as the first
    // left it. They are therefore applied in order, with places kept up to date in between, and
    // the verdict is taken once at the end.
    for (const json &c : *changes) {
        position a, b;
        if (rangeof(member(&c, "range"), &a, &b)) {
            const std::string *text = textof(s, &c, "text");
            if (text == nullptr)
                continue;
            // Both offsets are taken before the text is touched. With "abcdef" on one line, a
            // range from character 2 to 4 gives offsets 2 and 4, and the new text "X" makes it
            // "abXef". A range given backwards is turned round.
            size_t from = d->places.offset(a), to = d->places.offset(b);
            if (to < from)
                std::swap(from, to);
            d->text.replace(from, to - from, *text);
            // Only line marks before from stay valid. Without this the next look-up could start
            // from a line start that the edit has moved.
            d->places.edited(from);
        } else {
            // A change without a usable range carries the whole text, so the look-ups start over
            // instead of being cut back.
            taketext(s, &c, "text", &d->text);
            d->places.reset(&d->text, s->unit);
        }
    }
    d->version = integerat(member(params, "textDocument"), "version", d->version);
    judgedocument(s, d);
    publish(s, d);
}

void didsave(session *s, const json *params)
{
    document *d = documentof(s, params);
    if (d == nullptr)
        return;
    // The server asks for saves without text, so this member is normally missing and the text held
    // stays as it is; a client that sends it anyway is believed.
    if (taketext(s, params, "text", &d->text))
        d->places.reset(&d->text, s->unit);
    // The file on disk was just written, perhaps in another encoding, so it is looked at again
    // before the text is judged against it.
    readencoding(s, d);
    judgedocument(s, d);
    publish(s, d);
}

void didclose(session *s, const json *params)
{
    document *d = documentof(s, params);
    if (d == nullptr)
        return;
    // Copied because erase destroys the document that d points at, and the URI is still needed for
    // the message below. The empty list takes the closed document's diagnostics off the client's
    // screen.
    std::string uri = d->uri;
    s->documents.erase(uri);
    notify(s, "textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
}

json initializeresult(session *s, const json *params)
{
    const std::string *locale = stringat(params, "locale");
    // A client that sends no locale gets Japanese; one that sends a locale gets Japanese for "ja"
    // and its variants and English for the rest.
    s->lang = locale == nullptr || japanese(*locale) ? language::japanese : language::english;
    // Offered as the protocol has it, or, by a client that cannot say so
    // (ALE counts bytes, as Vim does, and offers nothing), in the
    // initialization options.
    const json *offers[] = {
        member(member(member(params, "capabilities"), "general"), "positionEncodings"),
        member(member(params, "initializationOptions"), "positionEncodings")};
    // UTF-16 is the protocol's default and needs no offer. UTF-8 is chosen if it appears anywhere
    // in either list, whatever its rank. The unit is fixed from here on, as each document's
    // look-ups are set up with it.
    s->unit = units::utf16;
    for (const json *encodings : offers) {
        if (encodings == nullptr || !encodings->is_array())
            continue;
        for (const json &e : *encodings) {
            if (e.is_string() && e.get_ref<const std::string &>() == "utf-8")
                s->unit = units::utf8;
        }
    }
    return {
        {"capabilities",
         {{"positionEncoding", s->unit == units::utf8 ? "utf-8" : "utf-16"},
          {"textDocumentSync",
           {{"openClose", true}, {"change", syncincremental}, {"save", {{"includeText", false}}}}},
          {"hoverProvider", true},
          {"codeActionProvider", {{"codeActionKinds", json::array({"quickfix"})}}},
          {"inlayHintProvider", true},
          {"documentSymbolProvider", true}}},
        {"serverInfo", {{"name", "qob-lsp"}, {"version", QOBLSP_VERSION}}}};
}

// The event whose '^' is on the line that holds t, or -1.
ptrdiff_t eventonline(document *d, size_t t)
{
    // The line is taken as the offsets from start to end, both included, so a '^' at the very end
    // of the text is still found. The binary search relies on eventsat being in ascending order.
    // With a line from 10 to 20 and events at 4, 15 and 30, it stops at 15 and returns 1.
    size_t start = d->places.offset({d->places.at(t).line, 0});
    size_t end = d->places.lineend(start);
    auto it = std::lower_bound(d->eventsat.begin(), d->eventsat.end(), start);
    if (it == d->eventsat.end() || *it > end)
        return -1;
    return it - d->eventsat.begin();
}

json hover(document *d, const json *params)
{
    position p;
    // Null is the protocol's answer for "nothing to show", not an error. It is given for a text
    // the reader did not accept, for an unreadable position and for a line without an event.
    if (!d->v.accepted || !positionof(member(params, "position"), &p))
        return nullptr;
    ptrdiff_t e = eventonline(d, d->places.offset(p));
    if (e < 0)
        return nullptr;
    size_t at = d->eventsat[static_cast<size_t>(e)];
    return {
        {"contents", {{"kind", "plaintext"}, {"value", d->v.events[static_cast<size_t>(e)].line}}},
        {"range", rangejson(d, at, d->places.lineend(at))}};
}

// The position part of a listing line: "[pos:  120]".
std::string positionlabel(const std::string &line)
{
    // In "x [pos:  120] y" the brackets are at 2 and 12, so 12 + 1 - 2 = 11 characters are taken,
    // brackets included. A line without such a pair is returned whole, which still gives the hint
    // a label.
    size_t open = line.find('['), close = line.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return line;
    return line.substr(open, close + 1 - open);
}

json inlayhints(document *d, const json *params)
{
    json list = json::array();
    position a, b;
    if (!d->v.accepted || !rangeof(member(params, "range"), &a, &b))
        return list;
    size_t from = d->places.offset(a), to = d->places.offset(b);
    for (size_t e = 0; e < d->eventsat.size(); e++) {
        size_t at = d->eventsat[e];
        // An event is chosen by where its '^' stands, both ends of the range included, though its
        // hint is then placed at the end of the line.
        if (at < from || at > to)
            continue;
        list.push_back({{"position", positionjson(d->places.at(d->places.lineend(at)))},
                        {"label", positionlabel(d->v.events[e].line)},
                        {"paddingLeft", true}});
    }
    return list;
}

json symbols(document *d)
{
    json list = json::array();
    if (!d->v.accepted)
        return list;
    for (size_t e = 0; e < d->eventsat.size(); e++) {
        size_t at = d->eventsat[e];
        const std::string &line = d->v.events[e].line;
        // One range serves twice below: the protocol wants selectionRange to lie within range, and
        // equal ranges meet that.
        json range = rangejson(d, at, d->places.lineend(at));
        list.push_back({{"name", line.substr(line.find_first_not_of(' '))},
                        {"kind", symbolevent},
                        {"range", range},
                        {"selectionRange", range}});
    }
    return list;
}

json codeactions(session *s, document *d, const json *params)
{
    json list = json::array();
    position a, b;
    if (!rangeof(member(params, "range"), &a, &b))
        return list;
    const json *only = member(member(params, "context"), "only");
    // Without an array here there is no filter. With one, a single matching kind is enough, and an
    // empty array matches nothing. The flag hides the function quickfix inside this block; the
    // call further down is outside it and reaches the function.
    if (only != nullptr && only->is_array()) {
        bool quickfix = false;
        for (const json &k : *only)
            quickfix |= k.is_string() && (k == "quickfix" || k == "");
        if (!quickfix)
            return list;
    }
    size_t from = d->places.offset(a), to = d->places.offset(b);
    if (to < from)
        std::swap(from, to);
    for (size_t i = 0; i < d->v.findings.size(); i++) {
        const finding &f = d->v.findings[i];
        const textspan &at = d->spots[i];
        // Touching counts as overlap, so that a bare cursor next to a finding is offered its fix.
        // For a finding over 10 to 12, a cursor at 12 is kept, since 12 < 12 is false, and one at
        // 13 is passed over.
        if (f.hk == hintkind::none || at.at > to || at.at + at.len < from)
            continue;
        textedit edit;
        if (!quickfix(d->text, d->encoding, s->lang, f, at.at, &edit))
            continue;
        json change = {{"range", rangejson(d, edit.from, edit.to)}, {"newText", edit.text}};
        list.push_back({{"title", f.hint},
                        {"kind", "quickfix"},
                        {"isPreferred", true},
                        {"diagnostics", json::array({diagnosticjson(d, i)})},
                        {"edit", {{"changes", {{d->uri, json::array({change})}}}}}});
    }
    return list;
}

// A request the server answers once initialized: its result, or false for
// a method it does not know.
bool answer(session *s, const std::string &method, const json *params, json *result, int *error)
{
    static const char *const ondocument[] = {"textDocument/hover", "textDocument/inlayHint",
                                             "textDocument/documentSymbol",
                                             "textDocument/codeAction"};
    // The method is looked at before the document, so an unknown method is reported as such even
    // if its parameters name no open document. True with *error set means the method is known but
    // could not be carried out, and *result is then left alone.
    if (std::find_if(std::begin(ondocument), std::end(ondocument),
                     [&](const char *m) { return method == m; }) == std::end(ondocument))
        return false;
    document *d = documentof(s, params);
    if (d == nullptr) {
        *error = invalidparams;
        return true;
    }
    if (method == "textDocument/hover")
        *result = hover(d, params);
    else if (method == "textDocument/inlayHint")
        *result = inlayhints(d, params);
    else if (method == "textDocument/documentSymbol")
        *result = symbols(d);
    else
        *result = codeactions(s, d, params);
    return true;
}

void notification(session *s, const std::string &method, const json *params)
{
    // Dropped without a word, because a notification has no id that an error could be sent back
    // to. This covers the time before initialize is answered and the time after shutdown.
    if (!s->initialized || s->shutdown)
        return;
    if (method == "textDocument/didOpen")
        didopen(s, params);
    else if (method == "textDocument/didChange")
        didchange(s, params);
    else if (method == "textDocument/didSave")
        didsave(s, params);
    else if (method == "textDocument/didClose")
        didclose(s, params);
}

// Handles one message; true once exit was asked for.
bool handle(session *s, const json &message)
{
    if (!message.is_object()) {
        replyerror(s, nullptr, invalidrequest, "a message must be a JSON object");
        return false;
    }
    const json *idp = member(&message, "id");
    json id = idp != nullptr ? *idp : json(nullptr);
    // A message counts as a request by having an id member at all. An id of null thus gets the
    // error below and is not taken for a notification.
    bool request = idp != nullptr;
    if (request && !id.is_number_integer() && !id.is_string()) {
        replyerror(s, nullptr, invalidrequest, "an id must be an integer or a string");
        return false;
    }
    const std::string *methodp = stringat(&message, "method");
    if (methodp == nullptr) {
        // A response to a request of ours (none is sent), or nothing.
        if (request && member(&message, "result") == nullptr &&
            member(&message, "error") == nullptr)
            replyerror(s, id, invalidrequest, "no method");
        return false;
    }
    const std::string &method = *methodp;
    const json *params = member(&message, "params");
    // Comes before the checks on id and state, so exit works at any time, even before initialize.
    // The exit code is settled in serve from s->shutdown.
    if (method == "exit")
        return true;
    if (!request) {
        if (method == "initialized")
            return false;
        notification(s, method, params);
        return false;
    }
    if (method == "initialize") {
        if (s->initialized) {
            replyerror(s, id, invalidrequest, "initialize was sent twice");
            return false;
        }
        if (params != nullptr && !params->is_object()) {
            replyerror(s, id, invalidparams, "initialize takes an object");
            return false;
        }
        // The result is built before initialized is set; building it also stores the language and
        // the units that later messages depend on.
        json result = initializeresult(s, params);
        s->initialized = true;
        reply(s, id, std::move(result));
        return false;
    }
    if (!s->initialized) {
        replyerror(s, id, notinitialized, "the server is not initialized");
        return false;
    }
    if (s->shutdown) {
        replyerror(s, id, invalidrequest, "the server is shut down: only exit is left");
        return false;
    }
    if (method == "shutdown") {
        s->shutdown = true;
        // Frees the texts now. No document can be opened again, as notification refuses everything
        // once shutdown is set.
        s->documents.clear();
        reply(s, id, nullptr);
        return false;
    }
    json result;
    int error = 0;
    if (!answer(s, method, params, &result, &error)) {
        replyerror(s, id, methodnotfound, "unknown method: " + method);
        return false;
    }
    if (error != 0)
        replyerror(s, id, error, "no such open document");
    else
        reply(s, id, std::move(result));
    return false;
}

// Keeps, of the room the message at hand took, what the next long text
// can use, as long as it is no larger than the open documents: the
// memory held is theirs and a constant.
void keeproom(session *s, std::string *body)
{
    // The roomiest string is swapped into spare, and the rest are freed by the clear below. Among
    // them may be the old text of a document that taketext replaced.
    for (std::string &t : s->taken) {
        if (t.capacity() > s->spare.capacity())
            s->spare.swap(t);
    }
    s->taken.clear();
    size_t open = 0;
    for (const auto &d : s->documents)
        open += d.second.text.size();
    // With open texts of 1000 bytes in all, a spare of 1500 is given back and one of 800 is kept.
    // With no document open, any room beyond zero goes.
    if (s->spare.capacity() > open)
        s->spare = std::string();
    // (A text's JSON may be twice its length: LF is "\n".)
    body->clear();
    if (body->capacity() > 2 * open + bigstring)
        *body = std::string();
}

} // namespace

int serve(bytesource in, bytesink out, serversystem system)
{
    session s;
    s.out = out;
    s.system = system;
    framereader reader(in);
    std::string body;
    for (;;) {
        const char *why = "";
        frame f = reader.next(&body, &why);
        // The stream ending without an exit message counts as failure, even after shutdown.
        if (f == frame::end)
            return 1;
        if (f == frame::broken) {
            // A broken frame does not end the session: the error goes out with a null id, as no id
            // could be read, and the next turn tries the following header.
            replyerror(&s, nullptr, parseerror, std::string("unreadable message: ") + why);
        } else {
            // Goes first, so that the depth check and the parser run over what is left of the body
            // and not over whole document texts.
            takebigstrings(&body, &s.taken, &s.spare);
            // Depth is checked on the text, before a value exists that would be costly to copy.
            // Text nested too deep is not parsed; a discarded value stands in for it, so both
            // failures take the same branch and deep picks the wording.
            bool deep = !shallow(body, nestingmost);
            json message =
                deep ? json(json::value_t::discarded) : json::parse(body, nullptr, false);
            if (message.is_discarded())
                replyerror(&s, nullptr, parseerror,
                           deep ? "a message nested too deep" : "a message that is not JSON");
            else if (handle(&s, message))
                return s.shutdown ? 0 : 1;
            // Runs after handle, which still reads the strings in s.taken through the message.
            keeproom(&s, &body);
        }
        if (s.failed)
            return 1;
    }
}
