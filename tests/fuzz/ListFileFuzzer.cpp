// libFuzzer's entry for whole list files (ZIP archives).
#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzListFile(data, size));
    return 0;
}
