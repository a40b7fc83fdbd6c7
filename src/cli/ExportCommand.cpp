#include "cli/Commands.h"

#include "output/TextExport.h"

namespace dk::cli {

// The bytes the window's Export writes as the first export of its run, right
// after the list is opened.
int RunExport(CliSession& session, const Arguments& args) {
    if (args.size() != 2)
        return session.Fail("usage: dklist export LIST OUT");
    if (!session.Open(args[0]))
        return 1;
    const std::string& path = args[1];
    std::string lastExportFolder;
    const Result<ExportCode> result =
        ExportTextFile(*session.List.Root(), path, args[0], lastExportFolder, nullptr);
    if (result.Code == ExportCode::ListItself)
        return session.Fail("export: " + path + " is the list itself; nothing was written");
    if (!result.Done())
        return session.Fail(session.Texts.Message(message::CreateFileError) + " - " + path + " (" +
                            result.Detail + ")");
    return 0;
}

} // namespace dk::cli
