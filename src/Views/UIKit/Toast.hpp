#pragma once

#include <memory>
#include <optional>
#include <string>

class VTToastWindow;

// The app's transient messages: one bubble in the middle of the screen for two seconds, in the
// toast window the scene delegate installs. Without a window every call does nothing.
class Toast {
public:
    static Toast& shared();

    std::shared_ptr<VTToastWindow> window;

    void show(const std::string& text);
    // The error toast: the second line holds the detail and the trace id ("ID: " and the id).
    // A trace-id argument left out (nullopt) gives no second line at all.
    void show(const std::string& text, const std::optional<std::optional<std::string>>& traceId,
              const std::optional<std::string>& detail);
};

// The second line of an error toast, as the table of the error toast gives it.
std::optional<std::string> toastSecondLine(const std::optional<std::optional<std::string>>& traceId,
                                           const std::optional<std::string>& detail);
