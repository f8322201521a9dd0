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
    if (width < textSelectionWideWidth) {
        // Half height when the whole text fits in it, else the full sheet.
        const auto& text = *page->textView();
        const UIKit::CGFloat textHeight = text.sizeThatFits({width, 1e6}).height;
        const UIKit::CGFloat chrome =
            navigation->view()
                ->systemLayoutSizeFittingSize({width, 0}, UIKit::UILayoutPriorityRequired,
                                              UIKit::UILayoutPriorityFittingSizeLevel)
                .height;
        const bool fitsHalf = textHeight + chrome <= view()->bounds().height() / 2;
        navigation->modalPresentationStyle = UIKit::UIModalPresentationStyle::pageSheet;
        if (const auto sheet = navigation->sheetPresentationController())
            sheet->setDetents({fitsHalf ? UIKit::UISheetPresentationController::Detent::medium()
                                        : UIKit::UISheetPresentationController::Detent::large()});
    }
    present(navigation, true);
}

void MessageViewController::presentShareLinkConfirm(const std::string& sessionId,
                                                    std::vector<AppModels::MessageId> messageIds,
                                                    ShareLinkConfirmCallbacks callbacks) {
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
    present(std::make_shared<ShareImagePreviewViewController>(std::move(image), isClamped, background), true);
}
