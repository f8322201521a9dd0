#pragma once

#include <filesystem>
#include <string>

class SceneDelegate;
namespace UIKit {
class UIWindowScene;
}

// The account screens from a signed-out start, played as a person would through the screens' own
// controls, with a picture of the screen after every step: NN-name.png in the folder.
namespace AccountScript {

struct Options {
    std::filesystem::path folder;
    // The service's test account, which signs in by a code sent to its number.
    std::string mobile;
    // The local service's output, where every code it sends is printed as "code TARGET CODE".
    std::filesystem::path serviceOutput;
};

// Agree to the terms, sign in by a code sent by SMS with the slider captcha solved by a drag, then
// log out from the settings. 0 when every step passed; otherwise the failed step is named on the
// standard error stream, its picture has "-failed" in its name, and the result is 1.
int runAccount(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options);

}  // namespace AccountScript
