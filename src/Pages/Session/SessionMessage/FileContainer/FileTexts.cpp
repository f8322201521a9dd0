/*
 * Derives what an attachment tile displays from a file's name, size and status. The icon follows
 * from the file name extension. The state line is extension plus size after success, and a
 * localised status or upload error text before that or on failure. The functions keep no state, so
 * callers ask again whenever the file changes.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/FileTexts.hpp"

#include <cstdio>

#include "platform/foundation/Bundle.hpp"
#include "platform/uniformtypes/UTType.hpp"
#include "src/foundation/StringHelpers.hpp"

namespace FileTexts {

using UIKit::UIColor;
using UniformTypes::UTType;

// Decides by file name alone, never by content. A name without an extension, or with one the type
// system does not know, falls back to the text icon.
FileIconView::IconType iconType(const File& file) {
    const auto extension = lastDotComponent(file.fileName.wrappedValue());
    if (!extension) return FileIconView::IconType::text;
    const auto type = UTType::fromFilenameExtension(*extension, UTType::data());
    if (!type) return FileIconView::IconType::text;
    // conforms() also accepts more specific types, so png and jpeg files both end up here without
    // being listed.
    if (type->conforms(UTType::image())) return FileIconView::IconType::image;
    if (type->conforms(UTType::pdf())) return FileIconView::IconType::pdf;
    if (*extension == "xls" || *extension == "xlsx") return FileIconView::IconType::xls;
    return FileIconView::IconType::text;
}

std::string stateText(const File& file) {
    const auto status = file.status.wrappedValue();
    if (status.kind() != File::Status::Case::success) return stateText(status);
    // Without an extension the text starts with the separating space, as in " 512B"; the trimming
    // below turns that into "512B".
    std::string text = lastDotComponent(file.fileName.wrappedValue()).value_or("") + " " +
                       fileSizeText(file.fileSize.wrappedValue());
    const auto first = text.find_first_not_of(" \t\n\r");
    // Guards the substr() call below, which needs a valid start position.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\n\r");
    return text.substr(first, last - first + 1);
}

std::string stateText(const File::Status& status) {
    using Case = File::Status::Case;
    switch (status.kind()) {
        case Case::uploadError:
            return uploadErrorCodeText(status.uploadErrorCode());
        case Case::uploading:
            return Foundation::localizedString("uploadFileStatusUploading");
        case Case::pending:
            return Foundation::localizedString("fileParseQueuing");
        case Case::parsing:
            return Foundation::localizedString("uploadFileStatusParsing");
        case Case::success:
            // A bare status knows neither name nor size, so success has no text here; the overload
            // taking a file builds it.
            return {};
        case Case::failed:
            return Foundation::localizedString("uploadFileStatusFailed");
        case Case::contentFilter:
            return Foundation::localizedString("uploadFileStatusContentFilter");
        case Case::contentTooLong:
            return Foundation::localizedString("fileContentTooLong");
        case Case::contentEmpty:
            return Foundation::localizedString("uploadFileStatusContentEmpty");
        case Case::_systemError:
            return Foundation::localizedString("fileUploadCommonError");
    }
    return {};
}

// Several codes share one general message. An unlisted code gives an empty string, which leaves
// the tile's state line blank, though isErrorState() still reports an upload error as an error.
std::string uploadErrorCodeText(std::int64_t code) {
    switch (code) {
        case 1:
            return Foundation::localizedString("fileNameCannotBeEmpty");
        case 2:
            return Foundation::localizedString("fileContentCannotBeEmpty");
        case 3:
            return Foundation::localizedString("fileExceedSizeLimit");
        case 4:
            return Foundation::localizedString("filenameTooLong");
        case 5:
        case 7:
        case 8:
        case 14:
            return Foundation::localizedString("fileUploadCommonError");
        case 9:
            return Foundation::localizedString("unsupportedFileFormat");
        case 15:
            return Foundation::localizedString("fileServerBusyToast");
        default:
            return {};
    }
}

std::string fileSizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kib = 1024, mib = kib * 1024, gib = mib * 1024;
    // Whole bytes are printed without decimals; 1024 is the first value shown in KB.
    if (bytes < kib) return std::to_string(bytes) + "B";
    char buffer[64];
    // Each limit is exclusive, so exactly 1048576 bytes is already 1.00MB. For example, 1234567
    // bytes divided by 1048576 prints as 1.18MB. Even the largest 64-bit size needs only 16
    // characters in GB, well within the buffer.
    if (bytes < mib)
        std::snprintf(buffer, sizeof buffer, "%.2fKB", static_cast<double>(bytes) / static_cast<double>(kib));
    else if (bytes < gib)
        std::snprintf(buffer, sizeof buffer, "%.2fMB", static_cast<double>(bytes) / static_cast<double>(mib));
    else
        std::snprintf(buffer, sizeof buffer, "%.2fGB", static_cast<double>(bytes) / static_cast<double>(gib));
    return buffer;
}

bool isErrorState(const File::Status& status) {
    using Case = File::Status::Case;
    // Lists the states that are not errors, so a status case added later counts as an error until
    // it is named here.
    const auto kind = status.kind();
    return !(kind == Case::uploading || kind == Case::pending || kind == Case::parsing ||
             kind == Case::success);
}

// Each colour below is a dynamic pair, resolved by appearance rather than fixed when the function
// is called.
UIColor nameColor() {
    return UIColor::dynamic(UIColor(0.06, 0.06, 0.06), UIColor::fromHex(0xF8F8F8));
}
UIColor stateColor() {
    return UIColor::dynamic(UIColor(0.4888, 0.4992, 0.52), UIColor::fromHex(0xB9BABB));
}
UIColor errorColor() {
    return UIColor::dynamic(UIColor::fromHex(0xEF4444), UIColor::fromHex(0xF25A5A));
}
UIColor borderColor() {
    return UIColor::dynamic(UIColor::fromHex(0xEDEDED), UIColor(0.2352, 0.2368, 0.24));
}
UIColor closeColor() {
    return UIColor::dynamic(UIColor::fromHex(0xE5E5E5), UIColor(0.2777, 0.2805, 0.2863));
}
UIColor closePressedColor() {
    return UIColor::dynamic(UIColor::fromHex(0xD4D4D4), UIColor(0.3705, 0.377, 0.39));
}

}  // namespace FileTexts
