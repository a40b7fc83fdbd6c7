#pragma once

#include <string_view>

namespace dk {

// Makes `language` ("rus" or "eng", any letter case) the interface language
// of the whole run: the program's own texts, and Qt's own (standard buttons,
// file and print dialogs), which would otherwise stay English. False when
// Qt's translation could not be loaded; the program's texts change anyway.
bool UseInterfaceLanguage(std::string_view language);

} // namespace dk
