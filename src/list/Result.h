#pragma once

#include <string>
#include <utility>

namespace dk {

// How an operation of the core ended: a code of the operation's own enum,
// whose first value `Done` says it did what was asked, and for a failure the
// words that explain it (naming the file or folder, with what the system
// said). Whatever else an operation yields is left where the caller keeps it.
template <class CodeT> struct Result {
    CodeT Code = CodeT::Done;
    std::string Detail;
    // The system's error number behind a failure, where there is one, so a
    // window can say it in its own language.
    int SystemError = 0;

    bool Done() const { return Code == CodeT::Done; }

    static Result Failed(CodeT code, std::string detail = {}, int systemError = 0) {
        return {code, std::move(detail), systemError};
    }
};

} // namespace dk
