/*
 * Tests duplicate finding across lists in two passes. Dupes first loads each description and
 * collects every file's key, folded by the CP1251 upper table and filtered by the least size. It
 * adds each list's keys to one DuplicateKeys. Then it walks again only the lists that
 * ListHasRepeats names, gathering copies, and groups them. The passes must run in this order,
 * since CollectCopies looks copies up in the keys of all lists. The cases compare the groups,
 * flattened to text, and which lists were read again.
 */
#include "catalogue/Duplicates.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// Both passes over lists described in UTF-8: one line per group, its size,
// then each copy as list number and path; and which lists the second pass
// read, as the command reads them.
struct Found {
    std::string groups;
    // Indexes come out in rising order, because the second loop visits the lists by index.
    std::vector<std::size_t> readAgain;
};

// With the default minSize of 0 no file is left out, so empty files take part too.
Found Dupes(const std::vector<std::string>& descriptions, std::uint64_t minSize = 0) {
    std::vector<std::unique_ptr<ListDocument>> lists;
    for (const std::string& description : descriptions)
        lists.push_back(test::LoadDescription(description));
    // Case folding goes through this one table in both passes, which is how "Отчёт" and "ОТЧЁТ"
    // land in one group below.
    const ByteTable& upper = test::Cp1251().UpperTable();
    DuplicateKeys keys;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        std::vector<FileKey> fileKeys;
        CollectFileKeys(*lists[i]->Root(), upper, minSize, fileKeys);
        // Keys are added under index i, the same number each copy later carries in List.
        keys.Add(i, fileKeys);
    }
    Found found;
    std::vector<DuplicateCopy> copies;
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (keys.ListHasRepeats(i)) {
            found.readAgain.push_back(i);
            CollectCopies(*lists[i]->Root(), i, upper, minSize, keys, copies);
        }
    // The group order GroupCopies returns is what the expected strings pin down.
    for (const DuplicateGroup& group : GroupCopies(std::move(copies))) {
        found.groups += std::to_string(group.Size) + ":";
        for (const DuplicateCopy& copy : group.Copies)
            found.groups +=
                " " + std::to_string(copy.List) + ":" + test::Cp1251().Decode(copy.Path);
        found.groups += "\n";
    }
    return found;
}

TEST(Duplicates, GroupsFilesOfOneNameAnyCaseAndOneSize) {
    struct Case {
        const char* what;
        std::vector<std::string> lists;
        std::string groups;
        std::vector<std::size_t> readAgain;
    };
    // In the ordering case the groups weigh 55×4=220, 100×2=200 and 60×2=120 twice, so 55 leads;
    // the two tied 60 groups then go by name, a before b.
    const Case cases[] = {
        {"Latin letters folded",
         {"F README.txt size=5\n", "F readme.TXT size=5\n"},
         "5: 0:README.txt 1:readme.TXT\n",
         {0, 1}},
        {"Cyrillic letters folded, ё with them",
         {"D Документы\n  F Отчёт.doc size=9\n", "F ОТЧЁТ.DOC size=9\n"},
         "9: 0:Документы\\Отчёт.doc 1:ОТЧЁТ.DOC\n",
         {0, 1}},
        {"the same name in another size is another file",
         {"F a.txt size=5\n", "F a.txt size=6\n"},
         "",
         {}},
        {"names differing by more than case are apart",
         {"F a.txt size=5\nF b.txt size=5\n"},
         "",
         {}},
        {"twins within one list; a list without any is not read again",
         {"D x\n  F a.bin size=7\nD y\n  F A.BIN size=7\n", "F other size=7\n"},
         "7: 0:x\\a.bin 0:y\\A.BIN\n",
         {0}},
        {"folders of one name are no twins", {"D same\nF f size=1\n", "D same\n"}, "", {}},
        {"largest size times copies first, then size, then name",
         {"F big size=100\nF small size=55\nF b size=60\nF a size=60\n",
          "F big size=100\nF small size=55\nF b size=60\nF a size=60\n",
          "F small size=55\nF SMALL size=55\n"},
         "55: 0:small 1:small 2:SMALL 2:small\n"
         "100: 0:big 1:big\n"
         "60: 0:a 1:a\n"
         "60: 0:b 1:b\n",
         {0, 1, 2}},
        {"empty files are files too", {"F e size=0\n", "F E size=0\n"}, "0: 0:e 1:E\n", {0, 1}},
    };
    for (const Case& c : cases) {
        const Found found = Dupes(c.lists);
        EXPECT_EQ(found.groups, c.groups) << c.what;
        EXPECT_EQ(found.readAgain, c.readAgain) << c.what;
    }
}

// At 1024 the 1023-byte files drop out while the 1024-byte ones stay, so the bound is inclusive,
// and 2000 leads as the larger size. At 2001 every file is left out, so no list repeats and none
// is read again.
TEST(Duplicates, LeavesOutFilesBelowTheLeastSize) {
    const std::vector<std::string> lists = {"F a size=1023\nF b size=1024\nF c size=2000\n",
                                            "F a size=1023\nF b size=1024\nF c size=2000\n"};
    EXPECT_EQ(Dupes(lists, 1024).groups, "2000: 0:c 1:c\n1024: 0:b 1:b\n");
    EXPECT_EQ(Dupes(lists, 2001).groups, "");
    EXPECT_EQ(Dupes(lists, 2001).readAgain, std::vector<std::size_t>{});
}

} // namespace
} // namespace dk
