#pragma once

#include <memory>

#include "platform/uikit/UICollectionViewCell.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"

// The retry button in front of a sent message's attachments.
class FileRetryCell : public UIKit::UICollectionViewCell {
  public:
    class Delegate {
      public:
        virtual ~Delegate() = default;
        virtual void didClickRetry() = 0;
    };

    explicit FileRetryCell(const UIKit::CGRect& frame = {});
    std::string_view className() const override { return "VTFileRetryCell"; }

    std::weak_ptr<Delegate> delegate;
    const std::shared_ptr<VTImageButton> retryView;

    UIKit::CGSize sizeThatFits(UIKit::CGSize) const override { return {24, 58}; }

    // The retry button of a prompt that failed to send, here and beside its bubble: the arrow in
    // the text colour of the current appearance.
    static std::shared_ptr<VTImageButton> makeRetryButton();
};
