// libFuzzer's entry for the scan's names: a code page, then paths to make.
#include "ScanNamesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzScanNames(data, size));
    return 0;
}
