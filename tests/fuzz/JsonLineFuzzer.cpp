// libFuzzer's entry for dklist's JSON and tab-separated writers.
#include "JsonLineFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzJsonLine(data, size));
    return 0;
}
