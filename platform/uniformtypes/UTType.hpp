#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace UniformTypes {

// A file type: looked up by file-name extension or MIME type in the desktop's shared MIME
// database, and tested for conformance to the abstract types (data, image, text) and to other
// types through the database's subclass relation. The well-known types carry their public
// identifiers ("public.jpeg", "com.adobe.pdf"); the others are named by their MIME type.
class UTType {
public:
    static const UTType& data();
    static const UTType& image();
    static const UTType& text();
    static const UTType& plainText();
    static const UTType& pdf();
    static const UTType& jpeg();
    static const UTType& png();
    static const UTType& heic();

    // The type of files with this extension (without the dot) when it conforms to the given type;
    // none for an extension the database does not know. Case matters only where the database says
    // so.
    static std::optional<UTType> fromFilenameExtension(std::string_view extension,
                                                       const UTType& conformingTo = data());
    static std::optional<UTType> fromMIMEType(std::string_view mimeType);
    static std::optional<UTType> fromIdentifier(std::string_view identifier);

    const std::string& identifier() const { return identifier_; }
    // None for the abstract types.
    const std::optional<std::string>& preferredMIMEType() const { return mimeType_; }
    std::optional<std::string> preferredFilenameExtension() const;
    bool conforms(const UTType& other) const;

    friend bool operator==(const UTType& a, const UTType& b) { return a.identifier_ == b.identifier_; }

private:
    UTType(std::string identifier, std::optional<std::string> mimeType)
        : identifier_(std::move(identifier)), mimeType_(std::move(mimeType)) {}
    static UTType concrete(std::string mimeType);

    std::string identifier_;
    std::optional<std::string> mimeType_;
};

}  // namespace UniformTypes
