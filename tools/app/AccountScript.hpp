#pragma once

#include <chrono>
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
    // How long the service makes a number wait for its next code (the service is started with it).
    std::chrono::seconds sendWindow{60};
    // The number of the first step (a second road goes on from where the first ended).
    int firstStep = 1;
};

// Agree to the terms, sign in by a code sent by SMS with the slider captcha solved by a drag; share a
// chat (a prompt and its streamed answer) as a link, copy it, and delete it again from the settings'
// Data controls, Shared links; in the settings' Account page change the number (a code to each
// number), link and unlink WeChat, and log out of all devices; then sign in with WeChat and with Apple
// through their stand-ins, each new account linking a new number by a code and picking a birthday; log
// out of the first and delete the second. 0 when every step passed; otherwise the failed step is named
// on the standard error stream, its picture has "-failed" in its name, and the result is 1.
int runAccount(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options);

// Outside mainland China, where the service asks every new account for a birthday: sign up with an
// e-mail address, the check-box captcha ticked, a birthday picked and the welcome page passed; log
// out, then sign in with Google through its stand-in (its captcha, its account sheet, a birthday).
int runSignUp(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options);

}  // namespace AccountScript
