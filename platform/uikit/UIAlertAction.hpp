#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {

// default_: "default" is a keyword.
enum class UIAlertActionStyle { default_, cancel, destructive };

// One button of a system alert: its title, style and what runs once the alert has gone.
class UIAlertAction {
  public:
    using Handler = std::function<void(UIAlertAction&)>;

    UIAlertAction(std::optional<std::string> title, UIAlertActionStyle style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    static std::shared_ptr<UIAlertAction> make(std::optional<std::string> title, UIAlertActionStyle style,
                                               Handler handler = {}) {
        return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
    }

    const std::optional<std::string>& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    const Handler& handler() const { return handler_; }
    bool isEnabled = true;

  private:
    std::optional<std::string> title_;
    UIAlertActionStyle style_;
    Handler handler_;
};

}  // namespace UIKit
