#pragma once

// Shared by the benchmarks: a stopwatch, a scratch folder, the peak memory of
// work done in a child process (so earlier work does not count), and the
// least any reading of a list must do, inflating its entry.
#include "Synthetic.h"
#include "list/DataOutput.h"
#include "list/ListPacking.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <libdeflate.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace bench {

inline double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Best of `runs`: the figure least disturbed by whatever else the machine does.
inline double BestSeconds(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, Seconds(work));
    return best;
}

// Peak resident memory, in bytes, of a child process that runs `work`.
inline long PeakBytesOf(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss * 1024L;
}

// Fields of /proc/self/status and /proc/self/io, in bytes.
inline std::map<std::string, double> ProcFigures() {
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

// Processor time of this process, all its threads, so far: on a machine
// others share, what the work costs apart from the waiting.
inline double CpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Starts counting the peak resident memory (VmHWM) from now.
inline void ResetPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

inline std::string ScratchFolder(const char* name) {
    // A folder of the run's own: made afresh, so nothing another user placed
    // under the temporary folder is written through or removed.
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                          "/dorvik-bench-" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

// The made-up list the benchmarks share: `records` entries, 30 to a folder,
// eight levels deep, a fifth of them folders; producer-shaped, the records
// carry the unread bytes the cataloguing program leaves in its lists.
inline dk::mkdk::SyntheticShape StandardShape(std::uint64_t records, bool producerShaped = false) {
    dk::mkdk::SyntheticShape shape;
    shape.records = records;
    shape.fanout = 30;
    shape.depth = 8;
    shape.folderShare = 0.2;
    shape.producerShaped = producerShaped;
    return shape;
}

// Writes the shape's list data to `dataPath` and packs it as `listPath`.
inline bool MakeSyntheticList(const dk::mkdk::SyntheticShape& shape, const std::string& dataPath,
                              const std::string& listPath) {
    const auto codec = dk::TextCodec::Create(dk::DefaultEncoding);
    dk::FileOutput out;
    std::string error;
    if (!out.Create(dataPath) || !dk::mkdk::WriteSynthetic(shape, *codec, out, &error) ||
        !out.Finish()) {
        std::fprintf(stderr, "cannot make the list: %s\n", error.c_str());
        return false;
    }
    if (!dk::PackList(dataPath, listPath).Done()) {
        std::fprintf(stderr, "cannot pack the list\n");
        return false;
    }
    return true;
}

// The list's entry, its raw deflate bytes read whole, inflated by libdeflate
// into `data` (grown when too small, so a buffer used again is already
// touched); the inflated size, 0 when it cannot.
inline std::size_t InflateEntry(const std::string& listPath, libdeflate_decompressor* inflater,
                                std::vector<char>& data) {
    zip_t* archive = zip_open(listPath.c_str(), ZIP_RDONLY, nullptr);
    if (!archive)
        return 0;
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_stat_index(archive, 0, 0, &stat);
    std::vector<char> packed(stat.comp_size);
    if (data.size() < stat.size)
        data.resize(stat.size);
    zip_file_t* entry = zip_fopen_index(archive, 0, ZIP_FL_COMPRESSED);
    const auto read = entry ? zip_fread(entry, packed.data(), packed.size()) : -1;
    if (entry)
        zip_fclose(entry);
    zip_discard(archive);
    std::size_t actual = 0;
    if (read != static_cast<zip_int64_t>(packed.size()) ||
        libdeflate_deflate_decompress(inflater, packed.data(), packed.size(), data.data(),
                                      stat.size, &actual) != LIBDEFLATE_SUCCESS)
        return 0;
    return actual;
}

// Seconds to inflate every list's entry with libdeflate on `workers` threads,
// each taking the next list into a buffer of its own that stays touched;
// `bytes` gets what came out in all.
inline double InflateAllOnCores(const std::vector<std::string>& paths, unsigned workers,
                                std::size_t& bytes) {
    std::atomic<std::size_t> next{0}, total{0};
    const double seconds = Seconds([&] {
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < workers; ++i)
            threads.emplace_back([&] {
                libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
                std::vector<char> data;
                for (std::size_t item; (item = next++) < paths.size();)
                    total += InflateEntry(paths[item], inflater, data);
                libdeflate_free_decompressor(inflater);
            });
        for (std::thread& thread : threads)
            thread.join();
    });
    bytes = total;
    return seconds;
}

inline void RemoveFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error)
        std::fprintf(stderr, "cannot remove %s: %s\n", folder.c_str(), error.message().c_str());
}

} // namespace bench
