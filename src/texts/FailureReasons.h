#pragma once

#include "texts/LocaleTexts.h"

#include <string>

namespace dk {

// Why a file could not be written, in the interface language: our own words
// for the failures users meet (no permission, a read-only file system, a full
// disk, a file too large, a quota, a missing folder), the system's text for
// anything else.
std::string SystemErrorText(const LocaleTexts& texts, int error);

} // namespace dk
