#pragma once

#include <string>
#include <string_view>

namespace dk::fuzz {

// What one input did. Each fuzzer says what taking its input means: a list
// that opened, a code page accepted, a path that named an entry.
struct FuzzOutcome {
    bool Loaded = false; // the input was taken, not refused
    std::string Finding; // empty unless something happened that never should
};

// For the fuzzers: prints the finding and aborts, so libFuzzer keeps the input.
void AbortOnFinding(const FuzzOutcome& outcome);

// The first 64 bytes in hexadecimal, for a finding's message.
std::string Hex(std::string_view bytes);

} // namespace dk::fuzz
