// libFuzzer's entry for the text codec: a code page, then bytes and text in it.
#include "TextCodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dk::fuzz::AbortOnFinding(dk::fuzz::FuzzTextCodec(data, size));
    return 0;
}
