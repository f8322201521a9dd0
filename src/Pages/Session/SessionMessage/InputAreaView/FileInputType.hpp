#pragma once

#include <array>

// Where an attachment comes from, as the upload menu offers it.
enum class FileInputType { camera, photo, localFile };

inline constexpr std::array<FileInputType, 3> allFileInputTypes{FileInputType::camera, FileInputType::photo,
                                                                FileInputType::localFile};
