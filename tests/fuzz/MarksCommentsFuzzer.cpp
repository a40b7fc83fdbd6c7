// libFuzzer's entry for marks and comments: list data, optionally a script of commands after the
// separator.
#include "MarksFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzMarksComments(data, size));
    return 0;
}
