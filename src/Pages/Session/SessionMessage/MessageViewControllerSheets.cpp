// The sheets the page presents for its list: the text of a message to select from, and the share
// flows' sheets.
#include "platform/uikit/UISheetPresentationController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionMessage/SessionMessageTextSelectView/SessionMessageTextSelectViewController.hpp"
#include "src/Pages/Share/ShareImagePreviewViewController.hpp"
#include "src/Pages/Share/ShareLinkActivityViewController.hpp"
#include "src/Pages/Share/ShareLinkConfirmViewController.hpp"
#include "src/Views/UIKit/Navigation/ChatSheetStyle.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationController.hpp"
#include "src/Views/UIKit/VTFixedLineHeightTextView.hpp"

void MessageViewController::presentTextSelection(const std::shared_ptr<AppModels::Message>& message) {
    if (!message) return;
    auto page = SessionMessageTextSelectViewController::make(*message, viewModel_->responseDocumentCache);
    auto navigation = VTNavigationController::make(page);
    navigation->navigationBar()->setTag(textSelectionNavigationBarTag);
    ChatSheetStyle::applyBeforeSystem26(navigation, navigation->navigationBar().get());
    const UIKit::CGFloat width = view()->bounds().width();
    // Only narrow pages get a sheet with chosen heights. From textSelectionWideWidth upwards the
    // presentation style and detents are left as they are.
    if (width < textSelectionWideWidth) {
        using Detent = UIKit::UISheetPresentationController::Detent;
        navigation->modalPresentationStyle = UIKit::UIModalPresentationStyle::pageSheet;
        // The sheet keeps the height closure, and the navigation controller leads to both the
        // sheet and this text view. Weak references here and for the navigation controller below
        // avoid a cycle that would keep them all alive.
        std::weak_ptr<UIKit::UITextView> text = page->textView();
        // Measured at the width the page had when the sheet was made, with no bound on its height.
        const auto textHeight = [text, width] {
            const auto view = text.lock();
            return view ? view->sizeThatFits({width, 1e6}).height : 0;
        };
        std::optional<Detent> detent;
        // Custom detents exist from iOS 16 on. There the height is worked out when the sheet asks
        // for it, whereas older systems get a choice made once, here.
        if (ChatSheetStyle::systemMajorVersion() >= 16) {
            std::weak_ptr<UIKit::UIViewController> weakNavigation = navigation;
            // Half height when the whole text and the bar fit in it, else the full sheet.
            detent = Detent::custom("textSelection", [textHeight, weakNavigation,
                                                      width](const Detent::ResolutionContext& context) {
                // If the medium height cannot be resolved it counts as 0, so any text or bar at
                // all leads to the full sheet.
                const UIKit::CGFloat medium = context.resolvedValue(Detent::medium()).value_or(0);
                const auto owner = weakNavigation.lock();
                // The height the navigation controller's view needs at this width, with the width
                // binding and the height free to shrink.
                const UIKit::CGFloat chrome =
                    owner ? owner->view()
                                ->systemLayoutSizeFittingSize({width, 0}, UIKit::UILayoutPriorityRequired,
                                                              UIKit::UILayoutPriorityFittingSizeLevel)
                                .height
                          : 0;
                // With a medium height of 400 and a bar of 56, a text of 320 needs 376 and opens
                // at half height; a text of 360 needs 416 and opens full.
                if (medium >= textHeight() + chrome) return medium;
                return context.resolvedValue(Detent::large()).value_or(context.maximumDetentValue);
            });
        } else {
            // The bar is not measured here; a stricter limit of a third of the page stands in for
            // it. On a page 900 high a text of up to 300 opens at medium.
            detent = textHeight() <= view()->bounds().height() / 3 ? Detent::medium() : Detent::large();
        }
        // Both branches above have filled the detent, so reading it is valid. It is set before
        // presenting so that the sheet opens at the right height.
        if (const auto sheet = navigation->sheetPresentationController()) sheet->setDetents({*detent});
    }
    present(navigation, true);
}

void MessageViewController::presentShareLinkConfirm(const std::string& sessionId,
                                                    std::vector<AppModels::MessageId> messageIds,
                                                    ShareLinkConfirmCallbacks callbacks) {
    // The callbacks were taken by value, so the three handlers are moved into the sheet and the
    // page keeps none of them. The sheet shares the page's view model instead of getting its own.
    auto sheet = std::make_shared<ShareLinkConfirmViewController>(
        sessionId, std::move(messageIds), viewModel_, std::move(callbacks.onDismiss),
        std::move(callbacks.onBeforeAutoDismiss), std::move(callbacks.onCreated));
    present(sheet, true);
}

void MessageViewController::presentShareLinkSheet(const Foundation::URL& url) {
    present(std::make_shared<ShareLinkActivityViewController>(url, shared_from_this()), true);
}

void MessageViewController::presentShareImagePreview(std::shared_ptr<const UIKit::UIImage> image, bool isClamped,
                                                     UIKit::CGColor background) {
    // Only the reference to the image is handed over, so a large picture is not copied.
    present(std::make_shared<ShareImagePreviewViewController>(std::move(image), isClamped, background), true);
}
