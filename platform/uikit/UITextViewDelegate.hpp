#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIMenu.hpp"
#include "platform/uikit/UIScrollViewDelegate.hpp"

namespace UIKit {

class UITextView;

class UITextViewDelegate : public UIScrollViewDelegate {
  public:
    virtual bool textViewShouldBeginEditing(UITextView& /*textView*/) { return true; }
    virtual bool textViewShouldEndEditing(UITextView& /*textView*/) { return true; }
    virtual void textViewDidBeginEditing(UITextView& /*textView*/) {}
    virtual void textViewDidEndEditing(UITextView& /*textView*/) {}
    // Asked before typed or pasted text replaces range; false keeps the text.
    virtual bool textViewShouldChangeTextIn(UITextView& /*textView*/, NSRange /*range*/,
                                            std::string_view /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(UITextView& /*textView*/) {}
    virtual void textViewDidChangeSelection(UITextView& /*textView*/) {}
    // A tapped link; true lets the application open it.
    virtual bool textViewShouldInteractWithURL(UITextView& /*textView*/, const std::string& /*url*/,
                                               NSRange /*range*/) {
        return true;
    }
    // The edit menu for the range, given the standard actions that apply to it; null shows those.
    virtual std::shared_ptr<UIMenu> textViewEditMenuForTextIn(
        UITextView& /*textView*/, NSRange /*range*/,
        const std::vector<std::shared_ptr<UIMenuElement>>& /*suggestedActions*/) {
        return nullptr;
    }
};

}  // namespace UIKit
