#pragma once

#include "tools/local-service/Server.hpp"

#include <memory>
#include <optional>
#include <string>

namespace LocalService {

// Images under GET paths, each with an optional entity tag. A request whose "If-None-Match" equals
// the current tag gets 304 Not Modified with no body; any other gets 200 with the bytes and the tag
// (under the header name configured, "Etag" by default).
class EtagImageService {
  public:
    struct Image {
        std::string body;
        std::string contentType = "image/png";
        std::optional<std::string> etag;
        std::string etagHeaderName = "Etag";
    };

    explicit EtagImageService(Server& server);
    ~EtagImageService();
    EtagImageService(const EtagImageService&) = delete;
    EtagImageService& operator=(const EtagImageService&) = delete;

    // Serves the image at path, replacing what was served there before. Safe while requests run.
    void serve(const std::string& path, Image image);

    struct State;

  private:
    Server& server_;
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
