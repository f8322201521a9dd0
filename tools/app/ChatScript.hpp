#pragma once

#include <chrono>
#include <functional>
#include <string>

class SceneDelegate;

// The app driven as a person would: signing in with a password on the login screen, and sending a
// prompt from the chat screen's composer, each waited for on the main loop.
namespace ChatScript {

// Runs the main loop with display frames and animations, as a window would, until `done` holds.
bool runFrames(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Submits the password sign-in on the login screen and waits for the chat screen.
bool signIn(SceneDelegate& scene, const std::string& mobile, const std::string& password,
            std::chrono::milliseconds limit);
// Types the prompt into the composer, sends it and waits until its answer stops streaming.
bool sendPrompt(SceneDelegate& scene, const std::string& prompt, std::chrono::milliseconds limit);

}  // namespace ChatScript
