/*
 * Keeps three subviews in one shared inset frame, and update shows at most one of them for a given
 * state. All three start hidden and idle hides them all, so the area stays blank until a state
 * with something to show arrives.
 */
#include "src/Views/UIKit/Markdown/Mermaid/MermaidPreviewView.hpp"

#include "src/Mermaid/MermaidAssets.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

MermaidPreviewView::MermaidPreviewView()
    : loadingView_(std::make_shared<MermaidLoadingView>()),
      exceptionView_(std::make_shared<MermaidExceptionView>()),
      imageView_(std::make_shared<UIImageView>()) {
    setBackgroundColor(UIColor::clear());
    addSubview(loadingView_);
    addSubview(exceptionView_);
    addSubview(imageView_);
    imageView_->setContentMode(UIViewContentMode::scaleAspectFit);
    for (UIView* view : {static_cast<UIView*>(loadingView_.get()), static_cast<UIView*>(exceptionView_.get()),
                         static_cast<UIView*>(imageView_.get())})
        view->setHidden(true);
}

void MermaidPreviewView::update(const MermaidPreviewState& state) {
    using Case = MermaidPreviewState::Case;
    const bool success = state.isSuccess();
    // Outside the success cases the image is let go, so no earlier diagram stays held by a hidden
    // view.
    imageView_->setImage(success ? state.image : nullptr);
    imageView_->setHidden(!success);
    const bool notice = state.kind == Case::empty || state.kind == Case::fail;
    if (state.kind == Case::empty)
        exceptionView_->configure("mermaidInlineEmpty", requiredMermaidImage(Asset::Mermaid::inlineEmpty()));
    if (state.kind == Case::fail)
        exceptionView_->configure("mermaidInlineFail", requiredMermaidImage(Asset::Mermaid::inlineFail()));
    exceptionView_->setHidden(!notice);
    if (state.kind == Case::loading) {
        // Unhiding must come first, because startAnimatingIfNeeded returns at once for a hidden
        // view. A repeated loading state leaves the running turn as it is.
        loadingView_->setHidden(false);
        loadingView_->startAnimatingIfNeeded();
    } else {
        loadingView_->setHidden(true);
        loadingView_->stopAnimating();
    }
}

void MermaidPreviewView::layoutSubviews() {
    // An area of 300 by 200 leaves 284 by 168 for the content.
    const CGRect inner{8, 16, bounds().size.width - 16, bounds().size.height - 32};
    loadingView_->setFrame(inner);
    exceptionView_->setFrame(inner);
    imageView_->setFrame(inner);
}
