#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/UUID.hpp"
#include "src/network/DeviceInfoManager.hpp"
#include "src/network/GuestManager.hpp"
#include "src/network/LocaleManager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace DeviceAndLocaleTests {

namespace {

struct TempFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("vt-device-" + Foundation::UUID().uuidString());
    TempFolder() { std::filesystem::create_directories(path); }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

TEST(DeviceInfoManager, KeychainFirstThenTheVendorIdentifierWrittenOnce) {
    TempFolder folder;
    KeychainStorageManager keychain("test.device", folder.path);
    int vendorReads = 0;
    std::optional<std::string> vendor;  // the system has none yet
    DeviceInfoManager manager(keychain, [&] {
        ++vendorReads;
        return vendor;
    });

    EXPECT_FALSE(manager.deviceId().has_value());
    EXPECT_FALSE(keychain.loadDeviceId().has_value());
    vendor = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    EXPECT_EQ(manager.deviceId(), vendor);  // a later read tries again
    EXPECT_EQ(vendorReads, 2);
    EXPECT_EQ(keychain.loadDeviceId(), vendor);

    // Cached: neither the keychain nor the system is asked again.
    keychain.saveDeviceId("00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(manager.deviceId(), vendor);
    EXPECT_EQ(vendorReads, 2);

    // A new process with the keychain holding an id takes it and leaves the keychain alone.
    DeviceInfoManager next(keychain, [&] {
        ++vendorReads;
        return std::optional<std::string>("11111111-1111-1111-1111-111111111111");
    });
    EXPECT_EQ(next.deviceId(), "00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(vendorReads, 2);
}

TEST(DeviceInfoManager, SystemVendorIdentifierIsStableUpperCaseUuidText) {
    const auto first = DeviceInfoManager::systemVendorIdentifier();
    if (!first) GTEST_SKIP() << "no machine id on this host";
    EXPECT_EQ(first, DeviceInfoManager::systemVendorIdentifier());
    ASSERT_EQ(first->size(), 36u);
    const auto parsed = Foundation::UUID::fromString(*first);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->uuidString(), *first);
}

// A bundle with the tables that pick the localisations under test.
struct LocaleFixture : ::testing::Test {
    TempFolder resources;
    std::filesystem::path previous = Foundation::Bundle::main().resourcePath();
    LocaleFixture() {
        std::filesystem::create_directories(resources.path / "strings");
        for (const char* name : {"en", "zh-Hans", "zh-Hant", "zh-HK", "de"}) {
            std::ofstream(resources.path / "strings" / (std::string(name) + ".strings")) << "\"k\" = \"v\";\n";
        }
        Foundation::Bundle::main().setResourcePath(resources.path);
    }
    ~LocaleFixture() override {
        Foundation::Bundle::main().setResourcePath(previous);
        Foundation::Locale::setCurrent(std::nullopt);
        Foundation::Locale::setPreferredLanguages(std::nullopt);
    }
    void use(const char* locale, std::vector<std::string> languages) {
        Foundation::Locale::setCurrent(Foundation::Locale(locale));
        Foundation::Locale::setPreferredLanguages(std::move(languages));
    }
};

TEST_F(LocaleFixture, PreferredLanguageCode) {
    struct Case {
        const char* locale;
        std::vector<std::string> languages;
        std::string expected;
    };
    const Case cases[] = {
        {"zh_TW", {"zh-Hant-TW"}, "zh-TW"},
        {"zh_HK", {"zh-HK"}, "zh-TW"},
        {"zh_CN", {"zh-Hans-CN"}, "zh"},
        {"de_DE", {"de-DE"}, "de"},
    };
    for (const auto& c : cases) {
        use(c.locale, c.languages);
        EXPECT_EQ(Foundation::Bundle::main().preferredLocalizations().front().substr(0, 2), c.languages.front().substr(0, 2));
        EXPECT_EQ(LocaleManager::shared().preferredLanguageCode(), c.expected) << c.locale;
    }
}

TEST_F(LocaleFixture, DisplayNameAndRegionCode) {
    use("en_US", {"de-DE"});
    EXPECT_EQ(LocaleManager::shared().currentLanguageDisplayName(), "German");
    EXPECT_EQ(LocaleManager::shared().currentRegionCode(), "US");

    // Traditional Chinese, named in the current locale with every word capitalised.
    use("en_US", {"zh-Hant-TW"});
    ASSERT_EQ(Foundation::Bundle::main().preferredLocalizations().front(), "zh-Hant");
    EXPECT_EQ(LocaleManager::shared().currentLanguageDisplayName(), "Chinese (Traditional)");
    use("fr_FR", {"zh-Hans-CN"});
    EXPECT_EQ(LocaleManager::shared().currentLanguageDisplayName(), "Chinois (Simplifié)");

    use("de", {"de"});
    EXPECT_FALSE(LocaleManager::shared().currentRegionCode().has_value());
}

TEST(GuestManager, StartsWithoutAValue) {
    EXPECT_FALSE(GuestManager::shared().guestAvailable().wrappedValue().has_value());
}

}  // namespace

}  // namespace DeviceAndLocaleTests
