// The server's own texts, in the two languages of the program's: those
// the reader has no text for.
#ifndef QOBLSP_TEXTS_H
#define QOBLSP_TEXTS_H

#include "encoding.h"
#include "verdict.h"

#include <cstdint>
#include <string>

// A character of the buffer that the file's encoding cannot hold.
std::string unheldtext(uint32_t cp, fileform form, language lang);

#endif
