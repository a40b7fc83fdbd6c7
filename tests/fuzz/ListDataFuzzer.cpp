// libFuzzer's entry for list data (header and records), packed before opening.
#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzListData(data, size));
    return 0;
}
