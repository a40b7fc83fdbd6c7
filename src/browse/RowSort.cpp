#include "browse/RowSort.h"

#include "browse/ListingTexts.h"
#include "list/ExtendedSize.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace dk {
namespace {

// One row's sort key, taken once per entry so that a comparison never reads a
// record again (nor looks for the end of its texts).
struct Item {
    std::uint32_t position; // in CurrentEntries
    std::uint32_t group;    // 0 for folders, 1 for the rest
    double value;
    std::uint64_t number;
    std::string_view text;
};

const std::string_view Dashes = "----";

std::string_view OrDashes(std::string_view text) {
    return text.empty() ? Dashes : text;
}

// The shown letters packed so that comparing the numbers compares the texts.
std::uint64_t AttributesKey(std::uint8_t attributes) {
    const std::string text = AttributesText(attributes); // at most 8 bytes, no allocation
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = key << 8 | (i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0u);
    return key;
}

struct Folded {
    const std::array<std::uint8_t, 256>& upper;
    // -1, 0 or 1 as a compares to b with both folded.
    int operator()(std::string_view a, std::string_view b) const {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) {
            const std::uint8_t x = upper[static_cast<std::uint8_t>(a[i])];
            const std::uint8_t y = upper[static_cast<std::uint8_t>(b[i])];
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
};

// The first eight folded bytes, packed so that comparing the numbers compares
// the prefixes: most comparisons of a big sort end here, without reaching into
// the records. Names hold no zero byte, so padding with zeros keeps a shorter
// text first.
std::uint64_t FoldedPrefix(std::string_view text, const std::array<std::uint8_t, 256>& upper) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = key << 8 | (i < text.size() ? upper[static_cast<std::uint8_t>(text[i])] : 0u);
    return key;
}

const std::array<std::uint8_t, 256>& AsciiUpper() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<std::uint8_t>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
        return t;
    }();
    return table;
}

// Sorts with `less` on the keys, folders first whatever the direction; equal
// keys keep their order (std::stable_sort), also when descending.
template <typename Less> void SortItems(std::vector<Item>& items, bool descending, Less less) {
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.group != b.group)
            return a.group < b.group;
        return descending ? less(b, a) : less(a, b);
    });
}

} // namespace

std::uint64_t TimeKey(std::string_view text) {
    std::uint64_t numbers[6] = {};
    std::size_t digitsOfFirst = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < 6;) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::uint64_t number = 0;
        std::size_t digits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
            number = number * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (digits > 4)
            return 0;
        if (count == 0)
            digitsOfFirst = digits;
        numbers[count++] = number;
    }
    if (count < 3)
        return 0;
    const bool yearFirst = digitsOfFirst == 4;
    const std::uint64_t year = yearFirst ? numbers[0] : numbers[2];
    const std::uint64_t month = numbers[1];
    const std::uint64_t day = yearFirst ? numbers[2] : numbers[0];
    // Fields in decreasing weight, each below 100 but the year; the leading 1
    // keeps every moment above the 0 of texts that name none.
    std::uint64_t key = 1;
    key = key * 10000 + std::min<std::uint64_t>(year, 9999);
    key = key * 100 + std::min<std::uint64_t>(month, 99);
    key = key * 100 + std::min<std::uint64_t>(day, 99);
    for (std::size_t i = 3; i < 6; ++i)
        key = key * 100 + std::min<std::uint64_t>(numbers[i], 99);
    return key;
}

void SortRows(ShownList& shown, RowSort sort, const std::array<std::uint8_t, 256>* upper) {
    shown.RowOrder.clear();
    if (!sort.Active() || shown.CurrentEntries.size() < 2)
        return;
    const Folded folded{upper ? *upper : AsciiUpper()};
    const std::span<ListNode*> entries = shown.CurrentEntries;
    const bool captions = shown.CaptionsArePaths();

    std::vector<Item> items(entries.size());
    // Times the record spells out on asking, kept while the items refer to them.
    std::deque<std::string> spelled;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const NodeRecord& record = *entries[i]->Record;
        Item& item = items[i];
        item.position = static_cast<std::uint32_t>(i);
        item.group = record.IsFolder() ? 0 : 1;
        item.value = 0;
        item.number = 0;
        switch (sort.Column) {
        case NameColumn:
            item.text = captions ? shown.CaptionOfEntry(i) : record.Name();
            break;
        case SizeColumn: {
            const auto size = record.SizeBytes();
            const double value = ExtendedToDouble(size.data());
            item.value = std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
            // Doubles tell counts above 2^53 apart only roughly; the exact
            // count settles what they leave equal.
            item.number = ExtendedToCount(size.data()).value_or(0);
            break;
        }
        case CreatedColumn:
        case ModifiedColumn: {
            std::string text = sort.Column == CreatedColumn ? record.Created() : record.Modified();
            item.number = TimeKey(text);
            if (item.number == 0) // no moment: by text, below every moment
                item.text = spelled.emplace_back(std::move(text));
            break;
        }
        case AttributesColumn:
            item.number = AttributesKey(record.Attributes());
            break;
        case CommentColumn:
            item.text = OrDashes(record.Comment());
            break;
        default:
            return;
        }
        if (sort.Column == NameColumn || sort.Column == CommentColumn)
            item.number = FoldedPrefix(item.text, folded.upper);
    }

    switch (sort.Column) {
    case NameColumn:
    case CommentColumn:
        SortItems(items, sort.Descending, [&](const Item& a, const Item& b) {
            if (a.number != b.number)
                return a.number < b.number;
            return folded(a.text, b.text) < 0;
        });
        break;
    case SizeColumn:
        SortItems(items, sort.Descending, [](const Item& a, const Item& b) {
            return a.value != b.value ? a.value < b.value : a.number < b.number;
        });
        break;
    case CreatedColumn:
    case ModifiedColumn:
        SortItems(items, sort.Descending, [&](const Item& a, const Item& b) {
            if (a.number != b.number)
                return a.number < b.number;
            return a.number == 0 && folded(a.text, b.text) < 0;
        });
        break;
    case AttributesColumn:
        SortItems(items, sort.Descending,
                  [](const Item& a, const Item& b) { return a.number < b.number; });
        break;
    }

    shown.RowOrder.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        shown.RowOrder[i] = items[i].position;
}

} // namespace dk
