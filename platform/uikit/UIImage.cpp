/*
 * Decodes PNG, JPEG and SVG bytes into 32-bit ARGB pixels with premultiplied alpha, and encodes,
 * tints and scales such images. The leading bytes choose the decoder, and claimed sizes are
 * checked against a budget before pixels are allocated. Named assets go through a process-wide
 * cache of futures guarded by one mutex: the thread that inserts a name must decode it and fulfil
 * its promise, while others wait on the future. Decoding happens outside the lock. Operations that
 * alter an image return a new one, so cached images can be shared between threads.
 */
#include "platform/uikit/UIImage.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>

#include <cairo.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <jpeglib.h>

#include <csetjmp>
#include <filesystem>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/PrerenderedImage.hpp"
#include "platform/uikit/detail/CairoImage.hpp"
#include "platform/uikit/detail/SvgLibrary.hpp"

namespace UIKit {

namespace detail {
// The surface borrows the image's pixels instead of copying them, so the image must outlive it.
// The const_cast is there because cairo takes a mutable pointer; callers may use the surface as a
// source only, since drawing on it would change a shared image. The stride is plainly width times
// 4, as the rows are packed without padding.
cairo_surface_t* surfaceForImage(const UIImage& image) {
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels().data()));
    return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(),
                                               image.pixelWidth() * 4);
}
}  // namespace detail

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using CairoContext = std::unique_ptr<cairo_t, ContextDeleter>;

// Copies an ARGB32 surface into an image.
std::shared_ptr<UIImage> fromSurface(cairo_surface_t* s, CGFloat scale) {
    // Cairo may hold drawing back, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    // Copied row by row because cairo's stride may be larger than w * 4, while the image keeps its
    // rows packed.
    for (int y = 0; y < h; ++y) std::memcpy(&pixels[static_cast<std::size_t>(y) * w], data + y * stride, w * 4);
    return std::make_shared<UIImage>(w, h, scale, std::move(pixels));
}

// The read position for cairo's stream callback. It refers to the caller's bytes, which must stay
// alive until the decode returns.
struct PngReader {
    const std::vector<std::uint8_t>& data;
    std::size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // A short read is an error rather than a partial copy: cairo expects exactly length bytes or a
    // failure status.
    if (r->offset + length > r->data.size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data.data() + r->offset, length);
    r->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// The area is tested by division, so no product can overflow. If the budget were 100 pixels, a
// width of 30 would allow a height of 100 / 30 = 3, and a height of 4 (120 pixels) would be
// refused. A zero width skips the division and counts as within budget; checkPngHeader turns zero
// sides away itself.
bool overBudget(std::uint64_t width, std::uint64_t height) {
    constexpr auto side = static_cast<std::uint64_t>(UIImage::maxSide);
    if (width > side || height > side) return true;
    return width > 0 && height > static_cast<std::uint64_t>(UIImage::maxPixels) / width;
}

void logRefused(const char* format, std::uint64_t width, std::uint64_t height) {
    Foundation::log(Foundation::LogLevel::warning, std::string("image refused: the ") + format + " claims " +
                                                       std::to_string(width) + " x " + std::to_string(height) +
                                                       " pixels, over the budget");
}

// Reads four bytes with the highest first, so 00 00 01 02 gives 258. The caller must make sure
// that at + 3 lies inside the data.
std::uint32_t bigEndian32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) | (std::uint32_t(d[at + 2]) << 8) |
           d[at + 3];
}

// Whether every chunk up to the end fits in the data. The PNG decoder allocates a text chunk's claimed
// length before it reads it: a few hundred bytes that claim a chunk of gigabytes had it ask for them.
bool pngChunksFit(const std::vector<std::uint8_t>& data) {
    // Chunks start after the 8-byte signature.
    std::size_t at = 8;
    // A chunk takes 12 bytes besides its content: 4 of length, 4 of type and 4 of checksum. This
    // condition also keeps the subtraction below from wrapping around.
    while (at + 12 <= data.size()) {
        const std::uint64_t length = bigEndian32(data, at);
        if (length > data.size() - at - 12) return false;
        if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) return true;
        // An IHDR chunk with 13 bytes of content at offset 8 puts the next chunk at 8 + 12 + 13 =
        // 33.
        at += 12 + static_cast<std::size_t>(length);
    }
    return true;  // what is left is too short for a chunk: the decoder finds the end missing
}

// The size comes from the IHDR chunk, which a PNG must start with; cairo would allocate it whole.
std::optional<UIImageDecodingError> checkPngHeader(const std::vector<std::uint8_t>& data) {
    // The 24 bytes cover the signature (0 to 7), the chunk length (8 to 11), the type (12 to 15),
    // the width (16 to 19) and the height (20 to 23), so the reads below stay in bounds.
    if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return UIImageDecodingError::damaged;
    if (!pngChunksFit(data)) return UIImageDecodingError::damaged;
    const std::uint32_t width = bigEndian32(data, 16), height = bigEndian32(data, 20);
    if (width == 0 || height == 0) return UIImageDecodingError::damaged;
    if (overBudget(width, height)) {
        logRefused("PNG", width, height);
        return UIImageDecodingError::tooLarge;
    }
    return std::nullopt;
}

std::expected<UIImagePtr, UIImageDecodingError> decodePng(const std::vector<std::uint8_t>& data, CGFloat scale) {
    // The header check has to come first, because the cairo call below allocates the full surface
    // from the claimed size.
    if (const auto refused = checkPngHeader(data)) return std::unexpected(*refused);
    PngReader reader{data};
    Surface s(cairo_image_surface_create_from_png_stream(readPng, &reader));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return std::unexpected(UIImageDecodingError::damaged);
    if (cairo_image_surface_get_format(s.get()) == CAIRO_FORMAT_ARGB32) return fromSurface(s.get(), scale);
    // Other formats (RGB24, A8) are drawn into ARGB32.
    const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    // Painting converts the pixels, so that fromSurface can rely on four bytes per pixel in ARGB
    // order. A new ARGB32 surface starts out transparent.
    Surface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    CairoContext cr(cairo_create(target.get()));
    cairo_set_source_surface(cr.get(), s.get(), 0, 0);
    cairo_paint(cr.get());
    return fromSurface(target.get(), scale);
}

// The manager must stay the first member: libjpeg only knows a pointer to it, and jpegFail casts
// that pointer back to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump lands at the setjmp in
// decodeJpegInto, which frees the decoder and reports the data as damaged.
void jpegFail(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(e->jump, 1);
}

enum class JpegOutcome { decoded, damaged, tooLarge };

// libjpeg reports errors by longjmp, so the frame with setjmp holds nothing with a destructor:
// the buffers belong to the caller. The claimed size is checked before libjpeg or we allocate for it.
JpegOutcome decodeJpegInto(const std::vector<std::uint8_t>& data, std::vector<std::uint32_t>& pixels,
                           std::vector<unsigned char>& row, int& width, int& height) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    // Replaces the default handler, which would end the process. It has to be set after
    // jpeg_std_error, which fills in the whole manager.
    error.manager.error_exit = jpegFail;
    // The jump target is set before the first decoder call that can fail. setjmp returns 0 on the
    // direct pass and 1 when jpegFail jumps here.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return JpegOutcome::damaged;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (overBudget(info.image_width, info.image_height)) {
        // The claimed size is handed back only so that decodeJpeg can log it; no pixels were
        // produced.
        width = static_cast<int>(info.image_width);
        height = static_cast<int>(info.image_height);
        jpeg_destroy_decompress(&info);
        return JpegOutcome::tooLarge;
    }
    // Asking for RGB guarantees three bytes per pixel, which the row buffer and the loop below
    // count on. It must be set between reading the header and starting the decompression.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    pixels.resize(static_cast<std::size_t>(width) * height);
    row.resize(static_cast<std::size_t>(width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const auto y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row.data() + x * 3;
            // JPEG has no alpha, so each pixel is opaque and its premultiplied colour equals the
            // plain one: the bytes 10 20 30 (hex) become 0xff102030.
            pixels[static_cast<std::size_t>(y) * width + x] =
                0xff000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return JpegOutcome::decoded;
}

std::expected<UIImagePtr, UIImageDecodingError> decodeJpeg(const std::vector<std::uint8_t>& data, CGFloat scale) {
    // These buffers live in this frame, not in the one that calls setjmp, so their destructors run
    // normally after a libjpeg error too.
    std::vector<std::uint32_t> pixels;
    std::vector<unsigned char> row;
    int width = 0, height = 0;
    switch (decodeJpegInto(data, pixels, row, width, height)) {
        case JpegOutcome::decoded:
            return std::make_shared<UIImage>(width, height, scale, std::move(pixels));
        case JpegOutcome::tooLarge:
            logRefused("JPEG", static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
            return std::unexpected(UIImageDecodingError::tooLarge);
        case JpegOutcome::damaged:
            break;
    }
    return std::unexpected(UIImageDecodingError::damaged);
}

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Takes ownership of the error: the text is copied before the error is freed, so the caller must
// not use the pointer again. Without an error or a message the fallback is returned.
std::string takeMessage(GError* error, const char* fallback) {
    if (!error) return fallback;
    std::string message = error->message ? error->message : fallback;
    g_error_free(error);
    return message;
}

// A side in pixels: at least one, also for a NaN size.
double pixelSide(double points, CGFloat scale) {
    // A comparison with NaN is false, so NaN falls to 1 just as small sides do: 0.3 points at
    // scale 2 make 0.6, which becomes 1 pixel.
    const double side = points * scale;
    return side >= 1 ? side : 1;
}

// The size in points is chosen in order: the one the caller asks for, the document's own size in
// pixels, the extent of what it draws, and last 24 by 24. It is then multiplied by the scale and
// limited before the surface is made.
std::expected<UIImagePtr, std::string> decodeSvg(const std::vector<std::uint8_t>& data, CGFloat scale,
                                                 std::optional<CGSize> size) {
    // The SVG renderer is reached through a table of functions that may be unavailable; its error
    // text is then the result.
    const auto& svg = detail::Svg::library();
    if (!svg) return std::unexpected(svg.error());
    GError* error = nullptr;
    Handle handle(svg->handle_new_from_data(data.data(), data.size(), &error));
    if (!handle) return std::unexpected(takeMessage(error, "not an SVG document"));
    double w = 0, h = 0;
    if (!svg->handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h) || w <= 0 || h <= 0) {
        // A document without a usable size of its own is measured in a 100 by 100 viewport, and
        // each logical side that is not positive becomes 24.
        RsvgRectangle viewport{0, 0, 100, 100}, ink{}, logical{};
        svg->handle_get_geometry_for_layer(handle.get(), nullptr, &viewport, &ink, &logical, nullptr);
        w = logical.width > 0 ? logical.width : 24;
        h = logical.height > 0 ? logical.height : 24;
    }
    if (size) {
        w = size->width;
        h = size->height;
    }
    double pw = pixelSide(w, scale), ph = pixelSide(h, scale);
    // The drawing's size comes from the document: a huge one is scaled down before any allocation.
    const double largest = std::max(pw, ph);
    // Both sides shrink by one factor, so the proportions hold: a drawing twice as wide as the
    // limit gets a fit of 0.5, and its height halves too, but not below 1. An infinite side gives
    // a fit of 0; both sides then become 1 directly, as infinity times 0 would be NaN.
    if (!(largest <= UIImage::maxSVGPixels)) {
        const double fit = largest > 0 ? UIImage::maxSVGPixels / largest : 0;
        pw = fit > 0 ? std::max(1.0, pw * fit) : 1;
        ph = fit > 0 ? std::max(1.0, ph * fit) : 1;
    }
    const int width = static_cast<int>(std::lround(pw)), height = static_cast<int>(std::lround(ph));
    static_assert(std::int64_t{UIImage::maxSVGPixels} * UIImage::maxSVGPixels <= UIImage::maxPixels,
                  "a drawing scaled to its side limit stays within the pixel budget");
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return std::unexpected("no memory for the drawing");
    CairoContext cr(cairo_create(s.get()));
    // The viewport uses the rounded pixel size, so the document is laid out for exactly the
    // surface that was allocated.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (!svg->handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
        return std::unexpected(takeMessage(error, "the drawing did not render"));
    }
    return fromSurface(s.get(), scale);
}

// The length test runs first, so data shorter than the signature is never read past its end.
bool startsWith(const std::vector<std::uint8_t>& d, std::initializer_list<std::uint8_t> sig) {
    return d.size() >= sig.size() && std::equal(sig.begin(), sig.end(), d.begin());
}

// Searches the first 512 bytes only, which leaves room for an XML declaration or a comment before
// the tag. An svg tag that starts later is not found, and decode then reports unrecognised data;
// fromSVGData does not use this test.
bool looksLikeSvg(const std::vector<std::uint8_t>& d) {
    const std::string head(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(d.size(), 512)));
    return head.find("<svg") != std::string::npos;
}

}  // namespace

// Establishes what the rest of the class relies on: no negative side, a positive scale and exactly
// width times height pixels. Missing pixels are filled with transparent ones and surplus ones are
// cut off. A scale that is zero, negative or NaN becomes 1.
UIImage::UIImage(int w, int h, CGFloat scale, std::vector<std::uint32_t> pixels)
    : pixelWidth_(std::max(0, w)), pixelHeight_(std::max(0, h)), scale_(scale > 0 ? scale : 1), pixels_(std::move(pixels)) {
    pixels_.resize(static_cast<std::size_t>(pixelWidth_) * pixelHeight_);
}

// svgSize affects SVG only; a PNG or JPEG keeps its own pixel size. The renderer's error text is
// dropped here, so any SVG failure, including an unavailable renderer, comes back as damaged.
// Callers that need the text use fromSVGData.
std::expected<UIImagePtr, UIImageDecodingError> UIImage::decode(const std::vector<std::uint8_t>& data,
                                                                 CGFloat scale, std::optional<CGSize> svgSize) {
    if (startsWith(data, {0x89, 'P', 'N', 'G'}) || startsWith(data, {0xFF, 0xD8, 0xFF})) {
        return decodeRaster(data, scale);
    }
    if (!looksLikeSvg(data)) return std::unexpected(UIImageDecodingError::unrecognised);
    auto svg = decodeSvg(data, scale, svgSize);
    if (!svg || !*svg) return std::unexpected(UIImageDecodingError::damaged);
    return *svg;
}

std::expected<UIImagePtr, UIImageDecodingError> UIImage::decodeRaster(const std::vector<std::uint8_t>& data,
                                                                       CGFloat scale) {
    if (startsWith(data, {0x89, 'P', 'N', 'G'})) return decodePng(data, scale);
    if (startsWith(data, {0xFF, 0xD8, 0xFF})) return decodeJpeg(data, scale);
    return std::unexpected(UIImageDecodingError::unrecognised);
}

// Folds every decoding error into a null image, for callers that need no reason.
UIImagePtr UIImage::fromData(const std::vector<std::uint8_t>& data, CGFloat scale, std::optional<CGSize> svgSize) {
    return decode(data, scale, svgSize).value_or(nullptr);
}

UIImagePtr UIImage::fromRasterData(const std::vector<std::uint8_t>& data, CGFloat scale) {
    return decodeRaster(data, scale).value_or(nullptr);
}

std::expected<UIImagePtr, std::string> UIImage::fromSVGData(const std::vector<std::uint8_t>& data,
                                                            CGFloat scale, std::optional<CGSize> size) {
    if (data.empty()) return std::unexpected("no data");
    return decodeSvg(data, scale, size);
}

namespace {
std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    const auto data = Foundation::Data::contentsOfFile(path);
    if (!data) return std::nullopt;
    return data->vector();
}
}  // namespace

// Gives null both when the file cannot be read and when its bytes do not decode.
UIImagePtr UIImage::fromFile(const std::string& path, CGFloat scale) {
    const auto data = readFile(path);
    return data ? fromData(*data, scale) : nullptr;
}

namespace {

// Names are asset names ("folder/image"), never free paths: every segment is plain.
bool isAssetName(const std::string& name) {
    // Names such as "system/heart.fill" pass, while "/a", "a//b" and "a/" fail on an empty segment
    // and "../a" on its dots. The name can therefore be appended to the asset folder without
    // replacing it or stepping out of it.
    if (name.empty()) return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = name.find('/', start);
        const std::string segment = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            !std::all_of(segment.begin(), segment.end(), [](char c) {
                // The cast matters because isalnum is undefined for negative values, which a plain
                // char can hold for bytes outside ASCII.
                return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
            }))
            return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// Bitmaps come before the SVG and denser ones before coarser ones; the first bitmap that exists
// settles the result. For an SVG, a drawing made ahead is tried first, and if it is absent,
// unreadable or not accepted for these bytes the SVG itself is drawn at the same scale.
UIImagePtr loadAsset(const std::filesystem::path& dir, const std::string& name) {
    // With an error code, exists reports a failure as false instead of throwing.
    std::error_code error;
    for (const auto& [suffix, scale] : {std::pair{"@3x.png", 3.0}, {"@2x.png", 2.0}, {".png", 1.0}}) {
        const auto p = dir / (name + suffix);
        if (std::filesystem::exists(p, error)) return UIImage::fromFile(p.string(), scale);
    }
    const auto svg = dir / (name + ".svg");
    if (!std::filesystem::exists(svg, error)) return nullptr;
    const auto bytes = readFile(svg);
    if (!bytes) return nullptr;
    // Drawn ahead from these very bytes: the start need not load the SVG renderer for it.
    if (const auto drawn = Foundation::Bundle::main().path("images/" + PrerenderedImage::fileName(name), ""))
        if (const auto file = readFile(*drawn))
            if (auto image = PrerenderedImage::decode(*file, *bytes)) return image;
    return UIImage::fromData(*bytes, PrerenderedImage::scale);
}

// An asset is decoded once: the screens ask for the same icons many times, and an image never changes.
// A decode under way, on whichever thread, is waited for rather than done twice. Never destroyed: a
// decode ahead may still run while the process exits.
struct NamedImages {
    // Guards the map only. It is held for lookups, inserts and erasures but never during a decode,
    // so a slow image does not hold up requests for others.
    std::mutex mutex;
    std::map<std::string, std::shared_future<UIImagePtr>, std::less<>> images;
};

// Counts the decodes that named made on the calling thread. Waiting for another thread's decode
// does not count, and neither does the work of the prefetch threads.
thread_local std::size_t decodedHere = 0;

NamedImages& namedImages() {
    static auto* images = new NamedImages;
    return *images;
}

std::filesystem::path assetFolder() { return Foundation::Bundle::main().resourcePath() / "images"; }

// The decode of a name this thread claimed. An asset that is not there is not kept: a later ask looks
// again.
UIImagePtr decodeClaimed(const std::filesystem::path& dir, const std::string& name, const std::string& key,
                         std::promise<UIImagePtr>& claim) {
    UIImagePtr image;
    // An exception must not escape before the promise is fulfilled: waiting threads would get a
    // broken promise, and on a prefetch thread it would end the process. After a std::exception
    // the image stays null and is treated like a missing one.
    try {
        image = loadAsset(dir, name);
    } catch (const std::exception& e) {
        Foundation::log(Foundation::LogLevel::error, "the image " + name + " cannot be read: " + e.what());
    }
    // Fulfilled before the entry is erased, so threads already waiting receive the null result,
    // while a request after the erasure starts a new decode.
    claim.set_value(image);
    if (!image) {
        auto& cache = namedImages();
        const std::lock_guard lock(cache.mutex);
        cache.images.erase(key);
    }
    return image;
}

}  // namespace

// Either finds an entry and waits for its future, or inserts its own and becomes the one thread
// that decodes it. Both happen under one lock, so two threads cannot claim the same name.
UIImagePtr UIImage::named(const std::string& name) {
    if (!isAssetName(name)) return nullptr;
    const auto dir = assetFolder();
    // The key is the full path, so the same name under another resource folder is a separate
    // entry.
    const std::string key = (dir / name).string();
    auto& cache = namedImages();
    std::promise<UIImagePtr> claim;
    std::shared_future<UIImagePtr> found;
    {
        const std::lock_guard lock(cache.mutex);
        if (const auto entry = cache.images.find(key); entry != cache.images.end())
            found = entry->second;
        else
            cache.images.emplace(key, claim.get_future().share());
    }
    // Waits outside the lock. If the decoding thread held it here, it could not erase a failed
    // entry.
    if (found.valid()) return found.get();
    ++decodedHere;
    return decodeClaimed(dir, name, key, claim);
}

std::size_t UIImage::namedDecodedOnThisThread() {
    return decodedHere;
}

// Claims all names at once on the calling thread and returns without waiting for a decode. A call
// of named that comes right after therefore finds the future and waits for it instead of decoding
// again.
void UIImage::prefetchNamed(const std::vector<std::string>& names) {
    struct Claimed {
        std::filesystem::path dir;
        std::vector<std::tuple<std::string, std::string, std::promise<UIImagePtr>>> images;  // name, key
        std::atomic<std::size_t> next{0};
    };
    // Shared by the worker threads, which are detached: the list with its promises lives until the
    // last of them lets go of it.
    auto claimed = std::make_shared<Claimed>();
    claimed->dir = assetFolder();
    {
        auto& cache = namedImages();
        const std::lock_guard lock(cache.mutex);
        for (const auto& name : names) {
            if (!isAssetName(name)) continue;
            auto key = (claimed->dir / name).string();
            // This skips names already cached or being decoded, and also a repeated name in the
            // list, since its first occurrence has just been inserted.
            if (cache.images.contains(key)) continue;
            std::promise<UIImagePtr> claim;
            cache.images.emplace(key, claim.get_future().share());
            claimed->images.emplace_back(name, std::move(key), std::move(claim));
        }
    }
    // Two threads share the list; the first decode of a process also starts the SVG renderer.
    const std::size_t threads = std::min<std::size_t>(claimed->images.size(), 2);
    for (std::size_t t = 0; t < threads; ++t) {
        std::thread([claimed] {
            // The atomic increment gives each index to one thread only, so no promise is fulfilled
            // twice. A thread stops when its index reaches the end of the list.
            for (std::size_t i; (i = claimed->next++) < claimed->images.size();) {
                auto& [name, key, claim] = claimed->images[i];
                decodeClaimed(claimed->dir, name, key, claim);
            }
        }).detach();
    }
}

// A slash is refused because the name must be a single one inside the system folder. The cached
// image stays as it is; each call returns a new one marked as a template.
UIImagePtr UIImage::systemImageNamed(const std::string& name) {
    if (name.find('/') != std::string::npos) return nullptr;
    const auto image = named("system/" + name);
    return image ? image->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : nullptr;
}

UIImagePtr UIImage::filled(CGSize size, const UIColor& color, CGFloat scale) {
    const CGColor c = color.cgColor();
    const int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    const auto a = static_cast<std::uint32_t>(std::lround(c.alpha * 255));
    // Colours are stored multiplied by alpha. Red at alpha 0.5 gives 127.5, rounded to 128, for
    // both alpha and red, so the pixel is 0x80800000.
    auto channel = [&](double v) { return static_cast<std::uint32_t>(std::lround(v * c.alpha * 255)); };
    const std::uint32_t px = (a << 24) | (channel(c.red) << 16) | (channel(c.green) << 8) | channel(c.blue);
    return std::make_shared<UIImage>(w, h, scale, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, px));
}

CGColor UIImage::pixelColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return {};
    const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * pixelWidth_ + x];
    const double a = (p >> 24) / 255.0;
    // A fully transparent pixel holds no colour to recover, and the division below would be by
    // zero.
    if (a == 0) return {};
    // Undoes the premultiplication: for 0x80800000 alpha is 128 / 255 and red is (128 / 255) /
    // (128 / 255) = 1.
    auto un = [&](int shift) { return ((p >> shift) & 0xff) / 255.0 / a; };
    return {un(16), un(8), un(0), a};
}

UIImagePtr UIImage::withRenderingMode(UIImageRenderingMode mode) const {
    auto copy = std::make_shared<UIImage>(*this);
    copy->mode_ = mode;
    return copy;
}

// Uses the image as a mask: each pixel keeps only its alpha, times the tint's alpha, and takes its
// colour from the tint. A pixel of alpha 128 under a tint of alpha 0.5 ends with alpha 64.
UIImagePtr UIImage::withTintColor(const UIColor& color) const {
    const CGColor c = color.cgColor();
    auto copy = std::make_shared<UIImage>(*this);
    for (auto& p : copy->pixels_) {
        const double a = (p >> 24) / 255.0 * c.alpha;
        auto ch = [&](double v) { return static_cast<std::uint32_t>(std::lround(v * a * 255)); };
        p = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | (ch(c.red) << 16) | (ch(c.green) << 8) | ch(c.blue);
    }
    // The colour is now part of the pixels, so the result is marked to be drawn as it is, even if
    // the source was a template.
    copy->mode_ = UIImageRenderingMode::alwaysOriginal;
    return copy;
}

// The size is in points; a scale that is not positive means the image's own. The sides are
// stretched separately, so the proportions are not kept: 100 by 50 pixels into 50 by 50 uses the
// factors 0.5 and 1. An empty source gives a transparent image.
UIImagePtr UIImage::resized(CGSize size, CGFloat scale) const {
    const CGFloat s = scale > 0 ? scale : scale_;
    const int w = std::max(1, static_cast<int>(std::lround(size.width * s)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height * s)));
    Surface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    Surface source(detail::surfaceForImage(*this));
    CairoContext cr(cairo_create(target.get()));
    if (pixelWidth_ > 0 && pixelHeight_ > 0) {
        // The scale must be set before the source, because cairo fixes the source's position by
        // the transformation in force at that moment.
        cairo_scale(cr.get(), static_cast<double>(w) / pixelWidth_, static_cast<double>(h) / pixelHeight_);
        cairo_set_source_surface(cr.get(), source.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_paint(cr.get());
    }
    auto image = fromSurface(target.get(), s);
    // fromSurface makes an image with the default mode, so a template has to be marked again.
    image->mode_ = mode_;
    return image;
}

namespace {
cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::vector<std::uint8_t> UIImage::pngData() const {
    std::vector<std::uint8_t> out;
    if (pixelWidth_ == 0 || pixelHeight_ == 0) return out;
    Surface s(detail::surfaceForImage(*this));
    // The callback may already have appended part of the file when an error occurs, so the output
    // is cleared: callers get a whole PNG or nothing.
    if (cairo_surface_write_to_png_stream(s.get(), writeBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

std::vector<std::uint8_t> UIImage::jpegData(double quality) const {
    std::vector<std::uint8_t> result;
    if (pixelWidth_ == 0 || pixelHeight_ == 0) return result;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Starting from null lets libjpeg allocate the buffer with malloc and enlarge it as needed; it
    // then belongs to this method.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(pixelWidth_);
    info.image_height = static_cast<JDIMENSION>(pixelHeight_);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so they come after it; the quality comes
    // later still, as the defaults would overwrite it.
    jpeg_set_defaults(&info);
    // The quality runs from 0 to 1 and is clamped, so 0.5 becomes 50 on libjpeg's scale and 3
    // becomes 100.
    jpeg_set_quality(&info, static_cast<int>(std::clamp(quality, 0.0, 1.0) * 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(pixelWidth_) * 3);
    while (info.next_scanline < info.image_height) {
        const auto y = info.next_scanline;
        for (int x = 0; x < pixelWidth_; ++x) {
            // Over white, as the format has no transparency.
            const CGColor c = pixelColor(x, static_cast<int>(y));
            // Blends the plain colour with white by its alpha: a black pixel of alpha 128 becomes
            // (1 - 128 / 255) * 255 = 127, a mid grey.
            auto mix = [&](double v) { return static_cast<unsigned char>(std::lround((v * c.alpha + (1 - c.alpha)) * 255)); };
            row[x * 3] = mix(c.red);
            row[x * 3 + 1] = mix(c.green);
            row[x * 3 + 2] = mix(c.blue);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress has flushed the last bytes.
    // Destroying the compressor does not release the buffer, hence the separate free after the
    // copy.
    result.assign(buffer, buffer + size);
    std::free(buffer);
    return result;
}

}  // namespace UIKit
