/*
 * Runs image saving to the photo library from the permission question to the stored file, with the
 * user's answer scripted. A test sets either a decided status or the answer to a first question,
 * calls save, then looks at the toast, the presented alert, the library folder and the counters.
 * Permission is settled before the image data is requested, so a refusal leaves dataAsked at 0. A
 * first refusal ends in a toast, while a status refused earlier ends in an alert that leads to the
 * settings.
 */
#include "src/Views/DeviceServices/PhotoLibrary.hpp"

#include <atomic>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/photos/PHPhotoLibrary.hpp"
#include "platform/uikit/UIAlertController.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UITouch.hpp"
#include "tests/foundation/DeviceServices/DeviceServicesFixture.hpp"

namespace PhotoLibraryTests {
using namespace UIKit;
using Photos::PHAccessLevel;
using Photos::PHAuthorizationStatus;
using Photos::PHPhotoLibrary;

namespace {

// Stored by the saves that are meant to succeed, and compared byte for byte with the file that
// ends up in the library folder.
const Foundation::Data pngBytes(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2,
                                                          3});

// The toast and the settings alert's message are both expected to carry this same text.
constexpr const char* unauthorizedText = "Allow access to your photo library in Settings to save images.";

class SaveToPhotos : public DeviceServicesFixture {
  protected:
    void TearDown() override {
        // The prompt installed by answer captures this fixture, so it must be gone before the
        // object is destroyed.
        PHPhotoLibrary::setAuthorizationPrompt(nullptr);
        DeviceServicesFixture::TearDown();
    }

    // The user's answer, should the library ask.
    void answer(PHAuthorizationStatus status) {
        // Only replaces the callback. It does not decide a status by itself, so asked stays 0 for
        // as long as the library has no reason to ask.
        PHPhotoLibrary::setAuthorizationPrompt([this, status](PHAccessLevel) {
            ++asked;
            return status;
        });
    }

    // Wraps the arguments in the callbacks that saveToPhotos expects and runs the save to its end
    // on the main actor. The callbacks are locals captured by reference, which works because this
    // function stays in the loop until the task has finished. An absent result counts as false,
    // just like a save that reports failure.
    bool save(std::optional<Foundation::Data> image, std::optional<std::string> name = std::nullopt) {
        auto fileName = [name] { return name; };
        auto data = [this, image]() -> Concurrency::Task<std::optional<Foundation::Data>> {
            // Counts requests for the data, so a test can tell a save stopped at the permission
            // step (0) from one that got as far as the image (1).
            ++dataAsked;
            co_return image;
        };
        auto onError = [this](const Photos::PHPhotosError& error) { errors.push_back(error); };
        auto handle = Concurrency::spawnOnMainActor([&]() -> Concurrency::Task<bool> {
            co_return co_await PhotoLibrary::shared().saveToPhotos(root, fileName, data, onError);
        });
        EXPECT_TRUE(Concurrency::runUntilFinished(handle));
        return handle.result() && *handle.result();
    }

    std::shared_ptr<UIAlertController> shownAlert() const {
        return std::dynamic_pointer_cast<UIAlertController>(root->presentedViewController());
    }
    // Presses the button as a user would, through the window's touch handling: the button's centre
    // is converted to window coordinates, and the touch begins and ends there 0.05 apart. A failed
    // assertion here leaves only this helper, and the calling test goes on.
    void tapAction(const std::string& title) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        for (const auto& action : alert->actions()) {
            if (action->title() != title) continue;
            const auto button = alert->buttonFor(*action);
            const CGRect frame = button->convertRectTo(button->bounds(), window.get());
            window->sendTouch(1, UITouchPhase::began, {frame.midX(), frame.midY()}, 1);
            window->sendTouch(1, UITouchPhase::ended, {frame.midX(), frame.midY()}, 1.05);
            return;
        }
        ADD_FAILURE() << "no action " << title;
    }
    static std::vector<std::string> savedFiles() {
        std::vector<std::string> names;
        std::error_code error;
        // With an error code passed in, a folder that does not exist gives an empty range instead
        // of an exception, so "nothing saved yet" reads as an empty list. The iteration order is
        // unspecified, so a test with several files should not compare the list directly.
        for (const auto& entry : std::filesystem::directory_iterator(PHPhotoLibrary::libraryFolder(), error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Atomic so that the count stays well defined even if the prompt is called on another thread.
    std::atomic<int> asked = 0;
    int dataAsked = 0;
    std::vector<Photos::PHPhotosError> errors;
};

}  // namespace

TEST_F(SaveToPhotos, NeverAskedThenDeniedShowsTheToastNotTheAlert) {
    answer(PHAuthorizationStatus::denied);
    EXPECT_FALSE(save(pngBytes, "diagram.png"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(toast().text, unauthorizedText);
    EXPECT_EQ(toast().level, VTToastConfig::Level::info);
    EXPECT_FALSE(root->presentedViewController());
    // The refusal comes before the image is produced, so possibly costly data is never requested.
    EXPECT_EQ(dataAsked, 0);
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(PHAccessLevel::addOnly), PHAuthorizationStatus::denied);

    // Denied earlier: the next save leads to the settings instead, without asking again.
    EXPECT_FALSE(save(pngBytes, "diagram.png"));
    // Still 1 after two saves: the first answer was remembered as the status.
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(shownAlert());
    EXPECT_TRUE(savedFiles().empty());
}

TEST_F(SaveToPhotos, AllowedOnFirstAskingSavesTheFileUnderItsName) {
    // Limited access is enough for adding an image, so this save behaves as an allowed one.
    answer(PHAuthorizationStatus::limited);
    EXPECT_TRUE(save(pngBytes, "mermaid-2024-05-01.png"));
    EXPECT_EQ(toast().text, "Saved to Photos");
    EXPECT_FALSE(toast().secondaryContent);
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"mermaid-2024-05-01.png"}));
    EXPECT_EQ(Foundation::Data::contentsOfFile(PHPhotoLibrary::libraryFolder() / "mermaid-2024-05-01.png"),
              pngBytes);

    // Without a file name the library names it.
    EXPECT_TRUE(save(pngBytes));
    // Only the number of files is checked, since the second name is the library's own choice.
    EXPECT_EQ(savedFiles().size(), 2u);
    EXPECT_EQ(asked, 1);
}

TEST_F(SaveToPhotos, DeniedOrRestrictedEarlierPresentsTheSettingsAlert) {
    for (auto status : {PHAuthorizationStatus::denied, PHAuthorizationStatus::restricted}) {
        PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, status);
        // The scripted answer would allow the save, so a wrongly repeated question would show up
        // both in asked and in the result.
        answer(PHAuthorizationStatus::authorized);
        EXPECT_FALSE(save(pngBytes, "a.png"));
        EXPECT_EQ(asked, 0) << "a decided status is not asked again";
        EXPECT_EQ(dataAsked, 0);
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Photo access needed");
        EXPECT_EQ(alert->message, unauthorizedText);
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
        EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::cancel);
        EXPECT_EQ(alert->actions()[1]->title(), "Go to Settings");
        EXPECT_EQ(alert->actions()[1]->style(), UIAlertActionStyle::default_);
        EXPECT_FALSE(toast().text) << "the alert, not a toast";
        // The alert has to be dismissed before the next round, which uses the same root controller
        // and expects a new alert on it.
        tapAction("Cancel");
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_TRUE(UIApplication::shared().openedURLs().empty());
        EXPECT_FALSE(toast().text);
    }
}

TEST_F(SaveToPhotos, TheAlertOpensTheSettingsOrSaysWhyItCannot) {
    PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, PHAuthorizationStatus::denied);
    EXPECT_FALSE(save(pngBytes));
    tapAction("Go to Settings");
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(UIApplication::shared().openedURLs(), (std::vector<std::string>{"app-settings:"}));
    EXPECT_FALSE(toast().text);

    // With no scheme left that can be opened, the settings address is refused. The list of opened
    // addresses keeps its single entry from the first tap, and the toast gives the explanation
    // instead.
    UIApplication::shared().openableSchemes.clear();
    EXPECT_FALSE(save(pngBytes));
    tapAction("Go to Settings");
    EXPECT_EQ(UIApplication::shared().openedURLs().size(), 1u);
    EXPECT_EQ(toast().text, unauthorizedText);
}

TEST_F(SaveToPhotos, NoDataEndsSilently) {
    PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, PHAuthorizationStatus::authorized);
    EXPECT_FALSE(save(std::nullopt, "a.png"));
    // Permission was already given, so the data is requested once. Its absence then ends the save
    // with false but without toast, alert or error.
    EXPECT_EQ(dataAsked, 1);
    EXPECT_FALSE(toast().text);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(savedFiles().empty());
}

TEST_F(SaveToPhotos, AFailedChangeShowsTheSaveFailedToastAndHandsOverTheError) {
    PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, PHAuthorizationStatus::authorized);
    // The text passes the permission and data steps and is turned down by the library itself,
    // which is how the error callback gets its one entry.
    EXPECT_FALSE(save(Foundation::Data::fromString("not an image"), "a.png"));
    EXPECT_EQ(toast().text, "Could not save the image");
    EXPECT_EQ(toast().secondaryContent, "SAVE_FAILED");
    EXPECT_EQ(toast().level, VTToastConfig::Level::info);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, Photos::PHPhotosError::Code::invalidResource);
    EXPECT_TRUE(savedFiles().empty());
}

}  // namespace PhotoLibraryTests
