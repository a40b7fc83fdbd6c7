/*
 * Checks the --json rows of the list commands and the JsonString/JsonLine escaping beneath them.
 * ObjectReader parses one printed line back into a map from key to text, and Rows splits a
 * command's stdout at newlines and reads each line, failing the test on any line that is not one
 * complete object. The JsonOutput fixture writes a list whose Cyrillic folder holds one file with
 * a quote, a backslash and a TAB in its name, plus a second list with only that folder. Each test
 * runs a command through test::RunDklist and compares the parsed rows with expected maps.
 */
#include "CliRunner.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"

#include <gtest/gtest.h>
#include <map>

namespace dk::cli {
namespace {

using Outcome = test::CliOutcome;
using Object = std::map<std::string, std::string>;

// Reads one JSON object of strings, whole numbers, null and arrays of strings
// (all --json prints): each value as text, strings unescaped, arrays as their
// items joined by "|". An empty object with `error` set when the line is not
// such an object.
class ObjectReader {
public:
    // The reader keeps only a view, so the text must outlive it; in Rows the view is a slice of
    // the command's output, which lives across the call.
    explicit ObjectReader(std::string_view text) : text_(text) {}

    // Walks the text once with at_ as the cursor. No whitespace is skipped anywhere, so a line
    // with a blank between tokens is refused, which holds the output to its compact form.
    Object Read(std::string& error) {
        Object object;
        if (!Take('{'))
            return Failed(error, "no {");
        // A comma is required before every pair but the first, so {} and {"a":"b"} read; after a
        // trailing comma String meets '}' and the read fails as a bad key.
        while (!Take('}')) {
            if (!object.empty() && !Take(','))
                return Failed(error, "no ,");
            std::string key;
            if (!String(key) || !Take(':'))
                return Failed(error, "bad key");
            std::string value;
            // Each array item must be a string; items join with '|', so ["kind","modified"] reads
            // as kind|modified and [] reads as empty text.
            if (Take('[')) {
                for (std::string item; !Take(']');) {
                    if ((!value.empty() && !Take(',')) || !String(item))
                        return Failed(error, "bad array");
                    value += (value.empty() ? "" : "|") + item;
                }
            } else if (!String(value)) {
                // Not a string: the value is the longest run of digits and letters of null, so
                // 1536 gives the text 1536 and null gives the text null.
                while (at_ < text_.size() && std::string_view("0123456789null").find(text_[at_]) !=
                                                 std::string_view::npos)
                    value += text_[at_++];
                if (value.empty())
                    return Failed(error, "bad value");
            }
            // A repeated key fails the read instead of overwriting, so a line that prints a field
            // twice cannot pass.
            if (object.count(key))
                return Failed(error, "key twice");
            object[key] = value;
        }
        // Any byte after the closing brace, even a blank or a second object, fails the line.
        if (at_ != text_.size())
            return Failed(error, "text after }");
        return object;
    }

private:
    // Consumes c only when it is the next byte; at the end of the text it returns false, which
    // callers treat as a missing token.
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool String(std::string& out) {
        if (!Take('"'))
            return false;
        out.clear();
        while (at_ < text_.size() && text_[at_] != '"') {
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte < 0x20)
                return false;
            if (text_[at_++] != '\\') {
                out += static_cast<char>(byte);
                continue;
            }
            if (at_ < text_.size() && (text_[at_] == '"' || text_[at_] == '\\')) {
                out += text_[at_++];
            } else if (text_.substr(at_, 3) == "u00" && at_ + 5 <= text_.size()) {
                out += static_cast<char>(
                    std::stoi(std::string(text_.substr(at_ + 3, 2)), nullptr, 16));
                at_ += 5;
            } else {
                return false;
            }
        }
        // A string cut off before its closing quote fails here.
        return Take('"');
    }

    // Puts the reason, the cursor offset and the whole line into the test message, and returns an
    // empty object so each caller can return it directly.
    Object Failed(std::string& error, const char* why) {
        error = std::string(why) + " at " + std::to_string(at_) + " in " + std::string(text_);
        return {};
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Empty output gives no rows. A last line without '\n' fails an expectation, but the remaining
// text is still read: substr clamps the huge count to the end and at jumps to out.size() to stop.
std::vector<Object> Rows(const std::string& out) {
    std::vector<Object> rows;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "the last line has no newline";
        std::string error;
        rows.push_back(ObjectReader(std::string_view(out).substr(at, end - at)).Read(error));
        EXPECT_EQ(error, "");
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return rows;
}

TEST(JsonLine, EscapesQuotesBackslashesAndControlCharacters) {
    EXPECT_EQ(JsonString("a\"b\\c\td\n\x01\x1f\x7f"
                         "ё"),
              "\"a\\\"b\\\\c\\u0009d\\u000A\\u0001\\u001F\\u007Fё\"");
    EXPECT_EQ(JsonLine().Line(), "{}\n");
    EXPECT_EQ(JsonLine().Number("n", std::nullopt).Texts("t", {}).Line(),
              "{\"n\":null,\"t\":[]}\n");
}

// Each command's rows as JSON: an odd name, Cyrillic, every field.
class JsonOutput : public test::ListFileTest {
protected:
    // The quote, backslash and TAB each need escaping in JSON and must come back whole through
    // ObjectReader.
    const std::string odd = "q\"b\\s\tt";
    std::string other = dir / "other.dk";

    // The file gets size 1536, which every file row checks as text; other holds only the folder,
    // so a diff from list to other sees the file removed.
    void SetUp() override {
        mkdk::ListBuilder builder;
        const auto folder = builder.Folder(builder.Root(), test::Enc("Папка"));
        const auto file = builder.File(folder, odd);
        builder.Size(file, 1536);
        std::string error;
        ASSERT_TRUE(builder.WriteListFile(list, &error)) << error;
        ASSERT_TRUE(test::Describe("D Папка\n").WriteListFile(other, &error)) << error;
    }
};

// A path on disk may hold any bytes; each that is no part of well-formed
// UTF-8 is kept as a lone surrogate, the rest as it is.
TEST(JsonLine, BytesThatAreNoUtf8AreKeptAsSurrogates) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain \xD0\x96 \xE6\x97\xA5 \xF0\x9F\x98\x80",
         "plain \xD0\x96 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {"list\xFF.dk", "list\\uDCFF.dk"},                    // a byte no UTF-8 starts with
        {"\xD0", "\\uDCD0"},                                  // a sequence cut short
        {"\xC0\xAF", "\\uDCC0\\uDCAF"},                       // an overlong "/"
        {"\xED\xA0\x80", "\\uDCED\\uDCA0\\uDC80"},            // a surrogate itself
        {"\xF4\x90\x80\x80", "\\uDCF4\\uDC90\\uDC80\\uDC80"}, // beyond U+10FFFF
        {"\xE6\x97x", "\\uDCE6\\uDC97x"},                     // a continuation missing
    };
    for (const auto& [bytes, escaped] : cases)
        EXPECT_EQ(JsonString(bytes), "\"" + escaped + "\"") << escaped;
}

TEST_F(JsonOutput, EveryCommandPrintsOneObjectPerRow) {
    // The builder set no dates, attributes or comment, and these print as empty text; the folder's
    // size prints as 0.
    const Object folderRow = {{"name", "Папка"}, {"kind", "folder"}, {"size", "0"},
                              {"created", ""},   {"modified", ""},   {"attributes", ""},
                              {"comment", ""}};
    Object fileRow = folderRow;
    fileRow["name"] = odd;
    fileRow["kind"] = "file";
    fileRow["size"] = "1536";
    Object found = fileRow;
    found["path"] = "Папка\\" + odd;
    Object foundInList = found;
    foundInList["list"] = list;

    // One command run: the function, its arguments, the exit status expected and the rows expected
    // in order.
    struct Case {
        int (*command)(CliSession&, const Arguments&);
        Arguments args;
        int status;
        std::vector<Object> rows;
    };
    // find with one list leaves out the list field and with the same list twice adds it, giving
    // one row per list. diff exits 1 when the lists differ and writes its path with '/', while
    // find and dupes use '\\'. dupes over one list twice puts both copies in group 1.
    const Case cases[] = {
        {RunLs, {"--json", list}, 0, {folderRow}},
        {RunLs, {list, "Папка", "--json"}, 0, {fileRow}},
        {RunFind, {"--json", list, "\""}, 0, {found}},
        {RunFind, {"--json", "\t", list, list}, 0, {foundInList, foundInList}},
        {RunDiff,
         {"--json", list, other},
         1,
         {{{"change", "removed"}, {"path", "Папка/" + odd}, {"what", ""}}}},
        {RunDupes,
         {"--json", list, list},
         0,
         {{{"group", "1"}, {"size", "1536"}, {"list", list}, {"path", "Папка\\" + odd}},
          {{"group", "1"}, {"size", "1536"}, {"list", list}, {"path", "Папка\\" + odd}}}},
    };
    for (const Case& c : cases) {
        const Outcome run = test::RunDklist(c.command, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(Rows(run.out), c.rows) << run.out;
    }
}

// Both lists are rewritten here: other gains a folder sub and a file new, while list holds sub as
// a file with a modified date. From list to other, new is added, and sub changes in kind and date,
// printed as an array that reads back as kind|modified.
TEST_F(JsonOutput, DiffNamesTheChangeAndWhatChanged) {
    std::string error;
    ASSERT_TRUE(test::Describe("D Папка\n  D sub\nF new size=1\n").WriteListFile(other, &error));
    ASSERT_TRUE(test::Describe("D Папка\n  F sub size=1 modified=\"01.01.2020 10:00:00\"\n")
                    .WriteListFile(list, &error));
    const Outcome run = test::RunDklist(RunDiff, {list, other, "--json"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Rows(run.out),
              (std::vector<Object>{
                  {{"change", "added"}, {"path", "new"}, {"what", ""}},
                  {{"change", "changed"}, {"path", "Папка/sub"}, {"what", "kind|modified"}},
              }))
        << run.out;
}

TEST_F(JsonOutput, TheTabSeparatedOutputKeepsOneFieldPerColumn) {
    // JSON holds the name as it is; a row writes its TAB as \t, so the
    // columns stay where they are.
    const std::string field = "q\"b\\s\\tt";
    // field is the name with only its TAB escaped, as \t; the quote and backslash stay raw in this
    // output.
    const Outcome ls = test::RunDklist(RunLs, {list, "Папка"});
    EXPECT_EQ(ls.out, "..\n" + field + "\t2\t----\t----\t----\t----\n");
    const Outcome dupes = test::RunDklist(RunDupes, {list, list});
    EXPECT_EQ(dupes.out, list + "\tПапка\\" + field + "\n" + list + "\tПапка\\" + field + "\n");
}

} // namespace
} // namespace dk::cli
