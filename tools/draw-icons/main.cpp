// Draws each SVG asset of an images folder ahead, as a start would draw it, into a folder of the same
// shape (see PrerenderedImage), and touches a stamp file when all are written.
//   draw-icons SOURCE_IMAGES OUTPUT_IMAGES STAMP
#include "platform/uikit/PrerenderedImage.hpp"
#include "platform/uikit/UIImage.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    auto partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(partial, path, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: draw-icons SOURCE_IMAGES OUTPUT_IMAGES STAMP\n", stderr);
        return 2;
    }
    const std::filesystem::path source = argv[1], output = argv[2];
    int drawn = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> svg((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
        // As a start draws the asset; one that does not draw is left to it.
        const auto image = UIKit::UIImage::fromData(svg, UIKit::PrerenderedImage::scale);
        if (!image) {
            std::fprintf(stderr, "draw-icons: %s does not draw\n", entry.path().c_str());
            continue;
        }
        auto name = std::filesystem::relative(entry.path(), source);
        name.replace_extension();
        if (!writeFile(output / UIKit::PrerenderedImage::fileName(name.string()),
                       UIKit::PrerenderedImage::encode(*image, svg))) {
            std::fprintf(stderr, "draw-icons: cannot write %s\n", name.c_str());
            return 1;
        }
        ++drawn;
    }
    if (error) {
        std::fprintf(stderr, "draw-icons: cannot list %s: %s\n", source.c_str(), error.message().c_str());
        return 1;
    }
    if (!writeFile(argv[3], {})) return 1;
    std::printf("draw-icons: %d drawings\n", drawn);
    return 0;
}
