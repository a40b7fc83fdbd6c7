// `dklist find` over many lists against the least any search of them must
// do: inflate every list's entry with libdeflate, spread over the cores,
// measured in this same run. And `dklist diff` of two lists against opening
// them.
#include "BenchUtil.h"

#include "cli/Commands.h"
#include "list/ListLoader.h"

#include <sstream>
#include <thread>

namespace {

int Run(int (*command)(dk::cli::CliSession&, const dk::cli::Arguments&),
        const dk::cli::Arguments& args, std::size_t* outBytes = nullptr) {
    std::ostringstream out, err;
    dk::cli::CliSession session;
    session.Out = &out;
    session.Err = &err;
    dk::BuildInterfaceTexts(session.Texts, "eng");
    const int status = command(session, args);
    if (outBytes)
        *outBytes = out.str().size();
    if (!err.str().empty())
        std::fprintf(stderr, "%s", err.str().c_str());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t lists = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20;
    const std::uint64_t records = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 50'000;
    const std::uint64_t diffRecords = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 300'000;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::string folder = bench::ScratchFolder("catalogue");
    setenv("TMP", folder.c_str(), 1);

    std::vector<std::string> paths;
    for (std::size_t i = 0; i < lists; ++i) {
        dk::mkdk::SyntheticShape shape = bench::StandardShape(records);
        shape.seed = static_cast<std::uint32_t>(i + 1);
        paths.push_back(folder + "/disk" + std::to_string(1000 + i) + ".dk");
        if (!bench::MakeSyntheticList(shape, folder + "/data", paths.back()))
            return 1;
    }
    std::remove((folder + "/data").c_str());

    std::size_t inflated = 0;
    const double inflateAll = bench::BestSeconds(3, [&] {
        libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
        inflated = 0;
        for (const std::string& path : paths) {
            std::vector<char> data;
            inflated += bench::InflateEntry(path, inflater, data);
        }
        libdeflate_free_decompressor(inflater);
    });
    std::size_t rows = 0;
    // A mask few names hold, so that the search, not the printing, is measured.
    dk::cli::Arguments args{"budget_final"};
    args.insert(args.end(), paths.begin(), paths.end());
    int status = 0;
    const double find = bench::BestSeconds(3, [&] { status = Run(dk::cli::RunFind, args, &rows); });
    const double share = inflateAll / cores;
    // What the reader alone costs, for telling its share from the search's.
    const double openAll = bench::BestSeconds(1, [&] {
        for (const std::string& path : paths) {
            dk::OpenList loaded;
            loaded.Open(path);
        }
    });
    std::printf("find: %zu lists of %llu records, %zu bytes of list data, %u cores\n", lists,
                static_cast<unsigned long long>(records), inflated, cores);
    std::printf("inflating every entry (libdeflate), per core: %.3f s\n", share);
    std::printf("opening every list (OpenList), per core:      %.3f s\n", openAll / cores);
    std::printf(
        "dklist find budget_final over all of them:    %.3f s  ratio %.2f (must be <= 1.5)%s\n",
        find, find / share, status == 0 ? "" : " (failed)");
    std::printf("  %zu bytes of rows printed\n", rows);

    // Two scans of one tree that differ in a few entries out of every
    // thousand: a different seed would make every entry a difference.
    const std::string older = folder + "/older.dk", newer = folder + "/newer.dk";
    dk::mkdk::SyntheticShape shape = bench::StandardShape(diffRecords);
    if (!bench::MakeSyntheticList(shape, folder + "/data", older))
        return 1;
    if (!bench::MakeSyntheticList(shape, folder + "/data", newer))
        return 1;
    std::remove((folder + "/data").c_str());
    const double open = bench::BestSeconds(2, [&] {
        for (const std::string& path : {older, newer}) {
            dk::OpenList loaded;
            loaded.Open(path);
        }
    });
    std::size_t diffBytes = 0;
    const double diff = bench::BestSeconds(2, [&] {
        status = Run(dk::cli::RunDiff, {older, newer}, &diffBytes);
    });
    std::printf("diff: two lists of %llu records\n", static_cast<unsigned long long>(diffRecords));
    std::printf("opening both lists:                           %.3f s\n", open);
    std::printf("dklist diff:                                  %.3f s  ratio %.2f, %.2f s per "
                "million records%s\n",
                diff, diff / open, diff / static_cast<double>(diffRecords) * 1e6,
                status == 0 ? "" : " (they differ?)");
    bench::RemoveFolder(folder);
    return 0;
}
