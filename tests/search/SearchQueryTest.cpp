#include "search/SearchQuery.h"
#include "QueryCases.h"
#include "TestSupport.h"
#include "browse/ListFolder.h"
#include "search/Search.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace dk {
namespace {

using test::Enc;
using Texts = std::vector<std::string>;

// The query list opened with its root folder listed, as opening leaves it,
// and its records as the list data holds them.
struct QueryList {
    mkdk::ListBuilder builder = test::Describe(test::QueryList);
    OpenList list;
    BrowseState browse;
    std::vector<ListRecord> stored;

    QueryList() {
        list.Adopt(test::Load(builder));
        ListNode& root = *list.Root();
        ListFolder(browse.Shown, root, root, "C:\\");
        const std::vector<std::uint8_t> data = builder.Data();
        for (std::size_t at = 256; at + ListRecord::Bytes <= data.size(); at += ListRecord::Bytes)
            std::memcpy(stored.emplace_back().Raw.data(), data.data() + at, ListRecord::Bytes);
    }

    SearchQuery Read(const std::string& utf8) {
        ParsedQuery parsed = ParseSearchQuery(Enc(utf8), list.Codec().UpperTable());
        EXPECT_TRUE(parsed.Problems.empty()) << utf8;
        return parsed.Query.value_or(SearchQuery::OfMask("*", list.Codec().UpperTable()));
    }

    Texts Captions() const {
        Texts captions;
        for (std::size_t row = 0; row < browse.Shown.RowCount(); ++row)
            captions.push_back(list.Codec().Decode(browse.Shown.Caption(row)));
        return captions;
    }
};

TEST(SearchQuery, EachQueryFindsItsEntriesInBothFormsOfARecord) {
    QueryList searched;
    const ListDocument& document = searched.list.Records();
    ASSERT_EQ(document.NodeCount(), searched.stored.size());
    for (const test::QueryCase& c : test::QueryCases()) {
        const SearchQuery query = searched.Read(c.query);
        ASSERT_EQ(RunSearch(searched.browse, searched.list, query).Code, SearchCode::Done);
        Texts found = searched.Captions(), expected(c.found.begin(), c.found.end());
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.query;
        // The several-lists search tests records as read, never put in a tree.
        for (std::size_t i = 0; i < document.NodeCount(); ++i)
            EXPECT_EQ(query.Matches(searched.stored[i]), query.Matches(document.Node(i).Record))
                << c.query << ": " << searched.list.Codec().Decode(searched.stored[i].Name());
    }
}

// One word that is no filter is the Find dialog's mask, blanks aside: the
// same rows in the same order.
TEST(SearchQuery, OneWordWithoutAFilterIsTheMaskOfTheFindDialog) {
    QueryList byMask, byQuery;
    for (const char* mask : {"t", "*.pdf", "*", "**x", "p*df", "*T*", "?", ";", ".", "отчёт",
                             "*note:1", "\"", "\"Docs", "jpg\"", "\tt", "Docs\\report"}) {
        ASSERT_EQ(RunSearch(byMask.browse, byMask.list, Enc(mask)).Code, SearchCode::Done);
        ASSERT_EQ(RunSearch(byQuery.browse, byQuery.list, byQuery.Read(mask)).Code,
                  SearchCode::Done);
        EXPECT_EQ(byQuery.Captions(), byMask.Captions()) << mask;
    }
}

TEST(SearchQuery, AWordThatCannotBeReadIsNamedWithWhyAndNothingIsSearched) {
    const TextCodec& codec = test::Cp1251();
    const LocaleTexts russian = test::BuiltTexts("rus"), english = test::BuiltTexts("eng");
    for (const test::QueryProblemCase& c : test::QueryProblemCases()) {
        const ParsedQuery parsed = ParseSearchQuery(Enc(c.query), codec.UpperTable());
        EXPECT_FALSE(parsed.Query) << c.query;
        std::vector<QueryProblem> expected;
        for (std::size_t i = 0; i < c.codes.size(); ++i)
            expected.push_back({c.codes[i], Enc(c.words[i])});
        EXPECT_EQ(parsed.Problems, expected) << c.query;
        for (const QueryProblem& problem : parsed.Problems)
            for (const LocaleTexts* texts : {&russian, &english}) {
                const std::string text = QueryProblemText(*texts, problem, codec);
                const std::string named = codec.Decode(problem.Word) + ": ";
                if (problem.Code == QueryProblemCode::NothingToFind)
                    EXPECT_EQ(text.find('%'), std::string::npos) << text;
                else
                    EXPECT_EQ(text.rfind(named, 0), 0u) << text;
                EXPECT_GT(text.size(), named.size()) << "it says why: " << text;
            }
    }
    // The word is shown as typed, even where it holds what a text fills in.
    EXPECT_EQ(QueryProblemText(english, {QueryProblemCode::UnknownFilter, "x%1:"}, codec)
                  .rfind("x%1:: no such filter", 0),
              0u);
}

// A Size field that is no whole byte count has no size to compare; one
// written another way than the usual is compared for the count it holds.
TEST(SearchQuery, ASizeThatIsNoByteCountFitsNoSizeWord) {
    mkdk::ListBuilder builder =
        test::Describe("F minus size=1024\nF whole size=1024\nF unnormal size=1024\n");
    builder.Record(1).SizeBytes()[9] |= 0x80;
    // 1024 in the significand as it stands, the exponent saying so.
    std::uint8_t* unnormal = builder.Record(3).SizeBytes();
    const std::uint8_t bytes[ListRecord::SizeSize] = {0, 4, 0, 0, 0, 0, 0, 0, 0x3E, 0x40};
    std::copy(std::begin(bytes), std::end(bytes), unnormal);
    const std::unique_ptr<ListDocument> document = test::Load(builder);
    const ByteTable& upper = test::Cp1251().UpperTable();
    for (const char* typed : {"size:1K", "size:<=1T", "size:0..1G"}) {
        const std::optional<SearchQuery> query = ParseSearchQuery(typed, upper).Query;
        ASSERT_TRUE(query) << typed;
        EXPECT_FALSE(query->Matches(builder.Record(1))) << typed;
        EXPECT_FALSE(query->Matches(document->Node(1).Record)) << typed;
        for (std::size_t fits : {2, 3}) {
            EXPECT_TRUE(query->Matches(builder.Record(fits))) << typed << " " << fits;
            EXPECT_TRUE(query->Matches(document->Node(fits).Record)) << typed << " " << fits;
        }
    }
}

} // namespace
} // namespace dk
