#pragma once

#include <functional>
#include <memory>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/HeaderButtonView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopViewModel.hpp"
#include "src/Views/UIKit/VTButton.hpp"

// The declarative variant of the chat page's top bar: leading button, title, trailing element on a
// row padded by 4, the title centred while there is room beside the window's controls. It follows
// its models at once and reports its whole size, the part under the status bar included.
class SessionMessageTopView : public UIKit::UIView {
  public:
    SessionMessageTopView(SessionMessageTopBarSource source, std::function<void()> onCreateSession,
                          std::function<void()> onOpenSider,
                          std::function<void(UIKit::CGSize)> onSizeChanged);
    static std::shared_ptr<SessionMessageTopView> make(SessionMessageTopBarSource source,
                                                       std::function<void()> onCreateSession,
                                                       std::function<void()> onOpenSider,
                                                       std::function<void(UIKit::CGSize)> onSizeChanged);
    std::string_view className() const override { return "SessionMessageTopView"; }

    // Whether the title leaves the centre: the room between the centred title and the leading
    // button (pushed in by the window's controls and the padding) is 12 points or less.
    static bool isOffCenter(UIKit::CGFloat containerWidth, UIKit::CGFloat titleWidth,
                            UIKit::CGFloat fontScale, UIKit::CGFloat windowControlInset);
    void updateOffCenterLayout();

    void layoutSubviews() override;
    UIKit::CGSize intrinsicContentSize() const override;

    const std::shared_ptr<SessionMessageTopViewModel>& viewModel() const { return viewModel_; }
    const std::shared_ptr<VTButton>& leadingButton() const { return leadingButton_; }
    const std::shared_ptr<VTButton>& trailingButton() const { return trailingButton_; }
    const std::shared_ptr<UIKit::UIView>& trailingPlaceholder() const { return trailingPlaceholder_; }
    const std::shared_ptr<HeaderButtonView>& header() const { return header_; }
    UIKit::CGFloat titleWidth() const { return titleWidth_; }
    UIKit::CGFloat containerWidth() const { return containerWidth_; }
    UIKit::CGFloat windowControlInset() const { return windowControlInset_; }
    bool offCenterLayout() const { return offCenterLayout_; }

  private:
    void bind();
    void render();
    UIKit::CGFloat rowHeight() const;

    std::shared_ptr<SessionMessageTopViewModel> viewModel_;
    std::function<void()> onCreateSession_;
    std::function<void()> onOpenSider_;
    std::function<void(UIKit::CGSize)> onSizeChanged_;
    std::shared_ptr<VTButton> leadingButton_;
    std::shared_ptr<VTButton::ScaledImageConfig> leadingConfig_;
    std::shared_ptr<VTButton> trailingButton_;
    std::shared_ptr<UIKit::UIView> trailingPlaceholder_;
    std::shared_ptr<HeaderButtonView> header_;
    UIKit::CGFloat titleWidth_ = 0;
    UIKit::CGFloat containerWidth_ = 0;
    // The window's top-leading controls; a desktop window keeps them out of the page.
    UIKit::CGFloat windowControlInset_ = 0;
    bool offCenterLayout_ = false;
    UIKit::CGSize reportedSize_{-1, -1};
    Combine::Cancellables cancellables_;
};
