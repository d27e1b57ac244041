#!/usr/bin/env python3
"""qob-lsp in whole sessions, as a client drives it.

On a corpus (every kind of hint, random files, UTF-8 and Shift_JIS files,
CR LF, byte order marks, UTF-16, 1,025 events) the server's diagnostics
must be what qoblist shows on a terminal for the same file: the same
places, levels, texts and hints, in Japanese (a terminal of the file's own
character set) and in English (LANG=C); columns in UTF-16 and in UTF-8;
the same after an unsaved change, as qoblist shows the buffer saved in the
file's encoding. Hover, inlay hints and symbols give the listing's lines;
each quick fix, applied, leaves a line qoblist accepts. Hostile input gets
an error or a clean exit, never a crash or a hang. What qoblist shows is
taken from qoblist itself, run on a pseudo-terminal by script(1).

Usage: lsp_test.py QOBLIST SERVER [ARG...]
  (SERVER may be "wine", then the Windows program: file URIs then name
  the Z: drive, as Wine maps it.)
"""

import json
import os
import queue
import random
import re
import shlex
import subprocess
import sys
import tempfile
import threading
import time

QOBLIST = os.path.abspath(sys.argv[1])
SERVER = sys.argv[2:]
WINE = os.path.basename(SERVER[0]) == "wine"
# Seconds a reply may take; Wine starts slowly.
WAIT = 60 if WINE else 20

failures = []
checks = 0


def check(ok, what):
    global checks
    checks += 1
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return ok


# The client.

class Client:
    def __init__(self, locale="ja", encodings=None, env=None):
        self.proc = subprocess.Popen(SERVER, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env)
        self.messages = queue.Queue()
        self.stdout = self.proc.stdout
        threading.Thread(target=self.read, daemon=True).start()
        self.next = 1
        params = {"processId": None, "rootUri": None, "capabilities": {}}
        if locale is not None:
            params["locale"] = locale
        if encodings is not None:
            params["capabilities"]["general"] = {"positionEncodings": encodings}
        self.result = self.request("initialize", params)
        self.notify("initialized", {})

    def read(self):
        try:
            while True:
                header = b""
                while not header.endswith(b"\r\n\r\n"):
                    b = self.stdout.read(1)
                    if not b:
                        self.messages.put(None)
                        return
                    header += b
                m = re.search(rb"Content-Length: (\d+)", header)
                body = self.stdout.read(int(m.group(1)))
                self.messages.put(json.loads(body))
        except (OSError, ValueError):
            self.messages.put(None)

    def raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode()
        self.raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def receive(self):
        try:
            return self.messages.get(timeout=WAIT)
        except queue.Empty:
            return "timeout"

    def request(self, method, params):
        rid = self.next
        self.next += 1
        self.send({"jsonrpc": "2.0", "id": rid, "method": method, "params": params})
        while True:
            m = self.receive()
            if not isinstance(m, dict):
                return m
            if m.get("id") == rid:
                return m.get("result", m.get("error"))

    def diagnostics(self, uri):
        """The next diagnostics published for uri."""
        while True:
            m = self.receive()
            if not isinstance(m, dict):
                return m
            if m.get("method") == "textDocument/publishDiagnostics" and m["params"]["uri"] == uri:
                return m["params"]["diagnostics"]

    def close(self):
        self.request("shutdown", None)
        self.notify("exit", None)
        return self.wait()

    def wait(self):
        try:
            return self.proc.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return "hang"


def uriof(path):
    quoted = "".join(chr(b) if chr(b).isalnum() and b < 0x80 or chr(b) in "/-._~" else "%%%02X" % b
                     for b in os.path.abspath(path).encode())
    return ("file:///Z:" if WINE else "file://") + quoted


# The files: bytes, and how a client decodes them.

def encodingof(data):
    if data.startswith(b"\xef\xbb\xbf"):
        return "utf-8-sig"
    if data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        return "utf-16"
    try:
        data.decode("utf-8")
        return "utf-8"
    except UnicodeDecodeError:
        pass
    try:
        data.decode("cp932")
        return "cp932"
    except UnicodeDecodeError:
        return None


def clienttext(data, keepcr):
    """The text a client sends for the file: decoded, no byte order mark,
    its CR LF kept (Neovim, VS Code) or sent as LF (Eglot, ALE) where every
    line ends so."""
    text = data.decode(encodingof(data))
    text = text.lstrip("\ufeff") if text.startswith("\ufeff") else text
    if not keepcr and "\n" in text and text.count("\r\n") == text.count("\n"):
        text = text.replace("\r\n", "\n")
    return text


def saved(text, like):
    """The bytes of text saved as the file like is encoded."""
    enc = encodingof(like)
    crlf = b"\n" in like and like.count(b"\r\n") == like.count(b"\n")
    if enc == "utf-16":
        crlf = "\n" in like.decode("utf-16") and like.decode("utf-16").count("\r\n") == \
            like.decode("utf-16").count("\n")
    if crlf:
        text = re.sub(r"(?<!\r)\n", "\r\n", text)
    if enc == "utf-16":
        return (b"\xff\xfe" if like.startswith(b"\xff\xfe") else b"\xfe\xff") + \
            text.encode("utf-16-le" if like.startswith(b"\xff\xfe") else "utf-16-be")
    if enc == "cp932":
        return text.encode("cp932", errors="replace")
    return (b"\xef\xbb\xbf" if enc == "utf-8-sig" else b"") + text.encode("utf-8")


# What qoblist shows.

def terminal(data, lang):
    """The LANG of the terminal the server matches for the file."""
    if lang == "en":
        return "C"
    return "ja_JP.SJIS" if encodingof(data) == "cp932" else "ja_JP.UTF-8"


ENTRY = re.compile(r"^(\S*?):(\d+):(\d+): (warning|error|警告|エラー): (.*)$")


def shown(path, data, lang):
    """qoblist's diagnostics on a terminal: (line, column, level, message)."""
    name = os.path.basename(path)
    out = subprocess.run(["script", "-qec", "%s %s" % (shlex.quote(QOBLIST), shlex.quote(name)),
                          "/dev/null"], cwd=os.path.dirname(path), capture_output=True,
                         env=dict(os.environ, LANG=terminal(data, lang), LC_ALL="",
                                  LC_CTYPE="")).stdout
    out = out.replace(b"\r", b"")
    text = out.decode("cp932" if terminal(data, lang) == "ja_JP.SJIS" else "utf-8",
                      errors="replace")
    entries, entry, state = [], None, None
    for line in text.split("\n"):
        m = ENTRY.match(line)
        if m and m.group(1) == name:
            entry = [int(m.group(2)), int(m.group(3)),
                     "warning" if m.group(4) in ("warning", "警告") else "error", [m.group(5)]]
            entries.append(entry)
            state = "text"
        elif state == "text" and re.match(r"^ *\d+ \| ", line):
            state = "excerpt"
        elif state == "text" and line:
            entry[3].append(line)
        elif state == "excerpt" and re.match(r"^ *= ", line):
            entry[3].append(re.sub(r"^ *= ", "", line))
            state = None
        elif state == "excerpt" and re.match(r"^ *\| ", line):
            pass
        else:
            state = None
    return [(e[0], e[1], e[2], "\n".join(e[3])) for e in entries]


def listing(path):
    """qoblist's listing in a pipe, one line an event; None for a rejected file."""
    r = subprocess.run([QOBLIST, path], capture_output=True)
    if r.returncode != 0:
        return None
    lines = r.stdout.decode("latin-1").split("\r\n")
    return [l for l in lines if re.match(r"^ *\d+ : \[pos:", l)]


def expected(data, text, line, column, units):
    """Where qoblist's LINE:COLUMN falls in the client's text, counted in units."""
    enc = encodingof(data)
    if enc == "utf-16":
        return (0, 0)  # the byte order mark, which the text lacks
    body = data[3:] if enc == "utf-8-sig" else data
    starts = [0] + [i + 1 for i, b in enumerate(data) if b == 0x0a]
    offset = starts[line - 1] + column - 1
    if enc == "utf-8-sig":
        if offset < 3:
            return (0, 0)
        offset -= 3
    prefix = body[:offset].decode("cp932" if enc == "cp932" else "utf-8", errors="replace")
    lines = re.split(r"\r\n|\r|\n", prefix)
    last = lines[-1]
    count = len(last.encode("utf-16-le")) // 2 if units == "utf-16" else len(last.encode())
    return (len(lines) - 1, count)


# The corpus.

def corpus():
    files = {}
    lines = {
        "clean": b"^I%120^K%60^V%100\n^I%10\n%5\n",
        "keycase": b"^I%1\n^i%10\n",
        "either": b"^l%10\n",
        "wide-key": "^Ｉ%10\n".encode(),
        "form-key": "^Ⅰ%10\n".encode(),
        "lookskey": "^І%10\n".encode(),
        "after": b"^I %10\n",
        "before": "^\u200bK%10\n".encode(),
        "around": b"^ I %10\n",
        "noname": b"^%5\n",
        "nonameline": b"%5\n^I%1\n",
        "bom": b"\xef\xbb\xbf^I%1\n",
        "indent": b"  ^I%1\n",
        "indent-ideographic": "\u3000^I%1\n".encode(),
        "nocaret": b"I%12\n",
        "wide-caret": "＾I%12\n".encode(),
        "comment": b"# tempo\n",
        "trailing": b"^K%2 \n",
        "trailing-tab": b"^K%2\t\n",
        "between": b"^I%1 ^K%2\n",
        "keyletter": b"^I%12K%3\n",
        "sign": b"^K%-1\n",
        "cr": b"^I%1\r^K%2\n",
        "wide-digits": "^I%１０\n".encode(),
        "form-digit": "^I%١\n".encode(),
        "tab-before": b"^\t\xe3\x81\x82%1^I%2x\n",
        "astral-before": "^\U0001d7cf%1^I%2x\n".encode(),
        "three": b"^X%1\n^Y%2\n^I%1^K%x\n",
        "crlf": b"^I%1\r\n^X%1\r\n^K%2 \r\n",
        "crlf-clean": b"^I%1\r\n^K%2\r\n",
        "sjis": "^I%1\n^あ%1\n^I%１\n".encode("cp932"),
        "sjis-name": "^Ｉ%1\n^K%2\n^V%ｱ\n".encode("cp932"),
        "sjis-crlf": "^I%1\r\n^い%2\r\n^I%2 \r\n".encode("cp932"),
        "utf16le": b"\xff\xfe" + "^I%1\n^K%2\n".encode("utf-16-le"),
        "utf16be": b"\xfe\xff" + "^I%1\n".encode("utf-16-be"),
        "continued-name": b"^K%1^\n%7\n",
        "overlong-name": b"^" + b"Q" * 300 + b"%1\n",
        "escape-name": b"^\x1b]0;x\x07%1\n",
        "capacity": b"^I%1\n" * 1025,
        "full": b"".join(b"^I%%%d^K%%%d\n" % (i, i % 128) for i in range(1024)),
    }
    files.update(lines)
    rnd = random.Random(1)
    pieces = [b"^I%12", b"^K%3", b"^X%1", b"%7", b" ", b"\t", b"^i%4", "１".encode(), b"^",
              b"%", b"x", b"\r", "あ".encode(), b"^V%", b"\n", b"\n", b"\n", b"^T%99"]
    for n in range(24):
        files["random%02d" % n] = b"".join(rnd.choice(pieces) for _ in range(rnd.randint(1, 30)))
    return files


# The sessions.

def diagnosticsession(workdir, files, lang, units, keepcr):
    encodings = ["utf-8", "utf-16"] if units == "utf-8" else None
    c = Client(locale=lang, encodings=encodings)
    check(c.result and c.result.get("capabilities", {}).get("positionEncoding") == units,
          "positionEncoding %s: %r" % (units, c.result))
    for name, data in files.items():
        path = os.path.join(workdir, name + ".qob")
        text = clienttext(data, keepcr)
        uri = uriof(path)
        c.notify("textDocument/didOpen",
                 {"textDocument": {"uri": uri, "languageId": "qob", "version": 1, "text": text}})
        got = c.diagnostics(uri)
        if not check(isinstance(got, list), "%s: no diagnostics: %r" % (name, got)):
            return
        want = shown(path, data, lang)
        what = "%s (%s, %s, CR %s)" % (name, lang, units, "kept" if keepcr else "dropped")
        check(len(got) == len(want),
              "%s: %d diagnostics, qoblist shows %d:\n%s\n%s" % (what, len(got), len(want),
                                                                  json.dumps(got, ensure_ascii=False),
                                                                  want))
        for g, w in zip(got, want):
            at = expected(data, text, w[0], w[1], units)
            start = (g["range"]["start"]["line"], g["range"]["start"]["character"])
            check(start == at, "%s: at %s, qoblist's %d:%d is %s" % (what, start, w[0], w[1], at))
            check(g["severity"] == (1 if w[2] == "error" else 2), "%s: severity %r" % (what, g))
            check(g["message"] == w[3], "%s: message %r, qoblist shows %r" % (what, g["message"],
                                                                              w[3]))
            check(g.get("source") == "qoblist", "%s: source %r" % (what, g.get("source")))
            hint = w[3].split("\n")[-1] if len(want) and re.match(r"^(hint|ヒント): ",
                                                                   w[3].split("\n")[-1]) else None
            related = g.get("relatedInformation")
            if hint:
                check(related and related[0]["message"] == re.sub(r"^(hint|ヒント): ", "", hint)
                      and related[0]["location"]["uri"] == uri,
                      "%s: related information %r" % (what, related))
            else:
                check(not related, "%s: related information with no hint: %r" % (what, related))
        if name in ("clean", "full", "crlf-clean", "three"):
            eventsession(c, path, uri, text, what)
        c.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
        check(c.diagnostics(uri) == [], "%s: diagnostics left after close" % what)
    check(c.close() == 0, "shutdown and exit: status not 0")


def eventsession(c, path, uri, text, what):
    """Hover, inlay hints and symbols against qoblist's listing."""
    listed = listing(path)
    lines = re.split(r"\r\n|\r|\n", text)
    starts = [i for i, l in enumerate(lines) if l.startswith("^")]
    symbols = c.request("textDocument/documentSymbol", {"textDocument": {"uri": uri}})
    hints = c.request("textDocument/inlayHint", {"textDocument": {"uri": uri}, "range": {
        "start": {"line": 0, "character": 0}, "end": {"line": len(lines), "character": 0}}})
    if listed is None:
        check(symbols == [] and hints == [], "%s: symbols or hints of a rejected file" % what)
        return
    check(len(starts) == len(listed), "%s: %d event lines, %d listed" % (what, len(starts),
                                                                          len(listed)))
    check(isinstance(symbols, list) and len(symbols) == len(listed),
          "%s: %r symbols for %d events" % (what, symbols if not isinstance(symbols, list)
                                            else len(symbols), len(listed)))
    check(isinstance(hints, list) and len(hints) == len(listed),
          "%s: inlay hints %r" % (what, hints if not isinstance(hints, list) else len(hints)))
    for n, (row, line) in enumerate(zip(starts, listed)):
        if n % 97 and n > 3:
            continue
        h = c.request("textDocument/hover", {"textDocument": {"uri": uri},
                                             "position": {"line": row, "character": 1}})
        check(isinstance(h, dict) and h["contents"]["value"] == line,
              "%s: hover on line %d: %r, listed %r" % (what, row, h, line))
        label = re.search(r"\[pos: *-?\d+\]", line).group(0)
        ih = hints[n]
        check(ih["label"] == label and ih["position"]["line"] == row and
              ih["position"]["character"] == len(lines[row].encode("utf-16-le")) // 2,
              "%s: inlay hint %r for %r" % (what, ih, line))
        check(symbols[n]["name"] == line.lstrip() and symbols[n]["range"]["start"]["line"] == row,
              "%s: symbol %r for %r" % (what, symbols[n], line))
    # A line that begins no event has no hover.
    blank = [i for i, l in enumerate(lines) if not l.startswith("^")]
    if blank:
        h = c.request("textDocument/hover", {"textDocument": {"uri": uri},
                                             "position": {"line": blank[0], "character": 0}})
        check(h is None, "%s: hover on line %d that begins no event: %r" % (what, blank[0], h))


def changesession(workdir):
    """An unsaved change: what qoblist shows of the buffer saved as the file is."""
    cases = [("utf-8", b"^I%1\n^K%2\n", "^I%1\n^k%2\n^V%3 \n"),
             ("sjis", "^I%1\n^あ%2\n".encode("cp932"), "^I%1\n^い%2\n^I%２x\n"),
             ("crlf", b"^I%1\r\n^K%2\r\n", "^I%1\n^K%2 \n"),
             ("bom", b"\xef\xbb\xbf^I%1\n", "^I%2\n"),
             ("unheld", "^I%1\n".encode("cp932") + b"^\x82\xa0%1\n", "^I%1\n^é%1\n^I%2 \n")]
    for lang in ("ja", "en"):
        c = Client(locale=lang)
        for name, data, edited in cases:
            path = os.path.join(workdir, "change-%s-%s.qob" % (name, lang))
            with open(path, "wb") as f:
                f.write(data)
            uri = uriof(path)
            c.notify("textDocument/didOpen", {"textDocument": {
                "uri": uri, "languageId": "qob", "version": 1, "text": clienttext(data, False)}})
            c.diagnostics(uri)
            c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                                "contentChanges": [{"text": edited}]})
            got = c.diagnostics(uri)
            # The buffer saved, in another folder, as the file is encoded.
            os.makedirs(os.path.join(workdir, "saved"), exist_ok=True)
            other = os.path.join(workdir, "saved", os.path.basename(path))
            with open(other, "wb") as f:
                f.write(saved(edited, data))
            want = shown(other, data, lang)
            what = "change %s (%s)" % (name, lang)
            ours = [g for g in got if g["message"] in [w[3] for w in want]]
            check(len(ours) == len(want), "%s: %s where qoblist shows %s" % (
                what, json.dumps(got, ensure_ascii=False), want))
            for g, w in zip(ours, want):
                at = expected(saved(edited, data), edited, w[0], w[1], "utf-16")
                start = (g["range"]["start"]["line"], g["range"]["start"]["character"])
                check(start == at and g["message"] == w[3], "%s: %r, qoblist %r" % (what, g, w))
            extra = [g for g in got if g not in ours]
            if name == "unheld":
                # é is no character of code page 932: a diagnostic of its own, on it.
                check(len(extra) == 1 and extra[0]["range"]["start"] == {"line": 1,
                                                                          "character": 1}
                      and "U+00E9" in extra[0]["message"] and extra[0]["severity"] == 1,
                      "%s: the character Shift_JIS cannot hold: %r" % (what, extra))
            else:
                check(not extra, "%s: more than qoblist shows: %r" % (what, extra))
            # Saved: the file holds the buffer, and the diagnostics come again.
            with open(path, "wb") as f:
                f.write(saved(edited, data))
            c.notify("textDocument/didSave", {"textDocument": {"uri": uri}})
            again = c.diagnostics(uri)
            check(again == got, "%s: on save %r, before it %r" % (what, again, got))
        # A file saved in another encoding than it was opened in is read again.
        path = os.path.join(workdir, "resaved-%s.qob" % lang)
        with open(path, "wb") as f:
            f.write(b"^I%1\n")
        uri = uriof(path)
        c.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "qob", "version": 1, "text": "^I%1\n"}})
        c.diagnostics(uri)
        edited = "^I%1\n^あ%2 \n"
        with open(path, "wb") as f:
            f.write(edited.encode("cp932"))
        c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                            "contentChanges": [{"text": edited}]})
        c.diagnostics(uri)
        c.notify("textDocument/didSave", {"textDocument": {"uri": uri}})
        got = c.diagnostics(uri)
        want = shown(path, edited.encode("cp932"), lang)
        check([g["message"] for g in got] == [w[3] for w in want],
              "resaved as Shift_JIS (%s): %r where qoblist shows %r" % (lang, got, want))
        check(c.close() == 0, "change session: status not 0")


def incrementalsession(workdir):
    """Changes by range, as editors send them once the server offers it:
    the text they make, judged as qoblist judges it saved. Ranges count
    UTF-16 units (𝟏 is two) or UTF-8 bytes; two changes in one message
    apply in turn."""
    data = "^I%1\n^\U0001d7cf%1^K%2\n^V%3\n".encode()
    for units in ("utf-16", "utf-8"):
        c = Client(locale="en", encodings=["utf-8"] if units == "utf-8" else None)
        check(c.result["capabilities"]["textDocumentSync"]["change"] == 2,
              "incremental sync is not offered: %r" % c.result)
        path = os.path.join(workdir, "incremental-%s.qob" % units)
        with open(path, "wb") as f:
            f.write(data)
        uri = uriof(path)
        c.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "qob", "version": 1, "text": data.decode()}})
        c.diagnostics(uri)
        k = 6 if units == "utf-16" else 8  # where K stands on line 1
        c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                            "contentChanges": [
            {"range": {"start": {"line": 1, "character": k},
                       "end": {"line": 1, "character": k + 1}}, "text": "k"},
            {"range": {"start": {"line": 2, "character": 3},
                       "end": {"line": 2, "character": 3}}, "text": "4 \n^I%"}]})
        got = c.diagnostics(uri)
        edited = "^I%1\n^\U0001d7cf%1^k%2\n^V%4 \n^I%3\n"
        other = os.path.join(workdir, "saved", "incremental-%s.qob" % units)
        os.makedirs(os.path.dirname(other), exist_ok=True)
        with open(other, "wb") as f:
            f.write(edited.encode())
        want = shown(other, edited.encode(), "en")
        what = "incremental (%s)" % units
        check([g["message"] for g in got] == [w[3] for w in want],
              "%s: %r where qoblist shows %r" % (what, got, want))
        for g, w in zip(got, want):
            at = expected(edited.encode(), edited, w[0], w[1], units)
            check((g["range"]["start"]["line"], g["range"]["start"]["character"]) == at,
                  "%s: %r at %r" % (what, g, at))
        check(c.close() == 0, "incremental session: status not 0")


def fixsession(workdir):
    """Each quick fix applied: qoblist accepts the line."""
    cases = [("keycase", b"^i%10\n"), ("wide-key", "^Ｉ%10\n".encode()),
             ("form-key", "^Ⅰ%10\n".encode()), ("lookskey", "^Κ%10\n".encode()),
             ("after", b"^I %10\n"), ("before", "^\u200bK%10\n".encode()),
             ("around", b"^ I\t%10\n"), ("indent", b"  ^I%1\n"), ("indent-tab", b"\t^I%1\n"),
             ("indent-ideographic", "\u3000^I%1\n".encode()),
             ("wide-caret", "＾I%12\n".encode()), ("wide-digits", "^I%１０２\n".encode()),
             ("form-digit", "^I%١٢\n".encode()), ("sjis-wide", "^I%1\n^K%２３\n".encode("cp932")),
             ("sjis-key", "^I%1\n^ｉ%2\n".encode("cp932")),
             ("looks-astral", "^\U0001d7cf%1\n".encode()),
             ("astral-before", "^\U0001d7cf%1^i%2\n".encode()),
             ("crlf", b"^I%1\r\n^i%2\r\n"), ("later", b"^I%1^k%2^V%3\n")]
    for units, lang in (("utf-16", "ja"), ("utf-8", "ja"), ("utf-16", "en")):
        c = Client(locale=lang, encodings=["utf-8"] if units == "utf-8" else None)
        for name, data in cases:
            path = os.path.join(workdir, "fix-%s-%s.qob" % (name, units))
            with open(path, "wb") as f:
                f.write(data)
            uri = uriof(path)
            for keepcr in (True, False):
                text = clienttext(data, keepcr)
                c.notify("textDocument/didOpen", {"textDocument": {
                    "uri": uri, "languageId": "qob", "version": 1, "text": text}})
                got = c.diagnostics(uri)
                what = "fix %s (%s, %s, CR %s)" % (name, lang, units, keepcr)
                # The last line's last diagnostic.
                fixable = [g for g in got if g["range"]["start"]["line"] == text.count("\n") - 1]
                if not check(fixable, "%s: no diagnostic: %r" % (what, got)):
                    continue
                d = fixable[-1]
                actions = c.request("textDocument/codeAction", {
                    "textDocument": {"uri": uri}, "range": d["range"],
                    "context": {"diagnostics": [d]}})
                # A screen that cannot tell the file's encoding (LANG=C) is
                # sure of no hint on bytes above 0x7F: no hint, no fix. On
                # the file's own set, each of these has its hint.
                if not d.get("relatedInformation"):
                    check(lang == "en" and actions == [],
                          "%s: no hint, and actions %r" % (what, actions))
                    c.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
                    c.diagnostics(uri)
                    continue
                if not check(isinstance(actions, list) and len(actions) == 1,
                             "%s: actions %r" % (what, actions)):
                    c.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
                    c.diagnostics(uri)
                    continue
                a = actions[0]
                check(a["kind"] == "quickfix" and a["title"] ==
                      d["relatedInformation"][0]["message"], "%s: action %r" % (what, a))
                fixed = applyedits(text, a["edit"]["changes"][uri], units)
                out = os.path.join(workdir, "fixed-%s.qob" % name)
                with open(out, "wb") as f:
                    f.write(saved(fixed, data))
                # qoblist accepts it and says nothing where the fault was.
                r = subprocess.run([QOBLIST, out], capture_output=True)
                before = shown(path, data, lang)
                place = [w[:2] for w in before if w[3] == d["message"]]
                after = shown(out, saved(fixed, data), lang)
                check(r.returncode == 0 and place and not [w for w in after if w[:2] == place[0]],
                      "%s: qoblist on the fixed %r: %r" % (what, fixed, after))
                c.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
                c.diagnostics(uri)
        # No fix where the hint is not sure of one, or there is no hint.
        for name, data in [("either", b"^l%10\n"), ("either-cyrillic", "^І%10\n".encode()),
                           ("comment", b"#x\n"), ("plain", b"^X%1\n"), ("sign", b"^I%-1\n")]:
            path = os.path.join(workdir, "nofix-%s.qob" % name)
            with open(path, "wb") as f:
                f.write(data)
            uri = uriof(path)
            c.notify("textDocument/didOpen", {"textDocument": {
                "uri": uri, "languageId": "qob", "version": 1, "text": data.decode()}})
            d = c.diagnostics(uri)[0]
            actions = c.request("textDocument/codeAction", {
                "textDocument": {"uri": uri}, "range": d["range"], "context": {"diagnostics": [d]}})
            check(actions == [], "nofix %s: actions %r" % (name, actions))
        check(c.close() == 0, "fix session: status not 0")


def applyedits(text, edits, units):
    lines = re.split(r"(\r\n|\r|\n)", text)
    # Offsets of each line's start in the text.
    starts, at = [], 0
    for i in range(0, len(lines), 2):
        starts.append(at)
        at += len(lines[i]) + (len(lines[i + 1]) if i + 1 < len(lines) else 0)

    def offset(p):
        line = lines[2 * p["line"]]
        n, k = 0, 0
        while k < len(line) and n < p["character"]:
            ch = line[k]
            n += (2 if ord(ch) > 0xffff else 1) if units == "utf-16" else len(ch.encode())
            k += 1
        return starts[p["line"]] + k
    for e in sorted(edits, key=lambda e: (e["range"]["start"]["line"],
                                          e["range"]["start"]["character"]), reverse=True):
        a, b = offset(e["range"]["start"]), offset(e["range"]["end"])
        text = text[:a] + e["newText"] + text[b:]
    return text


def hostilesession(workdir):
    """Broken frames, bad JSON, unknown methods, requests too early, a 100 MB
    document, a client that goes away, exit without shutdown."""
    c = Client.__new__(Client)
    c.proc = subprocess.Popen(SERVER, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
    c.messages, c.stdout, c.next = queue.Queue(), c.proc.stdout, 1
    threading.Thread(target=c.read, daemon=True).start()
    r = c.request("textDocument/hover", {})
    check(isinstance(r, dict) and r.get("code") == -32002, "a request before initialize: %r" % r)
    c.send({"jsonrpc": "2.0", "id": 99, "method": "initialize", "params": {"locale": "en"}})
    check(c.receive().get("id") == 99, "initialize after a refused request")
    c.raw(b"Content-Length: 5\r\n\r\n{oops")
    m = c.receive()
    check(isinstance(m, dict) and m.get("error", {}).get("code") == -32700 and m["id"] is None,
          "bad JSON: %r" % m)
    c.raw(b"Content-Type: x\r\n\r\n")
    m = c.receive()
    check(isinstance(m, dict) and m.get("error", {}).get("code") == -32700,
          "no Content-Length: %r" % m)
    c.raw(b"Content-Length: many\r\n\r\n")
    m = c.receive()
    check(isinstance(m, dict) and m.get("error", {}).get("code") == -32700,
          "a Content-Length that is no number: %r" % m)
    # Nested a hundred thousand deep: refused unread, and the server goes on.
    deep = b"[" * 100000 + b"]" * 100000
    for body in (deep, b'{"jsonrpc":"2.0","id":' + deep + b',"method":"x"}'):
        c.raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        m = c.receive()
        check(isinstance(m, dict) and m.get("error", {}).get("code") == -32700,
              "JSON nested deep: %r" % m)
    r = c.request("qob/nothing", {})
    check(isinstance(r, dict) and r.get("code") == -32601, "an unknown method: %r" % r)
    # A Content-Length longer than its body swallows the next header: the
    # server is in step again at the one after.
    body = b'{"jsonrpc":"2.0","id":50,"method":"shutdown"}'
    c.raw(b"Content-Length: %d\r\n\r\n" % (len(body) + 10) + body)
    c.send({"jsonrpc": "2.0", "id": 51, "method": "qob/nothing"})
    r = c.request("qob/nothing", {})
    check(isinstance(r, dict) and r.get("code") == -32601,
          "the request after a Content-Length too long: %r" % r)
    c.send({"jsonrpc": "2.0", "method": "qob/nothing"})  # an unknown notification: nothing
    for bad in ([1, 2], "text", {"id": [1], "method": "x"}, {"id": 7}):
        c.send(bad)
        m = c.receive()
        check(isinstance(m, dict) and m.get("error", {}).get("code") == -32600,
              "an invalid request %r: %r" % (bad, m))
    for params in ({}, {"textDocument": 5}, {"textDocument": {"uri": 5}, "position": "x"}):
        r = c.request("textDocument/hover", params)
        check(isinstance(r, dict) and r.get("code") == -32602, "hover on %r: %r" % (params, r))
    # Wrong types where a document is expected change nothing and answer nothing.
    c.notify("textDocument/didOpen", {"textDocument": {"uri": 1, "text": None}})
    c.notify("textDocument/didChange", {"textDocument": {"uri": "file:///none"},
                                        "contentChanges": "x"})
    # A 100 MB document.
    big = os.path.join(workdir, "big.qob")
    with open(big, "wb") as f:
        f.write(b"^I%1\n")
    text = "^I%1\n" + "%123456\n" * (100 * 1000 * 1000 // 8) + "^X%1\n"
    uri = uriof(big)
    started = time.monotonic()
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "version": 1, "text": text}})
    got = c.diagnostics(uri)
    check(isinstance(got, list) and len(got) == 1 and got[0]["range"]["start"]["line"] ==
          text.count("\n") - 1, "a 100 MB document: %r" % (got if not isinstance(got, list)
                                                           else got[:2]))
    print("lsp_test: a 100 MB document in %.2f s" % (time.monotonic() - started), flush=True)
    r = c.request("textDocument/hover", {"textDocument": {"uri": uri},
                                         "position": {"line": 0, "character": 0}})
    check(isinstance(r, dict) and "[pos:" in r["contents"]["value"], "hover on 100 MB: %r" % r)
    # A body cut short, then the client goes away: a clean exit, 1.
    c.raw(b"Content-Length: 100\r\n\r\n{\"jsonrpc\"")
    c.proc.stdin.close()
    check(c.wait() == 1, "a client that closes its end mid-message: not status 1")

    # exit alone: 1; exit after shutdown: 0 (every other session).
    c = Client(locale="en")
    c.notify("exit", None)
    check(c.wait() == 1, "exit without shutdown: not status 1")
    # After shutdown, a request is refused, and exit gives 0.
    c = Client(locale="en")
    c.request("shutdown", None)
    r = c.request("textDocument/hover", {})
    check(isinstance(r, dict) and r.get("code") == -32600, "a request after shutdown: %r" % r)
    c.notify("exit", None)
    check(c.wait() == 0, "exit after shutdown: not status 0")
    # A client that goes away between messages.
    c = Client(locale="en")
    c.proc.stdin.close()
    check(c.wait() == 1, "a client that closes its end: not status 1")
    # No locale: Japanese.
    c = Client(locale=None)
    path = os.path.join(workdir, "nolocale.qob")
    with open(path, "wb") as f:
        f.write(b"^X%1\n")
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uriof(path), "version": 1,
                                                       "text": "^X%1\n"}})
    got = c.diagnostics(uriof(path))
    check(got and got[0]["message"] == shown(path, b"^X%1\n", "ja")[0][3],
          "no locale: not Japanese: %r" % got)
    check(c.close() == 0, "no-locale session")


def main():
    workdir = tempfile.mkdtemp(prefix="lsp_test.")
    files = corpus()
    for name, data in files.items():
        with open(os.path.join(workdir, name + ".qob"), "wb") as f:
            f.write(data)
    only = os.environ.get("LSP_TEST_ONLY", "")
    sessions = [("diagnostics ja utf-16 CR kept", lambda: diagnosticsession(workdir, files, "ja",
                                                                           "utf-16", True)),
                ("diagnostics en utf-16 CR dropped",
                 lambda: diagnosticsession(workdir, files, "en", "utf-16", False)),
                ("diagnostics ja utf-8 CR dropped",
                 lambda: diagnosticsession(workdir, files, "ja", "utf-8", False)),
                ("diagnostics en utf-8 CR kept",
                 lambda: diagnosticsession(workdir, files, "en", "utf-8", True)),
                ("unsaved changes", lambda: changesession(workdir)),
                ("incremental changes", lambda: incrementalsession(workdir)),
                ("quick fixes", lambda: fixsession(workdir)),
                ("hostile input", lambda: hostilesession(workdir))]
    for name, run in sessions:
        if only and only not in name:
            continue
        print("lsp_test:", name, flush=True)
        run()
    subprocess.run(["rm", "-rf", workdir])
    print("lsp_test: %d files; %d passed, %d failed" % (len(files), checks - len(failures),
                                                        len(failures)))
    sys.exit(1 if failures else 0)


main()
