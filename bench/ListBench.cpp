// Opening and saving synthetic lists: time against baselines measured in
// this same run, and memory and disk writes per record.
// Usage: list_bench [--producer-only | --clean-only] [RECORDS [LIST]]
// Two lists of RECORDS records (default 1,000,000), shaped as `mkdk
// --synthetic RECORDS --fanout 30 --depth 8 --folders 0.2` makes them from
// one seed: producer-shaped (`--producer`: the bytes nobody reads that the
// cataloguing program leaves in its records) and our own clean records. Both
// are packed as another program packs a list, one plain deflate stream
// (zlib level 6 through libzip), in the scratch folder (TMPDIR or /tmp). A
// LIST given is measured alone, as it is, and only read.
// For each list: opening against libdeflate inflating the same entry into a
// warm buffer; memory while open and at the peaks of opening and saving; the
// first save of the list as opened against our parallel level-9 deflate of
// the same data on all cores; then a later save of the list that first save
// wrote, one folder marked needed, against a save of the same change that
// compresses everything again and against copying the list file (a plain
// read and write loop, flushed as a save flushes its file).
// Every measurement runs in a child process of its own, a cold open each
// time, so each starts from the same memory and its peak is its own.
// Usage: list_bench --scaling SMALL BIG  times opening two such lists in
// turns, with ISA-L streaming each entry alone, so that how the open grows
// with the list is told apart from how fast the machine is at the moment.
#include "BenchUtil.h"

#include "Synthetic.h"
#include "list/ListSaver.h"
#include "list/OpenList.h"
#include "list/ParallelDeflate.h"
#include "list/RecordWalk.h"
#include "marks/Marks.h"
#include "output/ProgressRun.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <map>
#include <memory>
#include <span>
#include <thread>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace {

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
        dk::OpenList loaded;
        dk::Result<dk::LoadCode> opened;
        const double seconds = bench::Seconds([&] { opened = loaded.Open(listPath); });
        if (!opened.Done())
            std::abort();
        return std::vector<double>{seconds};
    })[0];
}

std::vector<double> IsalSeconds(const std::string& listPath) {
    return InChild([&] {
        const Entry entry = ReadEntry(listPath);
        return std::vector<double>{bench::Seconds([&] { InflateIsal(entry); }), double(entry.size)};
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

// Hands libzip the list data as a thread writes it into a pipe: the data of
// a big list never sits on disk or in memory whole.
struct PipeSource {
    int fd = -1;
    std::uint64_t size = 0;
    zip_error_t error{};
};

zip_int64_t ReadPipe(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& source = *static_cast<PipeSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_READ:
        for (;;) {
            const ssize_t got = ::read(source.fd, data, length);
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                zip_error_set(&source.error, ZIP_ER_READ, errno);
                return -1;
            }
        }
    case ZIP_SOURCE_STAT: {
        // The size is known beforehand, so libzip chooses Zip64 only when
        // the data needs it, as any packer would.
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = source.size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The lists measured stand for lists another program made, so they are
// packed as such a program packs them: one plain deflate stream, none of the
// pieces our own saves are made of, which a save could otherwise take back
// as they are. Run in a child, so the measuring children that follow do not
// inherit what making the list left resident.
bool MakeForeignList(const dk::mkdk::SyntheticShape& shape, const std::string& listPath) {
    const std::vector<double> made = InChild([&] {
        std::signal(SIGPIPE, SIG_IGN);
        int fds[2];
        if (pipe(fds) != 0)
            return std::vector<double>{0};
        PipeSource source;
        source.fd = fds[0];
        source.size =
            dk::HeaderBytes + std::max<std::uint64_t>(shape.records, 1) * dk::ListRecord::Bytes;
        zip_error_init(&source.error);
        bool written = false;
        std::thread writer([&] {
            const auto codec = dk::TextCodec::Create(dk::DefaultEncoding);
            dk::FileOutput out;
            written = out.Adopt(fds[1]) && dk::mkdk::WriteSynthetic(shape, *codec, out, nullptr);
            written = out.Finish() && written;
        });
        bool packed = false;
        if (zip_t* archive = zip_open(listPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr)) {
            zip_source_t* data = zip_source_function(archive, ReadPipe, &source);
            const zip_int64_t index =
                data ? zip_file_add(archive, "synthetic", data, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0)
                zip_source_free(data);
            // Level 6, zlib's own default and that of most packers.
            packed =
                index >= 0 &&
                zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) == 0 &&
                zip_close(archive) == 0;
            if (!packed)
                zip_discard(archive);
        }
        // Lets a writer the archive stopped reading from fail instead of wait.
        ::close(fds[0]);
        writer.join();
        return std::vector<double>{packed && written ? 1.0 : 0.0};
    });
    return made[0] != 0;
}

// The libdeflate floor of opening, the two streaming inflaters, and the
// entry's sizes.
std::vector<double> InflateFloor(const std::string& listPath, int rounds) {
    const std::vector<double> floor = InChild([&] {
        const Entry entry = ReadEntry(listPath);
        std::vector<std::uint8_t> out(entry.size + 1, 1);
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        double best = 1e300;
        for (int i = 0; i < rounds; ++i)
            best = std::min(best, bench::Seconds([&] {
                                std::size_t actual = 0;
                                if (libdeflate_deflate_decompress(
                                        d, entry.packed.data(), entry.packed.size(), out.data(),
                                        out.size(), &actual) != LIBDEFLATE_SUCCESS)
                                    std::abort();
                            }));
        libdeflate_free_decompressor(d);
        out = {};
        const double isal = bench::BestSeconds(rounds, [&] { InflateIsal(entry); });
        const double zlib = bench::BestSeconds(1, [&] { InflateZlib(entry); });
        return std::vector<double>{best, isal, zlib, double(entry.packed.size()),
                                   double(entry.size)};
    });
    return floor;
}

// Memory and disk writes of one cold open, and its time.
std::vector<double> OpenFigures(const std::string& listPath) {
    return InChild([&] {
        bench::ResetPeak();
        const auto before = bench::ProcFigures();
        dk::OpenList loaded;
        dk::Result<dk::LoadCode> opened;
        const double cpuBefore = bench::CpuSeconds();
        const double seconds = bench::Seconds([&] { opened = loaded.Open(listPath); });
        const double cpu = bench::CpuSeconds() - cpuBefore;
        if (!opened.Done())
            std::abort();
        const auto after = bench::ProcFigures();
        return std::vector<double>{after.at("VmRSS") - before.at("VmRSS"),
                                   after.at("RssAnon") - before.at("RssAnon"),
                                   after.at("RssFile") - before.at("RssFile"),
                                   after.at("RssShmem") - before.at("RssShmem"),
                                   after.at("VmHWM") - before.at("VmRSS"),
                                   after.at("wchar") - before.at("wchar"),
                                   after.at("write_bytes") - before.at("write_bytes"),
                                   after.at("VmRSS"),
                                   seconds,
                                   cpu};
    });
}

// The folder the later save marks: the first one in the list's order at
// least three levels down with some hundreds of entries below it, so every
// run and both kinds of save mark the same one. A list without such a folder
// gets the one whose count comes closest to 300.
struct MarkedFolder {
    dk::ListNode* node = nullptr;
    std::uint32_t level = 0;
    std::uint32_t entries = 0;
};

MarkedFolder FolderToMark(dk::ListDocument& document) {
    // Parents come before their children in the list's order: levels are
    // counted forwards, the entries below each folder backwards.
    const std::size_t count = document.NodeCount();
    std::vector<std::uint32_t> level(count, 0), below(count, 0);
    for (std::size_t i = 1; i < count; ++i)
        if (const dk::ListNode* parent = document.Node(i).Parent)
            level[i] = level[document.IndexOf(*parent)] + 1;
    for (std::size_t i = count; i-- > 1;)
        if (const dk::ListNode* parent = document.Node(i).Parent)
            below[document.IndexOf(*parent)] += 1 + below[i];
    const auto distance = [](std::uint32_t entries) {
        return entries > 300 ? entries - 300 : 300 - entries;
    };
    MarkedFolder closest;
    for (std::size_t i = 0; i < count; ++i) {
        if (!document.Node(i).Record->IsFolder())
            continue;
        const MarkedFolder folder{&document.Node(i), level[i], below[i]};
        if (folder.level >= 3 && folder.entries >= 100 && folder.entries <= 1000)
            return folder;
        if (!closest.node || distance(folder.entries) < distance(closest.entries))
            closest = folder;
    }
    return closest;
}

// One save in a child of its own, as the Save command runs it (a progress
// run and the packing), after a cold open of `listPath`; with `markOne`, the
// folder FolderToMark picks is marked needed first, as the Needed command
// marks a selected folder. Brings back the time, the peak of the whole
// process, the peak above the open list, and the folder's level and entries.
std::vector<double> SaveFigures(const std::string& listPath, const std::string& savedPath,
                                bool markOne, bool reuse) {
    return InChild([&] {
        dk::OpenList loaded;
        if (!loaded.Open(listPath).Done())
            std::abort();
        MarkedFolder folder;
        if (markOne) {
            folder = FolderToMark(loaded.Records());
            if (!folder.node)
                std::abort();
            dk::ApplyMarkCommand(loaded.Records(), dk::MarkCommand::Needed,
                                 std::span<dk::ListNode* const>(&folder.node, 1));
        }
        bench::ResetPeak();
        const auto before = bench::ProcFigures();
        const double seconds = bench::Seconds([&] {
            dk::ProgressRun run;
            run.Start(dk::ProgressKindSaving, dk::SaveProgressTotal(loaded.Records()), nullptr);
            dk::SaveOptions options;
            options.Progress = &run;
            options.Reuse = reuse;
            if (dk::SaveList(loaded.Records(), savedPath, options).Code != dk::SaveCode::Done)
                std::abort();
            run.End();
        });
        const auto after = bench::ProcFigures();
        return std::vector<double>{seconds, after.at("VmHWM"),
                                   after.at("VmHWM") - before.at("VmRSS"), double(folder.level),
                                   double(folder.entries)};
    });
}

// The baseline of a first save: our parallel level-9 deflate, on every core,
// of the data the list holds, already inflated in memory.
double DeflateSeconds(const std::string& listPath, unsigned threads) {
    return InChild([&] {
        const Entry entry = ReadEntry(listPath);
        std::vector<std::uint8_t> data(entry.size);
        std::size_t actual = 0;
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        if (libdeflate_deflate_decompress(d, entry.packed.data(), entry.packed.size(), data.data(),
                                          data.size(), &actual) != LIBDEFLATE_SUCCESS)
            std::abort();
        libdeflate_free_decompressor(d);
        const double seconds = bench::Seconds([&] {
            if (!dk::ParallelDeflate(data, 9, threads).ok)
                std::abort();
        });
        return std::vector<double>{seconds};
    })[0];
}

// The floor of any save: the list file copied through a plain read and write
// loop, and flushed, as a save flushes the file it writes.
double CopySeconds(const std::string& from, const std::string& to) {
    return InChild([&] {
        std::vector<char> buffer(1 << 20);
        const double seconds = bench::Seconds([&] {
            const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
            const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (in < 0 || out < 0)
                std::abort();
            for (;;) {
                const ssize_t got = ::read(in, buffer.data(), buffer.size());
                if (got < 0)
                    std::abort();
                if (got == 0)
                    break;
                if (::write(out, buffer.data(), std::size_t(got)) != got)
                    std::abort();
            }
            if (::fsync(out) != 0)
                std::abort();
            ::close(in);
            ::close(out);
        });
        return std::vector<double>{seconds};
    })[0];
}

// Every figure of one list, printed under its name. Files the saves write go
// to `folder`, with `name` in front.
void MeasureList(const char* title, const std::string& listPath, const std::string& folder,
                 const std::string& name, int rounds, int saveRounds) {
    const std::vector<double> floor = InflateFloor(listPath, rounds);
    const double n = (floor[4] - dk::HeaderBytes) / dk::ListRecord::Bytes;
    std::printf("%s list: %.0f records, entry %.0f bytes packed, %.0f bytes of data\n", title, n,
                floor[3], floor[4]);
    std::printf("  inflate: libdeflate into a warm buffer %.3f s; streaming through 1 MB: ISA-L "
                "%.3f s (%.2fx), zlib %.3f s (%.2fx)\n",
                floor[0], floor[1], floor[1] / floor[0], floor[2], floor[2] / floor[0]);

    // Opening: the memory and writes of one cold open, the best time of a few.
    const std::vector<double> open = OpenFigures(listPath);
    double openSeconds = open[8];
    for (int i = 1; i < rounds; ++i)
        openSeconds = std::min(openSeconds, OpenSeconds(listPath));
    std::printf("  open: %.3f s, %.2fx the libdeflate floor (goal <= 2, aim 1.5); processor "
                "time %.3f s, %.2fx\n",
                openSeconds, openSeconds / floor[0], open[9], open[9] / floor[0]);
    std::printf("  memory while open: %.1f B/record more resident (%.1f anonymous, %.1f file, "
                "%.1f shared); the whole process %.1f MB\n",
                open[0] / n, open[1] / n, open[2] / n, open[3] / n, open[7] / 1e6);
    std::printf("  peak during open: %.1f B/record above the start (goal <= 250, aim 150)\n",
                open[4] / n);
    std::printf("  written by the open: %.0f bytes through write calls, %.0f bytes to disk "
                "(goal 0)\n",
                open[5], open[6]);

    // The first save: a list another program made, saved as opened. The
    // saves and their baselines take turns, so a slow spell of the machine
    // slows both.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::string firstPath = folder + "/" + name + "-first.dk";
    double first = 1e300, deflate = 1e300, firstPeak = 0, firstAbove = 0;
    for (int i = 0; i < saveRounds; ++i) {
        const std::vector<double> save = SaveFigures(listPath, firstPath, false, true);
        first = std::min(first, save[0]);
        firstPeak = std::max(firstPeak, save[1]);
        firstAbove = std::max(firstAbove, save[2]);
        deflate = std::min(deflate, DeflateSeconds(listPath, cores));
    }
    std::printf("  first save: %.3f s, %.2fx level-9 deflate of the data on %u cores (%.3f s)\n",
                first, first / deflate, cores, deflate);
    std::printf("    peak %.1f B/record in all, %.1f above the open list\n", firstPeak / n,
                firstAbove / n);

    // A later save: the list this program saved, one folder marked.
    const std::string laterPath = folder + "/" + name + "-later.dk";
    const std::string fullPath = folder + "/" + name + "-full.dk";
    const std::string copyPath = folder + "/" + name + "-copy.dk";
    double later = 1e300, full = 1e300, copy = 1e300, laterPeak = 0;
    std::vector<double> marked;
    // Each file goes as soon as it is written: a list of ten million
    // records takes hundreds of megabytes.
    for (int i = 0; i < saveRounds; ++i) {
        marked = SaveFigures(firstPath, laterPath, true, true);
        std::remove(laterPath.c_str());
        later = std::min(later, marked[0]);
        laterPeak = std::max(laterPeak, marked[1]);
        full = std::min(full, SaveFigures(firstPath, fullPath, true, false)[0]);
        std::remove(fullPath.c_str());
        copy = std::min(copy, CopySeconds(firstPath, copyPath));
        std::remove(copyPath.c_str());
    }
    std::printf("  later save, a folder of %.0f entries at level %.0f marked: %.3f s; peak %.1f "
                "B/record in all\n",
                marked[4], marked[3], later, laterPeak / n);
    std::printf("    %.2fx the full save (%.3f s), %.2fx copying the list file (%.3f s)\n",
                later / full, full, later / copy, copy);
    std::remove(firstPath.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--scaling") == 0)
        return Scaling(argv[2], argv[3]);
    bool producer = true, clean = true;
    int next = 1;
    if (argc > 1 && std::strcmp(argv[1], "--producer-only") == 0)
        clean = false, ++next;
    else if (argc > 1 && std::strcmp(argv[1], "--clean-only") == 0)
        producer = false, ++next;
    const std::uint64_t records = argc > next ? std::strtoull(argv[next], nullptr, 10) : 1'000'000;
    const char* given = argc > next + 1 ? argv[next + 1] : nullptr;
    const int rounds = records > 3'000'000 ? 3 : 5;
    const int saveRounds = records > 3'000'000 ? 1 : 3;
    const std::string folder = bench::ScratchFolder("list");

    if (given) {
        MeasureList("given", given, folder, "given", rounds, saveRounds);
        bench::RemoveFolder(folder);
        return 0;
    }
    // Both lists come from the same records and seed, so they differ only in
    // the bytes nobody reads.
    for (const bool producerShaped : {true, false}) {
        if (!(producerShaped ? producer : clean))
            continue;
        const std::string name = producerShaped ? "producer" : "clean";
        const std::string listPath = folder + "/" + name + ".dk";
        if (!MakeForeignList(bench::StandardShape(records, producerShaped), listPath)) {
            std::fprintf(stderr, "cannot make the %s list\n", name.c_str());
            bench::RemoveFolder(folder);
            return 1;
        }
        MeasureList(producerShaped ? "producer-shaped" : "clean", listPath, folder, name, rounds,
                    saveRounds);
        std::remove(listPath.c_str());
    }
    bench::RemoveFolder(folder);
    return 0;
}
