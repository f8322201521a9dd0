/*
 * Reads the MIME tables of a list of folders into maps in the constructor, after which the const
 * lookups only read them. The folders fill the same maps one after another, so their order settles
 * ties: of globs with equal weight the one read earlier stays ahead, and the first alias read for
 * a name is kept. Lookups that take a type name turn it into its canonical form first and use that
 * as the key. Ancestry is not stored but walked from the direct parents at each question.
 */
#include "platform/uniformtypes/MimeDatabase.hpp"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>

namespace UniformTypes {

namespace {

// Changes only A to Z, so the result does not depend on the locale and the bytes of non-ASCII
// characters stay as they are.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Empty fields between separators are kept, but not one at the end: "a::b" gives three fields,
// "a:" gives one and an empty line none. The size checks of the callers thus drop blank lines too.
std::vector<std::string> splitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    return fields;
}

// The mime folders of the XDG data directories, the user's own first.
std::vector<std::filesystem::path> xdgMimeFolders() {
    std::vector<std::filesystem::path> folders;
    // An empty variable counts as unset. HOME is consulted only when XDG_DATA_HOME gives nothing;
    // with neither, the list has no user folder.
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) {
        folders.emplace_back(std::filesystem::path(home) / "mime");
    } else if (const char* user = std::getenv("HOME"); user && *user) {
        folders.emplace_back(std::filesystem::path(user) / ".local/share/mime");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    // An empty entry, as in "/a::/b", would otherwise become the relative path "mime".
    for (const auto& dir : splitFields(list, ':'))
        if (!dir.empty()) folders.emplace_back(std::filesystem::path(dir) / "mime");
    return folders;
}

}  // namespace

const MimeDatabase& MimeDatabase::shared() {
    // Built by the first call from the environment as it is then; later changes to the variables
    // or the files are not seen.
    static const MimeDatabase database(xdgMimeFolders());
    return database;
}

MimeDatabase::MimeDatabase(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) readFolder(folder);
    // Heaviest first; equal weights keep the order they were read in.
    for (auto& [extension, globs] : globs_)
        std::stable_sort(globs.begin(), globs.end(), [](const Glob& a, const Glob& b) { return a.weight > b.weight; });
}

void MimeDatabase::readFolder(const std::filesystem::path& folder) {
    std::string line;
    // "weight:type:glob[:flags]"; only simple extension globs ("*.ext") are kept.
    if (std::ifstream globs(folder / "globs2"); globs) {
        while (std::getline(globs, line)) {
            if (line.empty() || line[0] == '#') continue;
            const auto fields = splitFields(line, ':');
            if (fields.size() < 3) continue;
            const std::string& pattern = fields[2];
            // "*.tar.gz" passes and yields "tar.gz"; "*." alone is too short, and a whole file
            // name has no extension to keep.
            if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) continue;
            const std::string extension = pattern.substr(2);
            if (extension.find_first_of("*?[]") != std::string::npos) continue;
            Glob glob;
            char* end = nullptr;
            const long weight = std::strtol(fields[0].c_str(), &end, 10);
            // When end has not moved, the field did not start with a number. Weights 0 and 100 are
            // both accepted, and a number too large for long is clamped by strtol and so dropped
            // here as well.
            if (end == fields[0].c_str() || weight < 0 || weight > 100) continue;
            glob.weight = static_cast<int>(weight);
            glob.type = fields[1];
            glob.caseSensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
            // "*.C" with the cs flag is filed under "C", without it under "c"; typeForExtension
            // looks under both spellings.
            const std::string key = glob.caseSensitive ? extension : asciiLower(extension);
            known_.insert(glob.type);
            extensionsByType_[glob.type].push_back(extension);
            // The move comes last because the two tables above still need the glob's type.
            globs_[key].push_back(std::move(glob));
        }
    }
    if (std::ifstream aliases(folder / "aliases"); aliases) {
        while (std::getline(aliases, line)) {
            const auto fields = splitFields(line, ' ');
            if (fields.size() != 2) continue;
            // emplace leaves an existing entry alone, so an alias from an earlier folder wins.
            aliases_.emplace(fields[0], fields[1]);
        }
    }
    if (std::ifstream subclasses(folder / "subclasses"); subclasses) {
        while (std::getline(subclasses, line)) {
            const auto fields = splitFields(line, ' ');
            if (fields.size() != 2) continue;
            known_.insert(fields[0]);
            known_.insert(fields[1]);
            auto& list = parents_[fields[0]];
            // Several folders can state the same relation; each parent is listed once.
            if (std::find(list.begin(), list.end(), fields[1]) == list.end()) list.push_back(fields[1]);
        }
    }
    if (std::ifstream types(folder / "types"); types) {
        while (std::getline(types, line))
            if (!line.empty()) known_.insert(line);
    }
}

std::optional<std::string> MimeDatabase::typeForExtension(std::string_view extension) const {
    if (extension.empty()) return std::nullopt;
    const Glob* best = nullptr;
    // A case-sensitive glob matches only as written; the others match in any case.
    if (auto it = globs_.find(extension); it != globs_.end()) {
        for (const auto& glob : it->second)
            if (glob.caseSensitive && (!best || glob.weight > best->weight)) best = &glob;
    }
    // A case-insensitive glob takes over only with a greater weight: for "C", a case-sensitive
    // glob of weight 50 wins over one of 50 here but loses to one of 60.
    if (auto it = globs_.find(asciiLower(extension)); it != globs_.end()) {
        for (const auto& glob : it->second) {
            // Both kinds can share a key when a case-sensitive extension is itself in lower case.
            // The list is sorted heaviest first, so the first case-insensitive glob is the best of
            // its kind and the loop can stop.
            if (glob.caseSensitive) continue;
            if (!best || glob.weight > best->weight) best = &glob;
            break;
        }
    }
    if (!best) return std::nullopt;
    return canonical(best->type);
}

std::optional<std::string> MimeDatabase::extensionForType(std::string_view mimeType) const {
    const auto it = extensionsByType_.find(canonical(mimeType));
    if (it == extensionsByType_.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

// Follows one alias step only. A name without an alias comes back lower-cased, whether or not the
// database knows it.
std::string MimeDatabase::canonical(std::string_view mimeType) const {
    const std::string lowered = asciiLower(mimeType);
    if (auto it = aliases_.find(lowered); it != aliases_.end()) return it->second;
    return lowered;
}

bool MimeDatabase::isKnown(std::string_view mimeType) const { return known_.contains(canonical(mimeType)); }

std::vector<std::string> MimeDatabase::parents(std::string_view mimeType) const {
    const std::string type = canonical(mimeType);
    std::vector<std::string> list;
    if (auto it = parents_.find(type); it != parents_.end()) list = it->second;
    // Every text type is plain text underneath.
    if (type.starts_with("text/") && type != "text/plain" &&
        std::find(list.begin(), list.end(), "text/plain") == list.end())
        list.emplace_back("text/plain");
    return list;
}

// Walks the parents breadth first, making each name canonical so that an alias in the subclass
// table still meets the target. A type counts as a subclass of itself, even an unknown one.
bool MimeDatabase::isSubclass(std::string_view mimeType, std::string_view ancestor) const {
    const std::string target = canonical(ancestor);
    std::set<std::string> seen;
    std::deque<std::string> queue{canonical(mimeType)};
    while (!queue.empty()) {
        std::string type = std::move(queue.front());
        queue.pop_front();
        if (type == target) return true;
        // A type reached by two paths is expanded once, which also ends the walk if the relation
        // has a cycle.
        if (!seen.insert(type).second) continue;
        for (auto& parent : parents(type)) queue.push_back(canonical(parent));
    }
    return false;
}

}  // namespace UniformTypes
