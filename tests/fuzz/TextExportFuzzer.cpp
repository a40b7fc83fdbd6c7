// libFuzzer's entry for the text export and the print layout: list data, optionally their settings
// after the separator.
#include "TextExportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzTextExport(data, size));
    return 0;
}
