#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITextView.hpp"
#include "src/Views/UIKit/TextCenterAlignedLayoutManager.hpp"
#include "src/app/Account/ComposerTextInput.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/foundation/DynamicTextSize.hpp"
#include "src/foundation/Typography.hpp"
#include "src/models/AppModels/Message.hpp"

class InputViewModel;

// The composer's prompt field: one multi-line text view that grows with its text from one line to
// eight and then scrolls, follows the text size, shows a placeholder that depends on the voice
// setting, focus and edit state, and turns Return into "send". It decides nothing about sending:
// text changes, height changes and send requests go to the owner's closures.
class TextInputView : public UIKit::UIView,
                      public UIKit::UITextViewDelegate,
                      public DynamicTextSize,
                      public ComposerTextInput {
  public:
    struct Layout {
        UIKit::CGFloat maxLine = 8;
        UIKit::CGFloat defaultLineHeight = 26;
        UIKit::CGFloat defaultHeight = 46;
    };

    class TextView : public UIKit::UITextView {
      public:
        using OnReturnTapped = std::function<void(const std::string&)>;
        TextView(UIKit::CGFloat fontSize, UIKit::CGFloat lineHeight, const UIKit::UIEdgeInsets& insets,
                 OnReturnTapped onReturnTapped);
        std::string_view className() const override { return "VTPromptTextView"; }

        const std::shared_ptr<TextCenterAlignedLayoutManager> customLayoutManager;
        const std::shared_ptr<UIKit::NSTextContainer> customTextContainer;
        std::weak_ptr<InputViewModel> inputViewModel;
        CurrentValuePublished<bool> _isFirstResponder{false};

        void applyStyle(const UIKit::UIFontPtr& font, UIKit::CGFloat lineHeight,
                        const UIKit::UIEdgeInsets& insets);
        // Command+Return: asks to send when there is text.
        void sendMessage();

        bool becomeFirstResponder() override;
        bool resignFirstResponder() override;
        std::vector<UIKit::UIKeyCommand> keyCommands() const override;

      private:
        struct Stack {
            std::shared_ptr<UIKit::NSTextStorage> storage;
            std::shared_ptr<TextCenterAlignedLayoutManager> layoutManager;
            std::shared_ptr<UIKit::NSTextContainer> container;
        };
        static Stack makeStack();
        TextView(Stack stack, UIKit::CGFloat fontSize, UIKit::CGFloat lineHeight,
                 const UIKit::UIEdgeInsets& insets, OnReturnTapped onReturnTapped);

        // Keeps the text stack alive: the text view holds its container only.
        std::shared_ptr<UIKit::NSTextStorage> storage_;
        OnReturnTapped onReturnTapped_;
    };

    using OnAfterResize = std::function<void(UIKit::CGFloat height, bool keepBottom)>;
    using OnText = std::function<void(const std::string&)>;

    // The field's size style: 14 to 23 pt on 23- to 33-pt lines; accessibility sizes stop at the
    // largest standard column.
    static const Typography::FontStyle& fontStyle();
    static UIKit::UIColor primaryTextColor();
    static UIKit::UIColor placeholderColor();

    TextInputView(OnAfterResize onAfterResize, OnText onTextChange, OnText onReturnTapped,
                  bool hasPlaceholder);
    // Creation finishes once the field is owned: the text view's delegate and the placeholder's
    // subscriptions hold it weakly.
    static std::shared_ptr<TextInputView> make(OnAfterResize onAfterResize, OnText onTextChange,
                                               OnText onReturnTapped, bool hasPlaceholder);
    std::string_view className() const override { return "VTTextInputView"; }

    const Layout layout;
    const std::shared_ptr<TextView>& textView() const { return textView_; }
    const std::shared_ptr<UIKit::UILabel>& placeholderLabel() const { return placeholderLabel_; }
    CurrentValuePublished<std::string> placeholderText{std::string()};
    CurrentValuePublished<bool> canTextSend{false};
    bool shouldMessageListScrollToBottomIfItIsNearToBottom = false;
    UIKit::CGFloat textHeight() const { return textHeight_; }
    // The message being edited, following the model's published value.
    Combine::Publisher<std::shared_ptr<AppModels::Message>> editingMessagePublisher() const;

    std::shared_ptr<InputViewModel> inputViewModel() const { return textView_->inputViewModel.lock(); }
    void setInputViewModel(const std::shared_ptr<InputViewModel>& model);

    // Where a text change takes effect; owners that set the text in code call it right after.
    void handleTextChange(UIKit::UITextView& textView);
    void updateFont();
    void updatePlaceholder();

    // The minimum and maximum heights for the current text size.
    UIKit::CGFloat minimumHeight() const;
    UIKit::CGFloat maximumHeight() const;

    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    void layoutSubviews() override;
    void contentSizeCategoryDidChange() override;

    void textViewDidChange(UIKit::UITextView& textView) override;
    bool textViewShouldChangeTextIn(UIKit::UITextView& textView, UIKit::NSRange range,
                                    std::string_view replacement) override;
    // The standard actions, then one that breaks the line at the caret.
    std::shared_ptr<UIKit::UIMenu> textViewEditMenuForTextIn(
        UIKit::UITextView& textView, UIKit::NSRange range,
        const std::vector<std::shared_ptr<UIKit::UIMenuElement>>& suggestedActions) override;

  private:
    void finishCreation();
    void bindPlaceholder();
    UIKit::UIEdgeInsets textInsets() const;

    Combine::PassthroughSubject<Combine::Publisher<std::shared_ptr<AppModels::Message>>>
        editingMessageSource_;
    std::shared_ptr<TextView> textView_;
    std::shared_ptr<UIKit::UILabel> placeholderLabel_;
    OnAfterResize onAfterResize_;
    OnText onTextChange_;
    OnText onReturnTapped_;
    std::optional<std::vector<Combine::AnyCancellable>> placeholderListeners_;
    UIKit::CGFloat textHeight_ = 46;
    UIKit::CGFloat laidOutTextHeight_ = 0;
    UIKit::NSLayoutConstraintPtr heightConstraint_;
};

// Replaces the selection with a line break and leaves the caret after it, as typing would but
// without asking the delegate (Return is taken for sending); the delegate hears of the change.
void insertNewLine(UIKit::UITextView& textView);
