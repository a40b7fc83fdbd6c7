/*
 * Reports a fuzz outcome's finding on stderr and aborts, doing nothing when the finding is empty,
 * and renders leading input bytes as hex for messages.
 */
#include "FuzzOutcome.h"

#include <cstdio>
#include <cstdlib>

namespace dk::fuzz {

void AbortOnFinding(const FuzzOutcome& outcome) {
    if (outcome.Finding.empty())
        return;
    std::fprintf(stderr, "dk fuzz finding: %s\n", outcome.Finding.c_str());
    std::abort();
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes.substr(0, 64)) {
        // High nibble first, so byte 0x3C gives "3C".
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

} // namespace dk::fuzz
