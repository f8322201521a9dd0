// The file endpoints of Api: the upload, at most five at a time per account, and the files' states.
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Try.hpp"
#include "src/network/Api.hpp"
#include "src/network/ApiFileUploadTask.hpp"
#include "src/network/BizResponseInstances.hpp"
#include "src/network/ChallengResponse.hpp"
#include "src/network/FileIdsEncoder.hpp"
#include "src/network/HttpHooks.hpp"

#include <boost/json.hpp>

namespace {

// What a request that was never built ends with: a cancellation, as the request's own would be.
Http::BizResponseError uploadCancelledBeforeSending() {
    return Http::BizResponseError::AfError{Net::RequestError::cancelled(), {}};
}

}  // namespace

std::pair<std::shared_ptr<FileUploadTask>, Concurrency::TaskHandle<Api::UploadResult>> Api::uploadFile(
    std::int64_t fileSize, Net::MultipartFormData formData, std::weak_ptr<const CharOperationFetcher> fetcher,
    UploadProgress progress) {
    auto self = weak_from_this().lock();
    auto handle = std::make_shared<ApiFileUploadTask>();
    if (!self) {
        // Nothing would keep a facade that no shared pointer owns alive through the upload.
        auto refused = Concurrency::spawnOnMainActor([]() -> Concurrency::Task<UploadResult> {
            Net::RequestError error;
            error.kind = Net::RequestError::Kind::createUploadableFailed;
            error.reason = "the account's facade is not shared";
            co_return std::unexpected(Http::BizResponseError::AfError{std::move(error), {}});
        });
        return {std::move(handle), std::move(refused)};
    }
    const std::weak_ptr<ApiFileUploadTask> weakHandle = handle;

    // Builds the request (not sent yet): the proof of work when asked for, then the headers.
    auto build = Concurrency::spawnOnMainActor(
        [self, weakHandle, fileSize, form = std::move(formData), fetcher = std::move(fetcher),
         progress = std::move(progress)]() -> Concurrency::Task<ApiFileUploadTask::Built> {
            using Built = ApiFileUploadTask::Built;
            if (Concurrency::isCancelled()) co_return Built(std::unexpect);
            const std::string path(rawValue(ApiEndpoint::uploadFile));
            std::optional<std::string> powAnswer;
            if (HttpHooks::shared().authedPowFunctionsContain("file")) {
                // A challenge that cannot be had leaves the header out; the service decides.
                auto fetch = self->createPowChallenge(ApiEndpoint::uploadFile);
                auto challenge = co_await std::move(fetch);
                if (challenge && !Concurrency::isCancelled()) {
                    auto solve = AppModels::ChallengResponse::solved(std::move(*challenge), path);
                    const auto answer = co_await std::move(solve);
                    powAnswer = answer.headerValue();
                }
            }
            if (Concurrency::isCancelled()) co_return Built(std::unexpect);

            const auto composer = fetcher.lock();
            const bool thinking =
                composer && composer->selectedOperationTypes().contains(ChatOperationType::reasoning);
            Http::RequestOptions options;
            if (powAnswer)
                options.extraHeaders.emplace_back(AppModels::ChallengResponse::headerName, *powAnswer);
            options.extraHeaders.emplace_back("x-thinking-enabled", thinking ? "1" : "0");
            options.extraHeaders.emplace_back("x-file-size", std::to_string(fileSize));
            auto request = self->http().upload(ApiEndpoint::uploadFile, form, std::move(options),
                                               Net::Session::Start::onResume);
            if (progress) request->uploadProgress(Concurrency::MainActor::executor(), progress);
            if (const auto owner = weakHandle.lock()) owner->uploadRequest = request;
            co_return request;
        });
    handle->task = build;

    // Waits for a permit, sends the built request and holds the permit until its answer.
    auto answer = Concurrency::spawnOnMainActor([self, build]() -> Concurrency::Task<UploadResult> {
        const auto semaphore = self->uploadingFileSemaphore_;
        auto permit = semaphore->wait();
        co_await std::move(permit);
        auto built = co_await build.value();
        if (!built) {
            semaphore->signal();
            co_return std::unexpected(uploadCancelledBeforeSending());
        }
        const auto request = std::move(*built);
        request->resume();
        auto await = bizResponse<ServerModels::File, ServerModels::Response::UploadFileErrorCode>(
            request, Http::BizResponseOptions::none());
        auto result = co_await std::move(await);
        semaphore->signal();
        co_return result;
    });
    return {std::move(handle), std::move(answer)};
}

Concurrency::Task<std::expected<ServerModels::Response::FetchFile, Http::BizResponseError>> Api::fetchFiles(
    std::vector<std::string> ids) {
    boost::json::object parameters;
    boost::json::array list;
    for (const auto& id : ids) list.emplace_back(id);
    parameters["file_ids"] = std::move(list);
    Http::RequestOptions options;
    options.encoder = std::make_shared<FileIdsEncoder>(std::move(ids));
    auto make =
        http_->request(ApiEndpoint::fetchFile, boost::json::serialize(parameters), std::move(options));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::FetchFile, Http::DefaultVTBizCode>(
        std::move(request), Http::BizResponseOptions::none());
    auto awaited = co_await std::move(await);
    auto result = VT_CO_TRY(std::move(awaited));
    co_return result.decodeBizData();
}
