// Api::startCompletionStream lives with the pipeline it feeds: the network library cannot reach
// the stream engine's chunk types.
#include "src/chat/CompletionChunkPublisher.hpp"
#include "src/network/Api.hpp"
#include "src/network/AppModels/Request/SharedCompletion.hpp"

CompletionChunkStream Api::startCompletionStream(const AppModels::Request::SharedCompletion& request) const {
    auto streamRequest =
        http().completionStreamRequest(request.endpoint(), request.jsonText(), request.challenge());
    return completionChunkPublisher(streamRequest, request.responseTimeout());
}
