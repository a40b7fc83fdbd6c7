/*
 * Carries out the shared test helpers. Scratch folders, environment variables and file-size limits
 * are each undone by their destructors. Whole files are read and written, and lists are built from
 * indented descriptions in the default code page, then loaded through ReadNode. A bad description
 * or an incomplete read fails the running test without stopping it. Node lookups go one name per
 * level and give null once a level has no match.
 */
#include "TestSupport.h"

#include <csignal>
#include <sys/resource.h>

#include "Description.h"
#include "list/ReadNode.h"
#include "texts/LocaleTexts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <zip.h>

namespace dk::test {

TempDir::TempDir() {
    // mkdtemp replaces the six trailing X's of the string in place and creates the folder; a
    // failure throws, so no TempDir exists without its folder.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/dorvik-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Owner permissions go back on the folder itself first, so a folder that a test locked can
    // still be removed; errors land in `ignored` instead of escaping the destructor.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// Records whether the variable was set, and its old value, before changing it; a null `value`
// unsets the variable for the object's life.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (old)
        old_ = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

LocaleTexts BuiltTexts(const char* language) {
    LocaleTexts texts;
    BuildInterfaceTexts(texts, language);
    return texts;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

const TextCodec& Cp1251() {
    static const auto codec = TextCodec::Create(DefaultEncoding);
    return *codec;
}

std::string Enc(const std::string& utf8) {
    return Cp1251().Encode(utf8);
}

ReadTree ReadWhole(std::span<const std::uint8_t> data, FolderSink* sink) {
    ReadTree read;
    read.Code = ReadNode(data, sink, read.Document).Code;
    return read;
}

std::unique_ptr<ListDocument> Load(const std::vector<std::uint8_t>& data) {
    ReadTree read = ReadWhole(data);
    // EXPECT rather than ASSERT: a read that is not Done fails the test but still hands back
    // whatever document was read.
    EXPECT_EQ(read.Code, ReadCode::Done);
    return std::move(read.Document);
}

std::unique_ptr<ListDocument> Load(const mkdk::ListBuilder& builder) {
    return Load(builder.Data());
}

mkdk::ListBuilder Describe(const std::string& description) {
    std::string error;
    auto builder = mkdk::ParseDescription(description, Cp1251(), &error);
    EXPECT_TRUE(builder) << error;
    // On a bad description the test has already failed; an empty builder is returned so the caller
    // still gets an object.
    return builder ? std::move(*builder) : mkdk::ListBuilder();
}

std::unique_ptr<ListDocument> LoadDescription(const std::string& description) {
    return Load(Describe(description));
}

const char* const SampleTree = R"(root "C:\"
F top.txt
D A
  F a.txt
  D B
    D C
      F c.txt
    F b.txt
D Z
  F z.txt
)";

const char* const OddNamesTree = R"(root "/srv/a*b"
D ??
  F one.txt
D ??
  F two.txt
D dir*star
  F star.txt
D dir\back
  D inner
    F deep.txt
D x
  F a
  D a
    F in-folder
)";

// Each letter picks, among the current node's children, the one whose caption is exactly that
// letter, and the last one when several match. Once a level has none, the node stays null to the
// end, because a null node walks an empty span. Example: "AB" gives B inside A, and "AX" gives
// null.
FolderTreeNode* TreeNode(const FolderTree& tree, const std::string& letters) {
    // The tests hand the node to the window, which takes it as the user's choice.
    FolderTreeNode* node = const_cast<FolderTreeNode*>(tree.Root());
    for (const char letter : letters) {
        FolderTreeNode* next = nullptr;
        for (FolderTreeNode* child : node ? node->Children : std::span<FolderTreeNode*>())
            if (tree.Caption(*child) == std::string(1, letter))
                next = child;
        node = next;
    }
    return node;
}

ListNode* Child(ListNode& node, const std::string& utf8Name) {
    // Names compare as list bytes, so the UTF-8 name is encoded first; the first matching child is
    // returned.
    const std::string name = Enc(utf8Name);
    for (ListNode* child : node.Children)
        if (child->Record->Name() == name)
            return child;
    return nullptr;
}

ListNode* At(ListNode& root, const std::string& utf8Path) {
    ListNode* node = &root;
    std::stringstream parts(utf8Path);
    std::string part;
    // getline splits on '/'. An empty path returns the root itself, and "A/B/C" returns C, or null
    // as soon as one part is not found.
    while (node && std::getline(parts, part, '/'))
        node = Child(*node, part);
    return node;
}

std::vector<std::uint8_t> ListData(const std::string& path) {
    std::vector<std::uint8_t> data;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!archive)
        return data;
    zip_stat_t st;
    zip_file_t* file = nullptr;
    // Only the archive's first entry is read; a failed stat, a failed open or a short read leaves
    // the result empty.
    if (zip_stat_index(archive, 0, 0, &st) == 0 && (file = zip_fopen_index(archive, 0, 0))) {
        data.resize(st.size);
        if (zip_fread(file, data.data(), data.size()) != static_cast<zip_int64_t>(data.size()))
            data.clear();
        zip_fclose(file);
    }
    zip_discard(archive);
    return data;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    old_ = limit.rlim_cur;
    // Only the soft limit changes. SIGXFSZ is ignored so that a write past the limit fails with an
    // error instead of ending the process.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = old_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}

} // namespace dk::test
