#pragma once

#include <optional>
#include <variant>

#include "platform/foundation/URL.hpp"

// The repair of a link written without a scheme: an e-mail address gets "mailto" and goes to the
// system, anything else gets "https" and goes to the in-app browser.
class FixResult {
  public:
    struct OpenWithApplication {
        Foundation::URL url;
    };
    struct OpenWithSafari {
        Foundation::URL url;
    };
    using Value = std::variant<OpenWithApplication, OpenWithSafari>;

    // None for a link that has a scheme, or that stays unopenable after the repair.
    static std::optional<FixResult> fix(const Foundation::URL& url);
    // The same repair without asking the system whether it can open the result: what answer text
    // shows before anyone taps. None for a link that has a scheme.
    static std::optional<FixResult> repair(const Foundation::URL& url);
    static std::optional<FixResult> mailFix(const Foundation::URL& url);
    static std::optional<FixResult> webFix(const Foundation::URL& url);

    const Value& value() const { return value_; }
    const OpenWithApplication* openWithApplication() const {
        return std::get_if<OpenWithApplication>(&value_);
    }
    const OpenWithSafari* openWithSafari() const { return std::get_if<OpenWithSafari>(&value_); }

  private:
    explicit FixResult(Value value) : value_(std::move(value)) {}
    Value value_;
};
