#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/photos/PHAccessLevel.hpp"
#include "platform/photos/PHAuthorizationStatus.hpp"
#include "platform/photos/PHPhotosError.hpp"

namespace Photos {

// The device's photo library, as far as an app that saves images sees it: the app's authorisation
// and changes that add photos. Photos land as files in libraryFolder(). Safe from any thread.
class PHPhotoLibrary {
  public:
    static PHPhotoLibrary& shared();

    // The app's status for the level, kept as the system keeps it, beyond the process:
    // <application data folder>/Privacy/PhotoLibrary.strings. notDetermined until asked or set.
    static PHAuthorizationStatus authorizationStatus(PHAccessLevel level);
    // Asks when the status is not determined and keeps the answer; otherwise answers the kept status
    // without asking. The handler runs on the background pool.
    static void requestAuthorization(PHAccessLevel level, std::function<void(PHAuthorizationStatus)> handler);

    // Runs the change block on the background pool, then saves every asset the block requested
    // (PHAssetCreationRequest): all of them, or none when one fails. The completion runs on the pool.
    using ChangeCompletion = std::function<void(bool success, std::optional<PHPhotosError> error)>;
    void performChanges(std::function<void()> changes, ChangeCompletion completion);

    // <application data folder>/Photos.
    static std::filesystem::path libraryFolder();

    // What the system's settings change: the kept status of a level (tests, the desktop host).
    static void setAuthorizationStatus(PHAccessLevel level, PHAuthorizationStatus status);
    // Who answers a request: the prompt when one is set (tests script it), else the setting
    // "photos.authorizationAnswer" ("authorized" or "limited"; anything else, or none, denies).
    // A user can only allow or deny, so any other answer counts as denied.
    using AuthorizationPrompt = std::function<PHAuthorizationStatus(PHAccessLevel)>;
    static void setAuthorizationPrompt(AuthorizationPrompt prompt);

  private:
    PHPhotoLibrary() = default;
};

}  // namespace Photos
