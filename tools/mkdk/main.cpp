// mkdk: makes list files for tests, benchmarks and the bundled example.
#include "Description.h"
#include "DirectoryScan.h"
#include "Synthetic.h"
#include "list/ListPacking.h"
#include "list/ListPaths.h"
#include "list/TemporaryFolder.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const Usage =
    "usage: mkdk [--encoding NAME] [--data] --text DESCRIPTION OUT\n"
    "       mkdk [--encoding NAME] [--data] --dir FOLDER OUT\n"
    "       mkdk [--encoding NAME] [--data] --synthetic N [--fanout F] [--depth D]\n"
    "            [--folders SHARE] [--seed S] [--producer] OUT\n"
    "Writes a list file (.dk), or with --data the bare list data.\n"
    "--producer writes the synthetic records as the cataloguing program does:\n"
    "leftovers of earlier texts after each text's end, arbitrary Reserved and\n"
    "MarkedBelow bytes; every other field is as without it.\n";

int Fail(const std::string& message) {
    std::cerr << "mkdk: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // With SIGXFSZ ignored, a write past the file-size limit fails with an error the writers
    // report, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string encoding = dk::DefaultEncoding;
    std::string mode, source, out;
    bool dataOnly = false;
    dk::mkdk::SyntheticShape shape;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // value() returns the next argument and moves i past it, or returns an empty string when
        // the option comes last.
        auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : ""; };
        // A repeated option overrides the earlier one, and the last of --text, --dir and
        // --synthetic sets the mode. The first bare argument becomes the output; a second bare
        // argument, or any unknown option, is an error.
        if (a == "--encoding")
            encoding = value();
        else if (a == "--data")
            dataOnly = true;
        else if (a == "--text" || a == "--dir" || a == "--synthetic")
            mode = a, source = value();
        else if (a == "--fanout")
            shape.fanout = static_cast<std::uint32_t>(std::stoul(value()));
        else if (a == "--depth")
            shape.depth = static_cast<std::uint32_t>(std::stoul(value()));
        else if (a == "--folders")
            shape.folderShare = std::stod(value());
        else if (a == "--seed")
            shape.seed = static_cast<std::uint32_t>(std::stoul(value()));
        else if (a == "--producer")
            shape.producerShaped = true;
        else if (a == "--help" || a == "-h")
            return std::cout << Usage, 0;
        else if (out.empty() && a.rfind("--", 0) != 0)
            out = a;
        else
            return Fail("unexpected argument " + a + "\n" + Usage);
    }
    // An empty value counts as missing, for example "--dir" given as the last argument.
    if (mode.empty() || source.empty() || out.empty())
        return Fail(std::string("missing arguments\n") + Usage);
    if (shape.producerShaped && mode != "--synthetic")
        return Fail(std::string("--producer shapes only --synthetic lists\n") + Usage);

    std::string error;
    std::unique_ptr<dk::TextCodec> codec;
    // An unknown encoding name fails here, before any output file is made.
    const auto known = dk::TextCodec::Create(encoding, codec);
    if (!known.Done())
        return Fail(known.Detail);

    std::vector<std::uint8_t> data;
    if (mode == "--synthetic") {
        // For --synthetic the source is the record count.
        shape.records = std::stoull(source);
        // Synthetic lists can be huge: stream them instead of building them,
        // straight into the compression unless the data itself is wanted.
        if (!dataOnly) {
            bool written = false;
            // PackList calls the lambda with its own output, so the records stream straight into
            // compression. written keeps WriteSynthetic's own result, so that a failed generation
            // is reported before a failed pack.
            const dk::Result<dk::ContainerCode> packed = dk::PackList(
                [&](dk::DataOutput& data) {
                    written = dk::mkdk::WriteSynthetic(shape, *codec, data, &error);
                    return written;
                },
                out, dk::PackOptions{});
            // When WriteSynthetic fails without setting error text, "not enough memory" is
            // reported.
            if (!written)
                return Fail(error.empty() ? "not enough memory" : error);
            if (!packed.Done())
                return Fail(std::string(dk::ContainerCodeText(packed.Code)) + " " + packed.Detail);
            return 0;
        }
        dk::FileOutput file;
        if (!file.Create(out))
            return Fail("cannot create " + out);
        const bool written = dk::mkdk::WriteSynthetic(shape, *codec, file, &error);
        // A partial --data output is left for the user to see: it is the file
        // they named, and not ours to delete.
        if (!file.Finish() || !written)
            return Fail((error.empty() ? "cannot write " + out : error) + " (" + out +
                        " is incomplete)");
        return 0;
    }

    if (mode == "--dir") {
        // Without --data the scanner writes the list file itself, so it gets no output.
        if (!dataOnly)
            return dk::mkdk::ScanDirectory(source, *codec, nullptr, out, &error) ? 0 : Fail(error);
        dk::FileOutput file;
        if (!file.Create(out))
            return Fail("cannot create " + out);
        // With an output given, the list path is left empty and unused.
        const bool written = dk::mkdk::ScanDirectory(source, *codec, &file, {}, &error);
        // Finish is evaluated first, so the file is finished even when the scan failed.
        if (!file.Finish() || !written)
            return Fail(error.empty() ? "cannot write " + out : error);
        return 0;
    }

    // Any other mode is --text. The description is read whole, in binary, so its bytes reach the
    // parser unchanged.
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return Fail("cannot read " + source);
    std::stringstream text;
    text << in.rdbuf();
    const std::optional<dk::mkdk::ListBuilder> builder =
        dk::mkdk::ParseDescription(text.str(), *codec, &error);
    // ParseDescription returns no builder on failure and leaves its reason in error.
    if (!builder)
        return Fail(error);
    // --data writes the builder's bare data; without it, the data is packed into a list file.
    if (dataOnly) {
        data = builder->Data();
        std::ofstream file(out, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
        // The stream's state after the write shows whether writing failed.
        return file ? 0 : Fail("cannot write " + out);
    }
    if (!builder->WriteListFile(out, &error))
        return Fail(error);
    return 0;
}
