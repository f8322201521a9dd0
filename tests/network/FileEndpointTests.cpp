// File uploads and file states against the local service over real HTTP: the multipart body and
// its headers, the proof of work, the codes, the five-transfer limit, progress and cancellation.
#include "tests/network/HttpFixture.hpp"

#include "src/network/Api.hpp"
#include "src/network/ApiFileUploadTask.hpp"
#include "src/network/BizResponseInstances.hpp"
#include "src/network/FileIdsEncoder.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/local-service/WireForms.hpp"

#include <boost/json.hpp>

#include <fstream>
#include <map>

namespace FileEndpointTests {

using namespace std::chrono_literals;
using LocalService::envelope;
using LocalService::envelopeResponse;
using Error = Http::BizResponseError;

namespace {

constexpr std::string_view uploadPath = "/api/v0/file/upload_file";

class Composer final : public CharOperationFetcher {
  public:
    explicit Composer(std::set<ChatOperationType> selected) : selected_(std::move(selected)) {}
    std::set<ChatOperationType> selectedOperationTypes() const override { return selected_; }

  private:
    std::set<ChatOperationType> selected_;
};

struct Upload {
    std::shared_ptr<FileUploadTask> handle;
    Concurrency::TaskHandle<Api::UploadResult> task;

    ApiFileUploadTask& parts() const { return static_cast<ApiFileUploadTask&>(*handle); }
};

bool isCancellation(const Api::UploadResult& result) {
    if (result) return false;
    const auto* af = result.error().as<Error::AfError>();
    return af && af->error.isExplicitlyCancelledError();
}

}  // namespace

class FileEndpointTests : public HttpFixture {
  protected:
    void SetUp() override {
        HttpFixture::SetUp();
        RecordedTelemetry::clear();
        openServiceAccounts();
        token = issuedToken();
        api = std::make_shared<Api>(std::make_shared<Http>(token, std::nullopt));
        service = makeService();
        // No proof of work unless a test asks for it.
        HttpHooks::shared().authedPowFunctions = [] {
            return std::vector<std::string>{"search", "completion"};
        };
    }
    void TearDown() override {
        service.reset();
        HttpFixture::TearDown();
    }

    std::filesystem::path writeFile(const std::string& name, const std::string& content) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    Upload start(const std::filesystem::path& file, std::weak_ptr<const CharOperationFetcher> fetcher = {},
                 Api::UploadProgress progress = nullptr, std::optional<std::string> fileName = std::nullopt) {
        Net::MultipartFormData form;
        form.appendFile(file, "file", fileName.value_or(file.filename().string()), "text/plain");
        std::error_code ignored;
        const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file, ignored));
        auto [handle, task] = api->uploadFile(size, std::move(form), std::move(fetcher), std::move(progress));
        return {std::move(handle), std::move(task)};
    }

    Api::UploadResult finish(const Upload& upload) {
        EXPECT_TRUE(Concurrency::runUntilFinished(upload.task));
        if (!upload.task.result()) {
            ADD_FAILURE() << "upload did not finish";
            std::abort();
        }
        return *upload.task.result();
    }

    std::size_t arrivals() const {
        std::size_t count = 0;
        for (const auto& event : service->uploadEvents()) count += event.starts_with("arrived ");
        return count;
    }


    // Signed in with a token the service issued.
    std::string token;
    std::shared_ptr<Api> api;
    std::unique_ptr<LocalService::ConversationService> service;
};

// The file goes as a multipart form read from disk, with its size and the reasoning toggle in
// headers and without a proof of work when the setting does not list files; its progress is
// reported up to the whole body; its record then moves on as its state is asked for.
TEST_F(FileEndpointTests, AnUploadSendsTheFileWithItsHeadersAndReportsProgress) {
    const std::string content(200000, 'z');
    const auto file = writeFile("notes.txt", content);
    long long lastSent = 0;
    long long total = 0;
    const auto upload = start(file, {}, [&](long long sent, long long all) {
        EXPECT_GE(sent, lastSent);
        lastSent = sent;
        total = all;
    });
    const auto result = finish(upload);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bizCode, 0);
    const auto record = result->decodeBizData();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->file_name, "notes.txt");
    EXPECT_EQ(record->file_size, content.size());
    EXPECT_EQ(record->status, ServerModels::File::Status::PENDING);

    const auto received = server.requestsTo(uploadPath);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].header("Authorization"), "Bearer " + token);
    EXPECT_EQ(received[0].header("x-file-size"), std::to_string(content.size()));
    EXPECT_EQ(received[0].header("x-thinking-enabled"), "0");
    EXPECT_FALSE(received[0].hasHeader("X-VT-PoW-Response"));
    EXPECT_TRUE(server.requestsTo("/api/v0/chat/create_pow_challenge").empty());
    const auto parts = LocalService::parseMultipart(received[0].body, received[0].header("Content-Type"));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1u);
    EXPECT_EQ((*parts)[0].data, content);
    EXPECT_EQ(service->files().at(0).size, content.size());
    Concurrency::MainActor::drain();
    EXPECT_EQ(lastSent, static_cast<long long>(received[0].body.size()));
    EXPECT_EQ(total, lastSent);
    EXPECT_EQ(textOf(eventsNamed("http_request").back(), "http_request_path"), uploadPath);

    // The file's state as the service parses it.
    std::vector<ServerModels::File::Status> states;
    for (int i = 0; i < 3; ++i) {
        const auto fetched = run([&] { return api->fetchFiles({record->id}); });
        ASSERT_TRUE(fetched);
        ASSERT_EQ(fetched->files.size(), 1u);
        states.push_back(fetched->files[0].status);
    }
    using Status = ServerModels::File::Status;
    EXPECT_EQ(states, (std::vector<Status>{Status::PENDING, Status::PARSING, Status::SUCCESS}));
    EXPECT_EQ(api->uploadingFileSemaphore()->available(), Api::uploadPermits);
}

// "x-thinking-enabled" follows the composer's reasoning toggle while the composer is there.
TEST_F(FileEndpointTests, TheReasoningToggleTravelsWithTheUpload) {
    const auto file = writeFile("a.md", "# a");
    auto reasoning = std::make_shared<Composer>(std::set{ChatOperationType::reasoning, ChatOperationType::search});
    auto searching = std::make_shared<Composer>(std::set{ChatOperationType::search});
    auto gone = std::make_shared<Composer>(std::set{ChatOperationType::reasoning});
    const std::weak_ptr<const CharOperationFetcher> goneWeak = gone;
    gone.reset();
    const std::pair<std::weak_ptr<const CharOperationFetcher>, std::string> rows[] = {
        {reasoning, "1"}, {searching, "0"}, {goneWeak, "0"}};
    for (const auto& [fetcher, expected] : rows) {
        server.clearRequests();
        ASSERT_TRUE(finish(start(file, fetcher)));
        EXPECT_EQ(server.requestsTo(uploadPath).at(0).header("x-thinking-enabled"), expected);
    }
}

// With "file" in "authed_pow_functions" the upload carries an answer the service accepts; when the
// challenge cannot be had it goes without one.
TEST_F(FileEndpointTests, TheProofOfWorkIsAttachedWhenAskedForAndDroppedWhenUnavailable) {
    HttpHooks::shared().authedPowFunctions = nullptr;  // the default list names "file"
    const LocalService::PowService pow(
        server,
        {.algorithm = "SHA-256", .difficulty = 3000, .answer = 1500, .accountOfToken = accountOfToken()});
    const auto file = writeFile("b.txt", "bytes");
    ASSERT_TRUE(finish(start(file)));
    const auto asked = server.requestsTo("/api/v0/chat/create_pow_challenge");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(boost::json::parse(asked[0].body),
              boost::json::parse(R"({"target_path":"/api/v0/file/upload_file"})"));
    const auto withAnswer = server.requestsTo(uploadPath).at(0);
    EXPECT_TRUE(pow.acceptsAnswer(withAnswer.header("X-VT-PoW-Response")));

    server.clearRequests();
    server.route("POST", "/api/v0/chat/create_pow_challenge",
                 [](const LocalService::Request&) { return envelopeResponse("", 500); });
    const auto result = finish(start(file));
    ASSERT_TRUE(result);
    EXPECT_EQ(server.requestsTo("/api/v0/chat/create_pow_challenge").size(), 1u);
    EXPECT_FALSE(server.requestsTo(uploadPath).at(0).hasHeader("X-VT-PoW-Response"));
}

// A refused file comes back with its code, not as a failure; a mute carries its end.
TEST_F(FileEndpointTests, RefusedUploadsReturnTheirCodes) {
    struct Row {
        const char* name;
        std::string fileName;
        std::string content;
        std::function<void()> prepare;
        std::int64_t code;
    };
    const Row rows[] = {
        {"empty content", "empty.txt", "", [] {}, 2},
        {"unsupported type", "tool.exe", "MZ", [] {}, 9},
        {"name too long", std::string(260, 'n') + ".txt", "x", [] {}, 4},
        {"muted", "m.txt", "x", [this] { service->setMutedUntil(1767225600.0); }, 14},
        {"busy", "b.txt", "x",
         [this] {
             service->setMutedUntil(std::nullopt);
             service->setUploadsBusy(true);
         },
         15},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare();
        const auto result = finish(start(writeFile("upload.txt", row.content), {}, nullptr, row.fileName));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->bizCode, row.code);
        EXPECT_EQ(service->uploads().back().bizCode, row.code);
        if (row.code == 14) {
            const auto data = boost::json::parse(result->responseData).at("data").at("biz_data");
            EXPECT_EQ(data, boost::json::parse(R"({"is_muted":1,"mute_until":1767225600.0})"));
        }
    }
    EXPECT_EQ(eventsNamed("http_request_biz_failure").size(), std::size(rows));
    EXPECT_EQ(api->uploadingFileSemaphore()->available(), Api::uploadPermits);
}

// Six uploads at once: five transfer, the sixth is built but goes out only once one of the five has
// its answer; every permit comes back.
TEST_F(FileEndpointTests, AtMostFiveUploadsTransferAtOnce) {
    service->holdUploads();
    std::vector<Upload> uploads;
    for (int i = 0; i < 6; ++i) uploads.push_back(start(writeFile("f" + std::to_string(i) + ".txt", "data")));
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return arrivals() >= 5; }));
    // The sixth request is ready and waits for a permit; give it every chance to go out.
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] {
            return std::all_of(uploads.begin(), uploads.end(),
                               [](const Upload& u) { return u.parts().uploadRequest; });
        }));
    Concurrency::MainActor::runFor(200ms);
    EXPECT_EQ(arrivals(), 5u);
    EXPECT_EQ(server.transfersTo(uploadPath).size(), 5u);
    EXPECT_EQ(api->uploadingFileSemaphore()->available(), 0);

    service->releaseUpload();
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return arrivals() == 6; }));
    const auto events = service->uploadEvents();
    const auto firstAnswer = std::find_if(events.begin(), events.end(),
                                          [](const std::string& e) { return e.starts_with("answered "); });
    const auto sixthArrival = std::find_if(events.rbegin(), events.rend(),
                                           [](const std::string& e) { return e.starts_with("arrived "); })
                                  .base() -
                              1;
    EXPECT_LT(firstAnswer - events.begin(), sixthArrival - events.begin());

    for (int i = 0; i < 5; ++i) service->releaseUpload();
    for (const auto& upload : uploads) {
        const auto result = finish(upload);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->bizCode, 0);
    }
    EXPECT_EQ(api->uploadingFileSemaphore()->available(), Api::uploadPermits);
}

// A form of up to 10,000,000 bytes is read when its request is built: a file rewritten while the
// upload waits for a permit goes out as it was; a larger one goes out as it is when it is sent.
TEST_F(FileEndpointTests, SmallFormsAreReadWhenBuiltLargeOnesWhenSent) {
    service->holdUploads();
    const auto busy = writeFile("busy.txt", "data");
    std::vector<Upload> five;
    for (int i = 0; i < 5; ++i) five.push_back(start(busy));
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return arrivals() >= 5; }));

    const std::size_t small = 4096;
    const std::size_t large = Net::MultipartFormData::encodingMemoryThreshold + 1;
    const auto smallFile = writeFile("small.txt", std::string(small, 'a'));
    const auto largeFile = writeFile("large.txt", std::string(large, 'a'));
    const auto waitingSmall = start(smallFile);
    const auto waitingLarge = start(largeFile);
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return waitingSmall.parts().uploadRequest && waitingLarge.parts().uploadRequest; }));
    writeFile("small.txt", std::string(small, 'b'));
    writeFile("large.txt", std::string(large, 'b'));
    for (int i = 0; i < 7; ++i) service->releaseUpload();
    ASSERT_TRUE(finish(waitingSmall));
    ASSERT_TRUE(finish(waitingLarge));
    for (const auto& upload : five) EXPECT_TRUE(finish(upload));

    std::map<std::string, std::string> contents;
    for (const auto& request : server.requestsTo(uploadPath)) {
        const auto parts = LocalService::parseMultipart(request.body, request.header("Content-Type"));
        ASSERT_TRUE(parts && parts->size() == 1u);
        contents[(*parts)[0].fileName.value_or("")] = (*parts)[0].data;
    }
    EXPECT_EQ(contents["small.txt"], std::string(small, 'a'));
    EXPECT_EQ(contents["large.txt"], std::string(large, 'b'));
}

// Cancelling: before the request is built nothing is sent; while waiting for a permit the upload
// ends cancelled, never reaches the service and gives its permit back.
TEST_F(FileEndpointTests, CancelledUploadsSendNothingAndGiveTheirPermitBack) {
    const auto file = writeFile("c.txt", "data");
    const auto early = start(file);
    early.handle->cancel();
    EXPECT_TRUE(isCancellation(finish(early)));
    EXPECT_TRUE(server.transfersTo(uploadPath).empty());

    service->holdUploads();
    std::vector<Upload> five;
    for (int i = 0; i < 5; ++i) five.push_back(start(file));
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return arrivals() >= 5; }));
    const auto waiting = start(file);
    ASSERT_TRUE(
        Concurrency::MainActor::runUntil([&] { return waiting.parts().uploadRequest != nullptr; }));
    waiting.handle->cancel();
    for (int i = 0; i < 5; ++i) service->releaseUpload();
    EXPECT_TRUE(isCancellation(finish(waiting)));
    for (const auto& upload : five) EXPECT_TRUE(finish(upload));
    EXPECT_EQ(server.transfersTo(uploadPath).size(), 5u);
    EXPECT_EQ(api->uploadingFileSemaphore()->available(), Api::uploadPermits);

    // A facade that no shared pointer owns cannot be kept alive through an upload: it refuses.
    Api unshared(std::make_shared<Http>(token, std::nullopt));
    Net::MultipartFormData form;
    form.append("x", "file", "x.txt");
    auto [unsharedHandle, unsharedTask] = unshared.uploadFile(1, std::move(form), {});
    ASSERT_TRUE(Concurrency::runUntilFinished(unsharedTask));
    ASSERT_FALSE(*unsharedTask.result());
    EXPECT_EQ(unsharedTask.result()->error().as<Error::AfError>()->error.kind,
              Net::RequestError::Kind::createUploadableFailed);

    // A file that is gone by the time of the upload fails without a transfer.
    std::filesystem::remove(file);
    const auto missing = finish(start(file));
    ASSERT_FALSE(missing);
    const auto* af = missing.error().as<Error::AfError>();
    ASSERT_TRUE(af);
    EXPECT_EQ(af->error.kind, Net::RequestError::Kind::createUploadableFailed);
    EXPECT_EQ(server.transfersTo(uploadPath).size(), 5u);
}

// A cancelled upload stops its transfer: the service sees the body break off before its end.
TEST_F(FileEndpointTests, CancellingAnUploadStopsItsTransfer) {
    const auto file = folder_ / "big.txt";
    { std::ofstream out(file, std::ios::binary); }
    std::filesystem::resize_file(file, 48ull * 1024 * 1024);
    server.throttleBodies(std::string(uploadPath), 10ms);
    long long sent = 0;
    const auto upload = start(file, {}, [&](long long bytes, long long) { sent = bytes; });
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] {
        const auto transfers = server.transfersTo(uploadPath);
        return sent > 0 && !transfers.empty() && transfers[0].received > 0;
    }));
    upload.handle->cancel();
    EXPECT_TRUE(isCancellation(finish(upload)));
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] {
        return server.transfersTo(uploadPath).at(0).state != LocalService::Transfer::State::receiving;
    }));
    const auto transfer = server.transfersTo(uploadPath).at(0);
    EXPECT_EQ(transfer.state, LocalService::Transfer::State::aborted);
    ASSERT_TRUE(transfer.contentLength);
    EXPECT_LT(transfer.received, *transfer.contentLength);
    EXPECT_TRUE(service->uploads().empty());
    EXPECT_EQ(api->uploadingFileSemaphore()->available(), Api::uploadPermits);
}

// The state request: one "file_ids" per id in order, each id a query value whatever it holds.
TEST_F(FileEndpointTests, FileIdsTravelAsQueryValues) {
    struct Row {
        std::vector<std::string> ids;
        std::string query;
    };
    const Row rows[] = {
        {{"a", "b"}, "file_ids=a&file_ids=b"},
        {{}, ""},
        {{"x&file_ids=y", "k=v#f", "p+q r"},
         "file_ids=x%26file_ids%3Dy&file_ids=k%3Dv%23f&file_ids=p%2Bq%20r"},
    };
    for (const auto& row : rows) {
        server.clearRequests();
        const auto fetched = run([&] { return api->fetchFiles(row.ids); });
        ASSERT_TRUE(fetched);
        EXPECT_TRUE(fetched->files.empty());
        const auto sent = server.requestsTo("/api/v0/file/fetch_files");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "GET");
        EXPECT_EQ(sent[0].query, row.query);
        EXPECT_EQ(LocalService::queryValues(sent[0].query, "file_ids"), row.ids);
    }

    // A request without a URL that splits fails to encode.
    Net::URLRequest broken;
    const auto failed = FileIdsEncoder({"a"}).encode(std::nullopt, broken);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, Net::RequestError::Kind::parameterEncoderFailed);
    EXPECT_EQ(failed.error().underlying->domain, "url error");
    EXPECT_EQ(failed.error().underlying->code, -1);

    server.route("GET", "/api/v0/file/fetch_files",
                 [](const LocalService::Request&) { return envelopeResponse(envelope(0, 0, "{}")); });
    const auto noFiles = run([&] { return api->fetchFiles({"a"}); });
    ASSERT_FALSE(noFiles);
    EXPECT_TRUE(noFiles.error().as<Error::BizDecodeError>());
}

}  // namespace FileEndpointTests
