#pragma once

#include "browse/PathBytesLimit.h"

#include <cstddef>

namespace dk {

class OutputHost;

// The Print button: every file of the shown folder and below, straight to
// the printer (or the PDF DORVIK_PRINT_TO names), with a progress run that
// can be cancelled until the pages go to the printer. When the lines would
// take more than `lineBytesLimit` bytes, nothing is printed and the user is
// told they do not fit in memory.
void RunPrintCommand(OutputHost& host, std::size_t lineBytesLimit = DefaultPathBytesLimit());

} // namespace dk
