/*
 * Turns the text-size category and the share-related publishers of the source into three published
 * values that a view can observe. make constructs the model and then binds it, and the
 * subscriptions live as long as the model.
 */
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopViewModel.hpp"

#include "src/foundation/Typography.hpp"

std::shared_ptr<SessionMessageTopViewModel> SessionMessageTopViewModel::make(
    SessionMessageTopBarSource source) {
    auto model = std::make_shared<SessionMessageTopViewModel>(std::move(source));
    // Inside the constructor weak_from_this would be empty, and the sinks would never find the
    // model to write to.
    model->bind();
    return model;
}

SessionMessageTopViewModel::SessionMessageTopViewModel(SessionMessageTopBarSource source)
    : source_(std::move(source)), header_(SessionMessageHeaderModel::make(source_)) {}

UIKit::CGFloat SessionMessageTopViewModel::fontScaleFor(UIKit::UIContentSizeCategory category) {
    const auto& body = Typography::FontStyle::body;
    return body.fontSize(category) / body.fontSize(UIKit::UIContentSizeCategory::large);
}

void SessionMessageTopViewModel::bind() {
    const std::weak_ptr<SessionMessageTopViewModel> weak = weak_from_this();
    cancellables_.push_back(Typography::shared().contentSizeCategory.publisher().sink(
        [weak](UIKit::UIContentSizeCategory category) {
            if (const auto self = weak.lock()) self->fontScale = fontScaleFor(category);
        }));
    cancellables_.push_back(
        source_.isInShareMode.publisher().removeDuplicates().sink([weak](bool inShareMode) {
            if (const auto self = weak.lock()) self->isInShareMode = inShareMode;
        }));
    // The pair only signals a change of either flag; the source works out the combined answer.
    cancellables_.push_back(source_.isTakingSnapshot.publisher()
                                .combineLatest(source_.isGeneratingShareLink.publisher())
                                .sink([weak](const std::pair<bool, bool>&) {
                                    if (const auto self = weak.lock())
                                        self->isGeneratingShareContent =
                                            self->source_.isGeneratingShareContent();
                                }));
}
