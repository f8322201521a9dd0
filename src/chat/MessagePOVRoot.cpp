/*
 * Routes each patch of a stream into the answer being built. A patch with no path left acts on the
 * whole message or carries a batch; any other must start with "response", and the rest of its path
 * goes to the answer's field table. Batches feed their elements back through the same entry, and a
 * whole-message SET leaves the merging to the callback. The answer and callback can be swapped
 * between patches by redirect.
 */
#include "src/chat/MessagePOVRoot.hpp"

#include "src/chat/POVRules.hpp"

#include "platform/json/JSONDecoding.hpp"

namespace POVRules {

// The answer's own fields, by wire name; unknown names are ignored.
void applyField(AppModels::Message& message, std::string_view name, const POVView& pov, POVApplyResult& result) {
    if (name == "status") {
        applyPlain<MessageStatusRule>(pov, result, message.status);
    } else if (name == "quasi_status") {
        applyPlain<QuasiStatusRule>(pov, result, message.quasiStatus);
    } else if (name == "accumulated_token_usage") {
        applyPlain<IntRule>(pov, result, message.accumulatedTokenUsage);
    } else if (name == "tips") {
        applyList<TipRule>(pov, result, message.tips);
    } else if (name == "ban_regenerate") {
        applyPlain<BoolRule>(pov, result, message.banRegenerate);
    } else if (name == "fragments") {
        // Counts only the list itself: text appended to an existing fragment leaves the number,
        // and so this flag, unaffected.
        const std::size_t before = message.fragments.size();
        applyList<FragmentRule>(pov, result, message.fragments);
        result.fragmentCountChanged = message.fragments.size() != before;
    } else if (name == "has_pending_fragment") {
        applyPlain<BoolRule>(pov, result, message.clientStatus.hasPendingFragment);
    } else if (name == "conversation_mode") {
        applyPlain<StringRule>(pov, result, message.conversationMode);
    }
}

}  // namespace POVRules

namespace {

// Both whole-message work and batches go through the root's virtual methods, so a subclass can
// override either and still be reached from here.
void applyAtRoot(MessagePOVRoot& root, const POVRules::POVView& pov, POVApplyResult& result) {
    if (pov.atNode()) {
        switch (pov.o) {
            case POVOperation::set: {
                // A SET holding nested patches has no plain value; an empty one is passed on and
                // rejected there for lacking a "response" member.
                const auto* plain = std::get_if<Foundation::JSONValue>(pov.v);
                root.setWholeMessage(plain ? *plain : Foundation::JSONValue(), result);
                return;
            }
            case POVOperation::append: return result.reject(847, POVErrorKind::operation);
            case POVOperation::batch: return root.applyBatch(*pov.v, result);
        }
        return;
    }
    const std::string* name = pov.p.front().name();
    // For "response/fragments/0/content" this step is consumed here, and the field table then sees
    // "fragments" first.
    if (!name || *name != "response") return result.reject(839, POVErrorKind::path);
    const auto answer = root.response();  // a merge may not pull the answer away mid-patch
    POVRules::applyObject(pov.rest(), result, *answer);
}

}  // namespace

MessagePOVRoot::MessagePOVRoot(std::shared_ptr<AppModels::Message> response, MergeMessage onMergeMessage)
    : response_(std::move(response)), onMergeMessage_(std::move(onMergeMessage)) {}

void MessagePOVRoot::redirect(std::shared_ptr<AppModels::Message> response, MergeMessage onMergeMessage) {
    response_ = std::move(response);
    onMergeMessage_ = std::move(onMergeMessage);
}

MessagePOVRoot::MergeMessage MessagePOVRoot::copyServerFields() {
    return [](const std::shared_ptr<AppModels::Message>& current, const std::shared_ptr<AppModels::Message>& server) {
        // Writes into the current message and keeps the object, so everyone holding it sees the
        // service's values.
        current->copyServerFields(*server);
    };
}

void MessagePOVRoot::apply(const AppModels::POV& pov, POVApplyResult& result) {
    applyAtRoot(*this, POVRules::POVView::of(pov), result);
}

void MessagePOVRoot::applyBatch(const PatchValue& value, POVApplyResult& result) {
    const POVRules::POVView pov{{}, POVOperation::batch, &value};
    // Element paths start again at the root, so each one needs its own "response" step.
    const POVRules::Each each = [&](const POVRules::POVView& element) { applyAtRoot(*this, element, result); };
    POVRules::batch(pov, result, each);
}

void MessagePOVRoot::setWholeMessage(const Foundation::JSONValue& value, POVApplyResult& result) {
    const auto& json = value.value();
    const auto* object = json.if_object();
    const auto* member = object ? object->if_contains("response") : nullptr;
    // Both rejections come before anything is touched, so a malformed message leaves the answer as
    // it was.
    if (!member) return result.reject(867, POVErrorKind::parse);
    auto server = Foundation::decodeJSONValue<ServerModels::Message>(*member, &ServerModels::Message::decode);
    if (!server) return result.reject(495, POVErrorKind::parse);
    const auto incoming = AppModels::Message::fromServer(*server, AppModels::MessageChild());
    // Held locally because the callback may redirect the root; both counts must come from the same
    // message.
    const auto answer = response_;
    const std::size_t before = answer->fragments.size();
    // Without a callback the incoming message is dropped and the count stays equal.
    if (onMergeMessage_) onMergeMessage_(answer, incoming);
    result.fragmentCountChanged = answer->fragments.size() != before;
}
