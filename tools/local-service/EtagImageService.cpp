#include "tools/local-service/EtagImageService.hpp"

#include <map>
#include <mutex>

namespace LocalService {

struct EtagImageService::State {
    std::mutex mutex;
    std::map<std::string, Image> images;

    Response answer(const Request& request) {
        const std::lock_guard lock(mutex);
        const auto found = images.find(request.path);
        if (found == images.end()) return Response::text("", 404);
        const Image& image = found->second;
        if (image.etag && request.hasHeader("If-None-Match") &&
            request.header("If-None-Match") == *image.etag) {
            Response notModified;
            notModified.status = 304;
            notModified.headers.emplace_back(image.etagHeaderName, *image.etag);
            return notModified;
        }
        Response response = Response::text(image.body, 200, image.contentType);
        if (image.etag) response.headers.emplace_back(image.etagHeaderName, *image.etag);
        return response;
    }
};

EtagImageService::EtagImageService(Server& server) : server_(server), state_(std::make_shared<State>()) {}

EtagImageService::~EtagImageService() = default;

void EtagImageService::serve(const std::string& path, Image image) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->images.insert_or_assign(path, std::move(image));
    }
    server_.route("GET", path, [state = state_](const Request& request) { return state->answer(request); });
}

}  // namespace LocalService
