#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/storage/Database.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/vendor/RecordingFiles.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastView.hpp"
#include "src/Views/UIKit/VTToastViewController.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Shell/ApplicationMain.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "src/storage/LocalFiles.hpp"
#include "src/storage/PersistEngine.hpp"
#include "tests/app/Shell/ShellFixture.hpp"
#include "tests/platform/storage/DamagedFiles.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/ReadOnlyFolder.hpp"

#include <boost/json/parse.hpp>

#include <fstream>
#include <future>
#include <random>

namespace StoredDataTests {

namespace {

namespace fs = std::filesystem;

std::size_t linesContaining(const Foundation::LogCapture& log, std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(
        log.lines(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

class StoredData : public ShellFixture {
  protected:
    // The app-wide store of this test's own data folder, whichever test opened it first.
    void SetUp() override {
        ShellFixture::SetUp();
        nextProcess();
    }
    void TearDown() override {
        AccountManager::resetSharedForTesting();
        ShellFixture::TearDown();
    }

    // What an earlier run left: the service's account signed in, the terms agreed, the welcome seen,
    // all landed.
    void signInAsAnEarlierRunDid() {
        storeConsent();
        APPKVStorage::shared().setAppWelcomeShowed(true);
        AccountManager::shared().login(issuedUser(routes.userId));
        waitForDatabaseWrites();
        landSettings();
    }
    static void landSettings() {
        std::promise<void> queued;
        persistWriteQueue()->post([&queued] { queued.set_value(); });
        queued.get_future().wait();
        if (const auto& store = AppMMKVEngine::shared().mmkv()) store->flush();
    }
    // The stores as the next process finds them, after `between` (damage done between the runs).
    static void nextProcess(const std::function<void()>& between = {}) {
        AccountManager::resetSharedForTesting();
        APPKVStorage::resetSharedForTesting();
        AppMMKVEngine::shared().reopenForTesting(between);
    }
    static fs::path appWideStoreFile() {
        return LocalFiles::keyValueDirectory() / (std::string(Storage::KeyValueStore::defaultId) + ".mdb");
    }
    static std::vector<std::string> rootStack(const ApplicationMain& app) {
        std::vector<std::string> names;
        const auto root = std::dynamic_pointer_cast<RootViewController>(app.sceneDelegate->window->rootViewController());
        if (!root) return names;
        for (const auto& controller : root->viewControllers()) names.emplace_back(controller->className());
        return names;
    }
    static std::string toastText() {
        const auto& window = Toast::shared().window;
        if (!window) return {};
        const auto toast = window->toastViewController()->toastContainerView()->toastView();
        return toast ? toast->contentView()->text() : std::string();
    }
    static std::string signedInId() {
        const auto context = AccountManager::shared().accountContext().wrappedValue();
        return context ? context->user().id : std::string();
    }
};

// A cache must never live in its write-ahead log: going to the background and ending write the logs
// back into the files, so that a copy of a file alone (or the file after its log is lost) holds it all.
TEST_F(StoredData, TheCachesAreWrittenWholeIntoTheirFilesInTheBackgroundAndAtTheEnd) {
    storeConsent();
    const auto app = ApplicationMain::start({}, {});
    const auto file = Foundation::FileLocations::documentDirectory() / "cache.db";
    auto db = Storage::Database::openHealing(file);
    ASSERT_TRUE(db);
    const auto countAlone = [&] {
        const auto copy = fs::path(file).replace_filename("alone.db");
        fs::remove(copy);
        fs::copy_file(file, copy);
        auto alone = Storage::Database::open(copy);
        const auto exists = alone ? alone->tableExists("rows") : std::expected<bool, Storage::DatabaseError>(false);
        if (!exists || !*exists) return std::int64_t{-1};
        return alone->execute("DELETE FROM rows").value_or(-1);  // the number of rows it held
    };
    ASSERT_TRUE(db->execute("CREATE TABLE rows(x)"));
    ASSERT_TRUE(db->execute("INSERT INTO rows VALUES (1)"));
    EXPECT_EQ(countAlone(), -1) << "written back before it was asked";

    UIKit::UIApplication::shared().enterBackground();
    EXPECT_EQ(countAlone(), 1);
    EXPECT_EQ(fs::file_size(fs::path(file) += "-wal"), 0u);

    UIKit::UIApplication::shared().enterForeground();
    ASSERT_TRUE(db->execute("INSERT INTO rows VALUES (2)"));
    UIKit::UIApplication::shared().terminate();
    EXPECT_EQ(countAlone(), 2);
}

// A damaged app-wide store is made anew, but the sign-in the keychain still holds is kept: the account
// stays signed in, no first-run consent shows, and the person is told in one sentence.
TEST_F(StoredData, ADamagedAppWideStoreKeepsTheSignInAndSaysWhatHappened) {
    signInAsAnEarlierRunDid();
    Foundation::LogCapture log;
    nextProcess([] {
        std::mt19937 random(67);
        std::string noise(fs::file_size(appWideStoreFile()), '\0');
        for (auto& byte : noise) byte = static_cast<char>(random());
        DamagedFiles::writeAll(appWideStoreFile(), noise);
    });
    const auto app = ApplicationMain::start({}, {});
    Concurrency::MainActor::drain();

    EXPECT_EQ(signedInId(), routes.userId);
    EXPECT_TRUE(APPKVStorage::shared().privacyAgree());
    EXPECT_EQ(rootStack(app), std::vector<std::string>{"SessionViewController"});
    EXPECT_EQ(toastText(), Foundation::localizedString("settingsResetToast"));
    EXPECT_EQ(linesContaining(log, "the key-value store .vt-default was damaged"), 1u);
    EXPECT_FALSE(DamagedFiles::namesStartingWith(LocalFiles::keyValueDirectory(), ".vt-default.mdb.damaged-").empty());

    // The next start finds the rebuilt store whole and says nothing more.
    nextProcess();
    log.clear();
    StorageNotices::shared().resetForTesting();
    StorageNotices::shared().install();
    EXPECT_EQ(signedInId(), routes.userId);
    EXPECT_EQ(linesContaining(log, "damaged"), 0u);
}

// A data folder that cannot be written (mounted read-only, another user's): what it holds is read as
// it is, so the account stays signed in; what changes is kept in memory; the person is told once that
// nothing can be saved.
TEST_F(StoredData, AReadOnlyDataFolderKeepsTheSignInWorksFromMemoryAndSaysNothingCanBeSaved) {
    signInAsAnEarlierRunDid();
    const auto before = DamagedFiles::readAll(appWideStoreFile());
    std::optional<ReadOnlyFolder> readOnly;
    Foundation::LogCapture log;
    nextProcess([&] { readOnly.emplace(Foundation::FileLocations::applicationDataDirectory()); });
    ASSERT_TRUE(readOnly->refusesWrites());
    {
        const auto app = ApplicationMain::start({}, {});
        Concurrency::MainActor::drain();
        EXPECT_EQ(signedInId(), routes.userId);
        EXPECT_EQ(rootStack(app), std::vector<std::string>{"SessionViewController"});
        EXPECT_EQ(toastText(), Foundation::localizedString("storageReadOnlyToast"));

        APPKVStorage::shared().setAppColorScheme(VTColorTheme::dark);
        landSettings();
        EXPECT_EQ(APPKVStorage::shared().appColorScheme(), VTColorTheme::dark);
        EXPECT_TRUE(AppMMKVEngine::shared().data(APPKVStorage::appColorSchemeKey).has_value());
        EXPECT_EQ(linesContaining(log, "the data folder cannot be written"), 1u);
        EXPECT_EQ(linesContaining(log, "could not be opened"), 0u);
        waitForDatabaseWrites();
    }
    readOnly.reset();
    EXPECT_EQ(DamagedFiles::readAll(appWideStoreFile()), before);
}

// A disk that is full: the person is told once that nothing can be saved, the app goes on from what it
// holds in memory, and the records it could not write leave no torn line behind.
TEST_F(StoredData, AFullDiskIsToldOnceAndTheAppGoesOnFromMemory) {
    signInAsAnEarlierRunDid();
    nextProcess();
    Foundation::LogCapture log;
    {
        const FileSizeLimit full(0);
        const auto app = ApplicationMain::start({}, {});
        const auto context = AccountManager::shared().accountContext().wrappedValue();
        ASSERT_TRUE(context);
        ASSERT_TRUE(runMainUntil([&] { return signInSettled(*context); })) << "the launch's requests were answered";
        EXPECT_EQ(rootStack(app), std::vector<std::string>{"SessionViewController"});
        EXPECT_EQ(toastText(), Foundation::localizedString("storageFullToast"));
        EXPECT_EQ(linesContaining(log, "the disk is full"), 1u);
        waitForDatabaseWrites();
        landSettings();
    }
    for (const auto& file : {Vendor::RecordingFiles::analyticsFile(), Vendor::RecordingFiles::callsFile()}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            boost::system::error_code error;
            boost::json::parse(line, error);
            EXPECT_FALSE(error) << file << ": " << line;
        }
    }
}

}  // namespace

}  // namespace StoredDataTests
