/*
 * Saves an image in three stages: permission, data, then the library change. Callback-style
 * library calls are wrapped in continuations so that `saveToPhotos` can await them in order. Each
 * stage can end the task with false, and the later ones then never run, so the providers are not
 * called without access.
 */
#include "src/Views/DeviceServices/PhotoLibrary.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/photos/PHAssetCreationRequest.hpp"
#include "platform/photos/PHPhotoLibrary.hpp"
#include "platform/uikit/UIAlertController.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/foundation/SafeContinuation.hpp"

namespace {

using Photos::PHAccessLevel;
using Photos::PHAuthorizationStatus;

// Handed to both continuation wrappers below.
constexpr const char* functionName = "saveToPhotos(_:)";

void showUnauthorizedToast() {
    Toast::shared().show(Foundation::localizedString("photoLibraryUnauthorized"));
}

// Falls back to the toast when the settings address cannot be parsed or opened, so that the tap
// still gets an answer.
void openSettings() {
    auto& app = UIKit::UIApplication::shared();
    const auto url = Foundation::URL::fromString(UIKit::UIApplication::openSettingsURLString);
    if (url && app.canOpenURL(url->absoluteString())) {
        app.openURL(url->absoluteString());
        return;
    }
    showUnauthorizedToast();
}

void presentSettingsAlert(UIKit::UIViewController& presenter) {
    auto alert = UIKit::UIAlertController::make(Foundation::localizedString("mermaidPhotoAlertTitle"),
                                                Foundation::localizedString("photoLibraryUnauthorized"),
                                                UIKit::UIAlertControllerStyle::alert);
    // Cancel has no handler; only the confirm button leads on to the settings.
    alert->addAction(
        UIKit::UIAlertAction::make(Foundation::localizedString("cancel"), UIKit::UIAlertActionStyle::cancel));
    alert->addAction(UIKit::UIAlertAction::make(Foundation::localizedString("mermaidPhotoAlertConfirmButton"),
                                                UIKit::UIAlertActionStyle::default_,
                                                [](UIKit::UIAlertAction&) { openSettings(); }));
    presenter.present(alert, true);
}

// The completion handler holds a shared pointer to the continuation, which keeps it alive until
// the status arrives and resumes the waiting task.
Concurrency::Task<PHAuthorizationStatus> requestAddOnlyAuthorization() {
    auto body = [](std::shared_ptr<SafeContinuation<PHAuthorizationStatus>> continuation) {
        Photos::PHPhotoLibrary::requestAuthorization(
            PHAccessLevel::addOnly,
            [continuation](PHAuthorizationStatus status) { continuation->resume(status); });
    };
    co_return co_await withSafeContinuation<PHAuthorizationStatus>(functionName, std::move(body));
}

// No value when the photo was saved.
Concurrency::Task<std::optional<Photos::PHPhotosError>> addPhoto(Foundation::Data data,
                                                                 std::optional<std::string> fileName) {
    // The block owns the data and the name, so it does not depend on this function's arguments
    // when the library runs it.
    auto changes = [data = std::move(data), fileName = std::move(fileName)] {
        std::optional<Photos::PHAssetResourceCreationOptions> options;
        // Without a file name the options stay empty, and the resource is added with none.
        if (fileName) options = Photos::PHAssetResourceCreationOptions{fileName};
        Photos::PHAssetCreationRequest::forAsset()->addResource(Photos::PHAssetResourceType::photo, data,
                                                                options);
    };
    // Mutable because it moves `changes` out when it runs; it therefore serves for a single call.
    auto body =
        [changes = std::move(changes)](
            std::shared_ptr<SafeContinuation<std::optional<Photos::PHPhotosError>>> continuation) mutable {
            Photos::PHPhotoLibrary::shared().performChanges(
                std::move(changes), [continuation](bool success, std::optional<Photos::PHPhotosError> error) {
                    // The caller reads an empty error as success, so the two must agree: success
                    // clears any error, and a failure that comes without one gets a substitute.
                    if (success)
                        error.reset();
                    else if (!error)
                        error = Photos::PHPhotosError{Photos::PHPhotosError::Code::invalid, "unknown"};
                    continuation->resume(std::move(error));
                });
        };
    co_return co_await withSafeContinuation<std::optional<Photos::PHPhotosError>>(functionName,
                                                                                  std::move(body));
}

}  // namespace

// The single instance is created on the first call and lives until the program ends.
PhotoLibrary& PhotoLibrary::shared() {
    static PhotoLibrary library;
    return library;
}

Concurrency::Task<bool> PhotoLibrary::saveToPhotos(std::shared_ptr<UIKit::UIViewController> presenter,
                                                   FileNameProvider fileName, DataProvider data,
                                                   ErrorCallback onError) {
    auto status = Photos::PHPhotoLibrary::authorizationStatus(PHAccessLevel::addOnly);
    if (status == PHAuthorizationStatus::notDetermined) {
        // The new status replaces the old one. A refusal given just now ends with a toast only;
        // the settings alert is kept for a refusal that was already in place.
        status = co_await requestAddOnlyAuthorization();
        if (!Photos::allowsChanges(status)) {
            showUnauthorizedToast();
            co_return false;
        }
    } else if (!Photos::allowsChanges(status)) {
        // Without a presenter the alert is skipped, and the result is still false.
        if (presenter) presentSettingsAlert(*presenter);
        co_return false;
    }

    std::optional<Foundation::Data> image;
    // Awaited only once access is granted, so no image is produced for a save that cannot happen.
    if (data) image = co_await data();
    // Covers both a missing provider and one that returned nothing.
    if (!image) co_return false;
    // Asked for only when there is an image to name; a missing provider and one without a name
    // give the same result.
    std::optional<std::string> name = fileName ? fileName() : std::nullopt;

    const auto error = co_await addPhoto(std::move(*image), std::move(name));
    if (!error) {
        Toast::shared().show(Foundation::localizedString("mermaidSaveSuccessfully"));
        co_return true;
    }
    // The outer optional is set and the inner one is empty: the toast receives an explicit "no
    // value" instead of an unset argument.
    const std::optional<std::optional<std::string>> noTraceId{std::optional<std::string>{}};
    Toast::shared().show(Foundation::localizedString("mermaidSaveFailed"), noTraceId,
                         std::string("SAVE_FAILED"));
    // Reached only when the library change itself failed; a refusal or missing data returns
    // earlier without calling it.
    if (onError) onError(*error);
    co_return false;
}
