/*
 * Turns a camera image, a library photo or a document into upload data. Each public overload
 * passes its coroutine to FormDataActor::run; the coroutine hops to the main actor for settings or
 * the account, back for image and file work, and to the main actor once more to make the file
 * record. Photo bytes are held in the body, so their finish closure does nothing. A document is
 * attached by path, so its access stays open past the conversion and finish is what ends it.
 * Failures travel as IntoFormDataError values in the result.
 */
#include "src/Pages/Session/SessionMessage/AttachmentFormData/IntoFormData.hpp"

#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>

#include "platform/concurrency/CheckedContinuation.hpp"
#include "platform/concurrency/GlobalActors.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/foundation/SecurityScopedResource.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/uniformtypes/UTType.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/app/Settings/AppSettings.hpp"

namespace IntoFormData {

namespace {

using File = AppModels::MessageParts::File;
using UniformTypes::UTType;

struct LibraryLoad {
    std::int64_t size = 0;
    std::shared_ptr<Net::MultipartFormData> body;
    std::string name;
};
using LibraryLoadResult = std::expected<LibraryLoad, IntoFormDataError>;

std::shared_ptr<File> makeFileRecord(std::string id, std::string name, File::UploadSource source) {
    auto file = std::make_shared<File>(std::move(id), std::move(name));
    file->uploadSource = source;
    return file;
}

// Looks the type up by extension without its dot, so "photo.png" is looked up as "png". A name
// without an extension, or one with no matching type, gives nullopt.
std::optional<std::string> mimeTypeForFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    if (extension.empty()) return std::nullopt;
    extension.erase(0, 1);
    const auto type = UTType::fromFilenameExtension(extension, UTType::data());
    return type ? type->preferredMIMEType() : std::nullopt;
}

// Runs on the provider's thread: the file is checked and read before the handler returns.
LibraryLoadResult loadLibraryFile(const std::optional<std::filesystem::path>& file,
                                  const std::optional<std::string>& error, std::int64_t limit) {
    if (!file) return std::unexpected(IntoFormDataError::loadImageFileError(error));
    const std::string name = file->filename().string();
    std::error_code sizeError;
    // This overload reports failure through sizeError instead of throwing. The limit below is
    // exclusive: with a limit of 1000, a file of 999 bytes passes and one of 1000 is refused.
    const auto size = std::filesystem::file_size(*file, sizeError);
    if (sizeError) return std::unexpected(IntoFormDataError::loadImageDataError(sizeError.message()));
    // Checked before the bytes are read into memory.
    if (static_cast<std::int64_t>(size) >= limit)
        return std::unexpected(IntoFormDataError::overSize(limit, static_cast<std::int64_t>(size)));
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::unexpected(IntoFormDataError::loadImageDataError("The file could not be opened."));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::unexpected(IntoFormDataError::loadImageDataError("The file could not be read."));
    auto body = std::make_shared<Net::MultipartFormData>();
    // Counted before the bytes are moved into the body, since a moved-from string no longer has a
    // dependable size.
    const auto byteCount = static_cast<std::int64_t>(bytes.size());
    body->append(std::move(bytes), name, name, mimeTypeForFile(*file));
    return LibraryLoad{byteCount, std::move(body), name};
}

Concurrency::Task<Result> cameraFormData(std::shared_ptr<const UIKit::UIImage> image) {
    co_await Concurrency::resumeOnMainActor();
    // Copied to a local while on the main actor, so the encoding after the hop does not touch the
    // settings.
    const double quality = AppSettings::cameraCompressRatio().value();
    co_await Concurrency::resumeOn(Concurrency::FormDataActor::executor());
    // A null image becomes an empty vector, so it ends in the same jpegDataError as an encoding
    // that yields no bytes.
    const auto jpeg = image ? image->jpegData(quality) : std::vector<std::uint8_t>{};
    if (jpeg.empty()) co_return std::unexpected(IntoFormDataError::jpegDataError());
    const std::string name = Foundation::UUID().uuidString() + ".jpeg";
    auto body = std::make_shared<Net::MultipartFormData>();
    // The bytes are copied into the part, which leaves jpeg intact for the size reported at the
    // end.
    body->append(std::string(jpeg.begin(), jpeg.end()), name, name, UTType::jpeg().preferredMIMEType());
    std::string id = Foundation::UUID().uuidString();
    co_await Concurrency::resumeOnMainActor();
    auto file = makeFileRecord(std::move(id), name, File::UploadSource::camera);
    co_await Concurrency::resumeOn(Concurrency::FormDataActor::executor());
    co_return FormData{static_cast<std::int64_t>(jpeg.size()), std::move(body), std::move(file), [] {}};
}

Concurrency::Task<Result> libraryFormData(Photos::PHPickerResult result) {
    co_await Concurrency::resumeOnMainActor();
    const std::int64_t limit = AppSettings::maxUploadFileSize().value();
    co_await Concurrency::resumeOn(Concurrency::FormDataActor::executor());
    const auto provider = result.itemProvider;
    // Without a provider there is no error text to pass on, so the case carries nullopt.
    if (!provider) co_return std::unexpected(IntoFormDataError::loadImageFileError(std::nullopt));
    const std::string type = preferredImageTypeIdentifier(result);
    // Bridges the provider's callback to the coroutine. loadLibraryFile returns a value on success
    // and on failure, so the handler resumes the continuation on both; a path that skipped the
    // resume would leave the coroutine suspended. What crosses over is a body already holding the
    // bytes, not the file's path.
    auto start = [provider, type, limit](Concurrency::CheckedContinuation<LibraryLoadResult> continuation) {
        provider->loadFileRepresentation(type,
                                         [continuation, limit](std::optional<std::filesystem::path> file,
                                                               std::optional<std::string> error) {
                                             continuation.resume(loadLibraryFile(file, error, limit));
                                         });
    };
    LibraryLoadResult loadResult =
        co_await Concurrency::withCheckedContinuation<LibraryLoadResult>("intoFormData()", std::move(start));
    // From here on load is the plain LibraryLoad, whose name goes to the record and whose size and
    // body go to the result.
    auto load = VT_CO_TRY(std::move(loadResult));
    std::string id = Foundation::UUID().uuidString();
    co_await Concurrency::resumeOnMainActor();
    auto file = makeFileRecord(std::move(id), load.name, File::UploadSource::photoLibrary);
    co_await Concurrency::resumeOn(Concurrency::FormDataActor::executor());
    co_return FormData{load.size, std::move(load.body), std::move(file), [] {}};
}

Concurrency::Task<Result> documentFormData(Foundation::URL url) {
    co_await Concurrency::resumeOnMainActor();
    // Filled on the main actor and kept as a local copy, so the checks after the hop need neither
    // the account nor its services. It stays empty when there is no account, no config service, no
    // current model or no file feature.
    std::optional<AppModels::ModelConfig::FileFeature> fileFeature;
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    const bool signedIn = account != nullptr;
    if (account && account->modelConfigService)
        if (const auto model = account->modelConfigService->current.wrappedValue())
            fileFeature = model->fileFeature;
    co_await Concurrency::resumeOn(Concurrency::FormDataActor::executor());
    // Being signed out and having a model without a file feature are reported alike.
    if (!signedIn || !fileFeature) co_return std::unexpected(IntoFormDataError::noFileFeature());
    if (!url.isFileURL()) co_return std::unexpected(IntoFormDataError::urlNotFile());
    // Once access has started, the later exits have to account for it: the failure branch stops it
    // directly, and success leaves that to the finish closure, because the upload still has to
    // read the file. An early return added below must stop access too.
    if (!Foundation::SecurityScopedResource::startAccessing(url))
        co_return std::unexpected(IntoFormDataError::fileNotPremitted());

    const std::int64_t maxSize = fileFeature->maxUploadFileSize;
    // Stays empty until the block runs, which tells a block that never ran from one that ran and
    // refused. The block writes to locals by reference and the result is read right after the
    // call, so this relies on the block finishing before coordinateReading returns.
    std::optional<Result> delivered;
    Foundation::NSFileCoordinator coordinator;
    const bool coordinated = coordinator.coordinateReading(url, [&](const Foundation::URL& readable) {
        std::error_code error;
        const auto size = std::filesystem::file_size(readable.filePath(), error);
        if (error) {
            delivered = std::unexpected(IntoFormDataError::fileNotPremitted());
            return;
        }
        // Exclusive like the library limit, but taken from the current model: with maxSize 5000, a
        // file of 5000 bytes is refused.
        if (static_cast<std::int64_t>(size) >= maxSize) {
            delivered =
                std::unexpected(IntoFormDataError::overSize(maxSize, static_cast<std::int64_t>(size)));
            return;
        }
        auto body = std::make_shared<Net::MultipartFormData>();
        const std::string name = readable.lastPathComponent();
        body->appendFile(url.filePath(), name, name, mimeTypeForFile(url.filePath()));
        // The record is null for now, because records are made on the main actor; it is filled in
        // after the hop below. A caller that drops this result without running finish leaves
        // access open.
        delivered = FormData{static_cast<std::int64_t>(size), std::move(body), nullptr,
                             [readable] { Foundation::SecurityScopedResource::stopAccessing(readable); }};
    });
    // A read that could not be coordinated ends like a refused one.
    if (!coordinated || !delivered) delivered = std::unexpected(IntoFormDataError::fileNotPremitted());
    // The optional is known to be set by now, so this tests the expected inside it.
    if (!*delivered) {
        Foundation::SecurityScopedResource::stopAccessing(url);
        co_return std::unexpected(delivered->error());
    }
    // The first dereference opens the optional, the second the expected.
    FormData data = std::move(**delivered);
    std::string id = Foundation::UUID().uuidString();
    const std::string name = url.lastPathComponent();
    co_await Concurrency::resumeOnMainActor();
    data.file = makeFileRecord(std::move(id), name, File::UploadSource::filePicker);
    co_await Concurrency::resumeOn(Concurrency::FormDataActor::executor());
    co_return data;
}

}  // namespace

// The order of preference is that of the wanted list, not of the provider: if HEIC is offered
// first and PNG second, the answer is "public.png". A missing provider or no match falls through
// to the general image type.
std::string preferredImageTypeIdentifier(const Photos::PHPickerResult& result) {
    if (result.itemProvider) {
        const auto& offered = result.itemProvider->registeredTypeIdentifiers();
        for (const char* wanted : {"public.jpeg", "public.png", "public.heic"})
            if (std::find(offered.begin(), offered.end(), wanted) != offered.end()) return wanted;
    }
    return UTType::image().identifier();
}

// The argument is moved into the inner coroutine, which takes it by value and so keeps it alive
// across its suspensions. The other two overloads work the same way.
Concurrency::Task<Result> intoFormData(std::shared_ptr<const UIKit::UIImage> image) {
    co_return co_await Concurrency::FormDataActor::run(cameraFormData(std::move(image)));
}

Concurrency::Task<Result> intoFormData(Photos::PHPickerResult result) {
    co_return co_await Concurrency::FormDataActor::run(libraryFormData(std::move(result)));
}

Concurrency::Task<Result> intoFormData(Foundation::URL url) {
    co_return co_await Concurrency::FormDataActor::run(documentFormData(std::move(url)));
}

}  // namespace IntoFormData
