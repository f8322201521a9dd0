/*
 * Fetches an image over the network and decodes it, reporting each failure as an
 * ImageLoadingError. downloadImage moves the work to the downloader's serial queue, where download
 * builds the request, lets the modifier change it and starts it. Network events pass through an
 * AsyncStream to receive, which consults the delegate and gathers the body. The delegate may then
 * replace the bytes, and the processor makes the image from what it returns.
 */
#include "platform/imageloading/ImageDownloader.hpp"

#include "platform/concurrency/AsyncStream.hpp"
#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/imageloading/AsyncRequestModifier.hpp"
#include "platform/imageloading/DefaultImageProcessor.hpp"
#include "platform/net/Session.hpp"

#include <exception>
#include <variant>

namespace ImageLoading {

namespace {

using Kind = ImageLoadingError::Kind;
using Event = Net::DataStreamRequest::Event;
using Received = std::expected<Foundation::Data, ImageLoadingError>;

// Stands in when no delegate is set, so the code below calls hooks without null checks.
const std::shared_ptr<ImageDownloaderDelegate>& defaultDelegate() {
    static const auto hooks = std::make_shared<ImageDownloaderDelegate>();
    return hooks;
}

ImageLoadingError failure(Kind kind) {
    return ImageLoadingError::make(kind);
}

// An explicit cancel becomes Kind::cancelled, so callers can tell it from a network failure; other
// errors travel along in the request field.
ImageLoadingError transportFailure(const Net::RequestError& error) {
    if (error.isExplicitlyCancelledError()) return failure(Kind::cancelled);
    ImageLoadingError failed = failure(Kind::requestFailed);
    failed.request = error;
    return failed;
}

// Reads the response events: the head goes to the delegate and the status check, the body is
// gathered until the transfer ends.
Concurrency::Task<Received> receive(ImageDownloader& downloader, Concurrency::AsyncStream<Event> stream,
                                    std::shared_ptr<ImageDownloaderDelegate> hooks,
                                    std::shared_ptr<Net::DataStreamRequest> request) {
    Foundation::Data body;
    bool headSeen = false;
    for (;;) {
        auto event = co_await stream.next();
        // The stream ended before a Complete event arrived, which is treated as a cancellation.
        if (!event) co_return std::unexpected(failure(Kind::cancelled));
        if (auto* head = std::get_if<Net::DataStreamRequest::Head>(&*event)) {
            headSeen = true;
            auto deciding = hooks->didReceiveResponse(downloader, head->response);
            // No further event is read until the delegate has decided, so a body chunk is never
            // gathered before its head is accepted.
            const auto disposition = co_await std::move(deciding);
            if (disposition == ImageDownloaderDelegate::ResponseDisposition::cancel) {
                // Nobody reads the stream after this return, so the transfer is stopped as well.
                request->cancel();
                co_return std::unexpected(failure(Kind::responseCancelled));
            }
            // Checked after the delegate's decision: a response it cancels reports
            // responseCancelled even when its status is also invalid. With a refused status, the
            // code goes into the error.
            if (!hooks->isValidStatusCode(head->response.statusCode, downloader)) {
                request->cancel();
                auto refused = failure(Kind::invalidHTTPStatusCode);
                refused.statusCode = head->response.statusCode;
                co_return std::unexpected(refused);
            }
        } else if (auto* chunk = std::get_if<Net::DataStreamRequest::Chunk>(&*event)) {
            body.append(std::string_view(chunk->bytes));
        } else {
            const auto& complete = std::get<Net::DataStreamRequest::Complete>(*event);
            // An error at the end discards the bytes gathered so far; a partial body is never
            // returned.
            if (complete.error) co_return std::unexpected(transportFailure(*complete.error));
            // A transfer that ends without error but had no head was never checked for its status,
            // so it counts as failed.
            if (!headSeen) {
                co_return std::unexpected(ImageLoadingError::make(Kind::requestFailed, "no response head"));
            }
            co_return body;
        }
    }
}

// A processor that throws (no memory for a huge picture) is a failed processing, not a crash.
UIKit::UIImagePtr processSafely(const ImageProcessor& processor, const Foundation::Data& data,
                                const ImageLoadOptions& options) {
    try {
        return processor.process(ImageProcessItem(data), options);
    } catch (const std::exception&) {
        // Null joins the case of bytes that cannot be decoded; download reports both as
        // processingFailed.
        return nullptr;
    }
}

}  // namespace

ImageDownloader::ImageDownloader(std::string name)
    : name_(std::move(name)),
      queue_(Concurrency::makeSerialExecutor("ImageDownloader")),
      session_(std::make_unique<Net::Session>()) {}

ImageDownloader::~ImageDownloader() = default;

const std::shared_ptr<ImageDownloader>& ImageDownloader::defaultDownloader() {
    static const auto downloader = std::make_shared<ImageDownloader>("default");
    return downloader;
}

// The coroutine uses this downloader until it ends, so the caller must keep the downloader alive
// that long.
Concurrency::Task<ImageDownloader::Result> ImageDownloader::downloadImage(Foundation::URL url,
                                                                          ImageLoadOptions options) {
    auto work = download(std::move(url), std::move(options));
    co_return co_await Concurrency::runOn(queue_, std::move(work));
}

Concurrency::Task<ImageDownloader::Result> ImageDownloader::download(Foundation::URL url,
                                                                     ImageLoadOptions options) {
    if (Concurrency::isCancelled()) co_return std::unexpected(failure(Kind::cancelled));
    // The lock gives a strong reference kept for the whole download, so the same delegate answers
    // each step even if its owner lets go of it meanwhile.
    const auto held = delegate.lock();
    const auto hooks = held ? held : defaultDelegate();

    Net::URLRequest request{url.absoluteString(), Net::HTTPMethod::get, {}, std::nullopt, downloadTimeout};
    if (options.requestModifier) {
        // The modifier receives a copy, and its answer replaces the request completely, including
        // URL, headers and timeout.
        auto modifying = options.requestModifier->modified(request);
        request = co_await std::move(modifying);
    }
    // Checked again because the modifier may have taken a while; a task cancelled during that time
    // starts no request.
    if (Concurrency::isCancelled()) co_return std::unexpected(failure(Kind::cancelled));

    auto [stream, continuation] = Concurrency::AsyncStream<Event>::makeStream();
    // The timeout is not among the arguments of streamRequest below, so this hook sets it on the
    // request being sent.
    auto keepTimeout = [timeout = request.timeoutInterval](Net::URLRequest& sent) {
        sent.timeoutInterval = timeout;
    };
    auto netRequest = session_->streamRequest(request.url, request.method, std::nullopt, nullptr,
                                              request.headers, nullptr, std::move(keepTimeout));
    // Finishing after Complete closes the stream, as no event follows it.
    auto forward = [continuation](const Event& event) {
        continuation.yield(event);
        if (std::holds_alternative<Net::DataStreamRequest::Complete>(event)) continuation.finish();
    };
    netRequest->responseStream(queue_, std::move(forward));

    // Carries the URL the caller asked for, even when the modifier sent the request elsewhere.
    const DownloadTask task(url, netRequest);
    if (options.requestModifier) {
        // Called before the body is awaited, so the listener can cancel while the transfer is
        // running.
        if (const auto& started = options.requestModifier->onDownloadTaskStarted) started(task);
    }

    auto receiving = receive(*this, std::move(stream), hooks, netRequest);
    // Cancelling the waiting task only reaches the network through this handler. When the request
    // then completes with an explicit cancel error, receive returns Kind::cancelled.
    auto cancelRequest = [netRequest] { netRequest->cancel(); };
    auto guarded = Concurrency::withTaskCancellationHandler(std::move(receiving), std::move(cancelRequest));
    auto receivedResult = co_await std::move(guarded);
    // Leaves on failure, so the delegate below sees only complete bodies.
    auto received = VT_CO_TRY(std::move(receivedResult));

    // The delegate may return other bytes; these are decoded and returned in the result. Returning
    // nothing ends the download with dataModifyingFailed.
    auto data = hooks->didDownloadWithTask(*this, received, task);
    if (!data) co_return std::unexpected(failure(Kind::dataModifyingFailed));
    const auto& processor = options.processor ? *options.processor : *DefaultImageProcessor::shared();
    auto image = processSafely(processor, *data, options);
    if (!image) co_return std::unexpected(failure(Kind::processingFailed));
    co_return ImageLoadingResult{std::move(image), std::move(*data), std::move(url)};
}

}  // namespace ImageLoading
