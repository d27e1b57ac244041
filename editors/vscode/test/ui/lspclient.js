// A small client of qob-lsp, for the tests: it starts the server, opens
// documents and collects the diagnostics the server publishes for each,
// then shuts the server down as an editor does.
//
// As a program, for the servers of the other targets (under qemu or
// Wine): prints, as JSON, the diagnostics for a few texts with faults,
// opened as new files (untitled:, so that no path of this machine is
// read), for its output to be compared with that of another server:
//   node lspclient.js COMMAND [ARG...]
'use strict';

const { spawn } = require('child_process');

const patience = 60000;

// DOCUMENTS: [{ uri, text }]. Resolves to { uri: diagnostics }.
function answers(command, args, documents, locale = 'en') {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'] });
        const found = {};
        let buffer = Buffer.alloc(0);
        const send = (message) => {
            const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }));
            child.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
            child.stdin.write(body);
        };
        const timer = setTimeout(() => {
            child.kill();
            reject(new Error(`${command}: answered for ${Object.keys(found).length} of ${documents.length} documents`));
        }, patience);
        child.on('error', (error) => {
            clearTimeout(timer);
            reject(error);
        });
        child.stdout.on('data', (data) => {
            buffer = Buffer.concat([buffer, data]);
            for (;;) {
                const head = buffer.indexOf('\r\n\r\n');
                if (head < 0) return;
                const length = /Content-Length: *([0-9]+)/i.exec(buffer.subarray(0, head).toString());
                if (length === null) {
                    child.kill();
                    reject(new Error(`${command}: a message without Content-Length`));
                    return;
                }
                const end = head + 4 + Number(length[1]);
                if (buffer.length < end) return;
                const message = JSON.parse(buffer.subarray(head + 4, end).toString());
                buffer = buffer.subarray(end);
                if (message.id === 1) {
                    send({ method: 'initialized', params: {} });
                    for (const { uri, text } of documents) {
                        send({ method: 'textDocument/didOpen', params: { textDocument: { uri, languageId: 'qob', version: 1, text } } });
                    }
                } else if (message.method === 'textDocument/publishDiagnostics') {
                    found[message.params.uri] = message.params.diagnostics;
                    if (documents.every(({ uri }) => found[uri] !== undefined)) {
                        send({ id: 2, method: 'shutdown' });
                    }
                } else if (message.id === 2) {
                    clearTimeout(timer);
                    send({ method: 'exit' });
                    resolve(found);
                }
            }
        });
        send({ id: 1, method: 'initialize', params: { processId: process.pid, locale, rootUri: null, capabilities: {} } });
    });
}

module.exports = { answers };

if (require.main === module) {
    const [command, ...args] = process.argv.slice(2);
    const texts = ['^I%1\n^i%10\n^K%2 \n', '^I%1\r\n^\u3042%1^K%2x\r\n', ' ^I%1\n', '^I%\uff11\n'];
    const documents = texts.map((text, i) => ({ uri: `untitled:Untitled-${i + 1}`, text }));
    answers(command, args, documents).then(
        (found) => console.log(JSON.stringify(documents.map(({ uri }) => found[uri]), null, 1)),
        (error) => {
            console.error(error.message);
            process.exit(1);
        },
    );
}
