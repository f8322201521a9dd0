#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/NSTextContainer.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "platform/uikit/detail/TextLayout.hpp"

namespace UIKit {

class CGContext;
class NSTextStorage;
namespace detail { class TextLayout; }

// Lays out a text storage into its container and draws it. Subclasses can move lines when
// they are drawn (centring glyphs in a fixed line height, for example).
class NSLayoutManager {
public:
    NSLayoutManager();
    virtual ~NSLayoutManager();
    NSLayoutManager(const NSLayoutManager&) = delete;
    NSLayoutManager& operator=(const NSLayoutManager&) = delete;

    void addTextContainer(std::shared_ptr<NSTextContainer> container);
    const std::shared_ptr<NSTextContainer>& textContainer() const { return container_; }
    NSTextStorage* textStorage() const { return storage_; }

    // Lays out again when the text or container changed.
    void ensureLayout();
    // Whether the text is laid out for the container as it is, in some colours: asking where its
    // lines are lays nothing out.
    bool isLaidOut() const;
    // The font an empty text's one line takes (a text view's typing font); the text's own fonts
    // otherwise.
    void setEmptyTextFont(UIFontPtr font);
    void invalidateLayout();
    // Changes with every change of the text it lays out (what it draws follows the text).
    std::uint64_t textGeneration() const { return textGeneration_; }
    // Texts laid out and lines drawn by layout managers since the process started (tests count
    // work with them).
    static std::size_t layoutsMade();
    static std::size_t linesDrawn();
    // Of those, lines of texts some of which the shaping workers set.
    static std::size_t linesDrawnOfWorkers();
    // The shaping workers' locks the main thread took since the process started, and those of them it
    // found held (it waited for a worker).
    static std::size_t workersLocksTaken();
    static std::size_t workersLocksWaitedFor();
    // Bytes of text shaped anew by every text layout since the process started.
    static std::size_t bytesShaped();
    // Lines placed anew by every text layout since the process started.
    static std::size_t linesPlaced();
    // Bytes of text whose character offsets every text layout put in tables since the process started.
    static std::size_t bytesIndexed();
    // Ranges of text set to take no hyphen where they wrap, by every text layout since the process
    // started.
    static std::size_t unhyphenatedRanges();
    // How many texts made beside the main thread (prepareLayout with `make`) can be set side by side.
    static std::size_t madeLayoutWorkers();
    // The texts made and set beside the main thread (prepareLayout with `make`) since the process
    // started, by the worker that set them.
    static std::vector<std::size_t> madeLayoutsSet();

    // Sets the paragraphs of `text` from the one holding its byte `from` on beside the main thread, as
    // this manager would lay them out in its container now: a later layout of the text (or of a part
    // of it that ends with a paragraph, or with the text as it was then) finds them set. The ticket of
    // the work, or 0 when the text is set here (a container without a width, truncated text).
    std::uint64_t prepareLayout(const NSAttributedString& text, std::size_t from);
    // Texts sent together to be set beside the main thread, each as its manager's prepareLayout from
    // the text's start sends it: one piece of work and one ticket for them all.
    class PreparedBatch {
      public:
        // False when the text is not sent, where prepareLayout gives 0.
        bool add(NSLayoutManager& manager, const NSAttributedString& text);
        // The ticket of the work, or 0 when there is nothing to wait for.
        std::uint64_t send() { return batch_.send(); }

      private:
        detail::TextLayout::Batch batch_;
    };
    // Sets the text `make` makes on that thread, `make` running there too, as a text that goes on from a
    // paragraph's start of this manager's would be laid out; `fonts` are those the made text may name.
    // 0 when the container has no width yet (nothing is run).
    std::uint64_t prepareLayout(std::function<std::optional<NSAttributedString>()> make,
                                const std::vector<UIFontPtr>& fonts);
    // Whether a ticket's work is done.
    static bool isLayoutPrepared(std::uint64_t ticket);
    // The work of a ticket is not needed any more.
    static void cancelPreparedLayout(std::uint64_t ticket);
    // Waits until all the work given is done.
    static void waitForPreparedLayouts();

    CGRect usedRectForTextContainer();
    std::size_t numberOfLines();
    std::vector<CGRect> lineFragmentRects();
    std::vector<CGRect> lineFragmentUsedRects();
    std::vector<NSRange> lineCharacterRanges();
    // The nearest character of the line at that height; absent above or below the text.
    std::optional<std::size_t> characterIndexForPoint(CGPoint point);
    CGRect boundingRectForCharacterRange(NSRange range);
    bool isTruncated();

    // Draws every line at origin (the container's top-left) that the context shows, in the
    // colours of the current traits.
    void drawGlyphs(CGContext& context, CGPoint origin);
    // Where a line is drawn: by default its place in the layout.
    virtual CGPoint originForLine(std::size_t index, const CGRect& lineRect, CGPoint origin) const;
    // The box an attachment takes at a character, relative to the baseline: by default its own
    // bounds. Asked while the text is laid out, with the container already sized.
    virtual CGRect attachmentBounds(std::size_t characterIndex, const NSTextAttachment& attachment) const;

private:
    friend class NSTextStorage;
    detail::TextLayout::Options layoutOptions() const;
    bool containerChanged() const;
    // The text changed from UTF-16 offset `from` on.
    void invalidateLayoutFrom(std::size_t from);

    std::shared_ptr<NSTextContainer> container_;
    NSTextStorage* storage_ = nullptr;
    std::unique_ptr<detail::TextLayout> layout_;
    UIFontPtr emptyTextFont_;
    // The layout of the text before its last change, for the next layout to keep what it can of.
    std::unique_ptr<detail::TextLayout> before_;
    // How much of the text's start no change since the last layout reached (UTF-16 units): the next
    // layout takes that part of `before_` over without comparing it.
    std::size_t unchanged_ = 0;
    std::uint64_t textGeneration_ = 0;
    CGSize laidOutSize_;
    CGFloat laidOutPadding_ = 0;
    int laidOutLines_ = 0;
    NSLineBreakMode laidOutBreak_ = NSLineBreakMode::byWordWrapping;
    // Colours are resolved when the text is laid out.
    UIUserInterfaceStyle laidOutStyle_ = UIUserInterfaceStyle::unspecified;
};

// An attributed string that tells its layout managers when it changes.
class NSTextStorage : public NSAttributedString, public std::enable_shared_from_this<NSTextStorage> {
public:
    NSTextStorage() = default;
    explicit NSTextStorage(const NSAttributedString& text) : NSAttributedString(text) {}
    ~NSTextStorage();
    NSTextStorage(const NSTextStorage&) = delete;
    NSTextStorage& operator=(const NSTextStorage&) = delete;

    void addLayoutManager(const std::shared_ptr<NSLayoutManager>& manager);
    const std::vector<std::shared_ptr<NSLayoutManager>>& layoutManagers() const { return managers_; }
    void setAttributedString(const NSAttributedString& text);
    // Call after changing the text through the NSAttributedString interface.
    void edited();
    // The same, when the text before UTF-16 offset `from` is as it was (the text changed at its end).
    void edited(std::size_t from);

private:
    std::vector<std::shared_ptr<NSLayoutManager>> managers_;
};

// The used rectangle of a string in a fresh text system (no line padding, tail truncation).
CGRect usedRect(const NSAttributedString& text, CGSize containerSize);
// The bounding box of the string's lines at a width (0: unlimited), as drawn from the origin.
CGRect boundingRect(const NSAttributedString& text, CGSize size, int maximumNumberOfLines = 0);

}  // namespace UIKit
