// What only the POSIX side needs: the locale's character set, read from
// the environment.
#ifndef QOBLIST_TEXTIO_RAWIO_POSIX_H
#define QOBLIST_TEXTIO_RAWIO_POSIX_H

// Whether a locale set by these variables reads UTF-8: the first of them
// that is set and not empty wins, and its character set is the part after
// a '.' that comes before any '@', up to the '@', compared without case
// and with every byte that is no letter or digit ignored ("C.UTF-8",
// "ja_JP.utf8", "en_US.UTF-8@euro"; not "C@euro.UTF-8"). Any of them may
// be nullptr.
int rawutf8locale(const char *lcall, const char *lcctype, const char *lang);

#endif
