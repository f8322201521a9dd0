#pragma once

#include <cstdint>
#include <string>

#include "platform/uikit/UIColor.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileIconView.hpp"
#include "src/models/AppModels/File.hpp"

// What an attachment tile shows of a file: its icon type, its state line and the colours.
namespace FileTexts {

using File = AppModels::MessageParts::File;

FileIconView::IconType iconType(const File& file);
// The extension and size once parsed ("pdf 1.50MB"), the status text otherwise.
std::string stateText(const File& file);
std::string stateText(const File::Status& status);
// The text of an upload's business code; empty for codes without one.
std::string uploadErrorCodeText(std::int64_t code);
// Binary units, two decimals from KB up, not localised: 512B, 1.00KB, 1.50MB.
std::string fileSizeText(std::uint64_t bytes);
bool isErrorState(const File::Status& status);

UIKit::UIColor nameColor();
UIKit::UIColor stateColor();
UIKit::UIColor errorColor();
UIKit::UIColor borderColor();
UIKit::UIColor closeColor();
UIKit::UIColor closePressedColor();

}  // namespace FileTexts
