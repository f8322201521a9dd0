#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Photos {

// What a picked item offers: the picked file, under the type identifiers of its kind. Loading hands
// out the file itself, on the background pool; it stays where it is.
class NSItemProvider {
  public:
    explicit NSItemProvider(std::filesystem::path file);

    const std::vector<std::string>& registeredTypeIdentifiers() const { return types_; }
    // The file's own type or one it conforms to.
    bool hasItemConformingToTypeIdentifier(const std::string& typeIdentifier) const;

    // The handler gets the file, or no file and a reason when the type is not offered or the file is
    // gone.
    using FileHandler =
        std::function<void(std::optional<std::filesystem::path> file, std::optional<std::string> error)>;
    void loadFileRepresentation(const std::string& typeIdentifier, FileHandler handler) const;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    std::vector<std::string> types_;
};

}  // namespace Photos
