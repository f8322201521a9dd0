/*
 * Declares a text view that owns its text stack and has font size and line height fixed at
 * construction. The stack type and the second constructor are private, because a stack has to be
 * built with the same two sizes the view keeps.
 */
#pragma once

#include <memory>

#include "platform/uikit/UITextView.hpp"
#include "src/models/AppModels/Message.hpp"

// A forward declaration is enough here, since the header only holds shared pointers to it.
class TextCenterAlignedLayoutManager;

// The prompt of a user message: plain text on lines of one fixed height, not editable, selectable
// or scrollable.
class RequestFragmentView : public UIKit::UITextView {
  public:
    RequestFragmentView(UIKit::CGFloat fontSize, UIKit::CGFloat lineHeight);
    std::string_view className() const override { return "RequestFragmentView"; }

    void configure(const AppModels::Message::RequestFragment& fragment);

    UIKit::CGFloat fontSize() const { return fontSize_; }
    UIKit::CGFloat lineHeight() const { return lineHeight_; }

  private:
    struct TextStack {
        std::shared_ptr<UIKit::NSTextStorage> storage;
        std::shared_ptr<TextCenterAlignedLayoutManager> layoutManager;
        std::shared_ptr<UIKit::NSTextContainer> container;
    };
    // Static because it runs before any part of the view has been constructed.
    static TextStack makeTextStack(UIKit::CGFloat fontSize, UIKit::CGFloat lineHeight);
    RequestFragmentView(UIKit::CGFloat fontSize, UIKit::CGFloat lineHeight, TextStack stack);

    UIKit::CGFloat fontSize_;
    UIKit::CGFloat lineHeight_;
    std::shared_ptr<TextCenterAlignedLayoutManager> layoutManager_;
    std::shared_ptr<UIKit::NSTextStorage> storage_;
};
