#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UIImage.hpp"

namespace UIKit::PrerenderedImage {

// An SVG asset drawn ahead, at build time, by the renderer a start would otherwise load for it: the
// drawing's pixels as they are, with the size and a hash of the SVG bytes they were drawn from. A
// start that finds its icons drawn ahead maps no SVG renderer and draws no document.
//
// The scale assets are drawn at.
inline constexpr double scale = 3;

// The file of the asset `name` ("chat/send") beside the assets: "<name>@3x.pixels".
std::string fileName(const std::string& name);

// The file's bytes for the drawing of these SVG bytes.
std::vector<std::uint8_t> encode(const UIImage& drawing, const std::vector<std::uint8_t>& svg);

// The drawing kept in the bytes when they were made from exactly these SVG bytes, at this scale;
// absent for any other file (another SVG, a short or damaged file).
std::shared_ptr<const UIImage> decode(const std::vector<std::uint8_t>& bytes,
                                      const std::vector<std::uint8_t>& svg);

}  // namespace UIKit::PrerenderedImage
