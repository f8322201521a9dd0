#pragma once

#include <filesystem>
#include <string>
#include <vector>

class SceneDelegate;
namespace UIKit {
class UIWindowScene;
}

// A whole conversation on the chat screen, played as a person would through the screen's own
// controls, with a picture of the screen after every step: NN-name.png in the folder.
namespace ConversationScript {

struct Options {
    std::filesystem::path folder;
    // The number of the first step (a reopened app goes on from where the first run ended).
    int firstStep = 1;
    // How to start the app again on the same data and service: the program and its arguments,
    // to which the reopen run's own are added. Empty: no reopen.
    std::vector<std::string> reopenCommand;
    // The local service's standard output, as it prints it: the uploads and the prompts it took.
    std::filesystem::path serviceOutput;
    // The words the machine's audio input speaks (the WAV file of the setting "audio.inputFile"),
    // which the hold-to-talk step sends.
    std::string spokenPrompt;
};

// Start a chat, send a prompt and watch its answer stream (reasoning, search, Markdown), stop the
// next one, regenerate it, step between the answers, edit a prompt, step between the prompts, copy,
// rate, share the answer as a long image and save it, start a chat on another model picked from
// the title's menu that sends a file and a photo picked in the choosers, start a chat and send a
// prompt there by holding to talk, switch back through the
// sidebar; then the app is started again and finds the conversation. 0 when every step passed;
// otherwise the failed step is named on the standard error stream, its picture has "-failed" in its
// name, and the result is 1.
int runConversation(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options);

// The reopened app's part: the conversation with the given id is in the sidebar and opens with
// its messages, the prompt among them.
int runReopen(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options,
              const std::string& sessionId, const std::string& prompt);

}  // namespace ConversationScript
