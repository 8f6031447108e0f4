// The properties that hold for every export and every argument, checked on
// one call. The first violation is reported on stderr with the call in its
// text form (ready to be added to the seed corpus) and the process aborts,
// which libFuzzer turns into a saved crash input.
//
//  - Bounded time: the call returns within 10 ms of the calling thread's CPU
//    time. The thread's CPU clock is read before and after the call, so a
//    call that returns having used more is caught however late a timer
//    would have fired. A watchdog timer on the same clock stops a call that
//    is still running a second after the limit (one that never returns);
//    the timer only has to fire at all, not on time (on a loaded machine
//    with a 250 Hz kernel it fires tens of milliseconds late). CPU time
//    rather than wall time, so that a busy 2-core CI machine that
//    deschedules the thread cannot fail a fast call; and a call that overran
//    is timed again, failing only when it overruns 3 times in a row, since
//    even a thread's CPU clock runs on while a virtual machine's CPU is
//    descheduled by its host. Every export runs in microseconds.
//  - Purity: the same call made twice gives bit-identical results, with the
//    result variables filled with different values beforehand. This catches
//    a result variable left unwritten and a result that depends on anything
//    but the arguments (an uninitialised read, hidden state).
//  - The ellipsoid index counts by its low 8 bits only: the call with every
//    index reduced to index & 0xFF gives bit-identical results.
//
// Memory errors and undefined behaviour are left to the sanitizers the
// checking program is built with. One thread at a time per process.
#pragma once

#include "tests/fuzz/calls.h"

namespace orvand::calls {

inline constexpr long call_time_limit_ns = 10'000'000;

void check(const Call &call);

}  // namespace orvand::calls
