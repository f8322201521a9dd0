#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/IndexPath.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/FragmentGroupDelegate.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchListType.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResultType.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"

class MessageListViewModel;

// What every control of a message row asks of the message list: the actions of the bars, menus,
// bubbles and fragment rows, and the facts their conditions read. The list is the only one.
class MessageCellDelegate : public FragmentGroupDelegate {
  public:
    using Position = VTEvent::Properties::MessageActionButtonPosition;
    using MessagePtr = std::shared_ptr<AppModels::Message>;

    // Facts.
    virtual std::shared_ptr<MessageListViewModel> listViewModel() const = 0;
    virtual AppModels::SessionType sessionType() const = 0;
    virtual bool isMuted() const = 0;
    virtual bool isSignedIn() const = 0;
    virtual bool canEdit(const MessagePtr& message) const = 0;
    virtual bool canEditUnsentMessage(const MessagePtr& message) const = 0;
    virtual bool isBeingEdited(const MessagePtr& message) const = 0;
    virtual bool shouldOfferShare(const MessagePtr& message) const = 0;
    virtual std::optional<UIKit::IndexPath> indexPathForMessage(const MessagePtr& message) const = 0;

    // Actions.
    virtual void copyMessage(const MessagePtr& message, Position position) = 0;
    virtual void selectText(const MessagePtr& message) = 0;
    virtual void regenerate(const MessagePtr& message, Position position) = 0;
    virtual void likeMessage(const MessagePtr& message, Position position) = 0;
    virtual void dislikeMessage(const MessagePtr& message, Position position) = 0;
    virtual void clearFeedback(const MessagePtr& message) = 0;
    virtual void handleShareButtonTap(const MessagePtr& message, Position position) = 0;
    virtual void editMessage(const MessagePtr& message, Position position) = 0;
    virtual void continueMessage(const MessagePtr& message) = 0;
    virtual void resumeMessage(const MessagePtr& message) = 0;
    virtual void resendMessage(const MessagePtr& message) = 0;
    // `to` is the id of the target branch's message.
    virtual void switchBranch(const MessagePtr& message, int from, AppModels::MessageId to,
                              std::function<void()> completion) = 0;
    virtual void carouselDidAdvance(const MessagePtr& message) = 0;
    virtual void reportMenuShow(const MessagePtr& message) = 0;

    // Edit mode: the handler hears the edited message (none outside edit mode), the current one at
    // once and then every change; the subscription goes into `into`.
    virtual void observeEditingMessage(Combine::Cancellables& into,
                                       std::function<void(const MessagePtr&)> handler) = 0;
    // Leaves edit mode, as a tap beside the edited prompt does.
    virtual void exitEditing() = 0;

    // Share selection.
    virtual bool isInShareMode() const = 0;
    virtual bool isSelectableForShare(const MessagePtr& message) const = 0;
    virtual bool isSharePairShareable(const MessagePtr& message) const = 0;
    virtual void beginShareSelection(const MessagePtr& message, bool isSelected) = 0;

    // Taps inside an answer.
    virtual void showSearchResults(const std::vector<AppModels::Message::SearchResult>& results,
                                   AppModels::MessageId messageId, const SearchListType& listType) = 0;
    virtual void openCitation(const Foundation::URL& url, const MessagePtr& message,
                              const SearchResultType& resultType) = 0;
    virtual void openMarkdownLink(const Foundation::URL& url) = 0;
    virtual void setMermaidShowsCode(const MessagePtr& message, std::int64_t mermaidId, bool showsCode) = 0;
};
