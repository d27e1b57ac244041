// What qoblist shows of a file on a terminal under LANG=C, where each
// diagnostic has its place: the tests take what the extension must agree
// with from the program itself, run on a pseudo-terminal that script
// (util-linux) gives it.
'use strict';

const { execFileSync } = require('child_process');

const place = /^.*?:([0-9]+):([0-9]+): (warning|error): (.*)$/;

// Each diagnostic with a place: { line, column, severity, text, hint },
// column counting bytes from 1, severity 'Warning' or 'Error', hint
// undefined where none is shown.
function shown(qoblist, file) {
    const quoted = (word) => `'${word.replace(/'/g, "'\\''")}'`;
    let out;
    try {
        out = execFileSync('script', ['-qec', `${quoted(qoblist)} ${quoted(file)}`, '/dev/null'], {
            env: { ...process.env, LANG: 'C', LC_ALL: '', LC_CTYPE: '' },
            encoding: 'latin1',
        });
    } catch (error) {
        if (error.stdout === undefined || error.status === null) throw error;
        out = error.stdout; // a rejected file: status 255
    }
    const lines = out.replace(/\r/g, '').split('\n');
    const found = [];
    lines.forEach((line, i) => {
        const match = place.exec(line);
        if (match === null) return;
        // The hint follows the line and the caret under the text.
        const rest = lines.slice(i + 1);
        const end = rest.findIndex((after) => place.test(after) || after === '');
        const hint = rest.slice(0, end < 0 ? rest.length : end).find((after) => / = hint: /.test(after));
        found.push({
            line: Number(match[1]),
            column: Number(match[2]),
            severity: match[3] === 'warning' ? 'Warning' : 'Error',
            text: match[4],
            hint: hint?.replace(/^.* = hint: /, ''),
        });
    });
    return found;
}

module.exports = { shown };
