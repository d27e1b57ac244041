// Starts qob-lsp, the language server built from qoblist's own reader,
// for every QOB file: its diagnostics, hovers, inlay hints, symbols and
// quick fixes are the server's; the extension only starts and restarts it.
'use strict';

const fs = require('fs');
const path = require('path');
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

const section = 'qob';
let client;

// The server inside the extension, unless the setting names another: an
// extension host need not see the PATH of the user's shell, so the
// extension does not look there.
function serverpath(context) {
    const configured = vscode.workspace.getConfiguration(section).get('server.path', '');
    if (configured !== '') {
        return configured;
    }
    const name = process.platform === 'win32' ? 'qob-lsp.exe' : 'qob-lsp';
    return context.asAbsolutePath(path.join('server', name));
}

function newclient(command) {
    const server = { command, args: [], transport: TransportKind.stdio };
    // Saved files and new ones alike; the server reads a saved file's
    // bytes itself to learn its encoding and line ends.
    const options = {
        documentSelector: [
            { scheme: 'file', language: 'qob' },
            { scheme: 'untitled', language: 'qob' },
        ],
    };
    return new LanguageClient('qob', 'QOB (qob-lsp)', server, options);
}

// A path that names nothing is said so plainly, and no client started.
async function start(context) {
    const command = serverpath(context);
    if (!fs.existsSync(command)) {
        vscode.window.showErrorMessage(`QOB: no language server at ${command} (see the setting qob.server.path)`);
        return;
    }
    client = newclient(command);
    try {
        await client.start();
    } catch (error) {
        // The client says that it could not connect, and why in its
        // output channel; say which program it was.
        vscode.window.showErrorMessage(
            `QOB: cannot start the language server ${command}: ${error.message ?? error}`,
        );
    }
}

async function restart(context) {
    if (client !== undefined) {
        const old = client;
        client = undefined;
        await old.stop().catch(() => undefined);
    }
    await start(context);
}

async function activate(context) {
    context.subscriptions.push(
        vscode.workspace.onDidChangeConfiguration((event) => {
            if (event.affectsConfiguration(`${section}.server.path`)) {
                restart(context);
            }
        }),
    );
    await start(context);
}

function deactivate() {
    return client?.stop();
}

module.exports = { activate, deactivate };
