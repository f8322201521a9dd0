#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Date.hpp"
#include "src/Views/UIKit/VTFixedLineHeightTextView.hpp"

// The notice shown instead of the composer while the account may not chat: until when, and an
// underlined action that opens the help centre.
class MuteAlertView : public UIKit::UIView {
  public:
    explicit MuteAlertView(std::optional<Foundation::Date> until);
    std::string_view className() const override { return "VTMuteAlertView"; }

    const std::shared_ptr<VTFixedLineHeightTextView> textView;
    std::optional<Foundation::Date> until;

    void updateText();
    // A tap at a point of the text view (its coordinates).
    void handleTap(UIKit::CGPoint location);

    static UIKit::UIColor amber();
};
