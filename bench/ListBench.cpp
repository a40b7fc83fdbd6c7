// Opening and saving a synthetic list: time against the inflating floor
// measured in this same run, and memory and disk writes per record.
// Usage: list_bench [RECORDS [LIST]]  (default 1,000,000 records; a LIST made
// by `mkdk --synthetic RECORDS --fanout 30 --depth 8 --folders 0.2` is used as
// it is, otherwise one is made in the scratch folder, TMPDIR or /tmp).
// Every phase runs in a child process of its own, so each starts from the
// same memory and its peak is its own.
// Usage: list_bench --scaling SMALL BIG  times opening two such lists in
// turns, with ISA-L streaming each entry alone, so that how the open grows
// with the list is told apart from how fast the machine is at the moment.
#include "BenchUtil.h"

#include "Synthetic.h"
#include "list/ListContainer.h"
#include "list/ListLoader.h"
#include "list/ListSaver.h"
#include "output/ProgressRun.h"

#include <cstdlib>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <map>
#include <memory>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace {

// Fields of /proc/self/status and /proc/self/io, in bytes.
std::map<std::string, double> ProcFigures() {
    std::map<std::string, double> figures;
    for (const char* path : {"/proc/self/status", "/proc/self/io"}) {
        FILE* f = std::fopen(path, "r");
        if (!f)
            continue;
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            char name[64];
            double value = 0;
            char unit[8] = "";
            if (std::sscanf(line, "%63[^:]: %lf %7s", name, &value, unit) >= 2)
                figures[name] = std::strcmp(unit, "kB") == 0 ? value * 1024 : value;
        }
        std::fclose(f);
    }
    return figures;
}

// Processor time of this process, all its threads, so far.
double CpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Starts counting the peak resident memory (VmHWM) from now.
void ResetPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// Runs `work` in a child process and brings back the figures it reports.
std::vector<double> InChild(const std::function<std::vector<double>()>& work) {
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::vector<double> figures = work();
        const std::size_t bytes = figures.size() * sizeof(double);
        if (write(fds[1], figures.data(), bytes) != static_cast<ssize_t>(bytes))
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    std::vector<double> figures;
    double value;
    while (read(fds[0], &value, sizeof value) == sizeof value)
        figures.push_back(value);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a measuring child failed\n");
        std::exit(1);
    }
    return figures;
}

struct Entry {
    std::vector<std::uint8_t> packed;
    std::size_t size = 0;
};

Entry ReadEntry(const std::string& listPath) {
    Entry entry;
    zip_t* archive = zip_open(listPath.c_str(), ZIP_RDONLY, nullptr);
    zip_stat_t st;
    zip_stat_index(archive, 0, 0, &st);
    entry.size = st.size;
    entry.packed.resize(st.comp_size);
    zip_file_t* file = zip_fopen_index(archive, 0, ZIP_FL_COMPRESSED);
    zip_fread(file, entry.packed.data(), entry.packed.size());
    zip_fclose(file);
    zip_discard(archive);
    return entry;
}

constexpr std::size_t StreamBuffer = 1 << 20;

// Streams through one buffer and touches what comes out, as a reader would.
std::uint64_t InflateIsal(const Entry& entry) {
    auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    state->crc_flag = ISAL_DEFLATE;
    std::vector<std::uint8_t> out(StreamBuffer);
    state->next_in = const_cast<std::uint8_t*>(entry.packed.data());
    state->avail_in = static_cast<std::uint32_t>(entry.packed.size());
    std::uint64_t sum = 0;
    while (state->block_state != ISAL_BLOCK_FINISH) {
        state->next_out = out.data();
        state->avail_out = static_cast<std::uint32_t>(out.size());
        if (isal_inflate(state.get()) != ISAL_DECOMP_OK)
            std::abort();
        sum += out[0];
    }
    return sum;
}

std::uint64_t InflateZlib(const Entry& entry) {
    z_stream z{};
    inflateInit2(&z, -15);
    std::vector<std::uint8_t> out(StreamBuffer);
    z.next_in = const_cast<std::uint8_t*>(entry.packed.data());
    z.avail_in = static_cast<uInt>(entry.packed.size());
    std::uint64_t sum = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            std::abort();
        sum += out[0];
    }
    inflateEnd(&z);
    return sum;
}

double OpenSeconds(const std::string& listPath) {
    return InChild([&] {
        dk::ListContainer container;
        dk::LoadResult loaded;
        const double seconds =
            bench::Seconds([&] { loaded = dk::LoadList(container, listPath, nullptr); });
        if (loaded.Error != dk::LoadError::None)
            std::abort();
        return std::vector<double>{seconds};
    })[0];
}

std::vector<double> IsalSeconds(const std::string& listPath) {
    return InChild([&] {
        const Entry entry = ReadEntry(listPath);
        return std::vector<double>{bench::Seconds([&] { InflateIsal(entry); }),
                                   double(entry.size)};
    });
}

// Opens of the two lists alternate, the best of each kept: a machine that
// slows down for a while slows both alike. This machine also stalls a
// running program for tens of milliseconds now and then; the best of a few
// short opens misses every stall, the best of a few long ones hardly ever
// does. So the small list's figure is also taken as the sum of as many cold
// opens in a row as make up the big list's records: the same records, the
// same span of time, the same exposure to stalls.
int Scaling(const std::string& small, const std::string& big) {
    constexpr int Rounds = 7;
    const double smallSize = IsalSeconds(small)[1], bigSize = IsalSeconds(big)[1];
    const double records = (bigSize - 256) / (smallSize - 256);
    const int repeats = std::max(1, int(records + 0.5));
    struct Figures {
        double single = 1e300, summed = 1e300, big = 1e300;
    } open, inflate;
    for (int round = 0; round < Rounds; ++round) {
        open.big = std::min(open.big, OpenSeconds(big));
        inflate.big = std::min(inflate.big, IsalSeconds(big)[0]);
        double opens = 0, inflates = 0;
        for (int i = 0; i < repeats; ++i) {
            const double o = OpenSeconds(small), f = IsalSeconds(small)[0];
            open.single = std::min(open.single, o);
            inflate.single = std::min(inflate.single, f);
            opens += o;
            inflates += f;
        }
        open.summed = std::min(open.summed, opens);
        inflate.summed = std::min(inflate.summed, inflates);
    }
    std::printf("scaling: %.0f records against %.0f (%.2fx), best of %d rounds in turns\n",
                (bigSize - 256) / 600, (smallSize - 256) / 600, records, Rounds);
    const auto print = [&](const char* what, const Figures& f, const char* goal) {
        std::printf("%s: %.3f s against %d in a row %.3f s, %.2fx%s; against the best one "
                    "%.3f s, %.2fx\n",
                    what, f.big, repeats, f.summed, f.big / f.summed * repeats, goal, f.single,
                    f.big / f.single);
    };
    print("open", open, " (goal <= 10.5x for 10x the records)");
    print("ISA-L streaming the entries alone", inflate, "");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--scaling") == 0)
        return Scaling(argv[2], argv[3]);
    const std::uint64_t records = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    const std::string folder = bench::ScratchFolder("list");
    std::string listPath = argc > 2 ? argv[2] : folder + "/synthetic.dk";
    if (argc <= 2) {
        const auto codec = dk::TextCodec::Create(dk::DefaultEncoding);
        const dk::PackResult made = dk::PackList(
            [&](dk::DataOutput& out) {
                return dk::mkdk::WriteSynthetic(bench::StandardShape(records), *codec, out, nullptr);
            },
            listPath, {});
        if (made.Error != dk::ContainerError::None) {
            std::fprintf(stderr, "cannot make the list\n");
            return 1;
        }
    }
    const double n = static_cast<double>(records);
    const int rounds = records > 3'000'000 ? 3 : 5;

    // The floor: libdeflate inflating the entry in one call into a buffer
    // whose pages are already there. And the two streaming inflaters.
    const std::vector<double> floor = InChild([&] {
        const Entry entry = ReadEntry(listPath);
        std::vector<std::uint8_t> out(entry.size + 1, 1);
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        double best = 1e300;
        for (int i = 0; i < rounds; ++i)
            best = std::min(best, bench::Seconds([&] {
                std::size_t actual = 0;
                if (libdeflate_deflate_decompress(d, entry.packed.data(), entry.packed.size(),
                                                  out.data(), out.size(), &actual) !=
                    LIBDEFLATE_SUCCESS)
                    std::abort();
            }));
        libdeflate_free_decompressor(d);
        out = {};
        const double isal = bench::BestSeconds(rounds, [&] { InflateIsal(entry); });
        const double zlib = bench::BestSeconds(1, [&] { InflateZlib(entry); });
        return std::vector<double>{best, isal, zlib, double(entry.packed.size()), double(entry.size)};
    });
    std::printf("list: %llu records, entry %.0f bytes packed, %.0f bytes of data\n",
                static_cast<unsigned long long>(records), floor[3], floor[4]);
    std::printf("inflate: libdeflate into a warm buffer %.3f s; streaming through 1 MB: ISA-L "
                "%.3f s (%.2fx), zlib %.3f s (%.2fx)\n",
                floor[0], floor[1], floor[1] / floor[0], floor[2], floor[2] / floor[0]);

    // Opening: memory and disk writes of the first open, the best time of a few.
    const std::vector<double> open = InChild([&] {
        ResetPeak();
        const auto before = ProcFigures();
        dk::ListContainer container;
        dk::LoadResult loaded;
        const double cpuBefore = CpuSeconds();
        double best = bench::Seconds([&] { loaded = dk::LoadList(container, listPath, nullptr); });
        const double cpu = CpuSeconds() - cpuBefore;
        if (loaded.Error != dk::LoadError::None)
            std::abort();
        const auto after = ProcFigures();
        std::vector<double> figures{
            after.at("VmRSS") - before.at("VmRSS"),
            after.at("RssAnon") - before.at("RssAnon"),
            after.at("RssFile") - before.at("RssFile"),
            after.at("RssShmem") - before.at("RssShmem"),
            after.at("VmHWM") - before.at("VmRSS"),
            after.at("wchar") - before.at("wchar"),
            after.at("write_bytes") - before.at("write_bytes"),
            after.at("VmRSS")};
        for (int i = 1; i < rounds; ++i) {
            loaded = {};
            best = std::min(best, bench::Seconds([&] {
                                loaded = dk::LoadList(container, listPath, nullptr);
                            }));
        }
        figures.push_back(best);
        figures.push_back(cpu);
        return figures;
    });
    std::printf("open:  %.3f s, %.2fx the libdeflate floor (goal <= 2, aim 1.5); processor "
                "time %.3f s over its threads, %.2fx\n",
                open[8], open[8] / floor[0], open[9], open[9] / floor[0]);
    std::printf("memory while open: %.1f B/record more resident (%.1f anonymous, %.1f file, "
                "%.1f shared); the whole process %.1f MB\n",
                open[0] / n, open[1] / n, open[2] / n, open[3] / n, open[7] / 1e6);
    std::printf("peak during open: %.1f B/record above the start (goal <= 250, aim 150)\n",
                open[4] / n);
    std::printf("written by the open: %.0f bytes through write calls, %.0f bytes to disk (goal 0)\n",
                open[5], open[6]);

    // Saving: the whole Save command, a progress run over every record and
    // the packing, of the list as it was opened, into the scratch folder: a
    // list given on the command line is only read.
    const std::string savedPath = folder + "/saved.dk";
    const std::vector<double> save = InChild([&] {
        dk::ListContainer container;
        dk::LoadResult loaded = dk::LoadList(container, listPath, nullptr);
        if (loaded.Error != dk::LoadError::None)
            std::abort();
        ResetPeak();
        const auto before = ProcFigures();
        double best = 1e300;
        const double cpuBefore = CpuSeconds();
        const int saves = records > 3'000'000 ? 1 : 2;
        for (int i = 0; i < saves; ++i)
            best = std::min(best, bench::Seconds([&] {
                dk::ProgressRun run;
                run.Start(dk::ProgressKindSaving, dk::SaveProgressTotal(*loaded.Document), nullptr);
                if (dk::SaveList(*loaded.Document, savedPath, {&run, nullptr}).Error !=
                    dk::SaveError::None)
                    std::abort();
                run.End();
            }));
        const auto after = ProcFigures();
        return std::vector<double>{best, after.at("VmHWM") - before.at("VmRSS"),
                                   before.at("VmRSS"), (CpuSeconds() - cpuBefore) / saves};
    });
    std::printf("save:  %.3f s (processor time %.3f s); peak %.1f B/record above the open "
                "list, %.1f B/record in all (goal <= 250, aim 150)\n",
                save[0], save[3], save[1] / n, (save[1] + save[2]) / n);
    bench::RemoveFolder(folder);
    return 0;
}
