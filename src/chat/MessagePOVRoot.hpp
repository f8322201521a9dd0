#pragma once

#include "src/chat/POV.hpp"
#include "src/chat/POVApplyResult.hpp"
#include "src/models/AppModels/Message.hpp"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

// Applies the patches of one stream to the answer under construction: the very message object the
// session stores and the message list shows, changed in place. Main actor only.
class MessagePOVRoot {
public:
    // Called by a whole-message SET with the current answer and the message built from the service's copy.
    using MergeMessage = std::function<void(const std::shared_ptr<AppModels::Message>& current,
                                            const std::shared_ptr<AppModels::Message>& server)>;
    using PatchValue = std::variant<Foundation::JSONValue, std::vector<ServerModels::POV>>;

    MessagePOVRoot(std::shared_ptr<AppModels::Message> response, MergeMessage onMergeMessage);
    virtual ~MessagePOVRoot() = default;

    // The merge of an answer that already has the service's id: the service's fields are copied in.
    static MergeMessage copyServerFields();

    virtual void apply(const AppModels::POV& pov, POVApplyResult& result);
    virtual void applyBatch(const PatchValue& value, POVApplyResult& result);
    virtual void setWholeMessage(const Foundation::JSONValue& value, POVApplyResult& result);

    // The answer under construction.
    const std::shared_ptr<AppModels::Message>& response() const { return response_; }
    // From then on the patches change `response`, and a whole-message SET merges through `onMergeMessage`
    // (the stream's detach: its copy of the answer).
    void redirect(std::shared_ptr<AppModels::Message> response, MergeMessage onMergeMessage);

private:
    std::shared_ptr<AppModels::Message> response_;
    MergeMessage onMergeMessage_;
};
