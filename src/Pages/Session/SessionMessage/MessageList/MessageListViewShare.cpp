/*
 * Turns the selected messages of a chat into a share link or one tall picture. Both routes begin
 * with the same filtered list and report their progress to VTEvent. The link route passes message
 * ids to the controller's confirm popup, then copies the link and opens a sheet. The picture route
 * raises isTakingSnapshot and spawns a main-actor task that lays each message out in an off-screen
 * cell, feeds the cells one by one to a generator and presents the result. The flag drops at the
 * end of that task, after success and failure alike.
 */
#include <algorithm>
#include <cmath>

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/ShareAgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/ShareUserMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Loading.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventShare.hpp"
#include "src/network/SharePageURL.hpp"
#include "src/storage/VTColorThemeStore.hpp"

using AppModels::Message;

namespace {

constexpr UIKit::CGFloat maxShareImageWidth = 768;

// Truncates toward zero instead of rounding: 1.2345 seconds is reported as 1234.
std::int64_t shareMilliseconds(double seconds) {
    return static_cast<std::int64_t>(seconds * 1000);
}

}  // namespace

std::vector<MessageListView::MessagePtr> MessageListView::shareSelectedMessages() const {
    auto picked = displayedMessages();
    // The null test comes first because the second test dereferences the pointer; callers can then
    // use each message unchecked. Display order is kept, so links and pictures follow the chat.
    std::erase_if(picked, [](const MessagePtr& m) { return !m || !m->clientStatus.isShareSelected; });
    return picked;
}

void MessageListView::cancelShareSelection() {
    const auto count = static_cast<std::int64_t>(shareSelectedMessages().size());
    VTEvent::trackShareMultiselectCancel(VTEvent::currentChatSessionId(), count);
    // The cancel event goes out even without a current session or with a count of zero; only
    // leaving share mode needs the session.
    if (const auto session = viewModel_->currentSession()) session->clientStatus.isInShareMode = false;
}

void MessageListView::commitShareLink() {
    const auto vc = viewModel_->vc.lock();
    const auto session = viewModel_->currentSession();
    // These guards stand before the tracking calls, so a commit that cannot open the popup is not
    // counted.
    if (!vc || !session) return;
    const auto picked = shareSelectedMessages();
    if (picked.empty()) return;
    std::vector<AppModels::MessageId> ids;
    for (const auto& m : picked) ids.push_back(m->id);
    // The flag is true for a link and false for a picture. Selecting 3 of 10 displayed messages
    // reports 3 and 10.
    VTEvent::trackShareMultiselectCommit(VTEvent::currentChatSessionId(), true,
                                         static_cast<std::int64_t>(picked.size()),
                                         static_cast<std::int64_t>(displayedMessages().size()));
    VTEvent::trackPopupShow(false, true);
    // Shared by two callbacks: one sets it when the loading view goes up, the other reads it
    // later. A plain bool captured by value would stay false in the second, and the loading view
    // would not be hidden.
    auto loadingShown = std::make_shared<bool>(false);
    // Weak, so that a popup still waiting for its link does not keep the list alive.
    const std::weak_ptr<MessageListView> weak = std::static_pointer_cast<MessageListView>(shared_from_this());
    ChatPageController::ShareLinkConfirmCallbacks callbacks;
    // The event takes the opposite sense: an automatic dismissal reports false, any other one
    // true.
    callbacks.onDismiss = [](bool isAutoDismiss) { VTEvent::trackPopupDismiss(false, !isAutoDismiss); };
    callbacks.onBeforeAutoDismiss = [loadingShown] {
        Loading::shared().show(std::nullopt,
                               {VTLoadingToastOptions::backgroundColor(UIKit::UIColor::clear())});
        *loadingShown = true;
    };
    callbacks.onCreated = [weak, loadingShown](const std::string& shareId) {
        if (const auto list = weak.lock()) {
            list->shareLinkCreated(shareId, *loadingShown);
        } else {
            // With the list gone there is no controller to present from, but the link is still
            // copied and the loading view still taken down.
            UIKit::UIPasteboard::general().setString(SharePageURL::link(shareId));
            if (*loadingShown) Loading::shared().hide();
        }
    };
    vc->presentShareLinkConfirm(session->id, std::move(ids), std::move(callbacks));
}

void MessageListView::shareLinkCreated(const std::string& shareId, bool loadingShown) {
    const auto link = SharePageURL::link(shareId);
    // Copied before any check, so the clipboard gets the link even when the controller is gone or
    // the sheet cannot open.
    UIKit::UIPasteboard::general().setString(link);
    const auto vc = viewModel_->vc.lock();
    const auto url = Foundation::URL::fromString(link);
    // A link that does not parse, or has no host, opens no sheet and reports no second popup.
    if (vc && url && url->host()) {
        VTEvent::trackPopupShow(true, true);
        vc->presentShareLinkSheet(*url);
    }
    if (loadingShown) Loading::shared().hide();
}

void MessageListView::commitShareImage() {
    // Read before everything else, so the total duration includes the spawn and the pause at the
    // start of the task.
    const double start = Concurrency::currentMediaTime();
    if (viewModel_->isGeneratingShareContent()) return;
    auto picked = shareSelectedMessages();
    if (picked.empty()) return;
    // Caps the picture on wide screens: a list 1024 points wide gives 768, one of 390 stays 390.
    const auto width = std::clamp<UIKit::CGFloat>(bounds().width(), 0, maxShareImageWidth);
    // Raised only after the early returns, because generateShareImage is what lowers it; raised
    // before a return, it would stay on.
    viewModel_->isTakingSnapshot = true;
    VTEvent::trackShareMultiselectCommit(VTEvent::currentChatSessionId(), false,
                                         static_cast<std::int64_t>(picked.size()),
                                         static_cast<std::int64_t>(displayedMessages().size()));
    const auto self = std::static_pointer_cast<MessageListView>(shared_from_this());
    Concurrency::spawnOnMainActor([self, picked = std::move(picked), width, start]() mutable {
        return self->generateShareImage(std::move(picked), width, start);
    });
}

Concurrency::Task<void> MessageListView::generateShareImage(std::vector<MessagePtr> messages,
                                                            UIKit::CGFloat width, double startTime) {
    // Holds the list in the coroutine frame: members are used after each suspension, when the
    // caller's pointer may be gone.
    const auto self = std::static_pointer_cast<MessageListView>(shared_from_this());
    // Lets the bars show the work before the drawing holds the main actor; a cancelled wait goes on.
    (void)co_await Concurrency::sleep(std::chrono::milliseconds(100));
    // Taken now because the vector is moved into makeSnapshot below.
    const auto count = static_cast<std::int64_t>(messages.size());
    const double generationStart = Concurrency::currentMediaTime();
    auto made = co_await makeSnapshot(std::move(messages), width);
    const double generationEnd = Concurrency::currentMediaTime();
    const double scale = UIKit::UIScreen::main().scale();
    VTEvent::ShareImageReport report;
    report.sessionId = VTEvent::currentChatSessionId();
    report.messageCount = count;
    if (made) {
        // If the controller went away during the drawing, the picture is dropped and neither the
        // success nor the failure event is sent.
        if (const auto vc = viewModel_->vc.lock()) {
            if (const auto session = viewModel_->currentSession())
                session->clientStatus.isInShareMode = false;
            const auto background = themedCGColor(SnapshotGenerator::pageBackgroundColor());
            const auto image = made->image;
            // Sizes are in points and the report wants pixels: 390 points at scale 3 give 1170.
            report.pixelWidth = static_cast<std::int64_t>(image->size().width * scale);
            report.pixelHeight = static_cast<std::int64_t>(image->size().height * scale);
            report.isClamped = made->isClamped;
            report.generationDurationMs = shareMilliseconds(generationEnd - generationStart);
            report.durationMs = shareMilliseconds(Concurrency::currentMediaTime() - startTime);
            VTEvent::trackShareGenerateImageOk(report);
            vc->presentShareImagePreview(image, made->isClamped, background);
        }
    } else {
        const double now = Concurrency::currentMediaTime();
        // There is no image to measure here, so the reported size comes from the error.
        const auto size = expectedSize(made.error());
        report.pixelWidth = static_cast<std::int64_t>(size.width * scale);
        report.pixelHeight = static_cast<std::int64_t>(size.height * scale);
        report.durationMs = shareMilliseconds(now - startTime);
        report.generationDurationMs = shareMilliseconds(now - generationStart);
        VTEvent::trackShareGenerateImageFailed(report, errorDescription(made.error()));
        Toast::shared().show(Foundation::localizedString("shareImageTooBigToast"));
    }
    viewModel_->isTakingSnapshot = false;
}

Concurrency::Task<std::expected<SnapshotGenerator::Result, SnapshotError>> MessageListView::makeSnapshot(
    std::vector<MessagePtr> messages, UIKit::CGFloat width) {
    const auto self = std::static_pointer_cast<MessageListView>(shared_from_this());
    auto made = co_await SnapshotGenerator::make(width);
    auto generator = VT_CO_TRY(std::move(made));
    // One cell per role serves all messages, so a message must be fully appended before the next
    // one reconfigures its cell; the loop awaits each append for that reason.
    auto agentCell = std::make_shared<ShareAgentMessageCell>();
    auto userCell = std::make_shared<ShareUserMessageCell>();
    // Wide and tall enough for any row: the cells are sized by their own fitting.
    constexpr UIKit::CGFloat huge = 1e7;
    auto window = std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, huge, huge});
    // Makes the cells resolve their colours for the app's own scheme, which may differ from the
    // system's.
    window->setOverrideUserInterfaceStyle(interfaceStyle(VTColorThemeStore::current().appColorScheme()));
    window->addSubview(agentCell);
    window->addSubview(userCell);
    const auto session = viewModel_->currentSession();
    const std::string sessionId = session ? session->id : std::string();
    const std::weak_ptr<MessageListViewModel> model = viewModel_;
    for (const auto& message : messages) {
        std::shared_ptr<UIKit::UITableViewCell> cell;
        if (message->role == AppModels::MessageRole::user) {
            userCell->configure(message);
            userCell->needLayout = true;
            cell = userCell;
        } else {
            agentCell->innerView().configure(sessionId, message,
                                             MessageListViewModel::responseMarkdownMaker(model),
                                             MessageListViewModel::thinkMarkdownMaker(model));
            agentCell->needLayout = true;
            cell = agentCell;
        }
        // The width is fixed and the height practically unlimited, so the fitted height is that of
        // the whole message.
        const auto fitted = cell->sizeThatFits({width, huge});
        cell->setFrame({0, 0, width, fitted.height});
        // Answers wait for their Mermaid diagrams before the append, since the cell is drawn as it
        // stands; prompts have no such step.
        if (message->role != AppModels::MessageRole::user)
            (void)co_await agentCell->innerView().waitForMermaid();
        auto appended = co_await generator->append(cell);
        // The cell went into the generator's page; it comes back for the next message.
        window->addSubview(cell);
        // A true result ends the loop early: later messages are left out, but finish() still runs
        // on what was appended.
        if (VT_CO_TRY(std::move(appended))) break;
    }
    co_return co_await generator->finish();
}
