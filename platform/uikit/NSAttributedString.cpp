/*
 * Text is held as UTF-8 bytes, while positions and ranges count UTF-16 units, and byteOffset and
 * utf16Offset convert between the two. Attributes lie beside the text as runs in order, end to
 * end, covering it from 0 to its length, with equal neighbours merged; empty text has no runs.
 * Attribute edits clamp their range to the length, split the runs at both ends, change the runs in
 * between and merge again with coalesce. Equality and prefix tests go run by run, so they depend
 * on the runs being merged.
 */
#include "platform/uikit/NSAttributedString.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace UIKit {

namespace {

// Bytes of the UTF-8 sequence starting with lead (1 for stray bytes).
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // Continuation bytes and leads from 0xF8 up land here. A length of 1 rather than 0 keeps the
    // scanning loops moving.
    return 1;
}

// Whether none of the 8 bytes at `at` is past ASCII: each is one UTF-16 unit.
bool asciiWord(const char* at) {
    // The copy works at any alignment, and the mask tests the top bit of each byte, so byte order
    // does not matter. The caller makes sure that eight bytes are left.
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return (word & 0x8080808080808080ull) == 0;
}

}  // namespace

// Counts one unit per sequence and two for a four-byte one, which UTF-16 writes as a surrogate
// pair. An ASCII letter, a two-byte letter and a four-byte emoji take 7 bytes and give 1 + 1 + 2 =
// 4 units.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Long texts are mostly ASCII: eight bytes at a time while they are.
        if (text.size() - i >= 8 && asciiWord(text.data() + i)) {
            units += 8;
            i += 8;
            continue;
        }
        // A sequence cut off by the end of the text is clamped to the bytes left, so i cannot pass
        // the size. A four-byte lead with only three bytes left then counts as one unit, not two.
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

// Fields set in o win and unset ones leave ours alone, so merging cannot clear an attribute. The
// optional fields are tested for presence, not value: a kern of 0 still replaces ours.
void NSAttributes::merge(const NSAttributes& o) {
    if (o.font) font = o.font;
    if (o.foregroundColor) foregroundColor = o.foregroundColor;
    if (o.backgroundColor) backgroundColor = o.backgroundColor;
    if (o.paragraphStyle) paragraphStyle = o.paragraphStyle;
    if (o.baselineOffset) baselineOffset = o.baselineOffset;
    if (o.kern) kern = o.kern;
    if (o.link) link = o.link;
    if (o.strikethroughStyle) strikethroughStyle = o.strikethroughStyle;
    if (o.underlineStyle) underlineStyle = o.underlineStyle;
    if (o.attachment) attachment = o.attachment;
}

void NSAttributes::remove(NSAttributedStringKey key) {
    switch (key) {
        case NSAttributedStringKey::font: font.reset(); break;
        case NSAttributedStringKey::foregroundColor: foregroundColor.reset(); break;
        case NSAttributedStringKey::backgroundColor: backgroundColor.reset(); break;
        case NSAttributedStringKey::paragraphStyle: paragraphStyle.reset(); break;
        case NSAttributedStringKey::baselineOffset: baselineOffset.reset(); break;
        case NSAttributedStringKey::kern: kern.reset(); break;
        case NSAttributedStringKey::link: link.reset(); break;
        case NSAttributedStringKey::strikethroughStyle: strikethroughStyle.reset(); break;
        case NSAttributedStringKey::underlineStyle: underlineStyle.reset(); break;
        case NSAttributedStringKey::attachment: attachment.reset(); break;
    }
}

bool NSAttributes::has(NSAttributedStringKey key) const {
    switch (key) {
        case NSAttributedStringKey::font: return font != nullptr;
        case NSAttributedStringKey::foregroundColor: return foregroundColor.has_value();
        case NSAttributedStringKey::backgroundColor: return backgroundColor.has_value();
        case NSAttributedStringKey::paragraphStyle: return paragraphStyle.has_value();
        case NSAttributedStringKey::baselineOffset: return baselineOffset.has_value();
        case NSAttributedStringKey::kern: return kern.has_value();
        case NSAttributedStringKey::link: return link.has_value();
        case NSAttributedStringKey::strikethroughStyle: return strikethroughStyle.has_value();
        case NSAttributedStringKey::underlineStyle: return underlineStyle.has_value();
        case NSAttributedStringKey::attachment: return attachment != nullptr;
    }
    return false;
}

bool NSAttributes::operator==(const NSAttributes& o) const {
    // Fonts are equal when they are the same object or compare equal by value, so separately made
    // but equal fonts do not keep runs apart.
    const bool fontsEqual = font == o.font || (font && o.font && *font == *o.font);
    return fontsEqual && foregroundColor == o.foregroundColor && backgroundColor == o.backgroundColor &&
           paragraphStyle == o.paragraphStyle && baselineOffset == o.baselineOffset && kern == o.kern &&
           link == o.link && strikethroughStyle == o.strikethroughStyle && underlineStyle == o.underlineStyle &&
           attachment == o.attachment;
}

NSAttributedString::NSAttributedString(std::string_view text, const NSAttributes& attributes)
    : text_(text), length_(utf16Length(text)) {
    // Empty text gets no run, so no run of length 0 starts out in the list.
    if (length_ > 0) runs_.push_back({{0, length_}, attributes});
}

// The attachment is an attribute on a placeholder character, so it takes up a place in the text
// and moves with it through edits. The given attributes are copied, and any attachment they had is
// replaced.
NSAttributedString NSAttributedString::withAttachment(std::shared_ptr<NSTextAttachment> attachment,
                                                      const NSAttributes& attributes) {
    NSAttributes a = attributes;
    a.attachment = std::move(attachment);
    return NSAttributedString(NSAttachmentCharacter, a);
}

// Walks from the start, so the cost grows with the offset. An offset past the end gives the byte
// size. One inside a surrogate pair gives the byte after the whole sequence: offset 1 in a lone
// four-byte character returns 4.
std::size_t NSAttributedString::byteOffset(std::size_t utf16) const {
    std::size_t units = 0, i = 0;
    while (i < text_.size() && units < utf16) {
        // Eight bytes are skipped only when at least eight units are still wanted; otherwise the
        // step could run past the target.
        if (text_.size() - i >= 8 && utf16 - units >= 8 && asciiWord(text_.data() + i)) {
            units += 8;
            i += 8;
            continue;
        }
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text_[i])), text_.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return i;
}

// A byte past the end counts as the end. A byte inside a sequence counts the part before it as one
// unit.
std::size_t NSAttributedString::utf16Offset(std::size_t byte) const {
    return utf16Length(std::string_view(text_).substr(0, std::min(byte, text_.size())));
}

NSAttributes NSAttributedString::attributesAt(std::size_t location, NSRange* effectiveRange) const {
    // The runs are in order and apart: the last one starting at or before the location.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), location,
                                        [](std::size_t at, const Run& r) { return at < r.range.location; });
    if (after != runs_.begin()) {
        const Run& r = *std::prev(after);
        if (location < r.range.end()) {
            if (effectiveRange) *effectiveRange = r.range;
            return r.attributes;
        }
    }
    // No run covers the location, as in empty text or at the very end: the caller gets unset
    // attributes and an empty range there.
    if (effectiveRange) *effectiveRange = {location, 0};
    return {};
}

// The body gets the full attributes of each run that has the key, with the range clipped to the
// one asked for. Neighbouring runs that share the key's value but differ elsewhere are reported
// separately. The body must not edit this string, since the loop is walking its runs.
void NSAttributedString::enumerateAttribute(NSAttributedStringKey key, NSRange range,
                                            const std::function<void(const NSAttributes&, NSRange)>& body) const {
    const std::size_t end = std::min(range.end(), length_);
    for (const auto& r : runs_) {
        const std::size_t a = std::max(r.range.location, range.location), b = std::min(r.range.end(), end);
        if (a >= b || !r.attributes.has(key)) continue;
        body(r.attributes, {a, b - a});
    }
}

// Run positions are rebased to the new string: taking {4, 4} from a run {2, 4} gives a = 4, b = 6
// and a new run {0, 2}. Cutting merged runs leaves them merged, so no coalesce is needed.
NSAttributedString NSAttributedString::attributedSubstring(NSRange range) const {
    const std::size_t start = std::min(range.location, length_), end = std::min(range.end(), length_);
    NSAttributedString r;
    const std::size_t from = byteOffset(start);
    r.text_ = text_.substr(from, byteOffset(end) - from);
    r.length_ = end - start;
    // The runs are in order and apart: from the first that ends past the start.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), start,
                                [](std::size_t at, const Run& r) { return at < r.range.end(); });
    for (; run != runs_.end() && run->range.location < end; ++run) {
        const std::size_t a = std::max(run->range.location, start), b = std::min(run->range.end(), end);
        if (a < b) r.runs_.push_back({{a - start, b - a}, run->attributes});
    }
    return r;
}

void NSAttributedString::append(const NSAttributedString& other) {
    // Taken before the length grows, since the other string's runs are shifted by our old length.
    const std::size_t offset = length_;
    text_ += other.text_;
    length_ += other.length_;
    // Our runs are already merged, so only the seam needs a look: a string built run by run stays linear.
    for (const auto& run : other.runs_) {
        if (run.range.length == 0) continue;
        const NSRange range{run.range.location + offset, run.range.length};
        if (!runs_.empty() && runs_.back().range.end() == range.location && runs_.back().attributes == run.attributes)
            runs_.back().range.length += range.length;
        else
            runs_.push_back({range, run.attributes});
    }
}

void NSAttributedString::append(std::string_view text, const NSAttributes& attributes) {
    append(NSAttributedString(text, attributes));
}

// Makes location a run boundary; at an existing boundary or outside the runs nothing happens. A
// run {0, 10} split at 4 becomes {0, 4} and {4, 6} with equal attributes, so callers must coalesce
// afterwards.
void NSAttributedString::splitAt(std::size_t location) {
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        Run& r = runs_[i];
        if (location <= r.range.location || location >= r.range.end()) continue;
        // The tail is built before the head is shortened, because its length comes from the old
        // end. The insert can invalidate r, which is not used after it.
        Run tail{{location, r.range.end() - location}, r.attributes};
        r.range.length = location - r.range.location;
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
        return;
    }
}

// Rebuilds the list, dropping empty runs and joining neighbours that touch and have equal
// attributes. Every edit that splits runs ends here.
void NSAttributedString::coalesce() {
    std::vector<Run> merged;
    for (auto& r : runs_) {
        if (r.range.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == r.attributes && merged.back().range.end() == r.range.location)
            merged.back().range.length += r.range.length;
        else
            merged.push_back(std::move(r));
    }
    runs_ = std::move(merged);
}

// Lays the set fields over what the range already has. A range that is empty after clamping
// changes nothing.
void NSAttributedString::addAttributes(const NSAttributes& attributes, NSRange range) {
    const std::size_t start = std::min(range.location, length_), end = std::min(range.end(), length_);
    if (start >= end) return;
    splitAt(start);
    splitAt(end);
    // After both splits each run is wholly inside or wholly outside the range, so this test picks
    // exactly the covered ones.
    for (auto& r : runs_)
        if (r.range.location >= start && r.range.end() <= end) r.attributes.merge(attributes);
    coalesce();
}

// Replaces the attributes outright, unlike addAttributes: whatever the new set leaves unset is
// lost in the range, an attachment included.
void NSAttributedString::setAttributes(const NSAttributes& attributes, NSRange range) {
    const std::size_t start = std::min(range.location, length_), end = std::min(range.end(), length_);
    if (start >= end) return;
    splitAt(start);
    splitAt(end);
    for (auto& r : runs_)
        if (r.range.location >= start && r.range.end() <= end) r.attributes = attributes;
    coalesce();
}

void NSAttributedString::removeAttribute(NSAttributedStringKey key, NSRange range) {
    const std::size_t start = std::min(range.location, length_), end = std::min(range.end(), length_);
    if (start >= end) return;
    splitAt(start);
    splitAt(end);
    for (auto& r : runs_)
        if (r.range.location >= start && r.range.end() <= end) r.attributes.remove(key);
    coalesce();
}

// An empty range inserts, and empty text deletes. At the end of the string the new text takes the
// last character's attributes, and in an empty string it has none.
void NSAttributedString::replaceCharacters(NSRange range, std::string_view text) {
    const std::size_t start = std::min(range.location, length_), end = std::min(range.end(), length_);
    const std::size_t inserted = utf16Length(text);
    // The new text takes the attributes of the first replaced character (or the one before).
    NSAttributes attributes = attributesAt(start < length_ ? start : (start > 0 ? start - 1 : 0));
    splitAt(start);
    splitAt(end);
    std::vector<Run> next;
    bool placed = false;
    for (auto& r : runs_) {
        if (r.range.end() <= start) {
            next.push_back(r);
            continue;
        }
        // The first run past the range marks where the new text goes, so its run is put in just
        // before, keeping the list in order. Runs inside the range match neither test and are
        // dropped.
        if (r.range.location >= end) {
            if (!placed && inserted) next.push_back({{start, inserted}, attributes});
            placed = true;
            // With three units replaced by one, a run at 5 moves to 5 - 3 + 1 = 3. Subtracting
            // first is fine for unsigned values, since the location is at least end.
            next.push_back({{r.range.location - (end - start) + inserted, r.range.length}, r.attributes});
        }
    }
    // Nothing followed the range, so the new run comes last.
    if (!placed && inserted) next.push_back({{start, inserted}, attributes});
    // Both offsets are read from the old text, so this must come before the replace.
    const std::size_t a = byteOffset(start), b = byteOffset(end);
    text_.replace(a, b - a, text);
    length_ = length_ - (end - start) + inserted;
    runs_ = std::move(next);
    coalesce();
}

// The new text keeps its own attributes. A replacement in the middle is turned into one that
// reaches the end: the part after the range is saved, the rest replaced, and the saved part
// appended, which also merges both seams.
void NSAttributedString::replaceCharacters(NSRange range, const NSAttributedString& text) {
    const std::size_t start = std::min(range.location, length_), end = std::min(range.end(), length_);
    if (end < length_) {
        NSAttributedString after = attributedSubstring({end, length_ - end});
        replaceCharacters({start, length_ - start}, text);
        append(after);
        return;
    }
    // The string is cut at the start, then the text goes on from there.
    text_.resize(byteOffset(start));
    length_ = start;
    // Finds the first run that ends past the cut. If it began before the cut it is shortened and
    // kept; otherwise it goes with all after it.
    const auto cut = std::upper_bound(runs_.begin(), runs_.end(), start,
                                      [](std::size_t at, const Run& r) { return at < r.range.end(); });
    if (cut != runs_.end() && cut->range.location < start) {
        cut->range.length = start - cut->range.location;
        runs_.erase(cut + 1, runs_.end());
    } else {
        runs_.erase(cut, runs_.end());
    }
    append(text);
}

bool NSAttributedString::operator==(const NSAttributedString& o) const {
    if (text_ != o.text_ || runs_.size() != o.runs_.size()) return false;
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].range != o.runs_[i].range || !(runs_[i].attributes == o.runs_[i].attributes)) return false;
    return true;
}

// The text must match byte for byte and the attributes run by run. An empty prefix matches any
// string.
bool NSAttributedString::startsWith(const NSAttributedString& prefix) const {
    const std::string& b = prefix.text_;
    if (text_.size() < b.size() || text_.compare(0, b.size(), b) != 0) return false;
    if (prefix.runs_.size() > runs_.size()) return false;
    for (std::size_t i = 0; i < prefix.runs_.size(); ++i) {
        const auto& run = runs_[i];
        const auto& own = prefix.runs_[i];
        // Our run may go on past the end of the prefix, so only the prefix's last run may be
        // shorter than ours. With our runs {0, 3} and {3, 6}, a prefix of {0, 3} and {3, 2} fits,
        // but one of {0, 2} and {2, 3} does not.
        const bool last = i + 1 == prefix.runs_.size();
        if (run.range.location != own.range.location ||
            (last ? run.range.length < own.range.length : run.range.length != own.range.length) ||
            !(run.attributes == own.attributes))
            return false;
    }
    return true;
}

}  // namespace UIKit
