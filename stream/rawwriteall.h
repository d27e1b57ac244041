// The write loop of every platform's file layer, apart from the system call
// it makes, so that one loop serves them all and can be tried with a
// stand-in for the call.
#ifndef QOBLIST_STREAM_RAWWRITEALL_H
#define QOBLIST_STREAM_RAWWRITEALL_H

#include <cstddef>

// Hands the n units at p to put(p, n) until all are taken. put takes some
// of them and returns how many, or 0 or less when it took none. Returns 1,
// or 0 at the first put that took none (asked again, a call that took
// nothing would most likely take nothing again, forever) or that reports
// more than it was given (it cannot be trusted).
template <class unit, class writer> int rawwriteall(writer put, const unit *p, size_t n)
{
    while (n > 0) {
        long took = put(p, n);
        if (took <= 0 || static_cast<size_t>(took) > n)
            return 0;
        p += took;
        n -= static_cast<size_t>(took);
    }
    return 1;
}

#endif
