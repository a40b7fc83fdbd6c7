#include "search/NameMask.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

using test::Enc;

struct MaskCase {
    const char* typed;
    const char* normalised;
    std::vector<const char*> fits;
    std::vector<const char*> misses;
};

// Masks as a user types them, names as they stand in a Windows-1251 list.
const MaskCase MaskCases[] = {
    {"doc", "doc", {"Document.txt", "MYDOCS", "readme.doc"}, {"Dcs.txt", "", "do"}},
    {"*.doc", ".doc", {"a.doc", "a.docx", "x.doc.bak", "A.DOC"}, {"adoc"}},
    {"*", "", {}, {"a", "*", "", " "}},
    {"a*b", "ab", {"Cab"}, {"axb", "a*b"}},
    {"*a*", "a*", {"xa*y"}, {"a.txt", "ab"}},
    {"**x", "*x", {"a*X"}, {"ax", "x"}},
    {"?", "?", {"why?.txt"}, {"why.txt"}},
    {";", ";", {"a;b"}, {"a b"}},
    {" a", " a", {"x a.txt", "X A"}, {"a.txt", "xa"}},
    {"отчёт", "отчёт", {"ОТЧЁТ за год.doc", "Отчёт.xls", "годовой отчёт"}, {"Отчет.xls"}},
    {"ФОТО", "ФОТО", {"фото_2020.jpg", "Фотоальбом"}, {"foto.jpg"}},
    {"Ё", "Ё", {"ёлка", "ЁЛКА"}, {"елка"}},
    {" *Doc ", " Doc ", {"my doc .txt"}, {"my doc.txt", "doc "}},
    // Names of sixteen bytes and more are tested sixteen places at a time:
    // the mask at either end, across the seam of two blocks, in a last
    // block that overlaps the one before, and only partly at the very end.
    {"rep",
     "rep",
     {"REPort of the year 2024", "annual budget report", "0123456789abcdeREP",
      "0123456789abcdefghijklmnopqRe Pre rEp", "rep45678901234567", "xxxxxxxREP", "REPxxxxxxx",
      "xxxxxREPxxxx", "xxxxxxxxxxxxREP"},
     {"0123456789abcdefghijklmnopqRE", "r e p r e p r e p r e p", "xxxxxxxxxRE", "xxxxxrexp",
      "0123456789abcdefghijklmnopqrstuvwxyzRE"}},
    {"aab", "aab", {"aaaaaaaaaaaaaaaaaaab", "xxxxxxxxxxxxxxxaAB"}, {"aaaaaaaaaaaaaaaaaaaa"}},
    {"ё.", "ё.", {"ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁ.txt", "ёлка и ещё ёлкаё.doc"}, {"ёлка и ещё ёлка"}},
    {"1234567890abcdef",
     "1234567890abcdef",
     {"x1234567890ABCDEF", "1234567890abcdef"},
     {"1234567890abcdeX1234567890abcde"}},
    {"1234567890abcdefg",
     "1234567890abcdefg",
     {"x1234567890ABCDEFG", "1234567890abcdefg"},
     {"1234567890abcdef"}},
    // A byte that no other folds to is looked for alone.
    {"_1", "_1", {"doc_report_1 2024", "_1"}, {"doc_report_2 2024_"}},
};

TEST(NameMask, TypedMasksAreNormalisedAndTestedIgnoringCase) {
    const ByteTable& upper = test::Cp1251().UpperTable();
    for (const MaskCase& c : MaskCases) {
        std::string mask = Enc(c.typed);
        NormaliseMask(mask);
        EXPECT_EQ(mask, Enc(c.normalised)) << c.typed;
        const NameMask matcher(mask, upper);
        for (const char* name : c.fits)
            EXPECT_TRUE(matcher.Matches(Enc(name))) << c.typed << " should fit " << name;
        for (const char* name : c.misses)
            EXPECT_FALSE(matcher.Matches(Enc(name))) << c.typed << " should miss " << name;
    }
}

// Names stand back to back in memory, so what follows a name is the start of
// another; a mask that runs past the name's end does not fit it.
TEST(NameMask, OnlyTheNameIsSearchedNotTheBytesAfterIt) {
    const NameMask matcher("rep", test::Cp1251().UpperTable());
    for (const std::string_view text :
         {"0123456789abcdefghijklmnopqREPORT", "0123456REPORT", "xREPORT", "REPORT"}) {
        const std::string_view name = text.substr(0, text.find('P'));
        EXPECT_FALSE(matcher.Matches(name)) << name;
        EXPECT_TRUE(matcher.Matches(text)) << text;
    }
}

// A code page may fold more than two bytes to one letter.
TEST(NameMask, EveryByteThatFoldsToTheMasksFirstIsLookedFor) {
    ByteTable upper = AsciiUpperTable();
    upper['@'] = 'A';
    const NameMask matcher("ab", upper);
    for (const char* name : {"xxxxxxxxxxxxxxxxxxAb", "xxxxxxxxxxxxxxxxxx@B", "@b", "xxxxab"})
        EXPECT_TRUE(matcher.Matches(name)) << name;
    for (const char* name : {"xxxxxxxxxxxxxxxxxx@", "xxxxxxxxxxxxxxxxxxbA@", "b@"})
        EXPECT_FALSE(matcher.Matches(name)) << name;
}

TEST(NameMask, TextsLongerThanANameFieldAreSearchedWhole) {
    const ByteTable& upper = test::Cp1251().UpperTable();
    const std::string name = std::string(300, 'x') + "Tail";
    EXPECT_TRUE(NameMatches(name, "tAIL", upper));
    EXPECT_TRUE(NameMatches(name, std::string(290, 'X') + "t", upper));
    EXPECT_FALSE(NameMatches(name, "tails", upper));
    // A mask longer than any name is fine and fits nothing.
    EXPECT_FALSE(NameMatches("short", std::string(1000, 's'), upper));
}

} // namespace
} // namespace dk
