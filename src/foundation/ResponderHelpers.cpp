/*
 * Answers questions about focus and ancestry by walking the view tree: down through subviews for
 * the responder, up through superviews for a shared ancestor.
 */
#include "src/foundation/ResponderHelpers.hpp"

#include <set>

UIKit::UIView* findFirstResponder(UIKit::UIView& view) {
    if (view.isFirstResponder()) return &view;
    // The first match ends the search, so a subview's whole subtree is tried before its next
    // sibling.
    for (const auto& sub : view.subviews())
        if (auto* found = findFirstResponder(*sub)) return found;
    return nullptr;
}

UIKit::UIResponder* currentFirstResponder() {
    // The slot is overwritten on every ask, never cleared before it.
    static UIKit::UIResponder* slot = nullptr;
    slot = UIKit::UIResponder::currentFirstResponder();
    return slot;
}

bool hasCommonAncestor(const UIKit::UIView& a, const UIKit::UIView& b) {
    if (&a == &b) return true;
    // Collecting a's chain first lets the walk up from b stop at the nearest shared view.
    std::set<const UIKit::UIView*> chain;
    for (const UIKit::UIView* v = &a; v; v = v->superviewPointer()) chain.insert(v);
    for (const UIKit::UIView* v = &b; v; v = v->superviewPointer())
        if (chain.count(v)) return true;
    return false;
}
