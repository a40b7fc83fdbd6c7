// The viewer program as the system starts it: its own argv bytes and the
// signals it takes, which only a process of its own shows.
#include "TestSupport.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dk {
namespace {

struct ViewerRun {
    bool exited = false; // false: ended by a signal, or stopped for taking too long
    int status = -1;
    std::string out;
    std::string err;
};

// A variable of the viewer's environment: set to `value`, or unset when null.
struct EnvChange {
    const char* name;
    const char* value;
};

// Runs the viewer with `args` passed byte for byte, files it writes limited
// to `fileSizeLimit` bytes and its error output kept in `errPath` (its
// standard output beside it). A viewer still running after a minute (a
// message box waiting for an answer) is stopped.
ViewerRun RunViewer(const std::vector<std::string>& args, rlim_t fileSizeLimit,
                    const std::string& errPath, const std::vector<EnvChange>& env = {}) {
    const std::string outPath = errPath + ".out";
    std::vector<char*> argv{const_cast<char*>(DORVIK_LIGHT_PROGRAM)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || err < 0 || ::dup2(err, 2) < 0 || out < 0 ||
            ::dup2(out, 1) < 0)
            ::_exit(126);
        for (const EnvChange& change : env)
            if (change.value ? ::setenv(change.name, change.value, 1) : ::unsetenv(change.name))
                ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ViewerRun run;
    if (pid < 0)
        return run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.err = test::ReadText(errPath);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    run.out = test::ReadText(outPath);
    run.err = test::ReadText(errPath);
    return run;
}

TEST(Program, OpensAnyListNameAndReportsAWriteBeyondTheFileSizeLimit) {
    test::TempDir dir;
    test::ScopedEnv tmp("TMP", dir.Path().c_str());
    // Made under another name: the archive's entry is named after the list,
    // and ZIP entry names are UTF-8.
    const std::string list = dir / "list\xff.dk";
    std::string error;
    ASSERT_TRUE(test::Describe(test::SampleTree).WriteListFile(dir / "list.dk", &error)) << error;
    std::filesystem::rename(dir / "list.dk", list);
    std::ofstream(dir / "damaged.dk") << "not a list";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        rlim_t fileSizeLimit;
        int status;
        const char* says; // in the error output
    };
    const Case cases[] = {
        // A name the viewer could not find would wait on its not-found box.
        {"a list named with the byte 0xFF opens",
         {"--screenshot", dir / "opened.png", list},
         RLIM_INFINITY,
         0,
         ""},
        // Nobody is there to answer a message box: the message goes to the
        // error output, and the run fails.
        {"a list that is not there",
         {"--lang", "eng", "--screenshot", dir / "missing.png", dir / "missing.dk"},
         RLIM_INFINITY,
         1,
         "dorvik-light: File not found "},
        {"a list that cannot be opened",
         {"--lang", "eng", "--screenshot", dir / "damaged.png", dir / "damaged.dk"},
         RLIM_INFINITY,
         1,
         "dorvik-light: Unpack file error - "},
        {"a screenshot larger than the file-size limit is a failed write",
         {"--screenshot", dir / "limited.png"},
         4096,
         1,
         "cannot write"},
    };
    for (const Case& c : cases) {
        const ViewerRun run = RunViewer(c.args, c.fileSizeLimit, dir / "err.txt");
        ASSERT_TRUE(run.exited) << c.name << ": " << run.status << "\n" << run.err;
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << "\n" << run.err;
    }
    EXPECT_GT(test::ReadBytes(dir / "opened.png").size(), 4096u);
}

// Width and height of a PNG image, from its header.
std::pair<int, int> PngSize(const std::string& path) {
    const std::vector<std::uint8_t> bytes = test::ReadBytes(path);
    if (bytes.size() < 24)
        return {0, 0};
    auto at = [&](std::size_t i) {
        return bytes[i] << 24 | bytes[i + 1] << 16 | bytes[i + 2] << 8 | bytes[i + 3];
    };
    return {at(16), at(20)};
}

TEST(Program, FitsASmallScreenAtDoubleScale) {
    test::TempDir dir;
    test::ScopedEnv tmp("TMP", dir.Path().c_str());
    test::ScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
    const std::string screen =
        R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 850}]})";
    test::WriteBytes(dir / "screen.json", {screen.begin(), screen.end()});
    const std::string platform = "offscreen:configfile=" + (dir / "screen.json");
    test::ScopedEnv offscreen("QT_QPA_PLATFORM", platform.c_str());
    test::ScopedEnv scale("QT_SCALE_FACTOR", "2");
    const ViewerRun run =
        RunViewer({"--screenshot", dir / "window.png"}, RLIM_INFINITY, dir / "err.txt");
    ASSERT_TRUE(run.exited && run.status == 0) << run.status << "\n" << run.err;
    const auto [width, height] = PngSize(dir / "window.png");
    EXPECT_GT(width, 0);
    EXPECT_LE(width, 1366) << "the window is as wide as the screen at most, in device pixels";
    EXPECT_LE(height, 850);
}

TEST(Program, HelpVersionAndUnknownOptions) {
    test::TempDir dir;
    // --help and --version need no display: with the X11 platform and no
    // display, starting Qt would end the program.
    const std::vector<EnvChange> noDisplay = {
        {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
    struct Case {
        std::vector<std::string> args;
        std::vector<EnvChange> env;
        int status;
        std::vector<std::string> out; // each in the standard output
        std::vector<std::string> err; // each in the error output
    };
    const Case cases[] = {
        {{"--help"}, noDisplay, 0, {"usage: dorvik-light", "--lang rus|eng", "--version"}, {}},
        {{"--lang", "eng", "missing.dk", "--help"}, noDisplay, 0, {"usage: dorvik-light"}, {}},
        {{"--version"}, noDisplay, 0, {std::string("dorvik-light ") + DK_VERSION + "\n"}, {}},
        {{"--bogus"}, {}, 2, {}, {"dorvik-light: unknown option --bogus\n", "usage: dorvik-light"}},
        {{"--lang", "deu"}, {}, 2, {}, {"--lang takes rus or eng", "usage: dorvik-light"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.args.front() + (c.args.size() > 1 ? " ..." : "");
        const ViewerRun run = RunViewer(c.args, RLIM_INFINITY, dir / "err.txt", c.env);
        ASSERT_TRUE(run.exited) << name << ": " << run.status << "\n" << run.err;
        EXPECT_EQ(run.status, c.status) << name << "\n" << run.err;
        for (const std::string& text : c.out)
            EXPECT_NE(run.out.find(text), std::string::npos) << name << ": " << run.out;
        for (const std::string& text : c.err)
            EXPECT_NE(run.err.find(text), std::string::npos) << name << ": " << run.err;
        if (c.status == 0)
            EXPECT_EQ(run.err, "") << name;
        else
            EXPECT_EQ(run.out, "") << name;
    }
}

} // namespace
} // namespace dk
