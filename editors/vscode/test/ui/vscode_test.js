// The extension as a person meets it in VS Code itself: code-server (VS
// Code 1.96 served to a browser) with the built .vsix installed, a folder
// of QOB files opened in Debian's Chromium, driven by Playwright with
// keys and the mouse, and read off the screen. The folder is not trusted
// (Restricted Mode) and its settings name a server that is not there; the
// extension runs its own all the same:
//   - a QOB file's language mode reads QOB, and its encoding is guessed
//     right: Shift_JIS and UTF-8 files show the same characters;
//   - the Problems panel lists each diagnostic qoblist shows, at its line
//     and column, with its level, its text and its hint, as qob-lsp words
//     them (its own answer, through the test's own client), in
//     English for an English VS Code;
//   - each error's squiggle stands under the character qoblist points at,
//     in the Shift_JIS file too (qoblist counts bytes, VS Code characters);
//   - a hover on an event's line shows its listing line, position and all,
//     and each event's position stands at the end of its line;
//   - the quick fix for a key in lower case mends the line, and saving
//     keeps the file's CR LF line ends;
//   - the setting qob.server.path starts the client again with the server
//     it names, which it tells VS Code's language, or says that it names
//     none;
// with screenshots kept in OUTDIR. What qoblist shows is taken from it,
// run on a pseudo-terminal under LANG=C.
//
// Usage: node vscode_test.js CODESERVERDIR VSIX QOBLIST OUTDIR
'use strict';

const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { answers: serveranswers } = require('./lspclient');
const { shown } = require('../shown');

const [codeserverdir, vsix, qoblist, outdir] = process.argv.slice(2).map((arg) => path.resolve(arg));
if (outdir === undefined) {
    console.error('usage: node vscode_test.js CODESERVERDIR VSIX QOBLIST OUTDIR');
    process.exit(2);
}
const { chromium } = require(path.join(codeserverdir, 'node_modules', 'playwright-core'));
const codeserver = path.join(codeserverdir, 'node_modules', '.bin', 'code-server');

// Every wait is bounded: a step that does not happen fails the test.
const patience = 30000;
let failed = 0;
function problem(text) {
    console.log(`FAILED: ${text}`);
    failed += 1;
}
function check(ok, text) {
    if (ok) console.log(`ok: ${text}`);
    else problem(text);
}
async function waitfor(what, test, ms = patience) {
    const until = Date.now() + ms;
    for (;;) {
        const value = await test();
        if (value) return value;
        if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
}

// The files, as bytes. The same two lines in UTF-8 and in Shift_JIS: a
// name of two bytes in one, three in the other, before the error.
const sjisname = Buffer.from([0x82, 0xa0]); // あ
const files = {
    'listing.qob': Buffer.from('^I%120^K%60^V%100\n^I%10^K%62\n^I%240^K%64^W%2\n'),
    'mistakes.qob': Buffer.from('^I%1\n^i%10\n^K%2 \n'),
    'fix.qob': Buffer.from('^I%1\r\n^i%10\r\n'),
    'utf8.qob': Buffer.from('^I%1\n^\u3042%1^K%2x\n'),
    'sjis.qob': Buffer.concat([Buffer.from('^I%1\n^'), sjisname, Buffer.from('%1^K%2x\n')]),
};
const encodings = { 'sjis.qob': 'shift_jis' };
const decode = (name, bytes) => new TextDecoder(encodings[name] ?? 'utf-8').decode(bytes);

// Where byte COLUMN (from 1) of line LINE stands in VS Code's line of the
// decoded file, in characters from 1.
function charcolumn(name, line, column) {
    const bytes = files[name];
    let start = 0;
    for (let n = 1; n < line; n += 1) start = bytes.indexOf(0x0a, start) + 1;
    return decode(name, bytes.subarray(start, start + column - 1)).length + 1;
}

function freeport() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.on('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

// The Problems panel's rows for the file NAME: { severity, message, line,
// column, shown, related }, shown the row's text, related that of the rows
// of its related information. (The panel keeps the rows of files that
// were closed.)
async function problems(page, name) {
    const rows = await page.$$eval('.markers-panel .monaco-list-row', (elements) =>
        elements.map((element) => ({ label: element.getAttribute('aria-label') ?? '', text: element.textContent })),
    );
    const found = [];
    let file = null;
    for (const row of rows) {
        const group = /^[0-9]+ problems? in file (.*) of folder /.exec(row.label);
        if (group !== null) {
            file = group[1];
            continue;
        }
        if (file !== name) continue;
        const match =
            /^(Error|Warning): ([^]*) at line ([0-9]+) and character ([0-9]+)\.(?: This problem has references to [0-9]+ locations\.)? generated by qoblist$/.exec(
                row.label,
            );
        if (match !== null) {
            found.push({ severity: match[1], message: match[2], line: Number(match[3]), column: Number(match[4]), shown: row.text, related: [] });
        } else if (found.length > 0 && / at line [0-9]+ and character [0-9]+ in /.test(row.label)) {
            // A row of the related information under the one before.
            found[found.length - 1].related.push(row.text);
        }
    }
    return found;
}

// Runs a command of the Command Palette by its title, as typed there.
async function command(page, title) {
    await page.keyboard.press('F1');
    await page.waitForSelector('.quick-input-widget .quick-input-box input.input');
    await page.keyboard.type(title);
    const offered = () =>
        page.$$eval('.quick-input-list .monaco-list-row', (rows) => rows.map((row) => row.getAttribute('aria-label') ?? ''));
    const named = (label) => label === title || label.startsWith(`${title},`);
    const rows = await waitfor(`the command "${title}"`, async () => {
        const labels = await offered();
        return labels.some(named) ? labels : null;
    }).catch(async (error) => {
        throw new Error(`${error.message}; offered: ${JSON.stringify(await offered())}`);
    });
    await page.locator('.quick-input-list .monaco-list-row').nth(rows.findIndex(named)).click();
}

// The Problems panel, filtered to the file NAME as a person would type
// its name into the panel's filter; then back to the editor.
async function showproblems(page, name) {
    await command(page, 'Problems: Focus on Problems View');
    await page.getByPlaceholder('Filter (e.g. text').fill(name);
    await command(page, 'View: Focus Active Editor Group');
}

async function openfile(page, name) {
    await page.keyboard.press('Control+P');
    await page.waitForSelector('.quick-input-widget .quick-input-box input.input');
    await page.keyboard.type(name);
    const labels = () =>
        page.$$eval('.quick-input-list .monaco-list-row', (rows) => rows.map((row) => row.getAttribute('aria-label') ?? ''));
    const rows = await waitfor(`${name} in Quick Open`, async () => {
        const found = await labels();
        return found.some((label) => label.startsWith(name)) ? found : null;
    });
    await page.locator('.quick-input-list .monaco-list-row').nth(rows.findIndex((label) => label.startsWith(name))).click();
    await waitfor(`${name} open`, () =>
        page.$$eval('.tab.active', (tabs, want) => tabs.some((tab) => tab.textContent.includes(want)), name),
    );
}

async function gotoline(page, place) {
    await page.keyboard.press('Control+G');
    await page.waitForSelector('.quick-input-widget .quick-input-box input.input');
    await page.keyboard.type(place);
    await page.keyboard.press('Enter');
}

const statusbar = (page) => page.$$eval('.statusbar-item', (items) => items.map((item) => item.textContent.trim()));

// What the editor shows of line LINE: { text, hints, box }, text the
// file's characters, hints the text after them that is not the file's
// (inlay hints), box where character COLUMN (from 1, if given) is drawn.
async function viewline(page, line, column = 0) {
    return page.evaluate(([number, character]) => {
        const editor = document.querySelector('.editor-instance .monaco-editor');
        const lines = [...editor.querySelectorAll('.view-lines .view-line')];
        const top = (element) => element.getBoundingClientRect().top;
        lines.sort((a, b) => top(a) - top(b));
        const element = lines[number - 1];
        if (element === undefined) return { text: null, hints: null, box: null };
        // Text put in by a decoration has a class of its own rule.
        const spans = [...element.querySelectorAll('span > span')];
        const injected = (span) => [...span.classList].some((name) => name.startsWith('dyn-rule'));
        const join = (list) => list.map((span) => span.textContent).join('').replace(/\u00a0/g, ' ');
        let box = null;
        const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        let left = character - 1;
        for (let node = walker.nextNode(); node !== null && character > 0; node = walker.nextNode()) {
            if (left < node.length) {
                const range = document.createRange();
                range.setStart(node, left);
                range.setEnd(node, left + 1);
                const rect = range.getBoundingClientRect();
                box = { left: rect.left, right: rect.right, top: rect.top };
                break;
            }
            left -= node.length;
        }
        return { text: join(spans.filter((span) => !injected(span))), hints: join(spans.filter(injected)), box };
    }, [line, column]);
}
async function squiggles(page, kind) {
    return page.$$eval(`.editor-instance .view-overlays .squiggly-${kind}`, (elements) =>
        elements.map((element) => {
            const box = element.getBoundingClientRect();
            return { left: box.left, right: box.right, top: box.top };
        }),
    );
}

// The settings of the machine the extension runs on (code-server's:
// qob.server.path is a machine's setting, so VS Code takes it from there
// alone, not from the user's settings in the browser), written as a
// person does: in VS Code's editor of the file, saved. (The text goes in
// whole, as a paste does, so that no bracket or quote is closed twice.)
async function remotesettings(page, settings) {
    await command(page, `Preferences: Open Remote Settings (JSON) (${page.host})`);
    await waitfor('the settings file', () =>
        page.$$eval('.tab.active', (tabs) => tabs.some((tab) => tab.textContent.includes('settings.json'))),
    );
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Delete');
    await page.keyboard.insertText(JSON.stringify(settings));
    await page.keyboard.press('Control+S');
    await command(page, 'View: Close Editor');
}

async function screenshot(page, name) {
    const file = path.join(outdir, name);
    await page.screenshot({ path: file });
    console.log(`screenshot: ${file}`);
}

async function checkproblems(page, name, answer, english) {
    const want = shown(qoblist, path.join(page.folder, name));
    const rows = await waitfor(`the Problems panel for ${name}`, async () => {
        const found = await problems(page, name);
        return found.length >= want.length ? found : null;
    });
    check(rows.length === want.length, `${name}: the Problems panel lists ${rows.length} diagnostics, qoblist shows ${want.length}`);
    for (const diagnostic of want) {
        const column = charcolumn(name, diagnostic.line, diagnostic.column);
        const where = `${name}:${diagnostic.line}:${column}`;
        const row = rows.find((r) => r.line === diagnostic.line && r.column === column);
        if (row === undefined) {
            problem(`${where}: no ${diagnostic.severity} there in the Problems panel: ${JSON.stringify(rows)}`);
            continue;
        }
        check(row.severity === diagnostic.severity, `${where}: listed as ${row.severity}, qoblist shows ${diagnostic.severity}`);
        const told = answer.find((d) => d.range.start.line === diagnostic.line - 1 && d.range.start.character === column - 1);
        if (told === undefined) {
            problem(`${where}: qob-lsp's own answer has no diagnostic there: ${JSON.stringify(answer)}`);
            continue;
        }
        check(row.message === told.message, `${where}: the panel shows qob-lsp's message ${JSON.stringify(told.message)}`);
        if (english) {
            check(row.message.split('\n')[0] === diagnostic.text, `${where}: in English, as qoblist under LANG=C: ${JSON.stringify(diagnostic.text)}`);
        }
        if (diagnostic.hint !== undefined) {
            check(row.shown.includes(diagnostic.hint), `${where}: the hint shows: ${JSON.stringify(diagnostic.hint)}`);
            check(row.related.some((text) => text.includes(diagnostic.hint)), `${where}: the hint shows as related information too`);
        }
    }
    return want;
}

// Each error's squiggle starts under the character qoblist points at.
async function checksquiggles(page, name, want) {
    for (const diagnostic of want.filter((d) => d.severity === 'Error')) {
        const column = charcolumn(name, diagnostic.line, diagnostic.column);
        const { text, box } = await viewline(page, diagnostic.line, column);
        const marks = await waitfor(`a squiggle in ${name}`, async () => {
            const found = await squiggles(page, 'error');
            return found.length > 0 ? found : null;
        });
        const under = box !== null && marks.some((mark) => Math.abs(mark.left - box.left) < 1.5 && mark.top >= box.top - 2);
        check(under, `${name}: the error's squiggle stands under '${(text ?? '')[column - 1]}', line ${diagnostic.line} column ${column}`);
    }
}

async function main() {
    fs.mkdirSync(outdir, { recursive: true });
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'qobvscode-'));
    const folder = path.join(scratch, 'files');
    const user = path.join(scratch, 'user');
    const extensions = path.join(scratch, 'extensions');
    fs.mkdirSync(folder);
    fs.mkdirSync(path.join(user, 'User'), { recursive: true });
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
    // The folder is not trusted, and its settings name a server that is
    // not there: VS Code runs the extension in Restricted Mode, where the
    // extension runs its own server and no other that the folder names.
    const untrusted = path.join(scratch, 'nowhere', 'qob-lsp');
    fs.mkdirSync(path.join(folder, '.vscode'));
    fs.writeFileSync(path.join(folder, '.vscode', 'settings.json'), JSON.stringify({ 'qob.server.path': untrusted }));
    // A quiet start: no welcome page, no question of trust, nothing fetched.
    fs.writeFileSync(
        path.join(user, 'User', 'settings.json'),
        JSON.stringify({
            'workbench.startupEditor': 'none',
            'workbench.tips.enabled': false,
            'security.workspace.trust.startupPrompt': 'never',
            'extensions.autoCheckUpdates': false,
            'extensions.autoUpdate': false,
            'extensions.ignoreRecommendations': true,
            'telemetry.telemetryLevel': 'off',
            'update.mode': 'none',
        }),
    );
    const config = path.join(scratch, 'config.yaml');
    fs.writeFileSync(config, '');
    const common = ['--config', config, '--user-data-dir', user, '--extensions-dir', extensions];
    // The extensions' gallery is no address of this machine's network.
    const env = { ...process.env, EXTENSIONS_GALLERY: '{}', XDG_CONFIG_HOME: scratch, XDG_DATA_HOME: scratch };

    execFileSync(codeserver, [...common, '--install-extension', vsix], { env, stdio: 'inherit' });
    const installed = fs.readdirSync(extensions).find((entry) => entry.startsWith('qoblist.qob-'));
    check(installed !== undefined, `the .vsix installs: ${installed}`);
    const server = path.join(extensions, installed, 'server', 'qob-lsp');
    check(fs.existsSync(server), `the installed extension holds its server: ${server}`);

    // qob-lsp's own answer for each file, through a client of the test's:
    // what VS Code is told, and so what its Problems panel must show.
    const uri = (name) => `file://${path.join(folder, name)}`;
    const told = await serveranswers(
        server,
        [],
        Object.keys(files).map((name) => ({ uri: uri(name), text: decode(name, files[name]) })),
    );
    const answers = Object.fromEntries(Object.keys(files).map((name) => [name, told[uri(name)]]));

    const port = await freeport();
    const log = fs.openSync(path.join(outdir, 'code-server.log'), 'w');
    const serve = spawn(
        codeserver,
        [...common, '--auth', 'none', '--disable-telemetry', '--disable-update-check', '--bind-addr', `127.0.0.1:${port}`, folder],
        { env, stdio: ['ignore', log, log] },
    );
    let browser;
    try {
        browser = await chromium.launch({
            executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
            args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-gpu'],
        });
        const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
        page.folder = folder;
        page.host = `127.0.0.1:${port}`;
        await waitfor('code-server to answer', async () => {
            try {
                const answer = await page.goto(`http://127.0.0.1:${port}/?folder=${encodeURIComponent(folder)}`);
                return answer?.ok();
            } catch {
                return false;
            }
        });
        await page.waitForSelector('.monaco-workbench .part.editor', { timeout: patience });
        await waitfor('the Explorer to list the files', () =>
            page.$$eval('.explorer-folders-view .monaco-list-row', (rows) => rows.length >= 5),
        );
        await command(page, 'Problems: Focus on Problems View');
        await command(page, 'View: Focus Active Editor Group');

        // The files with mistakes: the language, the encoding, the panel.
        for (const name of ['mistakes.qob', 'utf8.qob', 'sjis.qob']) {
            await openfile(page, name);
            const status = await waitfor(`the language mode of ${name}`, async () => {
                const items = await statusbar(page);
                return items.includes('QOB') ? items : null;
            });
            check(status.includes('QOB'), `${name}: the language mode reads QOB`);
            const encoding = name === 'sjis.qob' ? 'Shift JIS' : 'UTF-8';
            check(status.includes(encoding), `${name}: read as ${encoding}: ${status.join(' | ')}`);
            const lines = decode(name, files[name]).split('\n');
            for (let n = 1; n < lines.length; n += 1) {
                const { text } = await viewline(page, n);
                check(text === lines[n - 1], `${name}: line ${n} shows ${JSON.stringify(text)}`);
            }
            await showproblems(page, name);
            const want = await checkproblems(page, name, answers[name], name === 'mistakes.qob');
            await checksquiggles(page, name, want);
            await screenshot(page, `vscode-${name.replace('.qob', '')}.png`);
            await command(page, 'View: Close Editor');
        }

        // A hover on the third event's line: its listing line.
        await openfile(page, 'listing.qob');
        const listing = execFileSync(qoblist, [path.join(folder, 'listing.qob')], { encoding: 'latin1' }).split('\r\n');
        const squeeze = (text) => text.replace(/\s+/g, ' ').trim();
        const row = squeeze(listing[2]);
        // Each event's position at the end of the line that begins it.
        for (let n = 1; n <= 3; n += 1) {
            const position = /\[pos: *-?[0-9]+\]/.exec(listing[n - 1])[0];
            const { hints } = await waitfor(`the inlay hint on line ${n}`, async () => {
                const shown = await viewline(page, n);
                return shown.hints ? shown : null;
            }).catch(() => ({ hints: '' }));
            check(squeeze(hints) === squeeze(position), `listing.qob: line ${n} ends in ${JSON.stringify(position)}: ${JSON.stringify(hints)}`);
        }
        await gotoline(page, '3:2');
        await command(page, 'Show or Focus Hover');
        const hover = await waitfor('a hover', () =>
            page.$$eval('.monaco-hover:not(.hidden) .hover-contents', (parts) => parts.map((part) => part.textContent).join(' ')),
        );
        check(squeeze(hover).includes(row), `a hover on the third event shows ${JSON.stringify(row)}: ${JSON.stringify(squeeze(hover))}`);
        await screenshot(page, 'vscode-hover.png');
        await page.keyboard.press('Escape');
        await command(page, 'View: Close Editor');

        // The quick fix, then a save that keeps the CR LF line ends.
        await openfile(page, 'fix.qob');
        await showproblems(page, 'fix.qob');
        await waitfor('the warning in fix.qob', async () => (await problems(page, 'fix.qob')).length > 0);
        await gotoline(page, '2:2');
        await command(page, 'Quick Fix...');
        await page.waitForSelector('.action-widget .monaco-list-row', { timeout: patience });
        await screenshot(page, 'vscode-quickfix.png');
        await page.keyboard.press('Enter');
        await waitfor('the line to be mended', async () => (await viewline(page, 2)).text === '^I%10');
        await page.keyboard.press('Control+S');
        const want = Buffer.from('^I%1\r\n^I%10\r\n');
        const saved = await waitfor('fix.qob to be saved', () => {
            const bytes = fs.readFileSync(path.join(folder, 'fix.qob'));
            return bytes.equals(want) ? bytes : null;
        }).catch(() => fs.readFileSync(path.join(folder, 'fix.qob')));
        check(saved.equals(want), `the quick fix mends fix.qob and the save keeps CR LF: ${JSON.stringify(saved.toString('latin1'))}`);
        const left = await waitfor('the warning to go', async () => ((await problems(page, 'fix.qob')).length === 0 ? [] : null)).catch(() => null);
        check(left !== null, 'fix.qob: no diagnostic is left after the fix');
        await screenshot(page, 'vscode-fixed.png');
        await command(page, 'View: Close Editor');

        // The setting that names another server: the client starts again
        // with it, says so where it cannot, and serves with it where it can.
        const missing = path.join(scratch, 'missing', 'qob-lsp');
        await remotesettings(page, { 'qob.server.path': missing });
        const said = await waitfor('a notification that the server cannot start', () =>
            page.$$eval('.notification-toast .notification-list-item-message', (toasts) => toasts.map((toast) => toast.textContent).join(' ')),
        ).catch(() => '');
        check(said.includes(`no language server at ${missing}`), `qob.server.path names a missing server: ${JSON.stringify(said.slice(0, 200))}`);
        await screenshot(page, 'vscode-missing-server.png');
        await command(page, 'Notifications: Clear All Notifications');
        // The other server: the extension's, behind a script that keeps
        // what the client sends it, so that what the client tells a server
        // shows: VS Code's language, which picks the texts' language.
        const other = path.join(scratch, 'other', 'qob-lsp');
        const heard = path.join(scratch, 'other', 'heard');
        const quote = (word) => `'${word.replace(/'/g, "'\\''")}'`;
        fs.mkdirSync(path.dirname(other));
        fs.writeFileSync(other, `#!/bin/sh\ntee ${quote(heard)} | ${quote(server)}\n`, { mode: 0o755 });
        await remotesettings(page, { 'qob.server.path': other });
        await openfile(page, 'mistakes.qob');
        await showproblems(page, 'mistakes.qob');
        const again = await waitfor('the other server\'s diagnostics', async () => {
            const found = await problems(page, 'mistakes.qob');
            return found.length > 0 ? found : null;
        }).catch(() => []);
        check(again.length === 2, `qob.server.path names another server, which serves: ${again.length} diagnostics`);
        const locale = /"locale":"([^"]*)"/.exec(fs.readFileSync(heard, 'latin1'))?.[1];
        check(locale === 'en', `the client tells the server VS Code's language: ${locale}`);
    } catch (error) {
        problem(error.stack ?? String(error));
        if (browser !== undefined) {
            const pages = browser.contexts().flatMap((context) => context.pages());
            if (pages.length > 0) await screenshot(pages[0], 'vscode-failure.png');
        }
    } finally {
        if (browser !== undefined) await browser.close();
        serve.kill();
        fs.rmSync(scratch, { recursive: true, force: true });
    }
    console.log(`vscode_test: ${failed === 0 ? 'passed' : `${failed} failed`} (code-server's log: ${path.join(outdir, 'code-server.log')})`);
    process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
