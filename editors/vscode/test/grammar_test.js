// The extension's TextMate grammar, tokenized as VS Code 1.96 tokenizes it
// (its vscode-textmate and vscode-oniguruma, at its versions):
//   - a table of texts and the mark each character gets, line by line;
//   - on a corpus of files with at most one fault each, the marks agree
//     with qoblist's reader: an error on the character it rejects and on
//     no file it accepts, a warning on each name it reports and on no file
//     it says nothing of. What the reader says is taken from qoblist, run
//     on a pseudo-terminal under LANG=C, where it shows each place.
//
// Usage: node grammar_test.js QOBLIST
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { shown } = require('./shown');

function need(module) {
    try {
        return require(module);
    } catch (error) {
        console.error(`grammar_test: cannot load ${module} (./setup tests installs it): ${error.message}`);
        process.exit(1);
    }
}
const textmate = need('vscode-textmate');
const oniguruma = need('vscode-oniguruma');

const grammarfile = path.join(__dirname, '..', 'syntaxes', 'qob.tmLanguage.json');
const qoblist = process.argv[2];
if (qoblist === undefined) {
    console.error('usage: node grammar_test.js QOBLIST');
    process.exit(2);
}

let failed = 0;
function problem(text) {
    console.log(text);
    failed += 1;
}

// One letter a character: what a theme shows of its innermost scope that
// matters here.
function mark(scopes) {
    const has = (prefix) => scopes.some((scope) => scope.startsWith(prefix));
    if (has('invalid.illegal')) return 'E';
    if (has('invalid.deprecated.character')) return 'S';
    if (has('invalid.deprecated')) return 'W';
    if (has('keyword.other.key')) return 'K';
    if (has('constant.numeric')) return 'N';
    if (has('punctuation')) return 'P';
    return '.';
}

// VS Code's lines: it ends a line at CR LF, LF and a lone CR alike.
function lines(text) {
    return text.split(/\r\n|\r|\n/);
}

// Each line's marks, one letter a UTF-16 code unit, as VS Code tokenizes
// the lines one after another.
function marks(grammar, text) {
    let stack = textmate.INITIAL;
    return lines(text).map((line) => {
        const result = grammar.tokenizeLine(line, stack);
        stack = result.ruleStack;
        let out = '';
        for (const token of result.tokens) {
            const end = Math.min(token.endIndex, line.length);
            out += mark(token.scopes).repeat(Math.max(0, end - token.startIndex));
        }
        return out;
    });
}

async function loadgrammar() {
    const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
    await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
    const registry = new textmate.Registry({
        onigLib: Promise.resolve({
            createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
            createOnigString: (text) => new oniguruma.OnigString(text),
        }),
        loadGrammar: async (scope) =>
            scope === 'source.qob'
                ? textmate.parseRawGrammar(fs.readFileSync(grammarfile, 'utf8'), grammarfile)
                : null,
    });
    return registry.loadGrammar('source.qob');
}

// The table: a text, then its marks, a line of the text a line of marks.
// K key, P '^' or '%', N digits, W a name that is no key, S a character in
// a name that is outside ASCII, blank or invisible, E what the file is
// rejected for, '.' nothing.
const table = [
    ['^I%120^K%60^V%100^L%96^W%1^M%0^T%0', 'PKPNNNPKPNNPKPNNNPKPNNPKPNPKPNPKPN'],
    ['^I%1\n\n%7\n^K%', 'PKPN\n\nPN\nPKP'],
    ['^X%1', 'PWPN'],
    ['^i%10', 'PWPNN'],
    ['^II%1', 'PWWPN'],
    ['^%5', 'WPN'],
    ['^X^I%1', 'PWPKPN'],
    ['^I %1', 'PWSPN'],
    ['^ I%1', 'PSWPN'],
    ['^I\u200b%1', 'PWSPN'],
    ['^\u0406%1', 'PSPN'],
    ['^\uff29%1', 'PSPN'],
    ['^I\t%1', 'PWSPN'],
    ['^K%2 ', 'PKPNE'],
    ['^K%2\t\t', 'PKPNEE'],
    ['^I%1 ^K%2', 'PKPNEPKPN'],
    ['^I%-1', 'PKPEN'],
    ['^I%1.5', 'PKPNEN'],
    ['^I%\uff11\uff10', 'PKPEE'],
    ['^I%12K%3', 'PKPNNEPN'],
    ['^K%1%7', 'PKPNPN'],
    [' ^I%1', 'EPKPN'],
    ['\t^I%1', 'EPKPN'],
    ['\u3000^I%1', 'EPKPN'],
    ['# tempo', 'E......'],
    ['I%12', 'EPNN'],
    ['\uff3eI%1', 'E.PN'],
    // A name runs on over a line end, and the line it runs into has no
    // start of its own; a value does not.
    ['^X\nY%1', 'PW\nWPN'],
    ['^K%1^\n%7', 'PKPNP\nPN'],
    ['^I%1\nx', 'PKPN\nE'],
    ['^I%1 \n^K%2', 'PKPNE\nPKPN'],
    // A name at the file's end with no '%' keeps no value, a key too.
    ['^I%1^X', 'PKPNPW'],
    ['^I', 'PW'],
];

function checktable(grammar) {
    for (const [text, want] of table) {
        const got = marks(grammar, text).join('\n');
        if (got !== want) {
            problem(`${JSON.stringify(text)}: marks\n  ${got.replace(/\n/g, '|')}\nwhere\n  ${want.replace(/\n/g, '|')}`);
        }
    }
}

// The corpus: files whose first fault is the only one, as bytes. None
// holds a lone CR: VS Code ends a line there, the reader does not, and
// only the server, which reads the file, can say so.
const corpus = [
    '^I%1', '^I%1^K%2^V%300', '^I%1 ', '^I%1\t', ' ^I%1', '\t^I%1', '#c', '^I%-1', '^I%1x',
    '^I%\xef\xbc\x91', '^X%1', '^i%1', '^I %1', '^I%1 ^K%2', '^I%12K%3', '%5', '^I%1%2', '^I%',
    '^%5', '^\xd0\x86%1', '^I\xe2\x80\x8b%1', '^I%1.5', 'x', '1', '^\xe3\x81\x82%1',
    '^II%1', '^K%1^X%2^T%3', '\xe3\x80\x80^I%1', '^\xef\xbc\xa9%1', '^I%1\r\n^K%2',
    '\r\n^I%1', '^X\r\n%1', '^I%1\n ^K%2', '^X\nY%1', '^K%1\n%2x', '^\xc3\xa9\t%3', '^I%1^X', '^I',
    '%5^I%1',
].map((text) => Buffer.from(text, 'latin1'));

// Where byte COLUMN (from 1) of line LINE (from 1) of the bytes stands in
// VS Code's line, in UTF-16 code units from 0; the bytes are UTF-8.
function unitat(bytes, line, column) {
    const text = lines(bytes.toString('latin1'))[line - 1];
    const before = Buffer.from(text.slice(0, column - 1), 'latin1').toString('utf8');
    return before.length;
}

function checkcorpus(grammar, folder) {
    let placed = 0;
    corpus.forEach((bytes, i) => {
        const file = path.join(folder, `line${i}.qob`);
        fs.writeFileSync(file, bytes);
        const said = shown(qoblist, file);
        const got = marks(grammar, bytes.toString('utf8'));
        const at = (line, unit) => (got[line - 1] ?? '')[unit];
        const what = JSON.stringify(bytes.toString('latin1'));
        const error = said.find((d) => d.severity === 'Error');
        if (error !== undefined) {
            if (at(error.line, unitat(bytes, error.line, error.column)) !== 'E') {
                problem(`${what}: qoblist rejects ${error.line}:${error.column}, the grammar marks ${got.join('|')}`);
            }
        } else if (got.some((line) => line.includes('E'))) {
            problem(`${what}: qoblist accepts it, the grammar marks an error: ${got.join('|')}`);
        }
        for (const warning of said.filter((d) => d.severity === 'Warning')) {
            // The name's first character after its '^' (none for an empty
            // name, nor for a value on a line that starts with '%'), where
            // the name is no key.
            const unit = unitat(bytes, warning.line, warning.column);
            const line = lines(bytes.toString('utf8'))[warning.line - 1];
            if (line[unit] !== '^' || line[unit + 1] === '%' || unit + 1 >= line.length) continue;
            // A warning at a key is about its value (one before the first
            // event), not about the name.
            if (/^\^[IKVLWMT]%/.test(line.slice(unit))) continue;
            if (!['W', 'S'].includes(at(warning.line, unit + 1))) {
                problem(`${what}: qoblist warns on the name at ${warning.line}:${warning.column}, the grammar marks ${got.join('|')}`);
            }
        }
        if (said.length === 0 && got.some((line) => /[WS]/.test(line))) {
            problem(`${what}: qoblist says nothing of it, the grammar warns: ${got.join('|')}`);
        }
        if (said.length > 0) placed += 1;
    });
    // Most of the corpus is faulty: no place at all means no terminal.
    if (placed < corpus.length / 2) {
        problem(`qoblist showed places for ${placed} of ${corpus.length} files: was it run on a terminal?`);
    }
}

async function main() {
    const grammar = await loadgrammar();
    if (grammar === null) {
        console.error('grammar_test: the grammar does not load');
        process.exit(1);
    }
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qobgrammar-'));
    try {
        checktable(grammar);
        checkcorpus(grammar, folder);
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
    console.log(`grammar_test: ${table.length} texts marked, ${corpus.length} files against qoblist, ${failed} failed`);
    process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
