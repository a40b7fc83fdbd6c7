#pragma once

// Search queries over one small list and what each finds, or why it cannot
// be read: one table for every way a query is run (the list's search, the
// search of several lists, the window). Texts are UTF-8; the list is in
// Windows-1251, as mkdk writes it by default.
#include "search/QueryProblem.h"

#include <vector>

namespace dk::test {

// The root's folders come first, as opening a list shows them.
inline const char* const QueryList = R"(root "C:\"
D Docs modified="15.03.2024 10:00:00" mark=1
  F report.pdf size=2097152 modified="15.03.2024 10:20:30" mark=1
  F "scan 01.JPG" size=1048576 modified="01.04.2024 08:00:00" mark=2
  F notes.txt size=10240 modified="31.12.2023 23:59:59" attr=0x81
D Photos.jpg modified="29.02.2024 12:00:00"
  F holiday.jpg size=5368709120 modified="10.06.2024 00:00:00"
F archive.tar.gz size=1073741824 modified="01.01.2024 00:00:00"
F "odd time.bin" size=1 modified="вчера"
F empty.dat
F "note:1.txt" size=100 modified="31.12.2024 23:59:59"
F Отчёт.PDF size=1099511627776 modified="14.03.2024 09:00:00"
)";

struct QueryCase {
    const char* query;
    std::vector<const char*> found; // captions, in any order
};

inline const std::vector<QueryCase>& QueryCases() {
    static const std::vector<QueryCase> cases = {
        // Name masks, as the Find dialog takes one; several must all fit.
        {"report", {"Docs\\report.pdf"}},
        {"*.pdf", {"Docs\\report.pdf", "Отчёт.PDF"}},
        {"ОТЧЁТ", {"Отчёт.PDF"}},
        {"*", {}},
        {"scan jpg", {"Docs\\scan 01.JPG"}},
        {"scan 02", {}},
        {"\"scan 01\"", {"Docs\\scan 01.JPG"}},
        {"\"note:1\"", {"note:1.txt"}},
        {"*note:1", {"note:1.txt"}},
        // Sizes, in bytes or powers of 1024; a folder's is what it holds (0 here).
        {"size:>1G", {"Photos.jpg\\holiday.jpg", "Отчёт.PDF"}},
        {"size:>=1g", {"Photos.jpg\\holiday.jpg", "Отчёт.PDF", "archive.tar.gz"}},
        {"size:1073741824", {"archive.tar.gz"}},
        {"size:1T", {"Отчёт.PDF"}},
        {"size:<10K", {"Docs", "Photos.jpg", "odd time.bin", "empty.dat", "note:1.txt"}},
        {"size:<=10K file:", {"Docs\\notes.txt", "odd time.bin", "empty.dat", "note:1.txt"}},
        {"size:1M..2M", {"Docs\\report.pdf", "Docs\\scan 01.JPG"}},
        {"size:>1M size:<3M", {"Docs\\report.pdf"}},
        {"size:0 folder:", {"Docs", "Photos.jpg"}},
        // Days of the Modified field, by the year, month or day written.
        {"modified:2024",
         {"Docs", "Docs\\report.pdf", "Docs\\scan 01.JPG", "Photos.jpg", "Photos.jpg\\holiday.jpg",
          "archive.tar.gz", "note:1.txt", "Отчёт.PDF"}},
        {"modified:2024-03", {"Docs", "Docs\\report.pdf", "Отчёт.PDF"}},
        {"modified:2024-3-15", {"Docs", "Docs\\report.pdf"}},
        {"modified:2024-02-29", {"Photos.jpg"}},
        {"modified:>2024-03", {"Docs\\scan 01.JPG", "Photos.jpg\\holiday.jpg", "note:1.txt"}},
        {"modified:<2024", {"Docs\\notes.txt"}},
        {"modified:>=2024-03-15",
         {"Docs", "Docs\\report.pdf", "Docs\\scan 01.JPG", "Photos.jpg\\holiday.jpg",
          "note:1.txt"}},
        {"modified:<=2024-02", {"Docs\\notes.txt", "Photos.jpg", "archive.tar.gz"}},
        {"modified:2023-12..2024-01", {"Docs\\notes.txt", "archive.tar.gz"}},
        // An unreadable or empty time fits no modified: word.
        {"modified:>1000 file: size:<1K", {"note:1.txt"}},
        // Extensions: the text after the last dot, letter case disregarded.
        {"ext:pdf;jpg",
         {"Docs\\report.pdf", "Docs\\scan 01.JPG", "Photos.jpg", "Photos.jpg\\holiday.jpg",
          "Отчёт.PDF"}},
        {"ext:.GZ", {"archive.tar.gz"}},
        {"ext:tar", {}},
        {"ext:jpg file:", {"Docs\\scan 01.JPG", "Photos.jpg\\holiday.jpg"}},
        {"Folder: jpg", {"Photos.jpg"}},
        // Marks and the damaged bit.
        {"mark:needed", {"Docs", "Docs\\report.pdf"}},
        {"mark:NotNeeded", {"Docs\\scan 01.JPG"}},
        {"mark:none folder:", {"Photos.jpg"}},
        {"damaged:", {"Docs\\notes.txt"}},
        {"report size:>2M", {}},
        {"  report   size:>=2M modified:2024 ", {"Docs\\report.pdf"}},
    };
    return cases;
}

struct QueryProblemCase {
    const char* query;
    std::vector<QueryProblemCode> codes; // one per problem, in the order of the words
    std::vector<const char*> words;
};

inline const std::vector<QueryProblemCase>& QueryProblemCases() {
    using Code = QueryProblemCode;
    static const std::vector<QueryProblemCase> cases = {
        {"size:>abc", {Code::NotASize}, {"size:>abc"}},
        {"size:", {Code::NotASize}, {"size:"}},
        {"size:1.5G", {Code::NotASize}, {"size:1.5G"}},
        {"size:20000000T", {Code::NotASize}, {"size:20000000T"}},
        {"size:1M..", {Code::NotASize}, {"size:1M.."}},
        {"size:10M..1M", {Code::BackwardRange}, {"size:10M..1M"}},
        {"modified:2024-13", {Code::NotADate}, {"modified:2024-13"}},
        {"modified:2023-02-29", {Code::NotADate}, {"modified:2023-02-29"}},
        {"modified:24", {Code::NotADate}, {"modified:24"}},
        {"modified:15.03.2024", {Code::NotADate}, {"modified:15.03.2024"}},
        {"modified:2024..2023-06", {Code::BackwardRange}, {"modified:2024..2023-06"}},
        {"colour:red", {Code::UnknownFilter}, {"colour:red"}},
        {"note:1", {Code::UnknownFilter}, {"note:1"}},
        {"folder:yes", {Code::TakesNoValue}, {"folder:yes"}},
        {"ext:", {Code::NotAnExtension}, {"ext:"}},
        {"ext:pdf;;jpg", {Code::NotAnExtension}, {"ext:pdf;;jpg"}},
        {"ext:tar.gz", {Code::NotAnExtension}, {"ext:tar.gz"}},
        {"mark:maybe", {Code::NotAMark}, {"mark:maybe"}},
        {"   ", {Code::NothingToFind}, {"   "}},
        {"size:x report цвет:red colour:",
         {Code::NotASize, Code::UnknownFilter},
         {"size:x", "colour:"}},
    };
    return cases;
}

} // namespace dk::test
