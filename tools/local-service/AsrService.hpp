#pragma once

#include "tools/local-service/Server.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace LocalService {

// The speech recogniser of the service: "/api/v0/asr/ws" takes Opus packets (16 kHz mono, one per
// binary frame) and a finish message, and answers "start", "result" and "end"; "/api/v0/asr/fetch_cached"
// gives the transcript of a finished recording by its audio id. Recognition decodes the packets and
// runs an English speech recogniser on them, on a worker thread of its own.
class AsrService {
  public:
    struct Options {
        bool sendStart = true;
        // How a finished recording ends: "end" with the code below, no "end" at all, or the connection
        // dropped without a closing handshake.
        enum class End { normal, withhold, dropConnection } end = End::normal;
        std::int64_t endCode = 0;
        std::optional<std::string> endMsg;
        std::optional<std::string> endToast;
        // Drops the connection after this many binary frames.
        std::optional<std::size_t> dropAfterFrames;
        // Partial transcripts every this many packets (when they changed).
        std::size_t resultEveryPackets = 10;
        // When set, the socket and the cache take only a token it knows (the socket refuses others
        // as it refuses a missing one, the cache with the global code 40003).
        AccountOfToken accountOfToken;
    };

    struct Recording {
        std::string audioId;
        std::vector<std::string> packets;  // the binary frames as received
        std::optional<std::string> finishReason;
        std::optional<std::string> transcript;  // set once recognition has finished
        bool closed = false;
        // The language the recording asked to be heard in ("preferred_language" of the upgrade).
        std::optional<std::string> preferredLanguage;
    };

    explicit AsrService(Server& server);
    AsrService(Server& server, Options options);
    ~AsrService();
    AsrService(const AsrService&) = delete;
    AsrService& operator=(const AsrService&) = delete;

    void setOptions(Options options);
    // What "/api/v0/asr/fetch_cached" answers for this id instead of the transcript (biz_data JSON).
    void setCachedAnswer(const std::string& audioId, std::string bizDataJson);

    std::vector<Recording> recordings() const;
    std::size_t finishedCount() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
