/*
 * Turns a record's fields into the detail list's column texts, still in the list's own bytes.
 * Sizes are rounded to kibibytes, attributes become letters, and empty times and comments show
 * dashes.
 */
#include "browse/ListingTexts.h"

#include "list/ExtendedSize.h"

#include <cmath>
#include <cstdio>

namespace dk {
namespace {

const std::string Dashes = "----";

std::string OrDashes(std::string_view text) {
    return text.empty() ? Dashes : std::string(text);
}

} // namespace

std::string SizeText(const std::uint8_t* size) {
    if (ExtendedIsZero(size))
        return "0";
    // Dividing by a power of two is exact, so the only rounding is to the
    // nearest whole number; nearbyint rounds halves to even.
    double kibibytes = std::nearbyint(ExtendedToDouble(size) / 1024.0);
    // Any nonzero size up to 512 bytes rounds to 0 and shows 1. 1536 bytes shows 2, and 2560 bytes
    // also shows 2 because halves go to even.
    if (kibibytes == 0)
        kibibytes = 1;
    char text[64];
    // %.15g prints a whole number below 10^15 as plain digits, with no exponent.
    std::snprintf(text, sizeof text, "%.15g", kibibytes);
    return text;
}

std::string AttributesText(std::uint8_t attributes) {
    static const char letters[] = "RHSVATCE";
    std::string text;
    for (int bit = 0; bit < 8; ++bit)
        if (attributes & (1u << bit))
            text += letters[bit];
    return text.empty() ? Dashes : text;
}

namespace {

template <typename Record> std::string TextOf(const Record& record, int column) {
    switch (column) {
    case NameColumn:
        return std::string(record.Name());
    case SizeColumn:
        return SizeText(&record.SizeBytes()[0]);
    case CreatedColumn:
        return OrDashes(record.Created());
    case ModifiedColumn:
        return OrDashes(record.Modified());
    case AttributesColumn:
        return AttributesText(record.Attributes());
    case CommentColumn:
        return OrDashes(record.Comment());
    }
    return {};
}

} // namespace

std::string ColumnText(const ListRecord& record, int column) {
    return TextOf(record, column);
}
std::string ColumnText(const NodeRecord& record, int column) {
    return TextOf(record, column);
}

} // namespace dk
