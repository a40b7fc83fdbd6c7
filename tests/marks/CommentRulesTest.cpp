/*
 * Checks the rules around entry comments. Typed text is joined into one line, and an empty input
 * is told apart from one that clears the comment. A comment needs exactly one real entry selected.
 * The dialog title is built from the caption texts by language and entry kind. Text is stored as
 * code-page bytes cut to 255 and measured the same way while typing. The notes name characters the
 * code page lacks and state the byte limit.
 */
#include "marks/CommentRules.h"
#include "TestSupport.h"
#include "browse/ListFolder.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// A break becomes one blank only when a character other than a blank stands before it and
// something follows it. In "a\r\n\r\n", the first break gets a blank because a second break
// follows it, and that second break adds nothing.
TEST(CommentRules, LineBreaksBecomeBlanks) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"first line\r\nsecond line", "first line second line"},
        {"first line \r\nsecond line", "first line second line"},
        {"ab\r\nc", "ab c"},
        {"ab\r\n", "ab"},
        {"a\r\n\r\nb", "a b"},
        {"a\r\n\r\n", "a "}, // the first break has text (a break) after it
        {"x\r\n y", "x  y"}, // only the character before counts
        {"\r\nab", "ab"},    // nothing before: no blank
        {"\r\n\r\n", ""},
        {" ", " "},
        {"a\nb\rc\n", "a b c"}, // breaks as this system's edit box gives them
        {"Отчёт\r\nготов", "Отчёт готов"},
    };
    // The typed text is streamed into each failure, so a failing case can be found.
    for (const auto& c : cases)
        EXPECT_EQ(JoinCommentLines(c.typed), c.stored) << c.typed;
    // An empty input means cancel and gives no value. A lone break joins to an empty string, which
    // is accepted and empties the stored comment.
    EXPECT_EQ(AcceptCommentText(""), std::nullopt) << "message::NoComment, cancelled";
    EXPECT_EQ(AcceptCommentText("\r\n"), std::string()) << "accepted, empties the comment";
}

TEST(CommentRules, SelectionChecks) {
    // Listing folder A puts a ".." row first, so row 0 is the parent and rows 1 and 2 are a and b.
    auto document = test::LoadDescription("D A\n  F a\n  F b\n");
    ListNode& root = *document->Root();
    ShownList shown;
    ListFolder(shown, *test::At(root, "A"), root, "");
    using Status = CommentSelection::Status;

    CommentSelection none = CheckCommentSelection(shown, {});
    EXPECT_EQ(none.State, Status::NothingSelected);
    EXPECT_EQ(none.Message, message::SelectToComment);
    CommentSelection several = CheckCommentSelection(shown, {0, 2});
    EXPECT_EQ(several.State, Status::SeveralSelected);
    EXPECT_EQ(several.Message, message::SeveralSelected);
    // The ".." row alone is no entry and gives -1, so no message is shown.
    CommentSelection parent = CheckCommentSelection(shown, {0});
    EXPECT_EQ(parent.State, Status::NoEntry);
    EXPECT_EQ(parent.Message, -1);

    // A row selected twice still counts as one selection.
    CommentSelection one = CheckCommentSelection(shown, {2, 2});
    EXPECT_EQ(one.State, Status::Ready);
    EXPECT_EQ(one.Row, 2u);
    EXPECT_EQ(one.Entry, test::At(root, "A/b"));
}

TEST(CommentRules, DialogTitleInBothLanguages) {
    LocaleTexts texts;
    BuildInterfaceTexts(texts);
    const LocalItems& captions = texts.CaptionTexts;
    // The Russian captions are joined with no blank between them.
    EXPECT_EQ(CommentDialogTitle(captions, "rus", KindFile, "report.txt"),
              "Ввод комментарияКомментарий для файла report.txt");
    EXPECT_EQ(CommentDialogTitle(captions, "eng", KindFile, "report.txt"),
              "Enter comment Comment for File report.txt");
    // "ENG" in capitals still selects the English captions.
    EXPECT_EQ(CommentDialogTitle(captions, "ENG", KindFolder, "Docs\\Отчёты"),
              "Enter comment Commeny for folfer Docs\\Отчёты");
    EXPECT_EQ(CommentDialogTitle(captions, "rus", KindFolder, "Docs"),
              "Ввод комментарияКомментарий для папки Docs");
    // A kind that is neither file nor folder leaves only the first caption.
    EXPECT_EQ(CommentDialogTitle(captions, "eng", 'X', "odd"), "Enter comment ");
}

TEST(CommentRules, TheRecordGetsCodePageBytesThatFit) {
    const TextCodec& cp1251 = test::Cp1251();
    // Cyrillic text is held by windows-1251 and 漢 is not, so it becomes one '?' byte.
    EXPECT_EQ(CommentBytes(cp1251, "Отчёт 漢"), test::Enc("Отчёт ") + "?");
    EXPECT_EQ(CommentBytes(cp1251, std::string(300, 'a')), std::string(255, 'a'));

    // Two bytes a character: the cut falls between characters.
    const auto utf8 = TextCodec::Create("UTF-8");
    std::string cyrillic;
    for (int i = 0; i < 200; ++i)
        cyrillic += "ж";
    // Each ж is 2 bytes in UTF-8, 400 bytes in all. A cut at 255 would split a character, so it
    // falls at 254 bytes, which is 127 characters.
    EXPECT_EQ(CommentBytes(*utf8, cyrillic), cyrillic.substr(0, 254));

    OpenList list;
    list.Adopt(test::LoadDescription("F a comment=old\n"));
    ListNode& a = *list.Root()->Children[0];
    // ApplyComment stores the text cut to 255 bytes and marks the list changed. The byte after the
    // text stays zero.
    ApplyComment(list, a, std::string(300, 'z'));
    EXPECT_TRUE(list.Changed());
    EXPECT_EQ(a.Record->Comment(), std::string(255, 'z'));
    EXPECT_EQ(a.Record->Bytes().Raw[ListRecord::CommentOffset + 255], 0) << "still terminated";
    ApplyComment(list, a, "");
    EXPECT_EQ(a.Record->Comment(), "");
}

// A line break counts one byte, as it becomes at most one blank; other
// characters count their bytes in the code page.
TEST(CommentRules, TypedTextIsMeasuredInTheCodePage) {
    // In windows-1251, 漢 counts as one byte, matching the single '?' it becomes. In
    // "a\r\nb\nc\rd", a lone CR or LF also counts one byte.
    const auto utf8 = TextCodec::Create("UTF-8");
    const struct {
        const TextCodec& codec;
        std::u32string typed;
        std::size_t bytes;
        std::size_t room;
        std::size_t fitting; // characters from the front that fit in `room`
    } cases[] = {
        {test::Cp1251(), U"abc", 3, 2, 2},
        {test::Cp1251(), U"жж漢", 3, 2, 2},
        {test::Cp1251(), U"a\r\nb\nc\rd", 7, 2, 3}, // CR LF kept whole
        {test::Cp1251(), U"a\r\nb", 3, 1, 1},
        {*utf8, U"жж", 4, 3, 1},
        {*utf8, U"漢字", 6, 5, 1},
        {*utf8, U"a\r\n漢", 5, 5, 4},
    };
    for (const auto& c : cases) {
        std::string typed;
        for (const char32_t character : c.typed)
            AppendUtf8(typed, character);
        SCOPED_TRACE(typed);
        EXPECT_EQ(TypedCommentBytes(c.codec, typed), c.bytes);
        EXPECT_EQ(TypedCharactersWithin(c.codec, c.typed, c.room), c.fitting);
        // A room equal to the full byte count fits every character.
        EXPECT_EQ(TypedCharactersWithin(c.codec, c.typed, c.bytes), c.typed.size());
    }
}

TEST(CommentRules, NotesNameTheCharactersAndTheLimitInBothLanguages) {
    LocaleTexts rus;
    BuildInterfaceTexts(rus, "rus");
    LocaleTexts eng;
    BuildInterfaceTexts(eng, "eng");
    const TextCodec& cp1251 = test::Cp1251();
    EXPECT_EQ(UnheldCharactersNote(rus, cp1251, U"漢字✓"),
              "Этих символов нет в кодировке списка WINDOWS-1251: 漢 字 ✓");
    // With a limit of 2, the first two characters are named and an ellipsis stands for the rest.
    EXPECT_EQ(UnheldCharactersNote(eng, cp1251, U"漢字✓", 2),
              "The list's encoding WINDOWS-1251 cannot hold these characters: 漢 字 …");
    EXPECT_EQ(CommentLimitNote(rus, cp1251),
              "Достигнут предел: комментарий не длиннее 255 байт в кодировке WINDOWS-1251");
    EXPECT_EQ(CommentLimitNote(eng, cp1251),
              "Limit reached: a comment holds at most 255 bytes in the encoding WINDOWS-1251");
    // Characters that show nothing by themselves go by their numbers.
    EXPECT_EQ(NameCharacters(std::u32string(U"\u200B\t\u00A0") + U'\0' + U"a\u0301"),
              "U+200B U+0009 U+00A0 U+0000 a U+0301");
}

} // namespace
} // namespace dk
