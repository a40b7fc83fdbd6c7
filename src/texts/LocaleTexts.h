#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

// One table of interface texts, a Russian and an English list indexed alike.
// `Count` is the size of the list stored last; both lists always have the
// same size, so it is valid for either language.
class LocalItems {
public:
    // Stores a copy of `list` as the texts of the language `code` ("rus" or
    // "eng", any letter case). False only when no list is given; a code that
    // names neither language stores nothing and still answers true.
    bool AddLanguage(std::string_view code, const std::vector<std::string>* list);

    std::uint16_t Count() const { return count_; }
    const std::vector<std::string>& Russian() const { return russian_; }
    const std::vector<std::string>& English() const { return english_; }

private:
    std::uint16_t count_ = 0;
    std::vector<std::string> russian_;
    std::vector<std::string> english_;
};

// The text at `index` in the list of language `code`, or the empty text for
// an index out of range or a code that names neither language.
std::string LocalText(const LocalItems& table, std::int32_t index, std::string_view code);

// The interface's texts in both languages, and the language they are shown
// in: "rus" or "eng", as the program was started, compared without regard to
// letter case. Whatever shows a text is handed these.
struct LocaleTexts {
    std::string Language = "rus";
    LocalItems CaptionTexts;
    LocalItems HintTexts;
    LocalItems AboutTexts;
    LocalItems MessageTexts;
    // Messages, questions and titles of this program beyond the four tables
    // above, whose rows stay as the list format's tools have them.
    LocalItems NoteTexts;

    // An entry of a table in the interface language.
    std::string Caption(std::int32_t index) const {
        return LocalText(CaptionTexts, index, Language);
    }
    std::string Hint(std::int32_t index) const { return LocalText(HintTexts, index, Language); }
    std::string About(std::int32_t index) const { return LocalText(AboutTexts, index, Language); }
    std::string Message(std::int32_t index) const {
        return LocalText(MessageTexts, index, Language);
    }
    std::string Note(std::int32_t index) const { return LocalText(NoteTexts, index, Language); }
    bool English() const;
};

bool IsLanguage(std::string_view code, std::string_view language); // "RUS" or "ENG"

// Fills the tables, Russian list first, then English, for each table in the
// order CaptionTexts, HintTexts, AboutTexts, MessageTexts, NoteTexts, and
// sets the language they are shown in. A second call leaves the same tables.
void BuildInterfaceTexts(LocaleTexts& texts, std::string_view language = "rus");

// Indexes of the texts other parts of the program name, so a reader sees what
// is shown without counting table rows.
// Each enum lists its table's rows as the table has them (aligned by hand).
// clang-format off
namespace caption {
enum : std::int32_t {
    Open = 0, Back, Forward, Up, Find, Needed, NotNeeded, Clear, Save, Print, Export, About,
    Comment, ColumnName, ColumnSize, ColumnCreated, ColumnModified, ColumnAttributes,
    ColumnComment, ExportTitle, DamagedListTitle, DamagedListFilter, OpenFilter, Cancel,
    Folders, Files, BusyLoading, BusySaving, BusySearching, CommentTitle, CommentApply,
    CommentCancel, CommentForFile, CommentForFolder, PrintPreview
};
}
namespace hint {
enum : std::int32_t {
    Open = 0, Back, Forward, Up, Find, Needed, NotNeeded, Clear, Save, Print, Export, About,
    Comment, ReadOnly, Hidden, System, Volume, Archive, Temporary, Compressed, Damaged
};
}
namespace about {
enum : std::int32_t { Title = 0, Line1, Line2, Line3, Link, Close, Address };
}
namespace message {
enum : std::int32_t {
    Error = 0, FileNotFound, UnpackError, SameNameFolder, OpenElsewhere, FileEmpty, LoadError,
    PageNotOpened, NoDataToExport, ReplaceFile, Request, CreateFileError, ExportProgress,
    NoDataToPrint, InitError, NoSelection, NoDataToSave, SaveProgress, SelectToComment,
    SeveralSelected, SaveChanges, NoComment, ListEmpty, PrintPage, ExportedNoFiles
};
}
namespace note {
enum : std::int32_t {
    ResultsTooLarge = 0, ListChangedOnDisk, ListWrittenOver, ListArgumentMissing,
    ErrorCaption, PrintProgress, PrintLinesTooLarge, PrinterCannotStart, ExportOverList,
    ListOutOfMemory, ShownEntries, SelectedEntries, NeededEntries, NotNeededEntries,
    FoundEntries, NothingFound, GoToFolder, CommentUnheld, CommentNotAccepted, CommentLimitReached,
    SaveFailed, NoPermission, ReadOnlyFileSystem, DiskFull, FileTooLarge, QuotaExceeded,
    FolderMissing, NotEnoughMemory, ListNotWritten, QueryNothingToFind,
    QueryUnknownFilter, QueryTakesNoValue, QueryNotASize, QueryNotADate, QueryBackwardRange,
    QueryNotAnExtension, QueryNotAMark, OpenCatalogue, OpenCatalogueHint, CatalogueFolderTitle,
    CatalogueNotOpened, CatalogueEmpty, FoldersUnreadable, SaveChangesToLists, SearchFieldPrompt,
    ColumnList, OpeningCatalogue, FindInField
};
}
// clang-format on

} // namespace dk
