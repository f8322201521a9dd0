/*
 * Uploads a picked file into the current conversation and follows it until the service has
 * finished parsing it. An upload converts the item, adds the file to the conversation's uploading
 * list, sends it and, on success, starts polling. Polling runs in cycles that fetch the open
 * files, update them, wait and start again while any is still pending or parsing. The
 * conversation's isPolling flag keeps this to one cycle at a time, and the conversation and
 * account are held by the tasks, not by the page.
 */
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/events/VTEventMessageFlows.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/NotificationNames.hpp"
#include "src/models/ServerModels/MuteInfo.hpp"
#include "src/network/Api.hpp"
#include "src/network/BizData.hpp"

namespace {

using UploadFile = AppModels::Message::File;
using UploadStatus = UploadFile::Status::Case;

// A response with this code is decoded a second time in upload, as information about a muted user.
constexpr std::int64_t uploadMutedCode = 14;

void uploadPostPollFile() {
    Foundation::NotificationCenter::defaultCenter().post({NotificationName::pollFile, nullptr, {}});
}

// Example: 2.5 seconds give 2500. A start time that lies ahead of the clock gives 0 instead of a
// negative duration.
std::int64_t uploadMillisecondsSince(double mediaTime) {
    return static_cast<std::int64_t>(std::max(0.0, Concurrency::currentMediaTime() - mediaTime) * 1000);
}

UploadFile::UploadSource uploadSourceOf(const UploadType& item) {
    switch (item.kind()) {
        case UploadType::Case::cameraImage:
            return UploadFile::UploadSource::camera;
        case UploadType::Case::libraryImage:
            return UploadFile::UploadSource::photoLibrary;
        case UploadType::Case::file:
            return UploadFile::UploadSource::filePicker;
    }
    // The switch names each known case and has no default, so this return serves only a value
    // outside the enumeration.
    return UploadFile::UploadSource::canNotBeDetermined;
}

std::string uploadFileSourceText(UploadFile::UploadSource source) {
    switch (source) {
        case UploadFile::UploadSource::camera:
            return "camera";
        case UploadFile::UploadSource::photoLibrary:
            return "photo_library";
        case UploadFile::UploadSource::filePicker:
            return "file_picker";
        case UploadFile::UploadSource::canNotBeDetermined:
            return "unknown";
    }
    return "unknown";
}

// The prefix tells where a failure arose: local for the conversion, server for an answer of the
// service, unknown for the remaining failures. Reports are told apart by these texts, so changing
// one changes the statistics.
std::string uploadConversionReason(IntoFormDataError::Case kind) {
    switch (kind) {
        case IntoFormDataError::Case::loadImageDataError:
            return "[local:load_image_data_error]";
        case IntoFormDataError::Case::loadImageFileError:
            return "[local:load_image_file_error]";
        case IntoFormDataError::Case::overSize:
            return "[local:oversize]";
        case IntoFormDataError::Case::noFileFeature:
            return "[local:no_file_feature]";
        case IntoFormDataError::Case::jpegDataError:
            return "[local:jpeg_data_error]";
        case IntoFormDataError::Case::urlNotFile:
            return "[local:url_not_file_error]";
        case IntoFormDataError::Case::fileNotPremitted:
            return "[local:file_not_permitted]";
    }
    return "[local:file_not_permitted]";
}

// The text after the last dot of a name; a name without a dot is taken whole.
std::string uploadNameExtension(const std::string& name) {
    // Examples: "a.tar.gz" gives "gz", and "notes." gives an empty text.
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// A file that is still uploading does not count, so polling leaves it out until its upload has
// returned.
bool uploadIsParsing(UploadStatus status) {
    return status == UploadStatus::pending || status == UploadStatus::parsing;
}

// The poll interval: a non-negative count of milliseconds whose nanoseconds fit in 64 bits; any
// other value polls at the default pace rather than at once or never again.
std::chrono::nanoseconds uploadPollInterval() {
    const double milliseconds = std::trunc(AppSettings::queryFilesTimeInterval().value());
    constexpr double longest = 9223372036854.0;  // milliseconds below 2^63 nanoseconds
    // Written as a negated comparison so that NaN is caught too. Examples: 1500.9 was cut to 1500
    // and is used, while -5 falls back to 1000.
    if (!(milliseconds >= 0) || milliseconds > longest) return std::chrono::milliseconds(1000);
    return std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
}

// Fills the fields that the poll outcomes share. Success and error reason are left to the caller,
// and the elapsed time counts from the creation of the file.
VTEvent::FileResultReport uploadPollReport(const AppModels::Session& session, const UploadFile& file) {
    VTEvent::FileResultReport report;
    report.originalChatSessionId = session.id;
    report.fileSource = uploadFileSourceText(file.uploadSource);
    report.fileExtension = uploadNameExtension(file.fileName.wrappedValue());
    report.fileSize = static_cast<std::int64_t>(file.fileSize.wrappedValue());
    report.tokenUsage = static_cast<std::int64_t>(file.tokenUsage);
    report.timeElapsed = uploadMillisecondsSince(file.localCreatedAt);
    report.fileId = file.id;
    return report;
}

void uploadShowFileReadErrorToast() {
    Toast::shared().show(Foundation::localizedString("fileReadErrorToast"));
}

// Declared ahead because the two functions call each other: starting spawns a cycle, and a cycle
// ends by trying to start the next.
void uploadPollFiles(std::shared_ptr<AppModels::Session> session,
                     std::vector<std::shared_ptr<UploadFile>> files, std::shared_ptr<AccountContext> account);

// Can be called at any time: it does nothing while a cycle is active or when no file is pending or
// parsing. The list is gathered anew for each cycle, so files added meanwhile join the next one.
void uploadStartPollingIfNeeded(const std::shared_ptr<AppModels::Session>& session) {
    if (!session || session->isPolling) return;
    std::vector<std::shared_ptr<UploadFile>> files;
    for (const auto& file : session->uploading.wrappedValue()) {
        if (file && uploadIsParsing(file->status.wrappedValue().kind())) files.push_back(file);
    }
    if (files.empty()) return;
    session->isPolling = true;
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    if (!account) {
        // The flag is taken back because no cycle will run to clear it, and polling would
        // otherwise stay blocked for this conversation.
        session->isPolling = false;
        return;
    }
    uploadPollFiles(session, std::move(files), account);
}

void uploadPollFiles(std::shared_ptr<AppModels::Session> session,
                     std::vector<std::shared_ptr<UploadFile>> files, std::shared_ptr<AccountContext> account) {
    // The cycles belong to the conversation, not to the page that started them: a page made anew
    // (a scene connected again) finds the files of its conversation still followed.
    Concurrency::spawnOnMainActor([session, files, account]() -> Concurrency::Task<void> {
        std::vector<std::string> ids;
        for (const auto& file : files) ids.push_back(file->id);
        auto fetching = account->api->fetchFiles(ids);
        auto fetched = co_await std::move(fetching);
        if (!fetched) {
            for (const auto& file : files) {
                // One failed fetch closes every file of this cycle. Their new status is no longer
                // a parsing one, so the next cycle does not collect them.
                file->status = UploadFile::Status(UploadStatus::_systemError);
                auto report = uploadPollReport(*session, *file);
                report.tokenUsage = -1;
                report.errorReason = "[server:poll_error:" + fetched.error().description() + "]";
                VTEvent::trackFileUploadResult(report);
            }
        } else {
            // Read after the fetch: a file removed from the list while the request was running is
            // neither updated nor reported.
            const auto uploading = session->uploading.wrappedValue();
            for (const auto& server : fetched->files) {
                const auto it = std::find_if(uploading.begin(), uploading.end(),
                                             [&](const auto& file) { return file && file->id == server.id; });
                if (it == uploading.end()) continue;
                const auto& file = *it;
                // Taken before the update, which overwrites the status that the comparison below
                // needs.
                const auto before = file->status.wrappedValue().kind();
                file->update(server);
                const auto after = file->status.wrappedValue();
                // Reports only the step from open to closed. Parsing to success is reported,
                // parsing to parsing is not yet, and success to success is not reported again.
                const bool wasOpen = before == UploadStatus::uploading || uploadIsParsing(before);
                if (!wasOpen || after.kind() == UploadStatus::uploading || uploadIsParsing(after.kind()))
                    continue;
                auto report = uploadPollReport(*session, *file);
                switch (after.kind()) {
                    case UploadStatus::success: {
                        report.isSuccess = true;
                        report.errorReason = std::string();
                        VTEvent::trackFileUploadResult(report);
                        // Two reports go out with different starting points. For a file created at
                        // 10 s, uploaded at 12 s and seen as parsed at 15 s, the upload report
                        // says 5000 ms and the parse report 3000 ms.
                        auto parse = report;
                        parse.errorReason.reset();
                        parse.timeElapsed =
                            uploadMillisecondsSince(file->uploadSuccessAt.value_or(file->localCreatedAt));
                        VTEvent::trackFileParseResult(parse);
                        break;
                    }
                    case UploadStatus::failed:
                    case UploadStatus::contentFilter:
                    case UploadStatus::contentTooLong:
                    case UploadStatus::contentEmpty: {
                        // These outcomes are verdicts on the content, so they also get a parse
                        // report; a status in the default branch gets the upload report alone.
                        report.errorReason = "[server:" + after.description() + "]";
                        VTEvent::trackFileUploadResult(report);
                        auto parse = report;
                        parse.timeElapsed =
                            uploadMillisecondsSince(file->uploadSuccessAt.value_or(file->localCreatedAt));
                        VTEvent::trackFileParseResult(parse);
                        break;
                    }
                    default:
                        report.errorReason = "[unknown:poll:" + after.description() + "]";
                        VTEvent::trackFileUploadResult(report);
                        break;
                }
            }
        }
        uploadPostPollFile();
        // The flag stays set during the wait, so an upload that finishes now starts no second
        // cycle. Its file is picked up when this one starts again.
        auto sleeping = Concurrency::sleep(uploadPollInterval());
        (void)co_await std::move(sleeping);
        // Cleared before the restart, which would otherwise return at once, and before the account
        // check, so that the conversation can be polled again later.
        session->isPolling = false;
        // The next cycle belongs to the account that started this one: after a switch of account,
        // the files of the previous one are not polled with the new one's client.
        if (AccountManager::shared().accountContext().wrappedValue() != account) co_return;
        uploadStartPollingIfNeeded(session);
    });
}

}  // namespace

void MessageViewModel::showFileReadErrorToast() { uploadShowFileReadErrorToast(); }

// Runs from the picked item to the service's reply. Before the file joins the conversation, a
// failure is shown as a toast; afterwards it is kept as the status of the file.
Concurrency::Task<void> MessageViewModel::upload(UploadType item,
                                                 std::weak_ptr<const CharOperationFetcher> operationFetcher) {
    // The conversation and the account of the pick, to the end, whatever the page shows meanwhile.
    // The upload and its parse go on when the page is gone: they hold no page and no view model.
    const auto session = currentSession();
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    if (!session || !account) co_return;
    const auto source = uploadSourceOf(item);
    const double startTime = Concurrency::currentMediaTime();

    VTEvent::FileResultReport report;
    report.originalChatSessionId = session->id;
    report.fileSource = uploadFileSourceText(source);
    report.fileExtension = item.fileExtension();

    auto converting = item.intoFormData();
    auto converted = co_await std::move(converting);
    if (!converted) {
        const auto& error = converted.error();
        if (error.kind() == IntoFormDataError::Case::overSize) {
            Toast::shared().show(
                LocalizedFormat::fileOverSizeToast(std::to_string(error.maxSize() / 1048576) + "Mb"));
            report.fileSize = error.originalSize();
        } else {
            uploadShowFileReadErrorToast();
            report.fileSize = -1;
        }
        report.timeElapsed = uploadMillisecondsSince(startTime);
        report.errorReason = uploadConversionReason(error.kind());
        VTEvent::trackFileUploadResult(report);
        co_return;
    }

    auto data = std::move(*converted);
    // Shared with the conversation's list from here on, so status changes made later in this
    // coroutine show up there.
    const auto file = data.file;
    file->uploadSource = source;
    // Added before the request is sent, so the file is already listed while its bytes are on the
    // way.
    session->uploading.mutate([&](auto& files) { files.push_back(file); });
    report.fileSize = static_cast<std::int64_t>(data.body->contentLength());

    auto [uploadTask, responding] = account->api->uploadFile(data.size, *data.body, operationFetcher);
    file->uploadTask = uploadTask;
    auto response = co_await responding.value();
    // Runs after the request has ended, whether it succeeded or not, and before the early returns
    // below.
    if (data.finish) data.finish();

    // Changes no status itself, so callers set that first; the notification it posts then finds
    // the file in its final state. It captures by reference and must not outlive this coroutine.
    const auto reportFailure = [&](std::string reason) {
        report.timeElapsed = uploadMillisecondsSince(file->localCreatedAt);
        report.fileId = file->id;
        report.errorReason = std::move(reason);
        VTEvent::trackFileUploadResult(report);
        uploadPostPollFile();
    };
    const auto uploadFailed = [&](const std::string& description) {
        file->status = UploadFile::Status(UploadStatus::_systemError);
        reportFailure("[unknown:upload:" + description + "]");
    };

    // Failures are sorted in turn: no response, a code that is not known, then a known code other
    // than 0. The first two are set as a system error, while the last keeps its code in the
    // status.
    if (!response) {
        uploadFailed(response.error().description());
        co_return;
    }
    const auto code = response->knownBizCode();
    if (!code) {
        uploadFailed("UnknownBizCodeError(code: " + std::to_string(code.error().code) + ")");
        co_return;
    }
    if (code->rawValue == 0) {
        auto server = response->decodeBizData();
        if (!server) {
            uploadFailed(server.error().description());
            co_return;
        }
        // Set before polling begins, since the parse time is measured from this moment.
        file->uploadSuccessAt = Concurrency::currentMediaTime();
        file->update(*server);
        // Follows the update, because polling picks its files by the status that the service has
        // just returned. No result is reported here; that is left to the poll that sees the file
        // close.
        uploadStartPollingIfNeeded(session);
        uploadPostPollFile();
        co_return;
    }
    std::string reason = "[server:unexpected_error_code(" + std::to_string(code->rawValue) + ")]";
    if (code->rawValue == uploadMutedCode) {
        // The same response is read again with another payload type, because a mute reply carries
        // mute details in place of a file. Both the details and their end time may be absent.
        const Http::BizData<std::optional<ServerModels::MuteInfo>,
                            ServerModels::Response::UploadFileErrorCode>
            muteData(static_cast<const Http::BizDataBase&>(*response));
        const auto mute = muteData.decodeBizData();
        if (!mute) {
            uploadFailed(mute.error().description());
            co_return;
        }
        MuteInfo info;
        if (*mute && (*mute)->mute_until) info.until = Foundation::Date(*(*mute)->mute_until);
        // Stored before the sync call, so that the sync works with the new mute and not the
        // earlier one.
        account->muteInfo = std::optional<MuteInfo>(info);
        account->syncUserMuteState();
        reason = "[server:mute]";
    }
    file->status = UploadFile::Status::uploadError(code->rawValue);
    reportFailure(std::move(reason));
}

// Lets callers outside the upload resume polling for a conversation; the checks in
// uploadStartPollingIfNeeded make repeated calls harmless.
void MessageViewModel::startPollingIfNeeded(const std::shared_ptr<Session>& session) {
    uploadStartPollingIfNeeded(session);
}
