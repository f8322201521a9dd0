/*
 * Keeps a photo library as plain files in one folder, and the app's permission for it in a strings
 * file. performChanges() runs a change block on the pool while collecting its requests, then
 * commit() checks the permission, writes the photos one by one and removes them again if one
 * fails. requestAuthorization() asks a prompt or a setting when nothing is decided yet and stores
 * the answer. The status mutex is not recursive: the file helpers expect it to be held, and the
 * public methods take it.
 */
#include "platform/photos/PHPhotoLibrary.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <expected>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

#include "platform/concurrency/Executor.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/StringsFile.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/photos/PHAssetCreationRequest.hpp"
#include "platform/storage/FileName.hpp"

namespace Photos {

namespace {

constexpr std::string_view answerSetting = "photos.authorizationAnswer";
// Past this many files of one name the library gives up rather than search on.
constexpr int maxNameAttempts = 1000;

std::mutex& statusMutex() {
    static std::mutex mutex;
    return mutex;
}

std::mutex& promptMutex() {
    static std::mutex mutex;
    return mutex;
}

PHPhotoLibrary::AuthorizationPrompt& scriptedPrompt() {
    static PHPhotoLibrary::AuthorizationPrompt prompt;
    return prompt;
}

std::string_view levelKey(PHAccessLevel level) {
    return level == PHAccessLevel::addOnly ? "addOnly" : "readWrite";
}

std::filesystem::path statusFile() {
    return Foundation::FileLocations::applicationDataDirectory() / "Privacy" / "PhotoLibrary.strings";
}

// Caller holds statusMutex.
std::map<std::string, std::string, std::less<>> readStatuses() {
    const auto bytes = Foundation::Data::contentsOfFile(statusFile());
    // A missing or unparsable file counts as an empty table, which makes each level undecided.
    if (!bytes) return {};
    auto table = Foundation::parseStringsFile(bytes->view());
    return table ? std::move(*table) : std::map<std::string, std::string, std::less<>>{};
}

// Caller holds statusMutex. A missing entry and an unknown word both read as notDetermined, so the
// next request asks again.
PHAuthorizationStatus readStatus(PHAccessLevel level) {
    const auto statuses = readStatuses();
    const auto it = statuses.find(levelKey(level));
    if (it == statuses.end()) return PHAuthorizationStatus::notDetermined;
    return authorizationStatusFromRaw(it->second).value_or(PHAuthorizationStatus::notDetermined);
}

// Caller holds statusMutex across the read and the write. The whole file is rewritten from what
// was read, so the other level keeps its line, such as "readWrite" = "denied"; and two writers
// cannot lose each other's change.
void writeStatus(PHAccessLevel level, PHAuthorizationStatus status) {
    auto statuses = readStatuses();
    statuses[std::string(levelKey(level))] = std::string(toRaw(status));
    std::string text;
    for (const auto& [key, value] : statuses) text += "\"" + key + "\" = \"" + value + "\";\n";
    const auto file = statusFile();
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    Foundation::Data::fromString(text).write(file);
}

PHAuthorizationStatus askUser(PHAccessLevel level) {
    PHPhotoLibrary::AuthorizationPrompt prompt;
    {
        // Copied under the lock and called without it, so a prompt that waits for long holds up
        // nobody and may itself replace the prompt.
        std::lock_guard lock(promptMutex());
        prompt = scriptedPrompt();
    }
    std::optional<PHAuthorizationStatus> answer;
    if (prompt) {
        answer = prompt(level);
    } else if (const auto text = Foundation::Settings::shared().string(answerSetting)) {
        answer = authorizationStatusFromRaw(*text);
    }
    // No answer, an unknown word and notDetermined all become denied, so a request that asked
    // always ends in a decision.
    return answer && allowsChanges(*answer) ? *answer : PHAuthorizationStatus::denied;
}

PHPhotosError failure(PHPhotosError::Code code, std::string message) {
    return PHPhotosError{code, std::move(message)};
}

PHPhotosError writeFailure(int error, const std::string& name) {
    const auto code = error == ENOSPC ? PHPhotosError::Code::notEnoughSpace : PHPhotosError::Code::invalid;
    return failure(code, "cannot write " + name + ": " + std::strerror(error));
}

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view prefix) {
    // The length is checked first, so input too short for the signature is a mismatch and is not
    // read past its end.
    if (bytes.size() < at + prefix.size()) return false;
    return std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

// The file name extension of the image formats the library takes; none for anything else.
std::optional<std::string_view> imageExtension(std::span<const std::uint8_t> bytes) {
    // The format is told by the leading bytes alone; a given file name plays no part.
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) return ".png";
    if (startsWith(bytes, 0, "\xff\xd8\xff")) return ".jpg";
    if (startsWith(bytes, 0, "GIF87a") || startsWith(bytes, 0, "GIF89a")) return ".gif";
    // Bytes 4 to 7 of a RIFF file hold its size, so the format's name starts at byte 8.
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP")) return ".webp";
    // The first four bytes are the box size, then comes "ftyp" and at byte 8 the major brand. Only
    // that brand is compared, not the compatible ones listed after it.
    if (startsWith(bytes, 4, "ftyp")) {
        for (std::string_view brand : {"heic", "heix", "heif", "mif1", "avif"})
            if (startsWith(bytes, 8, brand)) return brand == "avif" ? ".avif" : ".heic";
    }
    // The lengths are given because a plain literal would end at its zero byte, leaving "MM" alone
    // to match.
    if (startsWith(bytes, 0, std::string_view("II*\0", 4)) ||
        startsWith(bytes, 0, std::string_view("MM\0*", 4)))
        return ".tiff";
    return std::nullopt;
}

// "name.png", then "name (2).png", "name (3).png", ...
std::string candidateName(const std::string& name, int attempt) {
    if (attempt == 1) return name;
    const std::filesystem::path path(name);
    // Only the last extension is split off: the second "a.tar.gz" becomes "a.tar (2).gz".
    const std::string extension = path.has_stem() ? path.extension().string() : std::string();
    const std::string stem = name.substr(0, name.size() - extension.size());
    return stem + " (" + std::to_string(attempt) + ")" + extension;
}

// Writes the bytes into a new file of the folder, never over an existing one.
std::expected<std::filesystem::path, PHPhotosError> writeNewFile(const std::filesystem::path& folder,
                                                                 const std::string& name,
                                                                 std::span<const std::uint8_t> bytes) {
    for (int attempt = 1; attempt <= maxNameAttempts; ++attempt) {
        const std::string candidate = candidateName(name, attempt);
        // Checked for each candidate, since the added number makes a longer name than the one
        // accepted before.
        if (!Storage::isSafeFileName(candidate))
            return std::unexpected(failure(PHPhotosError::Code::invalid, "no room for another " + name));
        const auto path = folder / candidate;
        // O_EXCL makes the existence test and the creation one step, so two savers cannot take the
        // same name; the loser gets EEXIST and tries the next number. The file is readable and
        // writable by its owner only.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return std::unexpected(writeFailure(errno, candidate));
        std::size_t written = 0;
        int error = 0;
        // A write may take fewer bytes than asked: if the first of 10000 takes 4096, the next
        // starts there with 5904. An interrupted call is repeated with nothing lost.
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        // Closing can report a write error that came late, so it counts as a failure too, unless
        // an earlier error is already held.
        if (::close(fd) != 0 && error == 0) error = errno;
        // The partial file is unlinked, so that a failed save does not leave half a photo under
        // the name.
        if (error != 0) {
            ::unlink(path.c_str());
            return std::unexpected(writeFailure(error, candidate));
        }
        return path;
    }
    return std::unexpected(failure(PHPhotosError::Code::invalid, "too many photos named " + name));
}

std::expected<std::filesystem::path, PHPhotosError> saveAsset(const std::filesystem::path& folder,
                                                              const PHAssetCreationRequest& request) {
    const PHAssetCreationRequest::Resource* photo = nullptr;
    for (const auto& resource : request.resources()) {
        if (resource.type != PHAssetResourceType::photo) continue;
        if (photo)
            return std::unexpected(failure(PHPhotosError::Code::invalidResource, "an asset takes one photo"));
        photo = &resource;
    }
    if (!photo)
        return std::unexpected(failure(PHPhotosError::Code::invalidResource, "an asset needs a photo"));
    const auto extension = imageExtension(photo->data.bytes());
    if (!extension)
        return std::unexpected(failure(PHPhotosError::Code::invalidResource, "the photo is not an image"));
    // A name from outside only names the file; one that could leave the folder is not used.
    const auto& given = photo->options.originalFilename;
    // The detected extension goes only to a generated name. A given name is kept whole, even where
    // its ending disagrees with the bytes.
    const std::string name = given && Storage::isSafeFileName(*given)
                                 ? *given
                                 : "IMG_" + Foundation::UUID().uuidString() + std::string(*extension);
    return writeNewFile(folder, name, photo->data.bytes());
}

std::optional<PHPhotosError> commit(const std::vector<std::shared_ptr<PHAssetCreationRequest>>& requests) {
    const auto status = PHPhotoLibrary::authorizationStatus(PHAccessLevel::addOnly);
    if (status == PHAuthorizationStatus::restricted)
        return failure(PHPhotosError::Code::accessRestricted, "photo library access is restricted");
    // Leave to read and write includes adding, so either level is enough. A restricted add-only
    // status has already ended the commit, whatever the other level says.
    if (!allowsChanges(status) &&
        !allowsChanges(PHPhotoLibrary::authorizationStatus(PHAccessLevel::readWrite)))
        return failure(PHPhotosError::Code::accessUserDenied, "the app may not add photos");
    // An empty change still needs permission, but then succeeds without making the folder.
    if (requests.empty()) return std::nullopt;

    const auto folder = PHPhotoLibrary::libraryFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return failure(PHPhotosError::Code::invalid, "cannot make the photo folder: " + error.message());

    std::vector<std::filesystem::path> saved;
    for (const auto& request : requests) {
        auto path = saveAsset(folder, *request);
        // The failed request has dealt with its own file, so only those of the earlier requests
        // are removed: if the third of three fails, two go.
        if (!path) {
            // One change is all or nothing.
            for (const auto& file : saved) std::filesystem::remove(file, error);
            return path.error();
        }
        saved.push_back(std::move(*path));
    }
    return std::nullopt;
}

}  // namespace

PHPhotoLibrary& PHPhotoLibrary::shared() {
    static PHPhotoLibrary library;
    return library;
}

PHAuthorizationStatus PHPhotoLibrary::authorizationStatus(PHAccessLevel level) {
    std::lock_guard lock(statusMutex());
    return readStatus(level);
}

void PHPhotoLibrary::requestAuthorization(PHAccessLevel level,
                                          std::function<void(PHAuthorizationStatus)> handler) {
    Concurrency::globalExecutor()->post([level, handler = std::move(handler)] {
        PHAuthorizationStatus status = authorizationStatus(level);
        if (status == PHAuthorizationStatus::notDetermined) {
            // Asked without the lock, since holding it while waiting for an answer would block
            // each status read.
            const auto answer = askUser(level);
            std::lock_guard lock(statusMutex());
            // Two requests at once ask once: the first answer kept is the one both get.
            status = readStatus(level);
            if (status == PHAuthorizationStatus::notDetermined) {
                writeStatus(level, answer);
                status = answer;
            }
        }
        if (handler) handler(status);
    });
}

void PHPhotoLibrary::performChanges(std::function<void()> changes, ChangeCompletion completion) {
    Concurrency::globalExecutor()->post([changes = std::move(changes), completion = std::move(completion)] {
        PHAssetCreationRequest::Collection requests;
        // Collecting works per thread, so the block must make its requests on this thread before
        // it returns; those made in work it posts elsewhere are not part of the change.
        PHAssetCreationRequest::collectInto(&requests);
        if (changes) changes();
        // The collection is a local of this closure while the pool's thread lives on, so the
        // pointer must not outlast the block.
        PHAssetCreationRequest::collectInto(nullptr);
        const auto error = commit(requests);
        if (completion) completion(!error, error);
    });
}

std::filesystem::path PHPhotoLibrary::libraryFolder() {
    return Foundation::FileLocations::applicationDataDirectory() / "Photos";
}

// Replaces the stored status without asking; storing notDetermined makes the next request ask
// again.
void PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel level, PHAuthorizationStatus status) {
    std::lock_guard lock(statusMutex());
    writeStatus(level, status);
}

// An empty prompt hands the question back to the setting.
void PHPhotoLibrary::setAuthorizationPrompt(AuthorizationPrompt prompt) {
    std::lock_guard lock(promptMutex());
    scriptedPrompt() = std::move(prompt);
}

}  // namespace Photos
