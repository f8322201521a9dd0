/*
 * Holds what the diagram tests share: recorders for analytics events and finished generations, a
 * check that the headless browser answers, and helpers that reset the screen and theme or write a
 * picture to disk. The waits run the main actor up to a limit, so a result that does not come ends
 * in a false return or a failure message and not in a hang.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/Mermaid/MermaidGeneration.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "platform/vendor/ProductAnalyticsClient.hpp"
#include "src/events/TelemetryClients.hpp"
#include "tests/support/TestPaths.hpp"

// Failures print as their text form.
inline void PrintTo(const MermaidGenerationError& error, std::ostream* out) { *out << error.description(); }

namespace MermaidTest {

// Keeps every analytics event sent while it is installed.
class CapturedEvents final : public Vendor::ProductAnalyticsClient {
  public:
    struct Event {
        std::string name;
        Vendor::PropertyMap properties;
    };
    void logEvent(const std::string& name, const Vendor::PropertyMap& properties) override {
        // The lock lets one thread log events while another reads them.
        std::lock_guard lock(mutex_);
        events_.push_back({name, properties});
    }
    // Returns copies, so a list already taken does not change when further events arrive.
    std::vector<Event> events(const std::string& name) const {
        std::lock_guard lock(mutex_);
        std::vector<Event> found;
        for (const auto& e : events_) {
            if (e.name == name) found.push_back(e);
        }
        return found;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

// The generations a test's completions received, in order.
struct Received {
    std::vector<MermaidGeneration> generations;
    MermaidGenerationParams::Completion completion() {
        // Captures this object, which must therefore outlive the renders it was handed to.
        return [this](const MermaidGeneration& g) { generations.push_back(g); };
    }
    // The count is the total since creation, not since the last wait: with two generations
    // received, waitFor(2) returns at once and waitFor(3) waits for one more. False means the
    // limit passed first.
    bool waitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(90)) {
        return Concurrency::MainActor::runUntil([&] { return generations.size() >= count; }, limit);
    }
};

// Whether the headless browser answers; a test that needs it stops at once, saying why, instead of
// waiting for renders that cannot come.
inline ::testing::AssertionResult browserStarts() {
    // The command's own limit of 30 s is shorter than the 40 s around it, so a browser that fails
    // can still report its error as a result before the outer wait gives up.
    auto handle = Concurrency::spawnOnMainActor([]() -> Concurrency::Task<WebKit::detail::Browser::Result> {
        auto task =
            WebKit::detail::Browser::shared().send("Browser.getVersion", {}, "", std::chrono::seconds(30));
        co_return co_await std::move(task);
    });
    if (!Concurrency::runUntilFinished(handle, std::chrono::seconds(40)))
        return ::testing::AssertionFailure() << "the headless browser did not answer within 40 s";
    const auto& result = *handle.result();
    if (!result)
        return ::testing::AssertionFailure()
               << "the headless browser is missing or did not start (scripts/setup installs chromium): "
               << result.error().description();
    return ::testing::AssertionSuccess();
}

inline void resetScreenAndTheme() {
    // Both are shared by the whole process, so a test could otherwise start with what the one
    // before it left behind.
    UIKit::UIScreen::main().reset();
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::light);
}

inline std::filesystem::path writeSnapshot(const std::string& name, const UIKit::UIImage& image) {
    const auto folder = VtTest::binaryDir() / "snapshots";
    std::filesystem::create_directories(folder);
    const auto path = folder / (name + ".png");
    const auto png = image.pngData();
    // The stream is a temporary and closes at the end of this statement, so the file has been
    // written out before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return path;
}

}  // namespace MermaidTest
