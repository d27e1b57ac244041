// qob-lsp's server: one session of the Language Server Protocol 3.17 over
// a byte stream, from initialize to exit.
#ifndef QOBLSP_SERVER_H
#define QOBLSP_SERVER_H

#include "framing.h"

#include <string>

// What the server asks of the system besides its streams.
struct serversystem {
    // Reads the regular file at path (UTF-8) whole; false where it cannot.
    bool (*readfile)(const std::string &path, std::string *out);
    // The path a file: URI's decoded path names ("/C:/x" on Windows is "C:/x").
    std::string (*pathof)(const std::string &uripath);
};

// Serves messages from in, answering on out, until exit or the end of in.
// Returns the exit status: 0 after shutdown then exit, else 1.
int serve(bytesource in, bytesink out, serversystem system);

#endif
