// The work a signed-in launch does up to the chat screen's first frame, counted where the real
// libraries are asked for it.
#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/render/AlphaBlur.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/LayoutEngine.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AIAlertHeader.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/SpectrumView.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/app/Account/ModelConfig.hpp"
#include "src/app/Shell/ApplicationMain.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "tests/app/Shell/ShellFixture.hpp"
#include "tests/support/TestPaths.hpp"

#include <cairo.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pango.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <filesystem>
#include <thread>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// What fontconfig was asked to sort, and how many sorts pango started (each on a thread of its own).
struct FontSorts {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    // pixel size, weight and slant of each sorted pattern
    std::vector<std::tuple<double, int, int>> sorted;
};

FontSorts& fontSorts() {
    static FontSorts sorts;
    return sorts;
}

}  // namespace

// The real functions, with a count of each call.
extern "C" GThread* g_thread_new(const gchar* name, GThreadFunc func, gpointer data) {
    using Real = GThread* (*)(const gchar*, GThreadFunc, gpointer);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "g_thread_new"));
    if (name && std::strcmp(name, "[pango] FcFontSetSort") == 0) {
        std::lock_guard lock(fontSorts().mutex);
        ++fontSorts().started;
    }
    return real(name, func, data);
}

extern "C" FcFontSet* FcFontSetSort(FcConfig* config, FcFontSet** sets, int count, FcPattern* pattern,
                                    FcBool trim, FcCharSet** coverage, FcResult* result) {
    using Real = FcFontSet* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcBool, FcCharSet**, FcResult*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "FcFontSetSort"));
    double pixels = 0;
    int weight = 0, slant = 0;
    FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &pixels);
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    auto* set = real(config, sets, count, pattern, trim, coverage, result);
    {
        std::lock_guard lock(fontSorts().mutex);
        fontSorts().sorted.emplace_back(pixels, weight, slant);
    }
    fontSorts().changed.notify_all();
    return set;
}

// Listings of the installed font families.
std::atomic<int> familyListings{0};
extern "C" void pango_font_map_list_families(PangoFontMap* map, PangoFontFamily*** families, int* count) {
    using Real = void (*)(PangoFontMap*, PangoFontFamily***, int*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pango_font_map_list_families"));
    ++familyListings;
    real(map, families, count);
}

// Listings of all the installed fonts pango makes (for its families, again whenever its map changes).
std::atomic<int> fontListings{0};
extern "C" FcFontSet* FcFontSetList(FcConfig* config, FcFontSet** sets, int count, FcPattern* pattern,
                                    FcObjectSet* objects) {
    using Real = FcFontSet* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcObjectSet*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "FcFontSetList"));
    ++fontListings;
    return real(config, sets, count, pattern, objects);
}

// The pixels cairo fills with one colour, each fill as pixman is asked for it.
std::atomic<long long> filledPixels{0};
extern "C" int pixman_fill(std::uint32_t* bits, int stride, int bpp, int x, int y, int width, int height,
                           std::uint32_t filler) {
    using Real = int (*)(std::uint32_t*, int, int, int, int, int, int, std::uint32_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pixman_fill"));
    filledPixels += static_cast<long long>(width) * height;
    return real(bits, stride, bpp, x, y, width, height, filler);
}

// The pixels of each group the painter pushes, as it pops it.
std::atomic<long long> groupPixels{0};
extern "C" cairo_pattern_t* cairo_pop_group(cairo_t* cr) {
    using Real = cairo_pattern_t* (*)(cairo_t*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "cairo_pop_group"));
    auto* pattern = real(cr);
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(pattern, &surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        groupPixels += static_cast<long long>(cairo_image_surface_get_width(surface)) *
                       cairo_image_surface_get_height(surface);
    return pattern;
}

// The opens of each settings file, by path.
std::mutex settingsReadsMutex;
std::map<std::string, int> settingsReads;
extern "C" int open(const char* path, int flags, ...) {
    using Real = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "open"));
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (const std::string_view name = path; name.ends_with("/Settings.strings")) {
        std::lock_guard lock(settingsReadsMutex);
        ++settingsReads[std::string(name)];
    }
    return real(path, flags, mode);
}

namespace FirstFrameTests {

namespace {

class FirstFrame : public ShellFixture {
  protected:
    void TearDown() override {
        Concurrency::MainActor::drain();
        ShellFixture::TearDown();
    }

    // A start after an earlier one signed in, through the app's own launch, up to the chat screen's
    // first frame laid out and drawn as the window host makes it.
    ApplicationMain launchToFirstFrame() {
        storeConsent();  // agreed before the sign-in
        APPKVStorage::shared().setAppWelcomeShowed(true);
        AccountManager::shared().login(issuedUser("first-frame"));
        AccountManager::resetSharedForTesting();  // this launch restores it
        auto app = ApplicationMain::start({}, {});
        const auto chatShown = [&] {
            const auto root = app.sceneDelegate->window ? std::dynamic_pointer_cast<RootViewController>(
                                                              app.sceneDelegate->window->rootViewController())
                                                        : nullptr;
            return root && std::dynamic_pointer_cast<SessionViewController>(root->topViewController());
        };
        EXPECT_TRUE(runMainUntil(chatShown)) << "the launch shows the chat screen";
        Concurrency::MainActor::drain();
        UIKit::CADisplayLink::frame(Concurrency::currentMediaTime());
        for (auto* window : app.scene->windowsByLevel())
            if (!window->isHidden()) window->layoutIfNeeded();
        firstFrame = Render::Snapshot::ofScene(*app.scene);
        EXPECT_TRUE(firstFrame) << "the first frame is drawn";
        return app;
    }

    std::shared_ptr<const UIKit::UIImage> firstFrame;
};

// Each font of the first frame is sorted over the installed fonts once: pango's own measure of a
// font's average width asks for the set the text already has.
TEST_F(FirstFrame, SortsEachFontOnce) {
    const auto app = launchToFirstFrame();
    auto& sorts = fontSorts();
    std::unique_lock lock(sorts.mutex);
    ASSERT_GT(sorts.started, 0) << "the first frame measures text";
    ASSERT_TRUE(sorts.changed.wait_for(lock, std::chrono::seconds(60), [&] {
        return static_cast<int>(sorts.sorted.size()) >= sorts.started;
    }));
    std::map<std::tuple<double, int, int>, int> timesSorted;
    for (const auto& font : sorts.sorted) ++timesSorted[font];
    for (const auto& [font, times] : timesSorted)
        EXPECT_EQ(times, 1) << "the font of " << std::get<0>(font) << " px, weight " << std::get<1>(font)
                            << ", slant " << std::get<2>(font) << " is sorted " << times << " times";
    EXPECT_EQ(sorts.started, static_cast<int>(timesSorted.size()));
}

// A font's weight is resolved from its family's own faces: the first frame lists no installed families.
TEST_F(FirstFrame, ListsNoFontFamilies) {
    const auto app = launchToFirstFrame();
    EXPECT_EQ(familyListings.load(), 0);
}

// The font map is left as it is made: a map set to another resolution lists all the installed fonts
// into families again, which the first frame has no use for.
TEST_F(FirstFrame, ListsTheInstalledFontsForNoFamilies) {
    const auto before = fontListings.load();
    const auto app = launchToFirstFrame();
    EXPECT_EQ(fontListings.load() - before, 0);
}

// The first frame maps no library it has no use for: its icons come drawn ahead, and the SVG renderer,
// with the libraries it brings, is loaded by the first drawing of a document; the voice spectrum's
// transform by its first transform; the code highlighter's grammar reader and its regular expressions
// by the first highlighter.
TEST_F(FirstFrame, MapsNoLibraryItHasNoUseFor) {
    const auto app = launchToFirstFrame();
    for (const char* soname : {"librsvg-2.so.2", "libkissfft-float.so.131", "libsource-highlight.so.4",
                               "libboost_regex.so.1.74.0", "libvt_highlight_engine.so"}) {
        void* library = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(library, nullptr) << soname << " is mapped by the first frame";
        if (library) ::dlclose(library);
    }
}

// A font costs the first frame a match and a sort over the installed fonts: each font sorted is one
// that text on the screen is set in. The notice above a conversation's first row, which the list's top
// inset is measured from, is not measured for a new chat, which has no such row, until the frame is up.
// A text view sets its empty line in its own font, and the fonts it was built with before its own are
// not measured.
TEST_F(FirstFrame, SortsOnlyTheFontsOfTheTextsItShows) {
    const auto app = launchToFirstFrame();
    // pixel size (the map draws at 72 dots an inch) and fontconfig weight of what is on the screen
    std::set<std::pair<double, int>> shown;
    const auto add = [&](const UIKit::UIFontPtr& font) {
        if (font)
            shown.insert({font->pointSize(), static_cast<int>(FcWeightFromOpenType(font->cssWeight()))});
    };
    const std::function<void(const UIKit::UIView&)> walk = [&](const UIKit::UIView& view) {
        if (view.isHidden() || view.alpha() <= 0) return;
        if (const auto* label = dynamic_cast<const UIKit::UILabel*>(&view); label && !label->text().empty()) {
            add(label->font());
            for (const auto& run : label->attributedText().runs()) add(run.attributes.font);
        }
        if (const auto* text = dynamic_cast<const UIKit::UITextView*>(&view)) {
            add(text->font());
            for (const auto& run : text->attributedText().runs()) add(run.attributes.font);
        }
        for (const auto& child : view.subviews()) walk(*child);
    };
    for (auto* window : app.scene->windowsByLevel())
        if (!window->isHidden()) walk(*window);
    auto& sorts = fontSorts();
    std::unique_lock lock(sorts.mutex);
    ASSERT_TRUE(sorts.changed.wait_for(lock, std::chrono::seconds(60), [&] {
        return static_cast<int>(sorts.sorted.size()) >= sorts.started;
    }));
    ASSERT_FALSE(sorts.sorted.empty()) << "the first frame measures text";
    const auto sorted = sorts.sorted;
    lock.unlock();
    for (const auto& [pixels, weight, slant] : sorted)
        EXPECT_TRUE(shown.contains({pixels, weight}))
            << "the font of " << pixels << " px, weight " << weight
            << " is sorted, and no text shown is set in it";
}

// Once the first frame is up, the list's top inset keeps the notice above a conversation's first row
// under the bar, as it does where the notice is measured at once.
TEST_F(FirstFrame, HidesTheNoticeUnderTheBarOnceTheFrameIsUp) {
    const auto app = launchToFirstFrame();
    const auto root =
        std::dynamic_pointer_cast<RootViewController>(app.sceneDelegate->window->rootViewController());
    const auto chat = std::dynamic_pointer_cast<SessionViewController>(root->topViewController());
    ASSERT_TRUE(chat);
    auto& page = *chat->main();
    ASSERT_TRUE(page.messageList());
    const auto& list = *page.messageList();
    ASSERT_EQ(list.sessionType(), AppModels::SessionType::new_) << "the launch opens a new chat";
    Concurrency::MainActor::drain();  // what the drawn frame left to do
    const auto notice = AIAlertHeader(AIAlertHeader::Kind::normal).sizeThatFits({list.frame().width(), 0});
    ASSERT_GT(notice.height, 0);
    EXPECT_DOUBLE_EQ(list.contentInset().top,
                     page.topBarView()->frame().height() + page.additionalTopInset() - notice.height);
}

// A layer kept only where its mask has alpha is painted in two groups: they cover no more than the
// shadow the layer paints, not all of the mask's reach (the composer card's shadows keep a wide ring
// outside the card).
TEST_F(FirstFrame, PaintsMaskedShadowsInGroupsAsLargeAsTheirBlur) {
    const auto app = launchToFirstFrame();
    const double scale = UIKit::UIScreen::main().scale();
    const UIKit::CGRect screen{{0, 0}, UIKit::UIScreen::main().size};
    double reach = 0;  // device pixels of the masked layers' shadows on the screen
    const std::function<void(const UIKit::UIView&)> walk = [&](const UIKit::UIView& view) {
        if (view.isHidden() || view.alpha() <= 0) return;
        const auto& layer = *view.layer();
        if (layer.mask && layer.shadowOpacity > 0 && layer.shadowColor) {
            const double margin = layer.shadowRadius * 2 + 2;
            const auto shape = layer.shadowPath ? layer.shadowPath->bounds() : view.bounds();
            const auto shadow = shape.insetBy(-margin, -margin)
                                    .offsetBy(layer.shadowOffset.width, layer.shadowOffset.height)
                                    .insetBy(-2 / scale, -2 / scale);
            const auto shown = view.convertRectTo(shadow, nullptr).intersection(screen);
            if (!shown.isNull()) reach += (shown.width() * scale + 2) * (shown.height() * scale + 2);
        }
        for (const auto& child : view.subviews()) walk(*child);
    };
    for (auto* window : app.scene->windowsByLevel())
        if (!window->isHidden()) walk(*window);
    ASSERT_GT(reach, 0) << "the composer card's shadows are on the first frame";
    // Each masked layer pushes its content and its mask.
    EXPECT_LE(static_cast<double>(groupPixels.load()), 2 * reach);
}

// The composer card's shadows are blurred as far as they reach from the card, not over the whole
// margin their masks keep: 158,712 pixels of the three masks' corners and edges, where the whole masks
// took 188,496.
TEST_F(FirstFrame, BlursTheShadowsOnlyAsFarAsTheyReach) {
    const auto before = Render::blurredPixelCount();
    const auto app = launchToFirstFrame();
    ASSERT_TRUE(firstFrame);
    const auto blurred = Render::blurredPixelCount() - before;
    ASSERT_GT(blurred, 0u) << "the composer card's shadows are on the first frame";
    EXPECT_LE(blurred, 160'000u);
}

// The screen is filled with one colour once: what an opaque background over the whole screen hides
// (the black under the windows, the backgrounds of the views it sits in) is not painted first.
TEST_F(FirstFrame, FillsTheScreenOnce) {
    const auto app = launchToFirstFrame();
    const auto before = filledPixels.load();
    ASSERT_TRUE(Render::Snapshot::ofScene(*app.scene));
    const double screen = UIKit::UIScreen::main().size.width * UIKit::UIScreen::main().size.height *
                          UIKit::UIScreen::main().scale() * UIKit::UIScreen::main().scale();
    EXPECT_LT(static_cast<double>(filledPixels.load() - before), 1.5 * screen);
}

// The launch lays the screen out as often as it needs: the window's own passes and the lists that
// apply their first contents; none for the hidden hold-to-talk overlay's level bars, nor for the
// composer's buttons and banner before they are in the window.
TEST_F(FirstFrame, LaysTheScreenOutOnlyAsOftenAsItNeeds) {
    const auto passesBefore = UIKit::UIView::layoutPassCount();
    const auto app = launchToFirstFrame();
    const SpectrumView* spectrum = nullptr;
    const std::function<void(const UIKit::UIView&)> find = [&](const UIKit::UIView& view) {
        if (const auto* s = dynamic_cast<const SpectrumView*>(&view)) spectrum = s;
        for (const auto& child : view.subviews()) find(*child);
    };
    for (auto* window : app.scene->windowsByLevel()) find(*window);
    ASSERT_TRUE(spectrum) << "the chat screen has the overlay's bars";
    ASSERT_FALSE(spectrum->barLayers().empty());
    EXPECT_LE(UIKit::UIView::layoutPassCount() - passesBefore, 13u);
}

// The launch solves each window's constraints as often as what they read changes: a card whose margins
// are wider than its first, empty size settles in one round more, the composer's toggles that set
// their labels' look again at every layout pass ask for none, and the top bar's stack arranges the
// button it hides before the solve, not after it.
TEST_F(FirstFrame, SolvesTheScreenOnlyAsOftenAsItChanges) {
    const auto solvesBefore = UIKit::LayoutEngine::solveCount();
    const auto app = launchToFirstFrame();
    EXPECT_LE(UIKit::LayoutEngine::solveCount() - solvesBefore, 11u);
}

// The composer's row of toggles is fitted to its width once: the later layout passes that find its
// width and its toggles as they were fit nothing again.
TEST_F(FirstFrame, FitsTheTogglesOnce) {
    const auto before = UIKit::LayoutEngine::fittingCount();
    const auto app = launchToFirstFrame();
    EXPECT_EQ(UIKit::LayoutEngine::fittingCount() - before, 1u);
}

// The threads of the process now, by id, with their names.
std::map<std::string, std::string> threadNames() {
    std::map<std::string, std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names[task.path().filename().string()] = name;
    }
    return names;
}

// A thread starts when there is work for it: the background pool starts its threads as work comes,
// not all at its first job, and the path listener and the reachability watch share one reader of the
// kernel's network state.
TEST_F(FirstFrame, StartsNoThreadBeforeItHasWork) {
    const auto app = launchToFirstFrame();
    std::map<std::string, int> alive;
    for (const auto& [id, name] : threadNames()) ++alive[name];
    EXPECT_LT(alive["vt-pool"], static_cast<int>(std::max(4u, std::thread::hardware_concurrency())));
    EXPECT_EQ(alive["vt-net-path"], 1);
}

// A fallback model, with its copy of the file kinds, is made where one is used: the model service's
// own and the title's first, and the service's again for an update of the settings the launch
// fetches; none for the signed-out account that the followers of the account do not have, and none
// again for the values the service's own was just made from.
TEST_F(FirstFrame, MakesTheFallbackModelOnlyWhereItIsUsed) {
    const auto before = AppModels::ModelConfig::defaultsMade();
    const auto app = launchToFirstFrame();
    EXPECT_LE(AppModels::ModelConfig::defaultsMade() - before, 3u);
}

// What the launch leaves out or does once has no part in the first frame: it is the picture kept
// beside this test, pixel for pixel (a differing frame is written into the build folder).
TEST_F(FirstFrame, DrawsTheKeptPicture) {
    const auto app = launchToFirstFrame();
    ASSERT_TRUE(firstFrame);
    const auto keptPath = VtTest::sourceRoot() / "tests/app/Shell/first-frame.png";
    std::ifstream in(keptPath, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto kept = UIKit::UIImage::fromRasterData(bytes, firstFrame->scale());
    const auto drawn = VtTest::binaryDir() / "first-frame-drawn.png";
    const auto writeDrawn = [&] { Render::Snapshot::writePNG(*firstFrame, drawn.string()); };
    if (!kept) writeDrawn();
    ASSERT_TRUE(kept) << keptPath << " is not a picture; the frame drawn is in " << drawn;
    ASSERT_EQ(kept->pixelWidth(), firstFrame->pixelWidth());
    ASSERT_EQ(kept->pixelHeight(), firstFrame->pixelHeight());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < kept->pixels().size(); ++i) differing += kept->pixels()[i] != firstFrame->pixels()[i];
    if (differing) writeDrawn();
    EXPECT_EQ(differing, 0u) << "pixels differ from " << keptPath << "; the frame drawn is in " << drawn;
    // The whole screen is opaque: the picture's colours are the frame's exactly.
    for (const auto pixel : firstFrame->pixels()) ASSERT_EQ(pixel >> 24, 0xFFu);
}

// How many bytes of the mappings that overlap [from, from + bytes) are in large pages; none when no
// mapping does.
std::optional<double> largePageBytes(std::uintptr_t from, std::size_t bytes) {
    std::ifstream maps("/proc/self/smaps");
    bool inside = false, listed = false;
    double large = 0;
    for (std::string line; std::getline(maps, line);) {
        unsigned long start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2) {
            inside = start < from + bytes && from < end;
            listed = listed || inside;
            continue;
        }
        long kilobytes = 0;
        if (inside && std::sscanf(line.c_str(), "AnonHugePages: %ld kB", &kilobytes) == 1)
            large += static_cast<double>(kilobytes) * 1024;
    }
    if (!listed) return std::nullopt;
    return large;
}

// The screen's pixels are faulted in whole large pages where the system gives them: the first frame
// does not take a page fault for every 4 KB of them.
TEST_F(FirstFrame, DrawsIntoPixelsOfLargePages) {
    {
        // Whether the system gives large pages at all right now (it may have none free to give).
        constexpr std::size_t probeBytes = std::size_t{8} << 20;
        void* probe = ::mmap(nullptr, probeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(probe, MAP_FAILED);
        ::madvise(probe, probeBytes, MADV_HUGEPAGE);
        std::memset(probe, 1, probeBytes);
        const auto given = largePageBytes(reinterpret_cast<std::uintptr_t>(probe), probeBytes);
        ::munmap(probe, probeBytes);
        if (!given || *given == 0) GTEST_SKIP() << "this system gives no large pages now";
    }
    const auto app = launchToFirstFrame();
    ASSERT_TRUE(firstFrame);
    const auto pixels = reinterpret_cast<std::uintptr_t>(firstFrame->pixels().data());
    const auto bytes = firstFrame->pixels().size() * 4;
    const auto large = largePageBytes(pixels, bytes);
    ASSERT_TRUE(large) << "the pixels' mappings are listed";
    EXPECT_GE(*large, static_cast<double>(bytes) / 2) << "of " << bytes << " bytes of pixels";
}

// The page faults trapped from here on by the calling thread, or also by the threads it starts later
// once they have ended (those the kernel takes in one call for a range are not traps); none when the
// system counts none for this process.
class PageFaultTraps {
  public:
    explicit PageFaultTraps(bool withLaterThreads) {
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_SOFTWARE;
        attr.config = PERF_COUNT_SW_PAGE_FAULTS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        attr.inherit = withLaterThreads ? 1 : 0;
        fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~PageFaultTraps() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::optional<std::uint64_t> count() const {
        std::uint64_t n = 0;
        if (fd_ < 0 || ::read(fd_, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return std::nullopt;
        return n;
    }

  private:
    int fd_ = -1;
};

// Where the system gives no large pages, the pixels of a frame made ahead are faulted in by the kernel
// in one go: the thread that makes them does not trap once for each 4 KB page.
TEST_F(FirstFrame, MakesThePixelsAheadWithoutATrapForEachPage) {
    if (::madvise(nullptr, 0, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
        GTEST_SKIP() << "this system cannot fault in a range in one call";
    const auto app = launchToFirstFrame();
    ASSERT_TRUE(firstFrame);
    // No large pages for this process while the pixels are made, as on a system that has none free.
    ASSERT_EQ(::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0);
    std::optional<std::uint64_t> aheadTraps;
    std::shared_ptr<const UIKit::UIImage> frame;
    {
        const PageFaultTraps all(true), drawing(false);
        // The next frame as the window host makes it: its pixels made ahead beside, then drawn into.
        Render::Snapshot::prepareScreen();
        frame = Render::Snapshot::ofScene(*app.scene);
        const auto total = all.count(), own = drawing.count();
        if (total && own) aheadTraps = *total - *own;
    }
    ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    if (!aheadTraps) GTEST_SKIP() << "this system counts no page faults for the process";
    ASSERT_TRUE(frame);
    const auto pages = frame->pixels().size() * 4 / 4096;
    ASSERT_GT(pages, 1000u);
    // A sanitizer's build still traps on its own record of the pixels, an eighth of their size.
    EXPECT_LT(*aheadTraps, pages / 2) << "of " << pages << " pages of pixels";
}

// The launch looks up dozens of settings and reads each settings file once: the shipped defaults
// and the data folder's own.
TEST_F(FirstFrame, ReadsEachSettingsFileOnce) {
    {
        std::lock_guard lock(settingsReadsMutex);
        settingsReads.clear();
    }
    const auto app = launchToFirstFrame();
    std::lock_guard lock(settingsReadsMutex);
    for (const auto& [path, reads] : settingsReads)
        EXPECT_LE(reads, 1) << path << " is read " << reads << " times";
}

}  // namespace

}  // namespace FirstFrameTests
