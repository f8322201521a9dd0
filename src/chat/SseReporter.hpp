#pragma once

#include "src/chat/ContentType.hpp"
#include "src/chat/StreamEndType.hpp"
#include "src/chat/StreamingSseContext.hpp"
#include "src/foundation/MachTime.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Sse {

// The analytics of one streamed request, from the tap on send to its end. Every report but the
// request's waits for the response to have arrived as an event stream. An automatic resume sends
// no request report, and its creation, ready and first-delta reports name the scenario
// "auto_resume". Main actor only.
class SseReporter {
  public:
    SseReporter(bool isAutoResume, std::shared_ptr<StreamingSseContext> streamingContext);
    virtual ~SseReporter() = default;

    virtual void reportRequest();
    virtual void reportCreated(Http::ContentType contentType, const std::string& traceId, double startTime);
    virtual void reportFirstDelta();
    virtual void reportDetach();
    virtual void reportEvent(std::string_view eventName);
    virtual void reportReady();
    virtual void reportStatusUpdated(const AppModels::Message& answer);
    virtual void reportEnd(const AppModels::Message& agent, const StreamEndType& endType);
    void reportToast(const std::string& content);
    void reportHint(const std::string& content);

    const bool isAutoResume;
    std::optional<MachTime> createTime;
    std::optional<MachTime> readyTime;
    const std::shared_ptr<StreamingSseContext> streamingContext;

  private:
    VTEvent::Properties::StreamScenario overriddenScenario() const;
    std::string sessionId() const;
    std::string transactionId() const;
    std::int64_t sinceCreated() const;
    void sendMessage(const char* name, const std::string& content);
};

// Whole milliseconds from `then` to now on the monotonic clock; 0 when the clock reads earlier.
std::int64_t millisecondsSince(MachTime then);

}  // namespace Sse
