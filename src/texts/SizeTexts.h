#pragma once

#include <QString>
#include <cstdint>

namespace dk {

// A byte count as people read it at a glance, in the default locale (which
// follows the interface language): "4,2 ГБ" / "4.2 GB", "6 Б" / "6 B".
QString ShortSizeText(std::uint64_t bytes);

// The exact byte count with the locale's digit groups: "4 500 000 000".
QString ExactSizeText(std::uint64_t bytes);

} // namespace dk
