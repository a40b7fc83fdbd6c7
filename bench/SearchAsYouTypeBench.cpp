// The search that runs on every keystroke, over a hundred open lists, against
// the least such a search must do: the same names copied into one flat
// buffer in memory and scanned for the same text, letter case disregarded,
// by as many threads, measured in this same run. Figures are per keystroke,
// Start to answer, the median and the worst of several rounds; then the
// keystrokes of a word started back to back, as a fast typist sends them,
// from the last Start to its answer.
#include "BenchUtil.h"

#include "list/ExtendedSize.h"
#include "list/OpenList.h"
#include "search/SearchAsYouType.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <emmintrin.h>
#include <future>
#include <memory>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median;
    double worst;
};

Figures Summed(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// What the baseline tests each name for.
enum class Plain { Substring, Suffix, Size };

struct Keystroke {
    const char* typed;
    Plain plain;
    const char* text; // the substring or suffix; unused for a size
    std::uint64_t least = 0;
};

// The names of every list back to back, and each one's size.
struct FlatNames {
    std::vector<char> bytes;
    std::vector<std::uint64_t> ends; // name i is [ends[i-1], ends[i])
    std::vector<std::uint64_t> sizes;
};

FlatNames Flatten(const std::vector<std::unique_ptr<dk::OpenList>>& lists) {
    FlatNames flat;
    for (const auto& list : lists) {
        const dk::ListDocument& document = list->Records();
        for (std::size_t i = 1; i < document.NodeCount(); ++i) {
            const dk::NodeRecord& record = document.Node(i).Record;
            const std::string_view name = record.Name();
            flat.bytes.insert(flat.bytes.end(), name.begin(), name.end());
            flat.ends.push_back(flat.bytes.size());
            flat.sizes.push_back(
                dk::ExtendedToCount(record.SizeBytes().data()).value_or(~std::uint64_t{0}));
        }
    }
    return flat;
}

// Whether name `i` fits the keystroke, tested on its own: for the filters.
bool PlainFits(const FlatNames& flat, std::size_t i, const Keystroke& key,
               const std::string& folded, const dk::ByteTable& upper) {
    if (key.plain == Plain::Size)
        return flat.sizes[i] > key.least;
    const char* name = flat.bytes.data() + (i ? flat.ends[i - 1] : 0);
    const std::size_t length = flat.ends[i] - (i ? flat.ends[i - 1] : 0);
    if (folded.size() > length)
        return false;
    const char* tail = name + length - folded.size();
    for (std::size_t k = 0; k < folded.size(); ++k)
        if (upper[static_cast<unsigned char>(tail[k])] != static_cast<unsigned char>(folded[k]))
            return false;
    return true;
}

// The names [first, end) searched for `folded` as one run of bytes: sixteen
// bytes at a time for either case of its first letter, each place found
// checked and kept when it lies inside one name. The numbers of the names
// that fit go to `found`.
void PlainSubstring(const FlatNames& flat, std::size_t first, std::size_t end,
                    const std::string& folded, const dk::ByteTable& upper,
                    std::vector<std::uint32_t>& found) {
    if (first == end)
        return;
    unsigned char cases[2] = {};
    unsigned count = 0;
    for (unsigned b = 0; b < 256; ++b)
        if (upper[b] == static_cast<unsigned char>(folded[0]) && count < 2)
            cases[count++] = static_cast<unsigned char>(b);
    if (count == 1)
        cases[1] = cases[0];
    const __m128i one = _mm_set1_epi8(static_cast<char>(cases[0]));
    const __m128i other = _mm_set1_epi8(static_cast<char>(cases[1]));
    const auto* bytes = reinterpret_cast<const unsigned char*>(flat.bytes.data());
    const std::size_t from = first ? flat.ends[first - 1] : 0, to = flat.ends[end - 1];
    std::size_t name = first; // the name that holds the place being looked at
    std::size_t rest = from;  // the end of the last name found, which needs no more look
    const auto test = [&](std::size_t at) {
        if (at < rest)
            return;
        while (flat.ends[name] <= at)
            ++name;
        if (at + folded.size() > flat.ends[name])
            return;
        for (std::size_t k = 1; k < folded.size(); ++k)
            if (upper[bytes[at + k]] != static_cast<unsigned char>(folded[k]))
                return;
        found.push_back(static_cast<std::uint32_t>(name));
        rest = flat.ends[name];
    };
    std::size_t at = from;
    for (; at + 16 <= to; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        unsigned places = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, one), _mm_cmpeq_epi8(block, other))));
        for (; places != 0; places &= places - 1)
            test(at + static_cast<std::size_t>(std::countr_zero(places)));
    }
    for (; at < to; ++at)
        if (bytes[at] == cases[0] || bytes[at] == cases[1])
            test(at);
}

// One plain scan of the flat names by `threads` threads, each collecting the
// numbers of the names that fit; the number found.
std::size_t PlainScan(const FlatNames& flat, const Keystroke& key, const dk::ByteTable& upper,
                      unsigned threads) {
    std::string folded(key.text);
    for (char& c : folded)
        c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    std::vector<std::vector<std::uint32_t>> found(threads);
    std::vector<std::thread> workers;
    const std::size_t count = flat.ends.size();
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            const std::size_t first = count * t / threads, end = count * (t + 1) / threads;
            if (key.plain == Plain::Substring) {
                PlainSubstring(flat, first, end, folded, upper, found[t]);
                return;
            }
            for (std::size_t i = first; i < end; ++i)
                if (PlainFits(flat, i, key, folded, upper))
                    found[t].push_back(static_cast<std::uint32_t>(i));
        });
    std::size_t total = 0;
    for (unsigned t = 0; t < threads; ++t) {
        workers[t].join();
        total += found[t].size();
    }
    return total;
}

dk::SearchQuery Query(const char* typed, const dk::ByteTable& upper) {
    return *dk::ParseSearchQuery(typed, upper).Query;
}

// Start to answer of one search; the number of hits.
std::pair<double, std::size_t> TimeSearch(dk::SearchAsYouType& engine,
                                          const std::vector<dk::ListDocument*>& lists,
                                          const dk::SearchQuery& query) {
    std::promise<std::size_t> answered;
    const auto start = Clock::now();
    engine.Start(lists, query, [&](std::uint64_t, dk::SearchAsYouType::Hits hits, bool) {
        answered.set_value(hits.size());
    });
    const std::size_t hits = answered.get_future().get();
    return {Ms(Clock::now() - start), hits};
}

void Measure(const std::string& folder, std::size_t listCount, std::uint64_t records, int rounds,
             bool producerShaped) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < listCount; ++i) {
        dk::mkdk::SyntheticShape shape = bench::StandardShape(records, producerShaped);
        shape.seed = static_cast<std::uint32_t>(i + 1);
        paths.push_back(folder + "/disk" + std::to_string(1000 + i) + ".dk");
        if (!bench::MakeSyntheticList(shape, folder + "/data", paths.back()))
            std::exit(1);
    }
    std::remove((folder + "/data").c_str());

    std::vector<std::unique_ptr<dk::OpenList>> open;
    std::vector<dk::ListDocument*> lists;
    std::size_t total = 0;
    for (const std::string& path : paths) {
        open.push_back(std::make_unique<dk::OpenList>());
        if (!open.back()->Open(path).Done()) {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            std::exit(1);
        }
        lists.push_back(&open.back()->Records());
        total += lists.back()->NodeCount() - 1;
    }
    for (const std::string& path : paths)
        std::remove(path.c_str());
    const dk::ByteTable& upper = open.front()->Codec().UpperTable();
    const FlatNames flat = Flatten(open);

    std::printf("\n%s lists: %zu lists, %zu records below their roots, %u cores\n",
                producerShaped ? "producer-shaped" : "clean", listCount, total, cores);
    std::printf("%-10s %9s %8s %8s %11s %7s\n", "keystroke", "hits", "median", "worst",
                "plain scan", "ratio");
    const Keystroke keys[] = {
        {"r", Plain::Substring, "r"},
        {"re", Plain::Substring, "re"},
        {"rep", Plain::Substring, "rep"},
        {"repo", Plain::Substring, "repo"},
        {"report", Plain::Substring, "report"},
        {"o", Plain::Substring, "o"},
        {"zzq", Plain::Substring, "zzq"},
        {"ext:txt", Plain::Suffix, ".txt"},
        {"size:>1M", Plain::Size, "", 1u << 20},
    };
    dk::SearchAsYouType engine(cores);
    for (const Keystroke& key : keys) {
        const dk::SearchQuery query = Query(key.typed, upper);
        std::vector<double> times, plain;
        std::size_t hits = 0, plainHits = 0;
        for (int round = 0; round < rounds; ++round) {
            const auto [ms, found] = TimeSearch(engine, lists, query);
            times.push_back(ms);
            hits = found;
            plain.push_back(
                1000 * bench::Seconds([&] { plainHits = PlainScan(flat, key, upper, cores); }));
        }
        const Figures searched = Summed(times), scanned = Summed(plain);
        std::printf("%-10s %9zu %6.1fms %6.1fms %9.1fms %7.2f%s\n", key.typed, hits,
                    searched.median, searched.worst, scanned.median,
                    searched.median / scanned.median,
                    key.plain == Plain::Size || hits == plainHits ? "" : "  (hits differ)");
    }

    // A word typed faster than it is searched: only the last keystroke is
    // answered, and what counts is how soon after it was typed.
    const char* const word[] = {"r", "re", "rep", "repo", "report"};
    std::vector<double> times;
    std::atomic<int> answers{0};
    for (int round = 0; round < rounds; ++round) {
        std::promise<void> answered;
        Clock::time_point lastStart;
        for (std::size_t k = 0; k < std::size(word); ++k) {
            const bool last = k + 1 == std::size(word);
            if (last)
                lastStart = Clock::now();
            engine.Start(lists, Query(word[k], upper),
                         [&, last](std::uint64_t, dk::SearchAsYouType::Hits, bool) {
                             ++answers;
                             if (last)
                                 answered.set_value();
                         });
        }
        answered.get_future().wait();
        times.push_back(Ms(Clock::now() - lastStart));
    }
    engine.Stop();
    const Figures typed = Summed(times);
    std::printf("\"report\" typed back to back: last keystroke answered in %.1fms median, %.1fms "
                "worst; %d answers for %d words\n",
                typed.median, typed.worst, answers.load(), rounds);
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t lists = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
    const std::uint64_t records = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100'000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
    const std::string folder = bench::ScratchFolder("live-search");
    setenv("TMP", folder.c_str(), 1);
    Measure(folder, lists, records, rounds, true);
    Measure(folder, lists, records, rounds, false);
    bench::RemoveFolder(folder);
    return 0;
}
