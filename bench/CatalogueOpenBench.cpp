// Opening a catalogue, many lists at once on all cores (OpenCatalogue),
// against the least any reading of them must do: inflating every list's
// entry with libdeflate, spread over the same cores, in this same run. And
// the memory the open lists hold, per record.
// Usage: catalogueopen_bench [--producer-only | --clean-only] [LISTS [RECORDS]]
// LISTS lists (default 100) of RECORDS records (default 100,000), as `mkdk
// --synthetic RECORDS --fanout 30 --depth 8 --folders 0.2 --producer` makes
// them (producer-shaped: the bytes nobody reads that the cataloguing program
// leaves in its records), then the same without --producer (our own clean
// records). One list of each kind is made and copied LISTS times: what an
// open costs does not depend on which records a list holds, and making a
// hundred lists would take longer than measuring them.
// Every open is cold, in a fresh process of this program (--child), which
// reports its time, how much more memory is resident once the lists are open
// (held, per record) and its peak while opening. The best of three such runs
// is taken, as is the best of three for the baseline; beside them, the same
// lists opened one after another as the window opens one list (--serial).
#include "BenchUtil.h"

#include "catalogue/OpenCatalogue.h"
#include "list/ListPacking.h"

#include <cstring>
#include <map>
#include <thread>

namespace {

// In the child: opens the lists and prints seconds, resident bytes before
// and after, the peak, the records open and the lists that failed.
int Child(bool serial, const std::vector<std::string>& paths) {
    const auto codec = dk::TextCodec::Create(dk::DefaultEncoding);
    bench::ResetPeak();
    const auto before = bench::ProcFigures();
    dk::CatalogueOpen opened;
    std::vector<std::unique_ptr<dk::OpenList>> one;
    const double cpuBefore = bench::CpuSeconds();
    const double seconds = bench::Seconds([&] {
        if (!serial) {
            opened = dk::OpenCatalogue(paths, *codec);
            return;
        }
        for (const std::string& path : paths) {
            auto list = std::make_unique<dk::OpenList>();
            if (list->Open(path).Done())
                one.push_back(std::move(list));
        }
    });
    const double cpu = bench::CpuSeconds() - cpuBefore;
    const auto after = bench::ProcFigures();
    double records = 0;
    for (const auto& list : opened.Opened)
        records += double(list->List->Records().NodeCount());
    for (const auto& list : one)
        records += double(list->Records().NodeCount());
    const std::size_t failed = serial ? paths.size() - one.size() : opened.Failed.size();
    std::printf("%.6f %.6f %.0f %.0f %.0f %.0f %zu\n", seconds, cpu, before.at("VmRSS"),
                after.at("VmRSS"), after.at("VmHWM"), records, failed);
    // Letting ten million records go is not what is measured.
    std::fflush(stdout);
    _exit(0);
}

struct OpenFigures {
    double seconds = 1e300;
    double cpu = 0;
    double held = 0; // resident bytes more once open
    double peak = 0; // resident bytes more at the peak of opening
    double records = 0;
    std::size_t failed = 0;
};

// Runs a fresh process of this program that opens the lists.
OpenFigures RunChild(bool serial, const std::vector<std::string>& paths) {
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        static char self[] = "/proc/self/exe";
        static char childFlag[] = "--child", serialFlag[] = "--serial";
        args.push_back(self);
        args.push_back(childFlag);
        if (serial)
            args.push_back(serialFlag);
        for (const std::string& path : paths)
            args.push_back(const_cast<char*>(path.c_str()));
        args.push_back(nullptr);
        execv(self, args.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    OpenFigures figures;
    double before = 0, after = 0, peak = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %lf %zu", &figures.seconds, &figures.cpu,
                    &before, &after, &peak, &figures.records, &figures.failed) != 7) {
        std::fprintf(stderr, "a measuring child failed\n");
        std::exit(1);
    }
    figures.held = after - before;
    figures.peak = peak - before;
    return figures;
}

OpenFigures BestOf(int runs, bool serial, const std::vector<std::string>& paths) {
    OpenFigures best;
    for (int i = 0; i < runs; ++i) {
        const OpenFigures run = RunChild(serial, paths);
        if (run.seconds < best.seconds)
            best = run;
    }
    return best;
}

// One list as mkdk --synthetic makes it, copied to `lists` names.
std::vector<std::string> MakeLists(const std::string& folder, std::size_t lists,
                                   std::uint64_t records, bool producerShaped) {
    const std::string first = folder + "/disk1000.dk";
    const auto codec = dk::TextCodec::Create(dk::DefaultEncoding);
    const dk::mkdk::SyntheticShape shape = bench::StandardShape(records, producerShaped);
    const dk::Result<dk::ContainerCode> packed = dk::PackList(
        [&](dk::DataOutput& data) { return dk::mkdk::WriteSynthetic(shape, *codec, data); }, first,
        dk::PackOptions{});
    if (!packed.Done()) {
        std::fprintf(stderr, "cannot make the list: %s\n", packed.Detail.c_str());
        std::exit(1);
    }
    std::vector<std::string> paths{first};
    for (std::size_t i = 1; i < lists; ++i) {
        paths.push_back(folder + "/disk" + std::to_string(1000 + i) + ".dk");
        std::filesystem::copy_file(first, paths.back());
    }
    return paths;
}

void Measure(const char* kind, std::size_t lists, std::uint64_t records, bool producerShaped,
             unsigned cores) {
    const std::string folder = bench::ScratchFolder("catalogueopen");
    const std::vector<std::string> paths = MakeLists(folder, lists, records, producerShaped);
    std::size_t bytes = 0;
    double inflate = 1e300, inflateCpu = 1e300;
    for (int i = 0; i < 3; ++i) {
        const double cpuBefore = bench::CpuSeconds();
        inflate = std::min(inflate, bench::InflateAllOnCores(paths, cores, bytes));
        inflateCpu = std::min(inflateCpu, bench::CpuSeconds() - cpuBefore);
    }
    const OpenFigures open = BestOf(3, false, paths);
    const OpenFigures serial = BestOf(1, true, paths);
    const double n = open.records;
    std::printf("%s: %zu lists of %llu records, %.0f records open, %zu bytes of list data, %u "
                "cores%s\n",
                kind, lists, static_cast<unsigned long long>(records), n, bytes, cores,
                open.failed ? " (some failed to open)" : "");
    std::printf("  inflating every entry (libdeflate, all cores): %8.3f s, %8.3f s of processor\n",
                inflate, inflateCpu);
    std::printf("  OpenCatalogue, cold:                          %8.3f s, %8.3f s of processor  "
                "ratio %.2f (goal <= 1.5), %.2f of processor\n",
                open.seconds, open.cpu, open.seconds / inflate, open.cpu / inflateCpu);
    std::printf("  one list after another (OpenList::Open):      %8.3f s, %8.3f s of processor  "
                "ratio %.2f, %.2f of processor\n",
                serial.seconds, serial.cpu, serial.seconds / inflate, serial.cpu / inflateCpu);
    std::printf("  memory held once open: %.1f B/record (goal <= 110), %.0f MB in all\n",
                open.held / n, open.held / 1e6);
    std::printf("  peak while opening:    %.1f B/record above the start, %.0f MB\n", open.peak / n,
                open.peak / 1e6);
    bench::RemoveFolder(folder);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        const bool serial = argc > 2 && std::strcmp(argv[2], "--serial") == 0;
        return Child(serial, std::vector<std::string>(argv + (serial ? 3 : 2), argv + argc));
    }
    bool producer = true, clean = true;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--producer-only") == 0)
        clean = false, first = 2;
    else if (argc > 1 && std::strcmp(argv[1], "--clean-only") == 0)
        producer = false, first = 2;
    const std::size_t lists = argc > first ? std::strtoull(argv[first], nullptr, 10) : 100;
    const std::uint64_t records =
        argc > first + 1 ? std::strtoull(argv[first + 1], nullptr, 10) : 100'000;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (producer)
        Measure("producer-shaped", lists, records, true, cores);
    if (clean)
        Measure("clean", lists, records, false, cores);
    return 0;
}
