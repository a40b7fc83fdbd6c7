/*
 * Tests the per-language text tables. One test looks texts up by index and language code after
 * BuildInterfaceTexts fills the four tables, and the other feeds a single LocalItems table its
 * lists through AddLanguage. Together they fix the table sizes, the empty result for bad indexes
 * and unknown languages, and that language codes match in any letter case.
 */
#include "texts/LocaleTexts.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

TEST(LocaleTexts, LookupByIndexAndLanguage) {
    LocaleTexts texts;
    // A default-constructed LocaleTexts holds no texts, so even index 0 gives an empty string.
    EXPECT_EQ(LocalText(texts.MessageTexts, 0, "rus"), "") << "nothing stored yet";
    BuildInterfaceTexts(texts);
    EXPECT_EQ(texts.CaptionTexts.Count(), 35);
    EXPECT_EQ(texts.HintTexts.Count(), 21);
    EXPECT_EQ(texts.AboutTexts.Count(), 7);
    EXPECT_EQ(texts.MessageTexts.Count(), 25);

    EXPECT_EQ(LocalText(texts.HintTexts, 20, "rus"), "Повреждённый");
    // Index 21 is one past the last of the 21 hints, as -1 and 35 are for the 35 captions. Each of
    // these gives an empty string rather than failing.
    EXPECT_EQ(LocalText(texts.HintTexts, 21, "rus"), "");
    EXPECT_EQ(LocalText(texts.CaptionTexts, -1, "rus"), "");
    EXPECT_EQ(LocalText(texts.CaptionTexts, 35, "eng"), "");
    // The code matches in any letter case ("Rus", "ENG"), while a code with no table ("deu") gives
    // empty text.
    EXPECT_EQ(LocalText(texts.MessageTexts, 0, "Rus"), "Ошибка");
    EXPECT_EQ(LocalText(texts.MessageTexts, 0, "ENG"), "Error");
    EXPECT_EQ(LocalText(texts.MessageTexts, 0, "deu"), "");
    EXPECT_EQ(LocalText(texts.CaptionTexts, 23, "eng"), LocalText(texts.CaptionTexts, 31, "eng"))
        << "equal texts at two indexes are both kept";
    // Texts are stored exactly, trailing space included.
    EXPECT_EQ(LocalText(texts.CaptionTexts, 29, "eng"), "Enter comment ");
    EXPECT_EQ(LocalText(texts.CaptionTexts, 22, "rus"), "Список файлов (*.dk)|*.dk");
    EXPECT_EQ(LocalText(texts.HintTexts, hint::Hidden, "eng"), "Hidden");
    EXPECT_EQ(LocalText(texts.MessageTexts, message::PrintPage, "rus"), "Страница %1 из %2");
    EXPECT_EQ(LocalText(texts.MessageTexts, message::ExportedNoFiles, "eng"),
              "Exported 0 files to ");
    EXPECT_EQ(LocalText(texts.CaptionTexts, caption::PrintPreview, "rus"), "Просмотр");

    LocaleTexts again = texts;
    // Building again into an already filled copy must leave the Russian captions equal, so a
    // repeated build does not add a second set.
    BuildInterfaceTexts(again);
    EXPECT_EQ(again.CaptionTexts.Russian(), texts.CaptionTexts.Russian()) << "a second build";
}

TEST(LocaleTexts, AddLanguage) {
    LocalItems table;
    const std::vector<std::string> two = {"a", "b"};
    // A null list is refused and leaves the count at 0.
    EXPECT_FALSE(table.AddLanguage("rus", nullptr));
    EXPECT_EQ(table.Count(), 0);
    EXPECT_TRUE(table.AddLanguage("rus", &two));
    EXPECT_EQ(table.Count(), 2);
    const std::vector<std::string> three = {"x", "y", "z"};
    // An unknown code still returns true but changes neither the count nor the Russian and English
    // lists.
    EXPECT_TRUE(table.AddLanguage("fra", &three)) << "an unknown code stores nothing";
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Russian(), two);
    EXPECT_TRUE(table.English().empty());
    EXPECT_EQ(LocalText(table, 1, "rus"), "b");
}

} // namespace
} // namespace dk
