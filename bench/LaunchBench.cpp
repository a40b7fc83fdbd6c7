// The window from launch to the root listing of a list drawn, against the
// two things it cannot do without, measured in the same run: starting the
// window with no list, and opening the list alone.
// Usage: launch_bench [RECORDS [LIST]]  (default 1,000,000 records; a LIST
// given is only read). Runs on $DISPLAY when there is one, else offscreen.
#include "BenchUtil.h"

#include "list/OpenList.h"

#include <spawn.h>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the window with `args` and waits for it to end; false when it failed.
bool RunWindow(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = DK_WINDOW_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::uint64_t records = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    const std::string folder = bench::ScratchFolder("launch");
    std::string listPath = argc > 2 ? argv[2] : folder + "/synthetic.dk";
    if (argc <= 2 &&
        !bench::MakeSyntheticList(bench::StandardShape(records), folder + "/data", listPath))
        return 1;
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The window's remembered size and places go to the scratch folder.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // An uncompressed picture: the time goes to drawing, not to compressing it.
    const std::string picture = folder + "/window.bmp";
    constexpr int Rounds = 9;

    bool failed = false;
    const double empty = bench::BestSeconds(Rounds, [&] {
        failed |= !RunWindow({"--screenshot", picture});
    });
    const double launch = bench::BestSeconds(Rounds, [&] {
        failed |= !RunWindow({"--screenshot", picture, listPath});
    });
    const double open =
        bench::BestSeconds(Rounds, [&] { failed |= !dk::OpenList().Open(listPath).Done(); });
    if (failed) {
        std::fprintf(stderr, "the window or the open failed\n");
        return 1;
    }
    std::printf("launch: %llu records, on %s\n", static_cast<unsigned long long>(records),
                std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "the offscreen platform");
    std::printf("the window with no list:                %.3f s\n", empty);
    std::printf("opening the list alone:                 %.3f s\n", open);
    std::printf("launch to the root listing drawn:       %.3f s (goal <= 0.4, aim 0.3), "
                "%.2fx the two together\n",
                launch, launch / (empty + open));
    bench::RemoveFolder(folder);
    return 0;
}
