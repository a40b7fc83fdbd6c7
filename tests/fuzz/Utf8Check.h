#pragma once

// UTF-8 read strictly, for checking what the program writes: written apart
// from the program's own readers, so that a fault shared by both is unlikely.
#include <string>
#include <string_view>

namespace dk::fuzz {

// The code points of `text` as RFC 3629 has UTF-8 (no overlong form, no
// surrogate, nothing past U+10FFFF); each byte that starts no well-formed
// sequence reads as one U+FFFD. `wellFormed`, when given, says whether
// there was none.
std::u32string StrictCodePoints(std::string_view text, bool* wellFormed = nullptr);

bool IsWellFormedUtf8(std::string_view text);

} // namespace dk::fuzz
