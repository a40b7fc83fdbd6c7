// libFuzzer's entry for dklist's arguments: a path or size, then a list.
#include "CliArgsFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzCliArgs(data, size));
    return 0;
}
