#pragma once

#include <string>

namespace dk::fuzz {

// What one input did. Each fuzzer says what taking its input means: a list
// that opened, a code page accepted, a path that named an entry.
struct FuzzOutcome {
    bool Loaded = false; // the input was taken, not refused
    std::string Finding; // empty unless something happened that never should
};

// For the fuzzers: prints the finding and aborts, so libFuzzer keeps the input.
void AbortOnFinding(const FuzzOutcome& outcome);

} // namespace dk::fuzz
