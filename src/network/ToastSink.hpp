#pragma once

#include <memory>
#include <optional>
#include <string>

// Where the request layer's toasts go: the app's toast facade once the scene has a toast window
// (the app installs a sink that forwards there); none before, and then nothing is shown.
class ToastSink {
  public:
    struct Toast {
        enum class Level { info, success, error };
        Level level = Level::info;
        std::string content;
        std::optional<std::string> secondaryContent;
        // A short code tag ("A-1001", "H404", "G12345" without the dash): built, not shown.
        std::string tag;
    };

    virtual ~ToastSink() = default;
    virtual void show(const Toast& toast) = 0;

    static std::shared_ptr<ToastSink> shared();
    static void setShared(std::shared_ptr<ToastSink> sink);

    // An info toast with its second line: the detail, ", " and "ID: <trace id>" when both are there
    // and the trace id is not empty; "ID: <trace id>" alone; the detail alone when the trace id is
    // empty; no second line when neither is given. Main thread.
    static void showText(const std::string& text, const std::optional<std::string>& traceId,
                         const std::optional<std::string>& detail = std::nullopt,
                         const std::string& tag = {});
    static std::optional<std::string> secondLine(const std::optional<std::string>& traceId,
                                                 const std::optional<std::string>& detail);
};
