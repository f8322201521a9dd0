#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace UniformTypes {

// The shared MIME database of the desktop, read from the "mime" folders of the XDG data
// directories ($XDG_DATA_HOME, then $XDG_DATA_DIRS): the extension globs with their weights, the
// aliases and the subclass relation. A folder earlier in the list wins for the same glob. Read once
// on first use; lines that do not parse are skipped.
class MimeDatabase {
public:
    static const MimeDatabase& shared();
    // A database of the given mime folders (tests).
    explicit MimeDatabase(const std::vector<std::filesystem::path>& folders);

    std::optional<std::string> typeForExtension(std::string_view extension) const;
    // The first extension registered for the type, the heaviest first.
    std::optional<std::string> extensionForType(std::string_view mimeType) const;
    // The canonical name of an alias, or the name itself.
    std::string canonical(std::string_view mimeType) const;
    bool isKnown(std::string_view mimeType) const;
    // Direct parents by the subclass file, plus text/plain for text/* types.
    std::vector<std::string> parents(std::string_view mimeType) const;
    bool isSubclass(std::string_view mimeType, std::string_view ancestor) const;

private:
    struct Glob {
        int weight = 50;
        std::string type;
        bool caseSensitive = false;
    };
    void readFolder(const std::filesystem::path& folder);

    // Extension (lower-cased unless case-sensitive) to its globs, in priority order.
    std::map<std::string, std::vector<Glob>, std::less<>> globs_;
    std::map<std::string, std::vector<std::string>, std::less<>> extensionsByType_;
    std::map<std::string, std::string, std::less<>> aliases_;
    std::map<std::string, std::vector<std::string>, std::less<>> parents_;
    std::set<std::string, std::less<>> known_;
};

}  // namespace UniformTypes
