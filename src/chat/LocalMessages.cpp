/*
 * Builds the local prompt and its placeholder answer, and decides when an answer shows its loading
 * indicator. Local ids are derived from the session's stored messages alone, so a message must be
 * stored before the next id is asked for, or the same id comes out twice. The answer takes its id
 * from the caller and its parent from the prompt, so the prompt is made first.
 */
#include "src/chat/LocalMessages.hpp"

#include <algorithm>

namespace Sse {

namespace {

using AppModels::Message;
using AppModels::MessageStatus;
namespace Parts = AppModels::MessageParts;

}  // namespace

AppModels::MessageId nextLocalMessageId(const AppModels::Session& session) {
    AppModels::MessageId smallest = 0;
    bool any = false;
    for (const auto& [id, message] : session.messageStore) {
        if (id == AppModels::rootMessageId) continue;
        // The first id seen replaces the initial 0, which would otherwise win over a store of
        // positive ids.
        smallest = any ? std::min(smallest, id) : id;
        any = true;
    }
    // An id at the bottom of the range would wrap; the root's id is never handed out.
    if (!any || smallest <= AppModels::rootMessageId + 1) return -2;
    // Stored ids 1 and 2 give -2; stored ids -2 and 5 give -3.
    return std::min<AppModels::MessageId>(-2, smallest - 1);
}

std::shared_ptr<Message> makeUserMessage(const AppModels::Session& session, const UserPrompt& prompt,
                                         AppModels::MessageId parentId,
                                         std::optional<std::vector<std::shared_ptr<Message::File>>> files) {
    std::vector<Message::Fragment> fragments;
    fragments.emplace_back(std::make_shared<Parts::RequestFragment>(1, prompt.text));
    auto user = std::make_shared<Message>(nextLocalMessageId(session), parentId, "DEFAULT", AppModels::MessageRole::user,
                                          std::move(files), false, std::move(fragments), MessageStatus::finished,
                                          ServerModels::MessageStatus::FINISHED, AppModels::MessageChild());
    user->clientStatus.audioId = prompt.audioId;
    return user;
}

std::shared_ptr<Message> makeAgentMessage(const Message& user, AppModels::MessageId id) {
    auto agent = std::make_shared<Message>(id, user.id, "DEFAULT", AppModels::MessageRole::assistant, std::nullopt,
                                           false, std::vector<Message::Fragment>{}, MessageStatus::wip,
                                           ServerModels::MessageStatus::WIP, AppModels::MessageChild());
    agent->clientStatus.showLoading = true;
    return agent;
}

bool showLoading(const std::vector<Message::Fragment>& fragments) {
    using Case = Message::Fragment::Case;
    // Goes from the newest fragment back; the test comes before the decrement takes effect, so the
    // unsigned index stops cleanly at 0.
    for (std::size_t i = fragments.size(); i-- > 0;) {
        const auto& fragment = fragments[i];
        switch (fragment.kind()) {
            case Case::tip: {
                const auto hideOnWip = fragment.tip()->hideOnWip;
                // Only an explicit false keeps the tip visible; an absent setting is treated as
                // hidden. With a running search followed by such a tip, the tip is skipped and the
                // search decides: no loading indicator.
                if (hideOnWip == false) return true;
                if (i == 0) return true;
                continue;  // hidden while the answer works
            }
            case Case::search:
            case Case::toolSearch:
                return fragment.search()->status != Message::SearchStatus::wip;
            case Case::readLink:
                return fragment.readLink()->status != Parts::ReadLinkFragment::Status::wip;
            default:
                return true;
        }
    }
    // Reached with no fragments at all, as in a fresh placeholder.
    return true;
}

}  // namespace Sse
