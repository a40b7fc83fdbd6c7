#pragma once

// What the fuzzers and the corpus replay run for one input: the input is
// opened as a list, the tree is walked and every folder listed, the list is
// saved to a second file and that file is opened again.
#include <cstddef>
#include <cstdint>
#include <string>

namespace dk::fuzz {

struct FuzzOutcome {
    bool Loaded = false; // the input opened as a list, so it was also saved and reopened
    std::string Finding; // empty unless something happened that never should
};

// The input is a whole list file (a ZIP archive).
FuzzOutcome FuzzListFile(const std::uint8_t* data, std::size_t size);

// The input is the list data (header and records); it is packed into a valid
// single-entry archive first, so mutations reach the record reader instead of
// failing the archive's CRC.
FuzzOutcome FuzzListData(const std::uint8_t* data, std::size_t size);

// For the fuzzers: prints the finding and aborts, so libFuzzer keeps the input.
void AbortOnFinding(const FuzzOutcome& outcome);

} // namespace dk::fuzz
