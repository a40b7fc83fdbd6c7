/*
 * Checks that SystemErrorText turns the errno values a user is likely to meet (permissions, a
 * read-only or full disk, quotas, a missing folder, memory) into text in the interface language.
 * It uses one set of texts built for Russian and one for English, and checks that any other code
 * falls back to the standard strerror text.
 */
#include "texts/FailureReasons.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace dk {
namespace {

TEST(FailureReasons, TheFailuresUsersMeetAreSaidInTheInterfaceLanguage) {
    LocaleTexts russian, english;
    BuildInterfaceTexts(russian, "rus");
    BuildInterfaceTexts(english, "eng");
    const struct {
        int error;
        const char* russian;
        const char* english;
    } cases[] = {
        {EACCES, "нет прав на запись", "no permission to write"},
        {EPERM, "нет прав на запись", "no permission to write"},
        {EROFS, "файловая система доступна только для чтения", "the file system is read-only"},
        {ENOSPC, "на диске нет места", "the disk is full"},
        {EDQUOT, "превышена дисковая квота", "the disk quota is exceeded"},
        {ENOENT, "папка не найдена", "the folder does not exist"},
        {ENOMEM, "недостаточно памяти", "not enough memory"},
    };
    for (const auto& c : cases) {
        // The error number is streamed into the failure message, so a mismatch shows which case
        // failed.
        EXPECT_EQ(SystemErrorText(russian, c.error), c.russian) << c.error;
        EXPECT_EQ(SystemErrorText(english, c.error), c.english) << c.error;
    }
    // EIO has no entry of its own, so even the Russian texts give std::strerror's text unchanged.
    EXPECT_EQ(SystemErrorText(russian, EIO), std::strerror(EIO)) << "anything else as said";
}

} // namespace
} // namespace dk
