// libFuzzer's entry for the name mask and the search as you type.
#include "NameSearchFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzNameSearch(data, size));
    return 0;
}
