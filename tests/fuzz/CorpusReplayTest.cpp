#include "CliArgsFuzz.h"
#include "DiffFuzz.h"
#include "DupesFuzz.h"
#include "FuzzEntry.h"
#include "JsonLineFuzz.h"
#include "MarksFuzz.h"
#include "NameSearchFuzz.h"
#include "ScanNamesFuzz.h"
#include "TestSupport.h"
#include "TextCodecFuzz.h"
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
    bool refuses; // whether the fuzzer has inputs to refuse
};

constexpr Corpus Corpora[] = {
    {"list_file", FuzzListFile, true},
    {"list_data", FuzzListData, true},
    {"text_codec", FuzzTextCodec, true},
    {"scan_names", FuzzScanNames, true},
    {"json_line", FuzzJsonLine, false},
    {"cli_args", FuzzCliArgs, true},
    // What the core does with a loaded list, against what it promises.
    {"list_diff", FuzzListDiff, true},
    {"list_dupes", FuzzListDupes, true},
    {"text_export", FuzzTextExport, true},
    {"marks_comments", FuzzMarksComments, true},
    {"name_search", FuzzNameSearch, false},
};

// The seeds and every input a fuzzer once failed on, through the fuzzers' own
// entries. A corpus of a fuzzer that refuses inputs must hold inputs taken
// and inputs refused: one that refused everything would otherwise pass
// unnoticed; a fuzzer that refuses nothing must take every input.
TEST(CorpusReplay, EveryInputIsTakenOrRefusedAndHoldsItsProperties) {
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
        EXPECT_GT(loaded, 0u) << folder << ": no input is taken";
        if (corpus.refuses)
            EXPECT_LT(loaded, inputs.size()) << folder << ": no input is refused";
        else
            EXPECT_EQ(loaded, inputs.size()) << folder << ": an input is refused";
    }
}

} // namespace
} // namespace dk::fuzz
