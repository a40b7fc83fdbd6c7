#pragma once

#include "browse/PathBytesLimit.h"

#include <cstddef>

namespace dk {

class OutputHost;

// The Print button: the print dialog (or, with no dialog, the PDF
// DORVIK_PRINT_TO names), then every file of the shown folder and below,
// with a progress run that can be cancelled until the pages go to the
// printer, and the list's name and the page number at the foot of each page. When the lines would
// take more than `lineBytesLimit` bytes, nothing is printed and the user is
// told they do not fit in memory.
void RunPrintCommand(OutputHost& host, std::size_t lineBytesLimit = DefaultPathBytesLimit());

} // namespace dk
