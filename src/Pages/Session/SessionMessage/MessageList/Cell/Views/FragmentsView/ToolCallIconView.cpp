/*
 * Draws the step of a timeline row as either a tinted image or a dot subview. update compares the
 * new type with the last one, clears the old dot, and then takes one of the two paths, so image
 * and dot are not shown together.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallIconView.hpp"

#include <string>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallLoadingDotView.hpp"
#include "src/foundation/ImageAsset.hpp"
#include "src/foundation/ImageResizing.hpp"
#include "src/Views/UIKit/KitLayout.hpp"

using namespace UIKit;

namespace {

std::string stepAssetName(const ToolCallType& type) {
    using T = ToolCallType;
    if (const auto* search = std::get_if<T::Search>(&type.value)) {
        return search->phase == T::SearchPhase::noResult ? "chat/fragment/search_failed" : "chat/fragment/search";
    }
    if (const auto* open = std::get_if<T::Open>(&type.value)) {
        return open->phase == T::OpenPhase::failed ? "chat/fragment/open_failed" : "chat/fragment/open";
    }
    if (const auto* find = std::get_if<T::Find>(&type.value)) {
        return find->phase == T::FindPhase::failed ? "chat/fragment/find_failed" : "chat/fragment/find";
    }
    // Thinking and loading have no image; update handles them before it asks for a name.
    return {};
}

}  // namespace

ToolCallIconView::ToolCallIconView() { setContentMode(UIViewContentMode::center); }

void ToolCallIconView::update(const ToolCallType& type) {
    // The phase is part of the comparison, so going from searching to noResult passes and swaps
    // the image. The first call passes too, as currentType_ is still empty.
    if (currentType_ == type) return;
    currentType_ = type;
    // Walks a copy, because removing a subview changes the list itself.
    for (const auto& subview : std::vector(subviews())) subview->removeFromSuperview();
    if (type.isThinking() || type.isLoading()) {
        setImage(nullptr);
        auto dot = std::make_shared<ToolCallLoadingDotView>();
        addSubview(dot);
        pinEdges(*dot, *this);
        // Comes after the pinning, since starting the pulse lays the dot out at once.
        dot->setLoading(type.isLoading());
        return;
    }
    const auto image = ImageAsset{stepAssetName(type), &resourceBundle()}.image();
    if (!image) {
        setImage(nullptr);
        return;
    }
    // Template rendering: the tint is resolved when the icon is drawn, in the light or dark style.
    setImage(resized(*image, {15, 15})->withRenderingMode(UIImageRenderingMode::alwaysTemplate));
    setTintColor(FragmentColors::text());
}
