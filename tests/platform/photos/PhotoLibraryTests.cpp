/*
 * Drives the photo library through its two asynchronous entry points, the authorization request
 * and the change block, and checks what ends up on disk. The fixture points the process-wide
 * application data folder at a temporary one and turns each callback into a value the test can
 * wait for. Permission statuses and photos both live under that folder, so giving a table case its
 * own folder also gives it an undecided status. The prompt, the setting and the folder are shared
 * state, which the fixture's destructor puts back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/photos/PHAssetCreationRequest.hpp"
#include "platform/photos/PHPhotoLibrary.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

namespace PhotoLibraryTests {
using namespace Photos;
using namespace std::chrono_literals;

namespace {

// Twelve bytes are no whole picture, yet the tests below save them as a photo, so being accepted
// does not depend on the data decoding.
const Foundation::Data pngBytes(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,
                                                          0, 13});
// Differs from pngBytes, so a test can tell by content which of two saves a file came from.
const Foundation::Data jpegBytes(std::vector<std::uint8_t>{0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I',
                                                           'F'});

// A fresh application data folder per test, with no scripted answer and no answer setting.
class PhotoLibraryTest : public ::testing::Test {
  protected:
    PhotoLibraryTest() { Foundation::FileLocations::setApplicationDataDirectory(data.path() / "app"); }
    // Runs before the member folder is destroyed, so the library no longer points at it by then. A
    // prompt or setting left behind would answer requests made by later tests.
    ~PhotoLibraryTest() override {
        PHPhotoLibrary::setAuthorizationPrompt(nullptr);
        Foundation::Settings::shared().set("photos.authorizationAnswer", std::nullopt);
        Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
    }

    // Waits for the callback and returns its status. The callback must come once only, since
    // setting a promise a second time throws.
    static PHAuthorizationStatus request() {
        std::promise<PHAuthorizationStatus> answer;
        PHPhotoLibrary::requestAuthorization(PHAccessLevel::addOnly,
                                             [&](PHAuthorizationStatus status) { answer.set_value(status); });
        // The promise keeps its value, so this works whether the callback has already run or runs
        // later on another thread.
        auto future = answer.get_future();
        EXPECT_EQ(future.wait_for(5s), std::future_status::ready);
        return future.get();
    }

    struct Outcome {
        bool success = false;
        std::optional<PHPhotosError> error;
    };
    // Runs one change block and waits for its completion. The completion refers to the local
    // promise, which stays in place because this function does not return before the result is
    // there.
    static Outcome change(std::function<void()> block) {
        std::promise<Outcome> done;
        PHPhotoLibrary::shared().performChanges(std::move(block),
                                                [&](bool success, std::optional<PHPhotosError> error) {
                                                    done.set_value({success, std::move(error)});
                                                });
        auto future = done.get_future();
        EXPECT_EQ(future.wait_for(5s), std::future_status::ready);
        return future.get();
    }
    // Only builds the block; the creation request is made when performChanges runs it, as a
    // request made outside a change is refused. The data and name are held by value, so the block
    // can be stored in a table and run later.
    static std::function<void()> savePhoto(Foundation::Data data, std::optional<std::string> name) {
        return [data = std::move(data), name = std::move(name)] {
            PHAssetCreationRequest::forAsset()->addResource(PHAssetResourceType::photo, data,
                                                            PHAssetResourceCreationOptions{name});
        };
    }
    static std::set<std::string> savedNames() {
        std::set<std::string> names;
        std::error_code error;
        // With an error code, a folder that does not exist gives an empty range instead of
        // throwing. The failure tests rely on this, as their photo folder may not have been made.
        for (const auto& entry : std::filesystem::directory_iterator(PHPhotoLibrary::libraryFolder(), error))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Every file below the test's folder, outside the photo folder and the kept statuses.
    std::set<std::string> strayFiles() const {
        std::set<std::string> stray;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path())) {
            if (!entry.is_regular_file()) continue;
            const auto parent = entry.path().parent_path();
            // Only direct children of the photo folder are let through. A photo written to a
            // subfolder of it, as "sub/dir.png" could be, counts as stray.
            if (parent == PHPhotoLibrary::libraryFolder() || parent.filename() == "Privacy") continue;
            stray.insert(entry.path().string());
        }
        return stray;
    }

    TemporaryFolder data;
};

}  // namespace

TEST_F(PhotoLibraryTest, TheAnswerToTheFirstRequestIsKeptBeyondTheProcess) {
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(PHAccessLevel::addOnly),
              PHAuthorizationStatus::notDetermined);
    // Atomic, so the count is right whichever thread the prompt runs on.
    std::atomic<int> asked = 0;
    PHPhotoLibrary::setAuthorizationPrompt([&](PHAccessLevel) {
        ++asked;
        return PHAuthorizationStatus::denied;
    });
    EXPECT_EQ(request(), PHAuthorizationStatus::denied);
    EXPECT_EQ(request(), PHAuthorizationStatus::denied) << "a decided status is answered without asking";
    // The count separates a remembered answer from a prompt that was asked again and said the
    // same.
    EXPECT_EQ(asked, 1);
    // Statuses are kept per access level: denying addOnly leaves readWrite undecided.
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(PHAccessLevel::readWrite),
              PHAuthorizationStatus::notDetermined);
    // Reads the file itself rather than asking the library again, since a status held only in
    // memory would pass the checks above.
    const auto kept =
        Foundation::Data::contentsOfFile(data.path() / "app" / "Privacy" / "PhotoLibrary.strings");
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->view().find("\"addOnly\" = \"denied\";"), std::string_view::npos);

    // The settings app changes it; a restricted status is never asked about.
    PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, PHAuthorizationStatus::restricted);
    // The status set directly replaces the kept denial, and the request reports it without
    // reaching the prompt.
    EXPECT_EQ(request(), PHAuthorizationStatus::restricted);
    EXPECT_EQ(asked, 1);
}

// Whatever the source of the answer, only authorized and limited are taken as given; everything
// else tried here is kept as denied. The setting counts only when there is no prompt, and is
// matched by exact case, so "Authorized" is a denial.
TEST_F(PhotoLibraryTest, AUserCanOnlyAllowOrDeny) {
    struct Case {
        std::optional<PHAuthorizationStatus> prompt;  // none: the setting answers
        std::optional<std::string> setting;
        PHAuthorizationStatus kept;
    };
    const Case cases[] = {
        {PHAuthorizationStatus::authorized, std::nullopt, PHAuthorizationStatus::authorized},
        {PHAuthorizationStatus::limited, std::nullopt, PHAuthorizationStatus::limited},
        {PHAuthorizationStatus::restricted, std::nullopt, PHAuthorizationStatus::denied},
        {PHAuthorizationStatus::notDetermined, std::nullopt, PHAuthorizationStatus::denied},
        {PHAuthorizationStatus::denied, "authorized", PHAuthorizationStatus::denied},  // the script wins
        {std::nullopt, "authorized", PHAuthorizationStatus::authorized},
        {std::nullopt, "limited", PHAuthorizationStatus::limited},
        {std::nullopt, "Authorized", PHAuthorizationStatus::denied},
        {std::nullopt, "restricted", PHAuthorizationStatus::denied},
        {std::nullopt, "", PHAuthorizationStatus::denied},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A folder of its own starts each case undecided; in a shared one the first kept answer
        // would be returned for all the later ones. The index is raised here, so a failure message
        // shows 1 for the first case, whose folder is "0".
        Foundation::FileLocations::setApplicationDataDirectory(data.path() / std::to_string(index++));
        PHPhotoLibrary::setAuthorizationPrompt(
            c.prompt
                ? PHPhotoLibrary::AuthorizationPrompt([answer = *c.prompt](PHAccessLevel) { return answer; })
                : nullptr);
        // A case without a setting passes none, which clears the one left by the case before.
        Foundation::Settings::shared().set("photos.authorizationAnswer", c.setting);
        EXPECT_EQ(request(), c.kept) << index;
        // The request's answer and the kept status are checked apart, as a bad answer could be
        // corrected in one and not in the other.
        EXPECT_EQ(PHPhotoLibrary::authorizationStatus(PHAccessLevel::addOnly), c.kept) << index;
    }
}

TEST_F(PhotoLibraryTest, ASavedPhotoIsAFileOfItsNameAndNeverReplacesAnother) {
    // Limited access is enough to add photos.
    PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, PHAuthorizationStatus::limited);
    auto first = change(savePhoto(pngBytes, "diagram.png"));
    ASSERT_TRUE(first.success);
    EXPECT_FALSE(first.error);
    // The same name with other bytes: the content checks below would show it if this save had
    // overwritten the first file. The name is kept as given, so JPEG data ends up under a .png
    // name.
    ASSERT_TRUE(change(savePhoto(jpegBytes, "diagram.png")).success);
    ASSERT_TRUE(change(savePhoto(jpegBytes, "notes")).success);
    ASSERT_TRUE(change(savePhoto(jpegBytes, "notes")).success);
    const auto folder = PHPhotoLibrary::libraryFolder();
    EXPECT_EQ(folder, data.path() / "app" / "Photos");
    // The number goes before the extension, or at the end when there is none, and counting starts
    // at 2 for the second file.
    EXPECT_EQ(savedNames(), (std::set<std::string>{"diagram.png", "diagram (2).png", "notes", "notes (2)"}));
    EXPECT_EQ(Foundation::Data::contentsOfFile(folder / "diagram.png"), pngBytes);
    EXPECT_EQ(Foundation::Data::contentsOfFile(folder / "diagram (2).png"), jpegBytes);
}

TEST_F(PhotoLibraryTest, AFileNameFromOutsideNeverLeavesThePhotoFolder) {
    PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, PHAuthorizationStatus::authorized);
    // None of these can be used as a plain file name. The length is passed with the embedded NUL
    // because the string would otherwise end at "nul", and 300 characters are more than the 255
    // bytes common file systems allow for a name.
    const std::optional<std::string> names[] = {std::nullopt,
                                                "",
                                                ".",
                                                "..",
                                                "../escape.png",
                                                "../../Privacy/PhotoLibrary.strings",
                                                "/tmp/absolute.png",
                                                "sub/dir.png",
                                                std::string("nul\0.png", 8),
                                                std::string(300, 'x')};
    for (const auto& name : names) ASSERT_TRUE(change(savePhoto(pngBytes, name)).success);
    const auto saved = savedNames();
    // Ten saves must give ten files in the folder, so the names the library makes up do not
    // collide, and a photo written elsewhere would leave the count short.
    EXPECT_EQ(saved.size(), std::size(names));
    for (const auto& file : saved) {
        // Finding the prefix at position 0, with the search limited to that position, is a
        // starts-with test. It shows that the given name was dropped whole rather than trimmed to
        // its usable part.
        EXPECT_EQ(file.rfind("IMG_", 0), 0u) << file << ": the library names it";
        EXPECT_EQ(std::filesystem::path(file).extension(), ".png") << file;
    }
    EXPECT_TRUE(strayFiles().empty());
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.png"));
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(PHAccessLevel::addOnly), PHAuthorizationStatus::authorized);
}

// Every row must report failure, carry its own error code and leave the photo folder empty. A
// status that was never decided fails with the same code as a denial.
TEST_F(PhotoLibraryTest, AFailedChangeSavesNothing) {
    const auto notAnImage = Foundation::Data::fromString("<svg xmlns='http://www.w3.org/2000/svg'/>");
    struct Case {
        const char* what;
        // None leaves the case's new folder undecided, as nothing has been kept there.
        std::optional<PHAuthorizationStatus> status;
        std::function<void()> block;
        PHPhotosError::Code code;
    };
    const Case cases[] = {
        {"never asked", std::nullopt, savePhoto(pngBytes, "a.png"), PHPhotosError::Code::accessUserDenied},
        {"denied", PHAuthorizationStatus::denied, savePhoto(pngBytes, "a.png"),
         PHPhotosError::Code::accessUserDenied},
        {"restricted", PHAuthorizationStatus::restricted, savePhoto(pngBytes, "a.png"),
         PHPhotosError::Code::accessRestricted},
        {"not an image", PHAuthorizationStatus::authorized, savePhoto(notAnImage, "a.png"),
         PHPhotosError::Code::invalidResource},
        {"empty data", PHAuthorizationStatus::authorized, savePhoto(Foundation::Data(), "a.png"),
         PHPhotosError::Code::invalidResource},
        {"no photo", PHAuthorizationStatus::authorized, [] { PHAssetCreationRequest::forAsset(); },
         PHPhotosError::Code::invalidResource},
        {"second asset bad", PHAuthorizationStatus::authorized,
         [good = savePhoto(pngBytes, "a.png"), bad = savePhoto(notAnImage, "b.png")] {
             // The good asset comes first, so saving assets one by one as they are checked would
             // leave a.png behind. A change is all or nothing.
             good();
             bad();
         },
         PHPhotosError::Code::invalidResource},
    };
    int index = 0;
    for (const auto& c : cases) {
        Foundation::FileLocations::setApplicationDataDirectory(data.path() / std::to_string(index++));
        if (c.status) PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, *c.status);
        const auto outcome = change(c.block);
        EXPECT_FALSE(outcome.success) << c.what;
        // Asserted, not expected, because the next line reads through the optional.
        ASSERT_TRUE(outcome.error) << c.what;
        EXPECT_EQ(outcome.error->code, c.code) << c.what << ": " << outcome.error->description();
        EXPECT_TRUE(savedNames().empty()) << c.what;
    }
}

TEST_F(PhotoLibraryTest, AnUnwritableFolderAndAStrayRequestFail) {
    // Access is granted first, so the failure below can only come from the folder.
    PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, PHAuthorizationStatus::authorized);
    // A file where the photo folder belongs.
    ASSERT_TRUE(Foundation::Data::fromString("x").write(PHPhotoLibrary::libraryFolder()));
    const auto blocked = change(savePhoto(pngBytes, "a.png"));
    EXPECT_FALSE(blocked.success);
    ASSERT_TRUE(blocked.error);
    // A folder that cannot be used is reported as invalid, apart from invalidResource, which the
    // bad data above gives.
    EXPECT_EQ(blocked.error->code, PHPhotosError::Code::invalid);
    // Clears the way again, so the later checks do not fail on the blocked folder.
    std::filesystem::remove(PHPhotoLibrary::libraryFolder());

    // Must exist before the stray request to catch its message.
    Foundation::LogCapture capture;
    PHAssetCreationRequest::forAsset()->addResource(PHAssetResourceType::photo, pngBytes);
    EXPECT_TRUE(capture.contains("outside a photo library change block"));
    // An empty function is passed as the block, so the library has to test it before calling, as
    // calling an empty std::function throws.
    EXPECT_TRUE(change({}).success) << "an empty change succeeds";
    // The stray photo was dropped, not held back for the next change to save.
    EXPECT_TRUE(savedNames().empty());
}

}  // namespace PhotoLibraryTests
