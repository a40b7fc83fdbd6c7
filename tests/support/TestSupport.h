#pragma once

// Helpers the tests share: scratch folders, whole-file reads, and lists made
// in code with the mkdk library.
#include "ListBuilder.h"
#include "browse/FolderTree.h"
#include "list/ListDocument.h"
#include "list/ReadNode.h"
#include "list/TextCodec.h"
#include "texts/LocaleTexts.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dk::test {

// Whether a child run under `ulimit -v` can start at all: AddressSanitizer
// reserves far more address space than any such limit.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSpaceLimitsWork = false;
#else
inline constexpr bool AddressSpaceLimitsWork = true;
#endif

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

private:
    std::string name_;
    bool had_;
    std::string old_;
};

// The data inside a list file, as libzip reads it; empty when it cannot.
std::vector<std::uint8_t> ListData(const std::string& path);

// Files this process writes may not grow past `bytes` for the life of the
// object: a full disk, as a save meets it.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();

private:
    unsigned long old_;
    void (*oldHandler_)(int);
};

// The text tables, filled, shown in `language`.
LocaleTexts BuiltTexts(const char* language = "rus");

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::string ReadText(const std::string& path);
bool FileExists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder);

// The codec lists are written in by default.
const TextCodec& Cp1251();

// Bytes in the list's code page from UTF-8 source text.
std::string Enc(const std::string& utf8);

// The loaded tree of in-memory list data, without a folder tree.
// List data read whole through ReadNode: how it went, and the tree.
struct ReadTree {
    ReadCode Code = ReadCode::Done;
    std::unique_ptr<ListDocument> Document;
};
ReadTree ReadWhole(std::span<const std::uint8_t> data, FolderSink* sink = nullptr);

std::unique_ptr<ListDocument> Load(const std::vector<std::uint8_t>& data);

// A builder's list, loaded.
std::unique_ptr<ListDocument> Load(const mkdk::ListBuilder& builder);

// A list from an indented description (see mkdk), loaded; fails the test on
// a bad description.
std::unique_ptr<ListDocument> LoadDescription(const std::string& description);
mkdk::ListBuilder Describe(const std::string& description);

// A small tree the navigation and window tests walk:
// top.txt, A (a.txt, B (C (c.txt), b.txt)), Z (z.txt), below the root "C:\".
extern const char* const SampleTree;

// Names a scanned Linux tree can hold, which a path of names joined again
// cannot tell apart: "*" in the root's path and in a name, "\" in a name,
// two folders stored alike as "??" (one.txt and two.txt inside), and a file
// and a folder that share the name "a" inside x.
extern const char* const OddNamesTree;

// The folder-tree node named by one letter per level below the root ("AB"
// is B inside A), or null.
FolderTreeNode* TreeNode(const FolderTree& tree, const std::string& letters);

// The child of `node` with this name (list bytes, UTF-8 source), or null.
ListNode* Child(ListNode& node, const std::string& utf8Name);
// A node by "/"-separated path of names below `root`.
ListNode* At(ListNode& root, const std::string& utf8Path);
inline const ListNode* At(const ListNode& root, const std::string& utf8Path) {
    return At(const_cast<ListNode&>(root), utf8Path);
}

} // namespace dk::test
