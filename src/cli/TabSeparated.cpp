/*
 * Escapes TAB, LF and CR as two-character sequences; every other byte, backslash included, is
 * copied unchanged.
 */
#include "cli/TabSeparated.h"

namespace dk::cli {

std::string TabField(std::string_view utf8) {
    std::string field;
    field.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '\t':
            field += "\\t";
            break;
        case '\n':
            field += "\\n";
            break;
        case '\r':
            field += "\\r";
            break;
        default:
            field += c;
        }
    }
    return field;
}

} // namespace dk::cli
