/*
 * Maps extensions, MIME types and identifiers to UTType values and decides conformance between
 * them, with the shared MimeDatabase as the source. Concrete types are made by concrete(), which
 * settles the canonical MIME type and picks the identifier; the three abstract types have an
 * identifier but no MIME type. That missing MIME type is what conforms() and
 * preferredFilenameExtension() test before they ask the database.
 */
#include "platform/uniformtypes/UTType.hpp"

#include <array>
#include <set>
#include <vector>
#include <utility>

#include "platform/uniformtypes/MimeDatabase.hpp"

namespace UniformTypes {

namespace {

// The views point at string literals, so the table owns nothing; concrete() copies the identifier
// it takes.
struct KnownType {
    std::string_view identifier;
    std::string_view mimeType;
};

// The public identifiers of the concrete types the app names, with the database's canonical MIME
// type of each.
constexpr std::array<KnownType, 10> kKnownTypes{{
    {"public.plain-text", "text/plain"},
    {"com.adobe.pdf", "application/pdf"},
    {"public.jpeg", "image/jpeg"},
    {"public.png", "image/png"},
    {"public.heic", "image/heif"},
    {"com.compuserve.gif", "image/gif"},
    {"public.tiff", "image/tiff"},
    {"public.html", "text/html"},
    {"public.json", "application/json"},
    {"public.zip-archive", "application/zip"},
}};

constexpr std::string_view kData = "public.data";
constexpr std::string_view kImage = "public.image";
constexpr std::string_view kText = "public.text";

// Looks for the prefix in the type itself, then in all its ancestors. For "text/", a type
// "application/x-a" with the parent "text/x-b" passes. The set of seen names keeps a cycle in the
// relation from looping forever.
bool hasAncestorWithPrefix(const MimeDatabase& db, const std::string& type, std::string_view prefix) {
    if (type.starts_with(prefix)) return true;
    std::set<std::string> seen;
    std::vector<std::string> stack = db.parents(type);
    while (!stack.empty()) {
        std::string next = db.canonical(stack.back());
        stack.pop_back();
        if (next.starts_with(prefix)) return true;
        if (!seen.insert(next).second) continue;
        for (auto& parent : db.parents(next)) stack.push_back(std::move(parent));
    }
    return false;
}

}  // namespace

// Does not check that the database knows the type; callers that need this ask first. The table is
// compared with the canonical name, so an alias gets the same identifier as the type it stands
// for.
UTType UTType::concrete(std::string mimeType) {
    std::string type = MimeDatabase::shared().canonical(mimeType);
    for (const auto& known : kKnownTypes)
        if (known.mimeType == type) return UTType(std::string(known.identifier), std::move(type));
    // Outside the table the MIME type doubles as the identifier. It is copied before type is moved
    // from.
    std::string identifier = type;
    return UTType(std::move(identifier), std::move(type));
}

const UTType& UTType::data() {
    static const UTType type(std::string(kData), std::nullopt);
    return type;
}
const UTType& UTType::image() {
    static const UTType type(std::string(kImage), std::nullopt);
    return type;
}
const UTType& UTType::text() {
    static const UTType type(std::string(kText), std::nullopt);
    return type;
}
const UTType& UTType::plainText() {
    static const UTType type = concrete("text/plain");
    return type;
}
const UTType& UTType::pdf() {
    static const UTType type = concrete("application/pdf");
    return type;
}
const UTType& UTType::jpeg() {
    static const UTType type = concrete("image/jpeg");
    return type;
}
const UTType& UTType::png() {
    static const UTType type = concrete("image/png");
    return type;
}
const UTType& UTType::heic() {
    static const UTType type = concrete("image/heif");
    return type;
}

std::optional<UTType> UTType::fromFilenameExtension(std::string_view extension, const UTType& conformingTo) {
    auto mime = MimeDatabase::shared().typeForExtension(extension);
    if (!mime) return std::nullopt;
    UTType type = concrete(std::move(*mime));
    // With the default, data(), this test passes for every type.
    if (!type.conforms(conformingTo)) return std::nullopt;
    return type;
}

std::optional<UTType> UTType::fromMIMEType(std::string_view mimeType) {
    const auto& db = MimeDatabase::shared();
    if (!db.isKnown(mimeType)) return std::nullopt;
    return concrete(std::string(mimeType));
}

std::optional<UTType> UTType::fromIdentifier(std::string_view identifier) {
    if (identifier == kData) return data();
    if (identifier == kImage) return image();
    if (identifier == kText) return text();
    // Types in the table are returned without asking whether the database knows them, unlike those
    // named by a MIME type below.
    for (const auto& known : kKnownTypes)
        if (known.identifier == identifier) return concrete(std::string(known.mimeType));
    // Takes back the identifiers that concrete() gives to types outside the table, which contain a
    // slash.
    if (identifier.find('/') != std::string_view::npos) return fromMIMEType(identifier);
    return std::nullopt;
}

std::optional<std::string> UTType::preferredFilenameExtension() const {
    if (!mimeType_) return std::nullopt;
    return MimeDatabase::shared().extensionForType(*mimeType_);
}

bool UTType::conforms(const UTType& other) const {
    // Everything conforms to data and to itself, abstract types included; past this line an
    // abstract type conforms to nothing more.
    if (other.identifier_ == kData || identifier_ == other.identifier_) return true;
    if (!mimeType_) return false;
    const auto& db = MimeDatabase::shared();
    // Image and text have no MIME type to look up as an ancestor, so they are matched by prefix,
    // before the check that other has one.
    if (other.identifier_ == kImage) return hasAncestorWithPrefix(db, *mimeType_, "image/");
    if (other.identifier_ == kText) return hasAncestorWithPrefix(db, *mimeType_, "text/");
    if (!other.mimeType_) return false;
    return db.isSubclass(*mimeType_, *other.mimeType_);
}

}  // namespace UniformTypes
