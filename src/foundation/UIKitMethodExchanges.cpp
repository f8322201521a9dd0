/*
 * Fills the hook slots of UIKitHooks with closures that test each view or controller for an
 * interface and act only on those that have it. Text-size changes travel from the Typography
 * publisher through a stored subscription to the main queue and then to the object. Theme changes
 * are passed on directly, and margins are answered from the bar above a marked content view. The
 * subscription tables are static and have no lock, so all of this belongs on the main thread.
 */
#include "src/foundation/UIKitMethodExchanges.hpp"

#include <memory>
#include <unordered_map>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIKitHooks.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/foundation/DynamicTextSize.hpp"
#include "src/foundation/Themable.hpp"
#include "src/foundation/Typography.hpp"

namespace UIKitMethodExchanges {
namespace {

using UIKit::UIView;
using UIKit::UIViewController;

// One flag per hook slot, set once the slot is filled, so a repeated install leaves the slots as
// they are.
struct Flags {
    bool viewTraits = false;
    bool viewWindow = false;
    bool margins = false;
    bool directionalMargins = false;
    bool controllerLoad = false;
    bool controllerTraits = false;
};
Flags& flags() {
    static Flags f;
    return f;
}

// Stands in for the associated object: one subscription per object, replaced on every store.
struct Entry {
    // Tells whether the object is still alive; the table's key is a bare address and cannot.
    std::weak_ptr<void> owner;
    Combine::AnyCancellable subscription;
};
// Views and controllers have separate tables, both living until the program ends.
std::unordered_map<const void*, Entry>& subscriptions(bool forControllers) {
    static std::unordered_map<const void*, Entry> views, controllers;
    return forControllers ? controllers : views;
}

// Drops the entries of objects that are gone. Nothing removes an entry at the moment its object
// dies, so the tables are swept before each store and each count.
void purgeReleased(std::unordered_map<const void*, Entry>& table) {
    std::erase_if(table, [](const auto& item) { return item.second.owner.expired(); });
}

// Subscribes the object to later category changes and stores the subscription under its address.
// The object must already be owned by a shared_ptr, as shared_from_this throws otherwise; both
// callers check this first.
template <class Object>
void subscribeToTextSize(Object& object, bool forControllers) {
    auto& table = subscriptions(forControllers);
    purgeReleased(table);
    std::weak_ptr<Object> weak = std::static_pointer_cast<Object>(object.shared_from_this());
    // Later values only, each delivered on a later turn of the main queue.
    auto subscription = Typography::shared().contentSizeCategory.publisher().dropFirst().sink(
        [weak](UIKit::UIContentSizeCategory) {
            // Only a weak pointer is posted, so an object released before the main queue gets to
            // it is skipped and not kept alive by the wait.
            Concurrency::MainActor::post([weak] {
                if (auto strong = weak.lock())
                    if (auto* target = dynamic_cast<DynamicTextSize*>(strong.get()))
                        target->contentSizeCategoryDidChange();
            });
        });
    // Finds the object's existing entry or makes a new one. Assigning over an old subscription
    // cancels it, so a view that moves between windows three times is still told once per change.
    auto& entry = table[&object];
    entry.owner = weak;
    entry.subscription = std::move(subscription);
}

// True only for the bar's content view whose direct superview carries the tag. A true result also
// means the superview is not null, which the two margin hooks rely on when they dereference it.
bool isMarkedBarContentView(const UIView& view) {
    if (view.className() != "_UINavigationBarContentView") return false;
    const auto* bar = view.superviewPointer();
    return bar != nullptr && bar->tag() == navigationBarMarginsTag;
}

}  // namespace

void install() {
    auto& hooks = UIKit::UIKitHooks::shared();
    auto& f = flags();
    if (!f.viewTraits) {
        hooks.viewTraitCollectionDidChange = [](UIView& view, const std::optional<UIKit::UITraitCollection>& previous) {
            auto* themable = dynamic_cast<Themable*>(&view);
            if (themable == nullptr) return;
            // A view hears of it only when the style differs or no earlier traits are known: a
            // change of another trait while the style stays dark is not passed on.
            if (!previous || previous->userInterfaceStyle != view.traitCollection().userInterfaceStyle)
                themable->themeDidChange();
        };
        f.viewTraits = true;
    }
    if (!f.viewWindow) {
        hooks.viewDidMoveToWindow = [](UIView& view) {
            // Every move re-subscribes, so a view has at most one live subscription.
            if (dynamic_cast<DynamicTextSize*>(&view) == nullptr || view.weak_from_this().expired()) return;
            subscribeToTextSize(view, false);
        };
        f.viewWindow = true;
    }
    if (!f.margins) {
        hooks.viewLayoutMargins = [](const UIView& view, UIKit::UIEdgeInsets own) {
            // Views that are not marked get their own margins back unchanged.
            return isMarkedBarContentView(view) ? view.superviewPointer()->layoutMargins() : own;
        };
        f.margins = true;
    }
    if (!f.directionalMargins) {
        hooks.viewDirectionalLayoutMargins = [](const UIView& view, UIKit::NSDirectionalEdgeInsets own) {
            return isMarkedBarContentView(view) ? view.superviewPointer()->directionalLayoutMargins() : own;
        };
        f.directionalMargins = true;
    }
    if (!f.controllerLoad) {
        hooks.controllerViewDidLoad = [](UIViewController& controller) {
            // An object no shared_ptr owns is passed over here, before subscribeToTextSize asks
            // for its shared pointer.
            if (dynamic_cast<DynamicTextSize*>(&controller) == nullptr || controller.weak_from_this().expired()) return;
            subscribeToTextSize(controller, true);
        };
        f.controllerLoad = true;
    }
    if (!f.controllerTraits) {
        hooks.controllerTraitCollectionDidChange = [](UIViewController& controller,
                                                      const std::optional<UIKit::UITraitCollection>&) {
            // Unlike views, a controller is told of every trait change, whatever changed, so its
            // themeDidChange must bear being called with the same style.
            if (auto* themable = dynamic_cast<Themable*>(&controller)) themable->themeDidChange();
        };
        f.controllerTraits = true;
    }
}

bool isInstalled() {
    const auto& f = flags();
    return f.viewTraits && f.viewWindow && f.margins && f.directionalMargins && f.controllerLoad && f.controllerTraits;
}

// Sweeps both tables first, so entries of released objects are not counted.
std::size_t liveSubscriptionCount() {
    std::size_t count = 0;
    for (bool controllers : {false, true}) {
        auto& table = subscriptions(controllers);
        purgeReleased(table);
        count += table.size();
    }
    return count;
}

}  // namespace UIKitMethodExchanges
