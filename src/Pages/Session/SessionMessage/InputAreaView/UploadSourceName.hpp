#pragma once

#include "src/models/AppModels/File.hpp"

// Where an attachment came from, as the send and voice reports name it.
inline const char* uploadSourceName(AppModels::MessageParts::File::UploadSource source) {
    using Source = AppModels::MessageParts::File::UploadSource;
    switch (source) {
        case Source::camera:
            return "camera";
        case Source::photoLibrary:
            return "photo_library";
        case Source::filePicker:
            return "file_picker";
        case Source::canNotBeDetermined:
            return "unknown";
    }
    return "unknown";
}
