#include "DiffFuzz.h"
#include "DupesFuzz.h"
#include "FuzzEntry.h"
#include "MarksFuzz.h"
#include "TestSupport.h"
#include "TextExportFuzz.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace dk::fuzz {
namespace {

struct Corpus {
    const char* folder;
    FuzzOutcome (*entry)(const std::uint8_t*, std::size_t);
};

constexpr Corpus Corpora[] = {
    {"list_file", FuzzListFile},
    {"list_data", FuzzListData},
    // What the core does with a loaded list, against what it promises.
    {"list_diff", FuzzListDiff},
    {"list_dupes", FuzzListDupes},
    {"text_export", FuzzTextExport},
    {"marks_comments", FuzzMarksComments},
};

// The seeds and every input a fuzzer once failed on, through the fuzzers' own
// entries. Each corpus must hold lists that open and inputs that are refused:
// a loader that refused everything would otherwise pass unnoticed.
TEST(CorpusReplay, EveryInputOpensOrIsRefusedAndRoundTrips) {
    for (const Corpus& corpus : Corpora) {
        const std::filesystem::path folder = std::filesystem::path(DK_FUZZ_CORPUS) / corpus.folder;
        std::vector<std::filesystem::path> inputs;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());

        std::size_t loaded = 0;
        for (const auto& input : inputs) {
            const std::vector<std::uint8_t> bytes = test::ReadBytes(input.string());
            const FuzzOutcome outcome = corpus.entry(bytes.data(), bytes.size());
            EXPECT_EQ(outcome.Finding, "") << input;
            loaded += outcome.Loaded ? 1 : 0;
        }
        EXPECT_GT(loaded, 0u) << folder << ": no input opens";
        EXPECT_LT(loaded, inputs.size()) << folder << ": no input is refused";
    }
}

} // namespace
} // namespace dk::fuzz
