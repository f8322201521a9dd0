// The page's attachment pickers: the camera, the photo library and the document picker, within the
// current model's limits on how many files and which kinds.
#include <algorithm>
#include <cctype>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uniformtypes/UTType.hpp"
#include "src/Pages/Session/SessionMessage/InfoToast.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/InputAreaAndMuteView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Utils/VTCropViewController.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ViewTreeWalkers.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/LocalizedFormat.hpp"

namespace {

// Empty when nobody is signed in, or when the account has no model service, no current model or no
// file support; callers then quietly do nothing. They ask again after a picker closes instead of
// keeping the first answer, so a model changed in the meantime brings its own limits.
std::optional<AppModels::ModelConfig::FileFeature> signedInFileFeature() {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context || !context->modelConfigService) return std::nullopt;
    const auto model = context->modelConfigService->current.wrappedValue();
    if (!model || !model->fileFeature) return std::nullopt;
    return model->fileFeature;
}

std::string lowercasedExtension(std::string text) {
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which the bytes of non-ASCII names can be. "PDF" becomes "pdf".
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string fileLimitToast(std::int64_t limit) {
    return LocalizedFormat::fileCountLimitExceededToast(limit);
}

}  // namespace

void MessageViewController::presentPicker(const std::shared_ptr<UIKit::UIViewController>& picker) {
    present(picker, true);
}

void MessageViewController::presentUploadPicker(FileInputType type) {
    const auto feature = signedInFileFeature();
    if (!feature) return;
    const auto held =
        static_cast<std::int64_t>(viewModel_->sessionBinding.uploadingFile.wrappedValue().size());
    // With a limit of 5, holding 5 files shows the toast and opens nothing, while holding 4 still
    // opens a picker, even though more than one file can then be chosen.
    if (held >= feature->maxInputFileCount) {
        showInfoToast(fileLimitToast(feature->maxInputFileCount));
        return;
    }
    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    switch (type) {
        case FileInputType::camera:
            // Asking for access can suspend, so this runs as a task. It takes a weak reference
            // until it starts, then holds the page through the wait so that the picker has a
            // delegate and a presenter.
            Concurrency::spawnOnMainActor([weak]() -> Concurrency::Task<void> {
                const auto self = weak.lock();
                if (!self) co_return;
                if (!co_await self->requestCameraAccess()) co_return;
                auto picker = std::make_shared<Photos::UIImagePickerController>();
                picker->delegate = std::static_pointer_cast<Photos::UIImagePickerControllerDelegate>(self);
                self->presentPicker(picker);
            });
            return;
        // Nine is a fixed ceiling, independent of the model's limit and of the files already held.
        // With 4 of 5 held, picking 2 photos is allowed here and refused as a whole in
        // handlePickedItems.
        case FileInputType::photo: {
            // The room left is checked again once photos are picked.
            auto picker = std::make_shared<Photos::PHPickerViewController>(
                Photos::PHPickerConfiguration{.selectionLimit = 9, .imagesOnly = true});
            picker->delegate = std::static_pointer_cast<Photos::PHPickerViewControllerDelegate>(
                std::static_pointer_cast<MessageViewController>(shared_from_this()));
            presentPicker(picker);
            return;
        }
        case FileInputType::localFile: {
            std::vector<UniformTypes::UTType> types;
            // Extensions the system knows no type for are left out of the filter. One type can
            // cover several extensions, such as jpg and jpeg, which is why didPickDocumentsAt
            // checks the extension itself again.
            for (const auto& ext : feature->supportFileExts)
                if (auto t = UniformTypes::UTType::fromFilenameExtension(ext)) types.push_back(std::move(*t));
            auto picker = std::make_shared<Photos::UIDocumentPickerViewController>(std::move(types));
            picker->setAllowsMultipleSelection(true);
            picker->delegate = std::static_pointer_cast<Photos::UIDocumentPickerDelegate>(
                std::static_pointer_cast<MessageViewController>(shared_from_this()));
            presentPicker(picker);
            return;
        }
    }
}

// The desktop's camera is a chooser of picture files: choosing one is the permission.
Concurrency::Task<bool> MessageViewController::requestCameraAccess() {
    co_return true;
}

// The photo is cropped first: the crop screen comes over the camera, at once, and grows the photo
// out of where the camera shows it. Done and cancel close the camera with it.
void MessageViewController::didFinishPickingImage(Photos::UIImagePickerController& picker,
                                                  std::shared_ptr<const UIKit::UIImage> image) {
    // Without an image there is nothing to crop, and the camera stays open.
    if (!image) return;
    auto crop = std::make_shared<VTCropViewController>(std::move(image));
    crop->delegate = std::dynamic_pointer_cast<UIKit::ImageCropViewControllerDelegate>(shared_from_this());
    // Presented without the system's transition, because the crop screen supplies its own by
    // growing the photo.
    picker.present(crop, false);
    // Stays empty when the picker's view is not loaded or no suitable image view is found in it.
    // The crop guide is then shown straight away, with no growing photo.
    std::optional<UIKit::CGRect> frame;
    if (picker.isViewLoaded()) findExpandableImageViewFrame(*picker.view(), frame);
    if (frame) crop->animateIn(*frame);
    else crop->showCropGuide();
}

void MessageViewController::didCropToImage(UIKit::ImageCropViewController& controller,
                                           std::shared_ptr<const UIKit::UIImage> image, UIKit::CGRect, int) {
    // A crop that yields no image uploads nothing, but the camera is closed all the same.
    if (image) {
        std::vector<UploadType> items;
        items.push_back(UploadType::cameraImage(std::move(image)));
        handlePickedItems(std::move(items));
    }
    dismissCamera(controller);
}

void MessageViewController::didFinishCancelled(UIKit::ImageCropViewController& controller, bool) {
    dismissCamera(controller);
}

// The camera under the crop screen goes, and the crop screen with it.
void MessageViewController::dismissCamera(UIKit::UIViewController& crop) {
    // The page presented the camera and the camera presented the crop screen, so dismissing from
    // the page takes both down in one animation. If either link is absent, only the crop screen is
    // asked to go.
    auto* camera = crop.presentingViewController();
    if (auto* page = camera ? camera->presentingViewController() : nullptr)
        page->dismiss(true);
    else
        crop.dismiss(true);
}

void MessageViewController::didCancel(Photos::UIImagePickerController& picker) {
    picker.dismiss(true);
}

void MessageViewController::didFinishPicking(Photos::PHPickerViewController& picker,
                                             std::vector<Photos::PHPickerResult> results) {
    std::vector<UploadType> items;
    for (auto& result : results) items.push_back(UploadType::libraryImage(std::move(result)));
    // Cancelling the photo picker arrives here as an empty list, which handlePickedItems ignores.
    // The dismissal below must happen either way, as this picker does not close by itself.
    handlePickedItems(std::move(items));
    picker.dismiss(true);
}

void MessageViewController::didPickDocumentsAt(Photos::UIDocumentPickerViewController&,
                                               std::vector<Foundation::URL> urls) {
    const auto feature = signedInFileFeature();
    if (!feature) return;
    std::vector<UploadType> items;
    bool unsupported = false;
    // Files are judged one by one: with only pdf supported, "a.PDF" is kept and "b.xyz" is
    // dropped. The lookup uses lowercase, so the model's extensions are matched in that form.
    for (auto& url : urls) {
        if (feature->supportFileExts.contains(lowercasedExtension(url.pathExtension())))
            items.push_back(UploadType::file(std::move(url)));
        else
            unsupported = true;
    }
    // One toast covers however many files were dropped, and the supported ones still go on. If
    // none is left, the next call returns without an event.
    if (unsupported) showInfoToast(Foundation::localizedString("fileExtNotSupportedToast"));
    handlePickedItems(std::move(items));
}

void MessageViewController::handlePickedItems(std::vector<UploadType> items) {
    const auto feature = signedInFileFeature();
    // The camera, photo and document paths all end here. An empty choice is not an attempt to
    // upload, so it is not reported either.
    if (!feature || items.empty()) return;
    const char* source = "file_picker";
    // A batch comes from a single picker, so its first item names the source for all of them. The
    // check above guarantees that there is a first item.
    switch (items.front().kind()) {
        case UploadType::Case::cameraImage:
            source = "camera";
            break;
        case UploadType::Case::libraryImage:
            source = "photo_library";
            break;
        case UploadType::Case::file:
            break;
    }
    const auto n = static_cast<std::int64_t>(items.size());
    const auto k = static_cast<std::int64_t>(viewModel_->sessionBinding.uploadingFile.wrappedValue().size());
    // A batch is accepted or refused whole. With a limit of 5 and 3 files held, 2 more fit, but
    // picking 3 uploads none of them instead of the first 2.
    const bool fits = feature->maxInputFileCount >= n + k;
    VTEvent::PropertyMap properties{{"chat_session_id", VTEvent::currentChatSessionId()},
                                    {"file_count", n},
                                    {"file_source", std::string(source)},
                                    {"is_success", fits}};
    if (!fits) {
        showInfoToast(fileLimitToast(feature->maxInputFileCount));
        properties.emplace("error_reason", std::string("file_count_limit_exceeded"));
    } else {
        // Held weakly, so a running upload does not keep the input view alive. It stays empty when
        // there is no composer, and the uploads start regardless.
        std::weak_ptr<const CharOperationFetcher> fetcher;
        if (auto* input = composer())
            fetcher = std::static_pointer_cast<const CharOperationFetcher>(
                std::static_pointer_cast<InputAreaView>(input->shared_from_this()));
        // Each file gets its own task, so one that is waiting does not hold up the next.
        for (auto& item : items) {
            // The upload goes on without the page; its task holds no view model.
            Concurrency::spawnOnMainActor([weak = std::weak_ptr<MessageViewModel>(viewModel_),
                                           item = std::move(item), fetcher]() -> Concurrency::Task<void> {
                // As in sendUserPrompt, the inner lambda confines the locked model to starting the
                // upload and releases it before the wait.
                auto uploading = [&]() -> std::optional<Concurrency::Task<void>> {
                    const auto model = weak.lock();
                    if (!model) return std::nullopt;
                    return model->upload(item, fetcher);
                }();
                if (uploading) co_await std::move(*uploading);
            });
        }
    }
    // Sent once the tasks are spawned, not when they finish: is_success says that the batch fitted
    // the limit, not that the files arrived. Refused batches are reported too, with their reason.
    VTEvent::send("file_upload", properties);
}
