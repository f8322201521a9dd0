/*
 * Times a press from touch-down to the ended state and runs the stored closure if the press was
 * short enough. Both moments are read from the same replaceable clock, so their difference is
 * meaningful. The free functions attach such a recogniser to a view and find it again by its type.
 */
#include "src/foundation/TapGesture.hpp"

#include "platform/concurrency/Clock.hpp"

std::function<double()>& TapGesture::clock() {
    static std::function<double()> c = [] { return Concurrency::currentMediaTime(); };
    return c;
}

void TapGesture::setOnTap(std::function<void()> onTap) {
    if (!onTap_) addTarget([this](UIKit::UIGestureRecognizer&) { handleTap(); });
    onTap_ = std::move(onTap);
}

void TapGesture::touchesBegan(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent& event) {
    UIKit::UITapGestureRecognizer::touchesBegan(touches, event);
    start = clock()();
}

void TapGesture::handleTap() {
    if (state() != UIKit::UIGestureRecognizerState::ended) return;
    // With a limit of 0.5, a press of exactly 0.5 s still runs the closure and one of 0.6 s does
    // not.
    if (maxPressDuration_ && clock()() - start > *maxPressDuration_) return;
    if (onTap_) onTap_();
}

std::shared_ptr<TapGesture> addTapGesture(UIKit::UIView& view, std::function<void()> onTap,
                                          std::optional<double> maxPressDuration) {
    auto tap = TapGesture::make();
    tap->numberOfTapsRequired = 1;
    tap->setMaxPressDuration(maxPressDuration);
    tap->setOnTap(std::move(onTap));
    view.addGestureRecognizer(tap);
    return tap;
}

UIKit::UIView& removeTapGestures(UIKit::UIView& view) {
    // Held by value, so removing recognisers from the view does not disturb the loop.
    const auto recognizers = view.gestureRecognizers();
    for (const auto& r : recognizers)
        if (dynamic_cast<TapGesture*>(r.get())) view.removeGestureRecognizer(*r);
    return view;
}
