#include "src/network/FileIdsEncoder.hpp"

#include "platform/foundation/URLComponents.hpp"

std::expected<void, Net::RequestError> FileIdsEncoder::encode(const Net::Parameters&,
                                                              Net::URLRequest& request) const {
    auto components = Foundation::URLComponents::fromString(request.url);
    if (request.url.empty() || !components) {
        Net::RequestError error = Net::RequestError::encodingFailed("url error -1");
        error.underlying =
            Net::URLError{-1, "the request has no URL that splits into components", "url error"};
        return std::unexpected(std::move(error));
    }
    std::vector<Foundation::URLQueryItem> items;
    items.reserve(ids.size());
    for (const auto& id : ids) items.push_back({"file_ids", id});
    components->setQueryItems(items);
    const auto url = components->url();
    if (!url) {
        Net::RequestError error;
        error.kind = Net::RequestError::Kind::invalidURL;
        error.reason = "the request's URL could not be rebuilt";
        return std::unexpected(std::move(error));
    }
    request.url = url->absoluteString();
    return {};
}
