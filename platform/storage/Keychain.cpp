/*
 * Keeps small secrets per service and account in the secret store, falling back to a JSON file per
 * service, with hex-coded values, when the store cannot be reached. The public operations check
 * their arguments, take the one process-wide mutex, then let moveIntoStore carry the requested
 * item from the file into the store before they act on the store. An Unreachable error from any of
 * those steps lands in one variable and sends the operation to the file path, which logs the
 * fallback, reads all items, changes the map and writes it back whole. The file helpers take no
 * lock themselves and rely on the caller holding it.
 */
#include "platform/storage/Keychain.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/storage/FileName.hpp"
#include "platform/storage/SecretServiceStore.hpp"

#include <boost/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace Storage {

namespace {

using Items = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

// One mutex serves all folders and services, so a read-change-write of a file cannot interleave
// with another thread's. It is not recursive: code that runs under it must not call back into
// find, add, update or remove.
std::mutex& keychainMutex() {
    static std::mutex mutex;
    return mutex;
}

// Each byte becomes two lowercase digits, high half first: 60 is 0x3c, so 60 >> 4 gives 3 and 60 &
// 0x0f gives 12, written "3c".
std::string toHex(std::span<const std::uint8_t> data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (const auto byte : data) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0f]);
    }
    return out;
}

// Uppercase digits give -1 as well, matching toHex, which writes lowercase alone.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reverses toHex: "0aff" gives the bytes 10 and 255, while "abc" (odd length) and "0g" give no
// value. Empty text gives an empty vector, so an item with no data survives a round trip and stays
// distinct from a failed decode.
std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return out;
}

std::expected<Items, KeychainError> readItems(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is an empty keychain, not a failure. A false result with ec set means the
    // check itself failed, and that must not pass for "no items", or a later write would replace
    // items that were never read.
    if (!std::filesystem::exists(file, ec)) {
        if (ec) return std::unexpected(KeychainError::ioError);
        return Items{};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::unexpected(KeychainError::ioError);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::unexpected(KeychainError::ioError);

    boost::system::error_code parseError;
    const auto value = boost::json::parse(text.str(), parseError);
    // A file of zero length ends here too, since empty text is not valid JSON.
    if (parseError || !value.is_object()) return std::unexpected(KeychainError::corruptFile);
    Items items;
    for (const auto& [account, data] : value.as_object()) {
        // One bad entry fails the whole read. Skipping it would lose that item for good at the
        // next writeItems, which writes just what is in the map.
        if (!data.is_string()) return std::unexpected(KeychainError::corruptFile);
        auto bytes = fromHex(data.as_string());
        if (!bytes) return std::unexpected(KeychainError::corruptFile);
        items.emplace(std::string(account), std::move(*bytes));
    }
    return items;
}

// Writes a sibling temporary file created with mode 0600, syncs it and renames it over the old
// one, so a crash leaves either the old or the new items, never a torn file.
std::expected<void, KeychainError> writeItems(const std::filesystem::path& file, const Items& items) {
    if (Foundation::PrivateFiles::makeFolder(file.parent_path())) return std::unexpected(KeychainError::ioError);

    boost::json::object object;
    // Item data can be any bytes, which a JSON string cannot carry as they are, hence the hex.
    for (const auto& [account, data] : items) object[account] = toHex(data);
    const std::string text = boost::json::serialize(object);

    const std::string temporary = file.string() + ".tmp";
    ::unlink(temporary.c_str());
    // O_EXCL makes the open fail if the name exists, so the unlink before it clears a temporary
    // left by an interrupted write. The name is the same for every write to this file, which works
    // between threads because callers hold the mutex.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(KeychainError::ioError);
    // The umask can take bits away from the mode given to open; fchmod sets exactly 0600 before
    // any secret is written.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal that interrupts the call before anything was written is no failure, so the same
        // range is tried again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too; otherwise a write that makes no progress would loop forever.
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so that it runs even when an earlier step failed; with
    // ok first, short-circuiting would leak the descriptor.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return std::unexpected(KeychainError::ioError);
    }
    return {};
}

}  // namespace

std::string_view describe(KeychainError error) {
    switch (error) {
        case KeychainError::itemNotFound:
            return "keychain item not found";
        case KeychainError::duplicateItem:
            return "keychain item exists already";
        case KeychainError::invalidArgument:
            return "invalid keychain service or account";
        case KeychainError::ioError:
            return "keychain file could not be read or written";
        case KeychainError::corruptFile:
            return "keychain file is corrupt";
    }
    // Reached only for a value that is none of the enumerators.
    return "keychain error";
}

Keychain::Keychain(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Joins names without checking them; find, write and remove test the service with isSafeFileName
// before they call this. Service "mail" gives "mail.keychain" in the folder.
std::filesystem::path Keychain::fileForService(std::string_view service) const {
    return folder_ / (std::string(service) + ".keychain");
}

namespace {

// Once per file and process, in plain words: what lies in the file is guarded by its permissions alone.
// The keychain's lock is held.
void logFallback(const std::filesystem::path& file, const SecretServiceStore::Unreachable& why) {
    static std::set<std::filesystem::path> told;
    // insert reports false in second when the path was there already, which ends repeated calls
    // early. The set has no lock of its own.
    if (!told.insert(file).second) return;
    Foundation::log(Foundation::LogLevel::warning,
                    "keychain: no secret store is reachable (" + why.reason + "); the item is kept in the file " +
                        file.string() +
                        ", readable by this user alone: a key kept there opens what it protects for anyone "
                        "who can read this user's files");
}

// An item the file still holds (written where no secret store was reachable, or by an older
// version) goes into the store and leaves the file. Without a reachable store, the reason.
std::expected<void, SecretServiceStore::Unreachable> moveIntoStore(const std::filesystem::path& folder,
                                                                   const std::filesystem::path& file,
                                                                   std::string_view service,
                                                                   std::string_view account) {
    auto items = readItems(file);
    if (!items) return {};  // an unreadable file is left as it is
    const auto it = items->find(account);
    // Success here does not show that the store answers, since it has not been contacted yet; the
    // caller's next store call finds that out.
    if (it == items->end()) return {};
    // The store must accept the item before it is erased from the file. If it cannot, this returns
    // with the file untouched and the item is still found there.
    VT_TRY(SecretServiceStore::store(folder, service, account, it->second));
    items->erase(it);
    if (!writeItems(file, *items)) {
        Foundation::log(
            Foundation::LogLevel::warning,
            "keychain: an item moved into the secret store but stays in the file " + file.string());
    } else {
        Foundation::log(Foundation::LogLevel::info, "keychain: an item of " + std::string(service) +
                                                        " moved from its file into the secret store");
    }
    return {};
}

}  // namespace

std::expected<std::vector<std::uint8_t>, KeychainError> Keychain::find(std::string_view service,
                                                                       std::string_view account) const {
    // The service becomes part of a file name and so must be a safe one; the account is just a
    // key, so any text but the empty one will do.
    if (!isSafeFileName(service) || account.empty()) return std::unexpected(KeychainError::invalidArgument);
    const std::lock_guard lock(keychainMutex());
    const auto file = fileForService(service);
    auto reachable = moveIntoStore(folder_, file, service, account);
    if (reachable) {
        auto found = SecretServiceStore::lookup(folder_, service, account);
        // Two layers are unwrapped: the outer tells whether the store answered, the inner whether
        // it holds the item. An answer of "no such item" is final and does not lead to the file.
        if (found && *found) return std::move(**found);
        if (found) return std::unexpected(KeychainError::itemNotFound);
        reachable = std::unexpected(found.error());
    }
    logFallback(file, reachable.error());
    // On this path a corrupt or unreadable file is reported to the caller, whereas moveIntoStore
    // passes over it.
    auto items = VT_TRY(readItems(file));
    const auto it = items.find(account);
    if (it == items.end()) return std::unexpected(KeychainError::itemNotFound);
    return std::move(it->second);
}

std::expected<void, KeychainError> Keychain::add(std::string_view service, std::string_view account,
                                                 std::span<const std::uint8_t> data) {
    return write(service, account, data, false);
}

std::expected<void, KeychainError> Keychain::update(std::string_view service, std::string_view account,
                                                    std::span<const std::uint8_t> data) {
    return write(service, account, data, true);
}

std::expected<void, KeychainError> Keychain::write(std::string_view service, std::string_view account,
                                                   std::span<const std::uint8_t> data, bool existing) {
    if (!isSafeFileName(service) || account.empty()) return std::unexpected(KeychainError::invalidArgument);
    const auto refused = existing ? KeychainError::itemNotFound : KeychainError::duplicateItem;
    const std::lock_guard lock(keychainMutex());
    const auto file = fileForService(service);
    auto reachable = moveIntoStore(folder_, file, service, account);
    if (reachable) {
        const auto found = SecretServiceStore::lookup(folder_, service, account);
        // For add, existing is false, so an item that is present is refused as duplicateItem; for
        // update it is true, so an absent one is refused as itemNotFound.
        if (found && found->has_value() != existing) return std::unexpected(refused);
        if (found) {
            const auto stored = SecretServiceStore::store(folder_, service, account, data);
            if (stored) return {};
            reachable = std::unexpected(stored.error());
        } else {
            reachable = std::unexpected(found.error());
        }
    }
    logFallback(file, reachable.error());
    auto items = VT_TRY(readItems(file));
    const auto it = items.find(account);
    if ((it != items.end()) != existing) return std::unexpected(refused);
    if (it != items.end())
        it->second.assign(data.begin(), data.end());
    else
        items.emplace(std::string(account), std::vector<std::uint8_t>(data.begin(), data.end()));
    return writeItems(file, items);
}

std::expected<void, KeychainError> Keychain::remove(std::string_view service, std::string_view account) {
    if (!isSafeFileName(service) || account.empty()) return std::unexpected(KeychainError::invalidArgument);
    const std::lock_guard lock(keychainMutex());
    const auto file = fileForService(service);
    auto reachable = moveIntoStore(folder_, file, service, account);
    if (reachable) {
        // Because moveIntoStore ran first, an item that had been only in the file is by now in the
        // store and is removed from there.
        const auto removed = SecretServiceStore::remove(folder_, service, account);
        if (removed)
            return *removed ? std::expected<void, KeychainError>()
                            : std::unexpected(KeychainError::itemNotFound);
        reachable = std::unexpected(removed.error());
    }
    logFallback(file, reachable.error());
    auto items = VT_TRY(readItems(file));
    const auto it = items.find(account);
    if (it == items.end()) return std::unexpected(KeychainError::itemNotFound);
    items.erase(it);
    return writeItems(file, items);
}

}  // namespace Storage
