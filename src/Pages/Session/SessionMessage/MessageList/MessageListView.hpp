#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <variant>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/Executor.hpp"
#include "platform/uikit/UIContextMenuInteraction.hpp"
#include "platform/uikit/UIContextMenuInteractionDelegate.hpp"
#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/UITableViewDiffableDataSource.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageCellDelegate.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SessionUpdateHook.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Share/SnapshotGenerator.hpp"
#include "src/Views/UIKit/SideViewController/SidebarViewController.hpp"
#include "src/Views/UIKit/TouchIntentionAwareTableView.hpp"

namespace MessageListItems {

enum class Section { message };

// The notice row of a conversation type, or one message row (by the message object's identity).
struct Item {
    std::variant<AppModels::SessionType, std::shared_ptr<AppModels::Message>> value;
    friend bool operator==(const Item&, const Item&) = default;
};

}  // namespace MessageListItems

template <>
struct std::hash<MessageListItems::Item> {
    std::size_t operator()(const MessageListItems::Item& item) const noexcept {
        if (const auto* type = std::get_if<AppModels::SessionType>(&item.value))
            return std::hash<int>()(static_cast<int>(*type)) * 2;
        return std::hash<const void*>()(std::get<1>(item.value).get()) * 2 + 1;
    }
};

// The chat page's list of messages: one row per message of the displayed path under a notice row.
// Every committed transaction of the conversation becomes one snapshot: changed rows are
// configured again in place, named rows get new cells, a new path rebuilds the rows; and the list
// follows a streaming answer while the reader stays at the bottom.
class MessageListView : public TouchIntentionAwareTableView,
                        public UIKit::UITableViewDelegate,
                        public UIKit::UIContextMenuInteractionDelegate,
                        public MessageCellDelegate,
                        public SidebarViewController::SideGestureDelegate {
  public:
    using Section = MessageListItems::Section;
    using Item = MessageListItems::Item;
    using DataSource = UIKit::UITableViewDiffableDataSource<Section, Item>;
    enum class ScrollToBottomReason : std::uint8_t {
        backToBottomButton,
        keyboardShow,
        composerResize,
        transaction
    };

    // The list, bound to the view model, after its first (full) reload.
    static std::shared_ptr<MessageListView> make(std::shared_ptr<MessageListViewModel> viewModel);
    explicit MessageListView(std::shared_ptr<MessageListViewModel> viewModel);
    ~MessageListView() override;
    std::string_view className() const override { return "MessageListView"; }

    std::set<std::shared_ptr<SessionUpdateHook>> sessionTransactionHook;
    std::weak_ptr<UIKit::UIView> topbar;
    std::shared_ptr<UIKit::UIViewController> feedbackVC;
    CurrentValuePublished<bool> isAIContentAlertAlwaysVisibleInCurrentSession{false};
    bool didAIAlertHeaderShow = false;
    bool isContextMenuShowing = false;
    // Whether a message of the conversation shown is being edited, kept by the edit-state binding.
    struct ExitEditContext {
        Combine::AnyCancellable editListener;
        bool isEnabled = false;
    };
    const ExitEditContext& exitEditContext() const { return *exitEditContext_; }
    // Stream output pauses while the reader scrolls back to the bottom; a scroll that does not end
    // normally resumes it after this many seconds.
    static constexpr double backToBottomResumeDelay = 0.5;

    DataSource& messageDataSource() { return *dataSource_; }
    std::vector<std::shared_ptr<AppModels::Message>> displayedMessages() const;
    std::shared_ptr<AppModels::Message> adjacentMessage(const std::shared_ptr<AppModels::Message>& message,
                                                        int offset) const;
    std::optional<UIKit::IndexPath> indexPath(const std::shared_ptr<AppModels::Message>& message) const;
    void scrollToBottom(bool animated, ScrollToBottomReason reason);
    void applyTransaction(const std::shared_ptr<AppModels::SessionTransactionModifier>& transaction);
    bool isReloading() const { return isReloading_; }
    bool lockOffset() const { return lockOffset_; }
    UIKit::CGFloat distanceToBottom() const;
    const std::shared_ptr<MessageListViewModel>& viewModel() const { return viewModel_; }

    // The negative-feedback sheet's height on a phone: less the bottom safe area while the keyboard
    // is up (the sheet then rides on it).
    static constexpr UIKit::CGFloat feedbackSheetFixedHeight = 360;
    static UIKit::CGFloat feedbackSheetHeight(const MessageListView* list);
    // The negative-feedback sheet's commit: dismisses the sheet and sends the rating with the comment.
    void submitNegativeFeedback(const std::shared_ptr<AppModels::Message>& message,
                                std::optional<AppModels::Request::Feedback::Tag> tag,
                                const std::string& text);

    // The link callback of the search-result page: opens the link over the page.
    void openSearchResultURL(const Foundation::URL& url, UIKit::UIViewController& page,
                             const std::string& sessionId, AppModels::MessageId messageId);

    // Share selection: the pair of a prompt is the answer after it, of an answer the prompt before.
    std::shared_ptr<AppModels::Message> sharePartner(const MessagePtr& message) const;
    void requestShareSelection(const MessagePtr& message, bool selected);
    void setSharePairSelected(const MessagePtr& message, bool selected,
                              const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier);
    // Before every transaction in share mode: drops picks that can no longer be shared.
    void revalidateShareSelection(AppModels::SessionTransactionModifier& modifier);
    // Marks the pair's rows for redrawing; on a pad also the picked rows just above and below it.
    void recordShareSelectionUpdates(AppModels::SessionTransactionModifier& modifier, const MessagePtr& message,
                                     const MessagePtr& partner) const;
    void shareModeDidChange(bool isInShareMode);
    // The top bar's cancel: reports the picks and leaves share mode.
    void cancelShareSelection();
    // The bottom bar's commits: the picked messages as a share link (through the confirmation
    // sheet) or as one long image (previewed once drawn). Nothing without picks.
    void commitShareLink();
    void commitShareImage();
    // The created share's link: copied, then offered in the system share sheet.
    void shareLinkCreated(const std::string& shareId, bool loadingShown);
    // The picked messages, in list order, drawn into one image as wide as `width`.
    Concurrency::Task<std::expected<SnapshotGenerator::Result, SnapshotError>> makeSnapshot(
        std::vector<MessagePtr> messages, UIKit::CGFloat width);

    // Context menus of the rows: a long press on a row asks the row's cell for its menu.
    struct ContextMenuTarget {
        UIKit::IndexPath index;
        // The part of the previewed view inside the list, in that view's coordinates.
        UIKit::CGRect visibleRect;
    };
    std::shared_ptr<UIKit::UIContextMenuConfiguration> contextMenuConfigurationForRowAt(UIKit::IndexPath path,
                                                                                        UIKit::CGPoint point);
    const std::optional<ContextMenuTarget>& contextMenuTarget() const { return contextMenuTarget_; }
    const std::shared_ptr<UIKit::UIContextMenuInteraction>& contextMenuInteraction() const {
        return contextMenu_;
    }

    // UIContextMenuInteractionDelegate
    std::shared_ptr<UIKit::UIContextMenuConfiguration> configurationForMenuAtLocation(
        UIKit::UIContextMenuInteraction& interaction, UIKit::CGPoint location) override;
    std::shared_ptr<UIKit::UITargetedPreview> previewForHighlightingMenu(
        UIKit::UIContextMenuInteraction& interaction,
        const UIKit::UIContextMenuConfiguration& configuration) override;
    std::shared_ptr<UIKit::UITargetedPreview> previewForDismissingMenu(
        UIKit::UIContextMenuInteraction& interaction,
        const UIKit::UIContextMenuConfiguration& configuration) override;
    void willDisplayMenu(UIKit::UIContextMenuInteraction& interaction,
                         const UIKit::UIContextMenuConfiguration& configuration,
                         UIKit::UIContextMenuInteractionAnimating* animator) override;
    void willEndForConfiguration(UIKit::UIContextMenuInteraction& interaction,
                                 const UIKit::UIContextMenuConfiguration& configuration,
                                 UIKit::UIContextMenuInteractionAnimating* animator) override;

    // UIKit
    using UIKit::UIScrollView::setContentOffset;
    void setContentOffset(UIKit::CGPoint offset) override;
    // A row that grows on its own (an answer's text catching up with what arrived) keeps the
    // reader at the bottom when the reader was there.
    void cellDidInvalidateSize(const UIKit::UITableViewCell& cell) override;
    void layoutSubviews() override;
    std::optional<UIKit::CGFloat> heightForRowAt(UIKit::UITableView&, UIKit::IndexPath) override {
        return std::nullopt;
    }
    void scrollViewDidScroll(UIKit::UIScrollView& scrollView) override;
    void scrollViewWillBeginDragging(UIKit::UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIKit::UIScrollView& scrollView, bool willDecelerate) override;
    bool scrollViewShouldScrollToTop(UIKit::UIScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(UIKit::UIScrollView& scrollView) override;
    void traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) override;

    // SidebarViewController::SideGestureDelegate: opening the conversations ends an edit.
    void sidebarWillOpen() override;

    // MessageCellDelegate
    std::shared_ptr<MessageListViewModel> listViewModel() const override { return viewModel_; }
    AppModels::SessionType sessionType() const override;
    bool isMuted() const override { return viewModel_->muteInfo.wrappedValue().has_value(); }
    bool isSignedIn() const override { return viewModel_->isSignedIn(); }
    bool canEdit(const MessagePtr& message) const override;
    bool canEditUnsentMessage(const MessagePtr& message) const override;
    bool isBeingEdited(const MessagePtr& message) const override;
    bool shouldOfferShare(const MessagePtr& message) const override;
    std::optional<UIKit::IndexPath> indexPathForMessage(const MessagePtr& message) const override {
        return indexPath(message);
    }
    void copyMessage(const MessagePtr& message, Position position) override;
    void selectText(const MessagePtr& message) override;
    void regenerate(const MessagePtr& message, Position position) override;
    void likeMessage(const MessagePtr& message, Position position) override;
    void dislikeMessage(const MessagePtr& message, Position position) override;
    void clearFeedback(const MessagePtr& message) override;
    void handleShareButtonTap(const MessagePtr& message, Position position) override;
    void editMessage(const MessagePtr& message, Position position) override;
    void continueMessage(const MessagePtr& message) override;
    void resumeMessage(const MessagePtr& message) override;
    void resendMessage(const MessagePtr& message) override;
    void switchBranch(const MessagePtr& message, int from, AppModels::MessageId to,
                      std::function<void()> completion) override;
    void carouselDidAdvance(const MessagePtr& message) override;
    void reportMenuShow(const MessagePtr& message) override;
    void observeEditingMessage(Combine::Cancellables& into,
                               std::function<void(const MessagePtr&)> handler) override;
    void exitEditing() override;
    void foldFragmentGroup(const MessagePtr& message, std::int64_t groupId, bool fold) override;
    bool isInShareMode() const override { return viewModel_->isInShareMode.wrappedValue(); }
    bool isSelectableForShare(const MessagePtr& message) const override;
    bool isSharePairShareable(const MessagePtr& message) const override;
    void beginShareSelection(const MessagePtr& message, bool isSelected) override {
        requestShareSelection(message, isSelected);
    }
    void showSearchResults(const std::vector<AppModels::Message::SearchResult>& results,
                           AppModels::MessageId messageId, const SearchListType& listType) override;
    void openCitation(const Foundation::URL& url, const MessagePtr& message,
                      const SearchResultType& resultType) override;
    void openMarkdownLink(const Foundation::URL& url) override;
    void setMermaidShowsCode(const MessagePtr& message, std::int64_t mermaidId, bool showsCode) override;

  protected:
    std::shared_ptr<UIKit::UIScrollViewDelegate> scrollDelegate() const override;

  private:
    void setup();
    void bindViewModel();
    void bindExitEditContext();
    // A tap anywhere on the list ends an edit, or else closes the composer's keyboard.
    void installCustomTap();
    void onCustomTap(UIKit::UIGestureRecognizer& recognizer);
    std::shared_ptr<UIKit::UITableViewCell> provideCell(UIKit::UITableView& table, UIKit::IndexPath path,
                                                        const Item& item);
    void transactionDidApply(const std::shared_ptr<AppModels::SessionTransactionModifier>& transaction,
                             bool animateBackToBottomButton, std::optional<double> targetOffset);
    void resumePausedStream();
    // The notice's and the back-to-bottom button's state for where the list now is.
    void showScrollPosition();
    void resetContextMenuState();
    std::shared_ptr<UIKit::UITargetedPreview> contextMenuPreview();
    std::string currentSessionId() const;
    std::vector<MessagePtr> shareSelectedMessages() const;
    Concurrency::Task<void> generateShareImage(std::vector<MessagePtr> messages, UIKit::CGFloat width,
                                               double startTime);

    const std::shared_ptr<MessageListViewModel> viewModel_;
    std::shared_ptr<DataSource> dataSource_;
    Combine::Cancellables cancellables_;
    bool isReloading_ = false;
    bool isAdjustingOffsetForSticky_ = false;
    bool isBackToBottomButtonAnimated_ = true;
    bool lockOffset_ = false;
    bool followsResize_ = false;
    // Whether the reader follows the end of the list: set by where the list was last scrolled to,
    // and kept while rows or insets move the end under a reader who did not scroll.
    bool followsEnd_ = true;
    // The list's own animated scroll to its end is under way: its frames short of the end do not
    // stop the reader following.
    bool scrollingToEnd_ = false;
    const std::shared_ptr<ExitEditContext> exitEditContext_ = std::make_shared<ExitEditContext>();
    // A recogniser holds its delegate weakly.
    std::shared_ptr<UIKit::UIGestureRecognizerDelegate> tapDelegate_;
    std::function<void()> endScrollAnimationBlock_;
    Concurrency::TimerToken resumeTimer_;
    std::shared_ptr<UIKit::UIContextMenuInteraction> contextMenu_;
    std::optional<ContextMenuTarget> contextMenuTarget_;
    std::shared_ptr<SessionUpdateHook> shareModeHook_ = std::make_shared<SessionUpdateHook>();
    std::optional<bool> shownShareMode_;
    // Measures the notice row's height for a width.
    std::shared_ptr<UIKit::UITableViewCell> alertHeaderMeasureView_;
};
