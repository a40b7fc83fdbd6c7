// libFuzzer's entry for the duplicate search: list data, optionally a second list after the
// separator.
#include "DupesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzListDupes(data, size));
    return 0;
}
