#pragma once

#include <memory>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderModel.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

// The state of the whole top bar: the text-size scale, share mode and whether a share image or
// link is being made. It owns the title's model. Main thread only.
class SessionMessageTopViewModel : public std::enable_shared_from_this<SessionMessageTopViewModel> {
  public:
    static std::shared_ptr<SessionMessageTopViewModel> make(SessionMessageTopBarSource source);
    explicit SessionMessageTopViewModel(SessionMessageTopBarSource source);
    SessionMessageTopViewModel(const SessionMessageTopViewModel&) = delete;
    SessionMessageTopViewModel& operator=(const SessionMessageTopViewModel&) = delete;

    const std::shared_ptr<SessionMessageHeaderModel>& header() const { return header_; }
    const SessionMessageTopBarSource& source() const { return source_; }
    CurrentValuePublished<UIKit::CGFloat> fontScale{1.0};
    CurrentValuePublished<bool> isInShareMode{false};
    CurrentValuePublished<bool> isGeneratingShareContent{false};

    // The body style's size at the category over its size at Large; the accessibility sizes stop
    // at the extra-extra-extra-large one.
    static UIKit::CGFloat fontScaleFor(UIKit::UIContentSizeCategory category);

  private:
    void bind();

    SessionMessageTopBarSource source_;
    std::shared_ptr<SessionMessageHeaderModel> header_;
    Combine::Cancellables cancellables_;
};
