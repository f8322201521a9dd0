// The sheets the page presents for its list: the text of a message to select from.
#include "platform/uikit/UISheetPresentationController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionMessage/SessionMessageTextSelectView/SessionMessageTextSelectViewController.hpp"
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
