// libFuzzer's entry for diffing lists: list data, optionally a second list after the separator.
#include "DiffFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzListDiff(data, size));
    return 0;
}
