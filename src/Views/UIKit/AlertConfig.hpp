#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "platform/concurrency/Task.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/NSAttributedString.hpp"

namespace AlertManagerTypes {

// What one modal alert shows and does.
struct AlertConfig {
    // The body under the title: shown as it stands, or plain text in the body style.
    struct Subtitle {
        struct AttributedString {
            std::optional<UIKit::NSAttributedString> value;
        };
        struct String {
            std::optional<std::string> value;
        };
        std::variant<AttributedString, String> value;

        static Subtitle attributedString(std::optional<UIKit::NSAttributedString> text) { return {AttributedString{std::move(text)}}; }
        static Subtitle string(std::optional<std::string> text) { return {String{std::move(text)}}; }
    };

    std::string title;
    std::optional<Subtitle> subtitle;
    std::function<void(const Foundation::URL&)> onLinkClick;
    std::optional<std::string> okButtonTitle;
    std::optional<std::string> cancelButtonTitle;
    UIKit::UIColor tintColor;
    // Awaited; the confirm button shows its spinner meanwhile.
    std::function<Concurrency::Task<void>()> onOk;
    std::function<void()> onCancel;
    bool dismissAfterOk = true;
    bool dismissAfterCancel = true;
    // After a button-started dismissal has faded out, before the alert's entry goes.
    std::function<void()> onDismissCompletion;

    // The card's body: the attributed text, or the plain text in the body style; none without text.
    std::optional<UIKit::NSAttributedString> body() const;
};

}  // namespace AlertManagerTypes
