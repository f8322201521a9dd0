/*
 * Opens the help page in a Safari controller and checks its address, its language suffix and the
 * analytics event that reports the page it was opened from. The opening is deferred to the main
 * queue, so nothing is presented or reported until that queue has been drained. The address comes
 * from a replaceable reader or, without one, from a deployment setting. The language comes from
 * the "locale" text in the bundle's string table.
 */
#include "src/Views/DeviceServices/SupportCenter.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/SFSafariViewController.hpp"
#include "src/events/RecordedTelemetry.hpp"
#include "src/events/TelemetryClients.hpp"
#include "src/Views/DeviceServices/SupportCenterURLReader.hpp"
#include "tests/foundation/DeviceServices/DeviceServicesFixture.hpp"

namespace SupportCenterTests {
using namespace UIKit;
using VTEvent::Properties::PageName;

namespace {

class OpenSupportCenter : public DeviceServicesFixture {
  protected:
    void SetUp() override {
        DeviceServicesFixture::SetUp();
        TelemetryClients::setProductAnalytics(nullptr);
    }
    void TearDown() override {
        // The reader is static state that would otherwise carry over into later tests, and the
        // base class does not clear it.
        SupportCenterURLReader::setReader(nullptr);
        DeviceServicesFixture::TearDown();
    }

    // Opens and lets the main queue run; the address shown, if any.
    std::optional<std::string> open(std::optional<PageName> page = std::nullopt) {
        SupportCenter::shared().open(page, root);
        // Without this the controller would not be presented yet and the lookup below would find
        // nothing.
        Concurrency::MainActor::drain();
        auto safari = std::dynamic_pointer_cast<SFSafariViewController>(root->presentedViewController());
        if (!safari) return std::nullopt;
        EXPECT_EQ(safari->modalPresentationStyle, UIModalPresentationStyle::pageSheet);
        const std::string url = safari->url();
        // Leaves the root free again, so a test can call open several times and each call sees its
        // own result rather than an earlier controller.
        root->dismiss(false);
        return url;
    }
    static std::vector<std::string> openedPages() {
        std::vector<std::string> pages;
        for (const auto& entry : RecordedTelemetry::analyticsEvents()) {
            if (entry.name != "feedback_page_open") continue;
            const auto it = entry.properties.find("page_name");
            const auto* text = it == entry.properties.end() ? nullptr : std::get_if<std::string>(&it->second);
            pages.push_back(text ? *text : "<none>");
        }
        return pages;
    }
    // A bundle whose only table gives "locale" this text.
    void useLocaleText(const std::string& text) {
        // The counter gives every call its own folder (bundle-1, bundle-2 and so on), so a new
        // text never lands in a folder already used in this test.
        const auto folder = data.path() / ("bundle-" + std::to_string(++bundles));
        std::filesystem::create_directories(folder / "strings");
        // For zh_TW the file holds the single line "locale" = "zh_TW"; and is named en.strings
        // because the current locale is English when this helper is used.
        ASSERT_TRUE(Foundation::Data::fromString("\"locale\" = \"" + text + "\";\n")
                        .write(folder / "strings" / "en.strings"));
        Foundation::Bundle::main().setResourcePath(folder);
    }
    int bundles = 0;
};

}  // namespace

TEST_F(OpenSupportCenter, OpensTheDefaultPageLaterOnTheMainQueueAndReportsThePage) {
    SupportCenter::shared().open(PageName::chat, root);
    EXPECT_FALSE(root->presentedViewController()) << "not at once";
    EXPECT_TRUE(openedPages().empty());
    Concurrency::MainActor::drain();
    auto safari = std::dynamic_pointer_cast<SFSafariViewController>(root->presentedViewController());
    ASSERT_TRUE(safari);
    EXPECT_EQ(safari->url(), "https://static.example.com/help-center/index.html?lang=en");
    root->dismiss(false);

    // Opening without a page is reported as "unexpected", which gives the second entry after
    // "chat".
    EXPECT_TRUE(open());
    EXPECT_EQ(openedPages(), (std::vector<std::string>{"chat", "unexpected"}));
}

TEST_F(OpenSupportCenter, ChineseOnlyForExactlyZhCN) {
    SupportCenterURLReader::setReader([] { return std::string("https://help.test/faq"); });
    Foundation::Locale::setCurrent(Foundation::Locale("zh_CN"));
    EXPECT_EQ(open(), "https://help.test/faq?lang=zh") << "the shipped Chinese table";
    Foundation::Locale::setCurrent(Foundation::Locale("en_US"));
    EXPECT_EQ(open(), "https://help.test/faq?lang=en") << "the shipped English table";
    // Near misses: another region, a hyphen, a trailing space, capitals, the bare language and no
    // text at all. The comparison is exact, so they all fall back to English.
    for (const std::string text : {"zh_TW", "zh-CN", "zh_CN ", "ZH_CN", "zh", ""}) {
        useLocaleText(text);
        EXPECT_EQ(open(), "https://help.test/faq?lang=en") << '"' << text << '"';
    }
    // The current locale is still en_US here, so the switch to Chinese comes from the table's text
    // alone.
    useLocaleText("zh_CN");
    EXPECT_EQ(open(), "https://help.test/faq?lang=zh");
}

TEST_F(OpenSupportCenter, TheLanguageIsAppendedEvenAfterAQuery) {
    SupportCenterURLReader::setReader([] { return std::string("https://help.test/faq?from=app"); });
    EXPECT_EQ(open(PageName::settings), "https://help.test/faq?from=app?lang=en");
}

TEST_F(OpenSupportCenter, AnAddressThatIsNotAWebAddressOpensNothing) {
    // Covers missing schemes, a missing host and schemes other than web ones. Nothing may be
    // presented for any of them.
    for (const std::string address : {"", "help centre", "not a url", "https://", "//help.test/faq",
                                      "javascript:alert(1)", "file:///etc/passwd", "app-settings:"}) {
        SupportCenterURLReader::setReader([address] { return address; });
        EXPECT_FALSE(open(PageName::chat)) << address;
    }
    // One event for each of the eight addresses: reporting does not depend on whether the page
    // could be shown.
    EXPECT_EQ(openedPages().size(), 8u) << "the opening is reported all the same";
}

TEST_F(OpenSupportCenter, TheDefaultIsADeploymentSetting) {
    // No reader is installed in this test, so the value is taken from the setting.
    Foundation::Settings::shared().set(SupportCenterURLReader::defaultSetting,
                                       "https://deployment.test/help");
    EXPECT_EQ(SupportCenterURLReader::value(), "https://deployment.test/help");
    EXPECT_EQ(open(), "https://deployment.test/help?lang=en");
    // The settings are shared and the fixture's teardown does not touch this entry, so it has to
    // be removed here.
    Foundation::Settings::shared().set(SupportCenterURLReader::defaultSetting, std::nullopt);
}

}  // namespace SupportCenterTests
