#pragma once

#include <functional>
#include <memory>

#include "src/Pages/Session/SessionMessage/FileContainer/FilesCollectionView.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/UnpreviewableFileView.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/UserMessageFileCell.hpp"
#include "src/models/AppModels/Message.hpp"

// The strip of a sent prompt's files above its bubble, 58 points high. While the files fit they
// stand at its trailing end, as the bubble does; wider, they start at the leading inset and scroll.
// A prompt of files alone that failed to send shows the retry item in it. Made with make().
class UserMessageFileView : public FilesCollectionView<UserMessageFileCell> {
  public:
    using OnClick = std::function<void(std::shared_ptr<File>)>;

    UserMessageFileView(OnClick onClick, std::function<void()> onRetry);
    template <class Strip = UserMessageFileView>
    static std::shared_ptr<Strip> make(OnClick onClick, std::function<void()> onRetry) {
        auto strip = std::make_shared<Strip>(std::move(onClick), std::move(onRetry));
        strip->finishSetup();
        return strip;
    }
    std::string_view className() const override { return "UserMessageFileView"; }

    UIKit::CGFloat bottomPadding = 12;
    virtual UIKit::CGFloat horizontalInset() const { return 20; }

    // Shows the message's files, or hides an empty strip.
    void update(const AppModels::Message& message, bool animated);
    void updateContentInset();
    // Back to the first file (the last in right-to-left layout), without animation.
    void scrollToLeadingFile();

    void layoutSubviews() override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override { return {size.width, 58}; }

  private:
    bool hadFrame_ = false;
};

// The strip in a share image: a wider inset, as the image's margins.
class ShareUserFileView : public UserMessageFileView {
  public:
    using UserMessageFileView::UserMessageFileView;
    std::string_view className() const override { return "ShareUserFileView"; }
    UIKit::CGFloat horizontalInset() const override { return 32; }
};

// The row that stands instead of the strip when one of a prompt's files cannot be previewed: one
// fixed tile at the trailing side, between the leading and trailing margins.
class UnpreviewableFileRow : public UIKit::UIView {
  public:
    UnpreviewableFileRow(UIKit::CGFloat leading, UIKit::CGFloat trailing);
    std::string_view className() const override { return "UnpreviewableFileRow"; }

    // The message has files and not all of them can be previewed (no files: all can).
    static bool standsFor(const AppModels::Message& message);

    const std::shared_ptr<UnpreviewableFileView> tile = std::make_shared<UnpreviewableFileView>();
};
