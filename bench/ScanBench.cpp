// Scanning a directory tree (/usr by default) against find(1) doing the same
// stats in this same run, warm cache: find first reads the tree once so both
// see it cached.
#include "BenchUtil.h"

#include "catalogue/DirectoryScan.h"
#include "list/TextCodec.h"

#include <cstdlib>
#include <thread>

namespace {

// Counts what it is given and keeps none of it: the scan's own cost alone.
class NullOutput final : public dk::DataOutput {
public:
    bool Write(const void*, std::size_t size) override {
        bytes += size;
        return true;
    }
    std::size_t bytes = 0;
};

} // namespace

int main(int argc, char** argv) {
    const std::string tree = argc > 1 ? argv[1] : "/usr";
    const auto codec = dk::TextCodec::Create(dk::DefaultEncoding);
    const std::string find = "find '" + tree + "' -printf '%s %T@ %C@\\n' >/dev/null 2>&1";
    auto runFind = [&] {
        if (std::system(find.c_str()) == -1)
            std::perror("find");
    };
    runFind();
    const double findSeconds = bench::BestSeconds(3, runFind);

    dk::ScanReport result;
    dk::Result<dk::ScanCode> scanned;
    std::size_t bytes = 0;
    auto scanWith = [&](unsigned workers) {
        dk::ScanOptions options;
        options.Workers = workers;
        return bench::BestSeconds(3, [&] {
            NullOutput out;
            scanned = dk::ScanDirectory(tree, *codec, out, result, options);
            bytes = out.bytes;
        });
    };
    const double scanAll = scanWith(0);
    const double scanOne = scanWith(1);
    std::printf("tree: %s, %llu folders, %llu files, %zu bytes of list data, %u cores\n",
                tree.c_str(), static_cast<unsigned long long>(result.Folders),
                static_cast<unsigned long long>(result.Files), bytes,
                std::thread::hardware_concurrency());
    std::printf("find -printf '%%s %%T@ %%C@':    %.3f s\n", findSeconds);
    std::printf("scan, all cores:              %.3f s  ratio %.2f (must be <= 1, aim 0.5)\n",
                scanAll, scanAll / findSeconds);
    std::printf("scan, one worker:             %.3f s  ratio %.2f\n", scanOne,
                scanOne / findSeconds);

    // What the scan holds while it runs: the entries in their compact form
    // (a name and a few numbers each), never the 600-byte records.
    const long peak = bench::PeakBytesOf([&] {
        NullOutput out;
        dk::ScanReport report;
        dk::ScanDirectory(tree, *codec, out, report);
    });
    const double records = static_cast<double>(result.Folders + result.Files);
    std::printf("peak memory of a scan:        %.1f MiB, %.0f bytes a record\n",
                static_cast<double>(peak) / (1 << 20), static_cast<double>(peak) / records);

    // The whole command: the scan and the list file written as a save writes
    // it, deflated at level 9.
    const std::string folder = bench::ScratchFolder("scan");
    const double whole = bench::Seconds(
        [&] { scanned = dk::ScanToListFile(tree, *codec, folder + "/scan.dk", result); });
    std::printf("scan to a list file:          %.3f s  ratio %.2f%s\n", whole, whole / findSeconds,
                scanned.Done() ? "" : " (not written)");
    bench::RemoveFolder(folder);
    return 0;
}
