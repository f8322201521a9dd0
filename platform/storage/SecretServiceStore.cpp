/*
 * Keeps binary items in the desktop's secret store through libsecret, whose functions are looked
 * up at run time. The three operations share one path: check for a session bus, get the loaded
 * functions, build the attributes that identify the item, then make a blocking call. Data is
 * written as hexadecimal text and decoded on lookup. Failures of the bus, the library or the call
 * come back as Unreachable, which keeps them apart from an item that simply does not exist.
 */
#include "platform/storage/SecretServiceStore.hpp"

#include "platform/foundation/RuntimeLibrary.hpp"

#include <libsecret/secret.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace Storage {

namespace {

// The secret store's library is loaded at the store's first use rather than by the loader before
// main: a start that finds its token elsewhere never maps it and the libraries it brings.
struct SecretFunctions {
    // The types come from the libsecret header through decltype, so each pointer has the signature
    // the header declares, without a direct call to the function.
    decltype(&::secret_password_lookupv_sync) lookupv_sync;
    decltype(&::secret_password_storev_sync) storev_sync;
    decltype(&::secret_password_clearv_sync) clearv_sync;
    decltype(&::secret_password_free) free;
};

constexpr const char* secretLibraryName = "libsecret-1.so.0";

std::expected<SecretFunctions, std::string> loadSecretLibrary() {
    auto library = Foundation::RuntimeLibrary::open(secretLibraryName, "the secret store's library");
    if (!library) return std::unexpected(library.error());
    auto& l = *library;
    SecretFunctions f{};
    l.find(f.lookupv_sync, "secret_password_lookupv_sync");
    l.find(f.storev_sync, "secret_password_storev_sync");
    l.find(f.clearv_sync, "secret_password_clearv_sync");
    l.find(f.free, "secret_password_free");
    // Checked once after the four lookups, so a table with a missing function is not handed out.
    if (auto missing = l.missingError(); !missing.empty()) return std::unexpected(std::move(missing));
    return f;
}

// The functions, or the store's failure when its library cannot be loaded.
std::expected<const SecretFunctions*, SecretServiceStore::Unreachable> secretLibrary() {
    // Never freed: a store call may still run while the process exits.
    static const auto& loaded = *new std::expected<SecretFunctions, std::string>(loadSecretLibrary());
    // The load result, good or bad, is kept for the life of the process: a library that failed to
    // load is not tried again.
    if (!loaded) return std::unexpected(SecretServiceStore::Unreachable{loaded.error()});
    return &*loaded;
}

// The schema names the attributes an item is matched by; the entry with the null name ends the
// list. Changing the schema or attribute names would leave items already stored out of reach.
const SecretSchema* schema() {
    static const SecretSchema value = {
        "com.vantorel.Keychain",
        SECRET_SCHEMA_NONE,
        {
            {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &value;
}

// The table stores plain pointers into the three strings and frees neither keys nor values. The
// strings must therefore stay unchanged while the table is used, and the object must stay where it
// was built, as a short string may keep its characters inside itself. The table is declared last,
// so it is destroyed before the strings it points to.
struct Attributes {
    std::string folder;
    std::string service;
    std::string account;
    std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> table{
        g_hash_table_new(g_str_hash, g_str_equal), &g_hash_table_unref};

    // The folder is normalized as text, without asking the file system, so "/a/x/../b" and "/a/b"
    // address the same item.
    Attributes(const std::filesystem::path& f, std::string_view s, std::string_view a)
        : folder(f.lexically_normal().string()), service(s), account(a) {
        // The casts only fit GLib's untyped pointer parameters; the literal keys are hashed and
        // compared, not written to.
        g_hash_table_insert(table.get(), const_cast<char*>("folder"), folder.data());
        g_hash_table_insert(table.get(), const_cast<char*>("service"), service.data());
        g_hash_table_insert(table.get(), const_cast<char*>("account"), account.data());
    }
};

// Only a program that already has a session bus uses it: one whose address the environment gives, or
// one at the session's standard place ($XDG_RUNTIME_DIR/bus), which the library finds by itself.
std::optional<SecretServiceStore::Unreachable> withoutBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An address that is set but empty counts as absent, and the standard place is tried next.
    if (address && *address) return std::nullopt;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat found {};
        const std::string standard = std::string(runtime) + "/bus";
        // Something else at that path, such as a regular file, does not count as a bus.
        if (::stat(standard.c_str(), &found) == 0 && S_ISSOCK(found.st_mode)) return std::nullopt;
    }
    return SecretServiceStore::Unreachable{"no session bus"};
}

// Takes over the error: the message is copied before the error is freed, so callers must not use
// it afterwards. A null error gives "unknown error".
SecretServiceStore::Unreachable failure(GError* error) {
    SecretServiceStore::Unreachable result{error && error->message ? error->message : "unknown error"};
    if (error) g_error_free(error);
    return result;
}

constexpr char secretDigits[] = "0123456789abcdef";

// The store keeps text: the bytes go in as hexadecimal.
std::string toSecretText(std::span<const std::uint8_t> data) {
    std::string text;
    text.reserve(data.size() * 2);
    for (const auto byte : data) {
        // High half first: the byte 0xa7 becomes "a7".
        text.push_back(secretDigits[byte >> 4]);
        text.push_back(secretDigits[byte & 0x0f]);
    }
    return text;
}

// Accepts just the form toSecretText writes: an even number of digits, with letters in lower case.
// "a7" gives 10 * 16 + 7 = 167, while "A7" and "a" give no value. Empty text gives an empty
// vector, so an item without data still counts as found.
std::optional<std::vector<std::uint8_t>> fromSecretText(std::string_view text) {
    const auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]);
        const int low = value(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

}  // namespace

std::expected<std::optional<std::vector<std::uint8_t>>, SecretServiceStore::Unreachable>
SecretServiceStore::lookup(const std::filesystem::path& folder, std::string_view service,
                           std::string_view account) {
    // The bus is checked first, so without one the library is not even loaded.
    if (auto missing = withoutBus()) return std::unexpected(*missing);
    const auto library = secretLibrary();
    if (!library) return std::unexpected(library.error());
    Attributes attributes(folder, service, account);
    GError* error = nullptr;
    gchar* secret = (*library)->lookupv_sync(schema(), attributes.table.get(), nullptr, &error);
    // A null secret comes with an error as well as with a missing item, so the error has to be
    // looked at first.
    if (error) return std::unexpected(failure(error));
    if (!secret) return std::optional<std::vector<std::uint8_t>>();
    // Decoding copies the data out, after which the text goes back to the library's own free
    // function, before either return below.
    auto bytes = fromSecretText(secret);
    (*library)->free(secret);
    // The item exists but cannot be decoded; reporting it as absent would hide that from the
    // caller.
    if (!bytes) return std::unexpected(Unreachable{"the stored item is not in the keychain's form"});
    return std::optional(std::move(*bytes));
}

std::expected<void, SecretServiceStore::Unreachable> SecretServiceStore::store(
    const std::filesystem::path& folder, std::string_view service, std::string_view account,
    std::span<const std::uint8_t> data) {
    if (auto missing = withoutBus()) return std::unexpected(*missing);
    const auto library = secretLibrary();
    if (!library) return std::unexpected(library.error());
    Attributes attributes(folder, service, account);
    // The label is for people looking at their stored items; lookup and remove match by the
    // attributes instead.
    const std::string label = "Vantorel " + attributes.service + " " + attributes.account;
    std::string secret = toSecretText(data);
    GError* error = nullptr;
    const gboolean stored =
        (*library)->storev_sync(schema(), attributes.table.get(), SECRET_COLLECTION_DEFAULT,
                                    label.c_str(), secret.c_str(), nullptr, &error);
    std::fill(secret.begin(), secret.end(), '\0');
    // A refusal without an error object is a failure too, and gets the reason "unknown error".
    if (error || !stored) return std::unexpected(failure(error));
    return {};
}

std::expected<bool, SecretServiceStore::Unreachable> SecretServiceStore::remove(
    const std::filesystem::path& folder, std::string_view service, std::string_view account) {
    if (auto missing = withoutBus()) return std::unexpected(*missing);
    const auto library = secretLibrary();
    if (!library) return std::unexpected(library.error());
    Attributes attributes(folder, service, account);
    GError* error = nullptr;
    const gboolean removed = (*library)->clearv_sync(schema(), attributes.table.get(), nullptr, &error);
    // FALSE can mean an error or that nothing matched; once errors are out of the way it means
    // there was no item.
    if (error) return std::unexpected(failure(error));
    return removed != FALSE;
}

}  // namespace Storage
