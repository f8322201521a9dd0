#include "platform/uikit/detail/TextLayout.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/detail/CGContextAccess.hpp"
#include "platform/uikit/detail/PangoContext.hpp"

namespace UIKit::detail {

namespace {

constexpr double kScale = PANGO_SCALE;

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

void insert(PangoAttrList* list, PangoAttribute* a, std::size_t start, std::size_t end) {
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, a);
}

PangoAlignment toPango(NSTextAlignment a) {
    switch (a) {
        case NSTextAlignment::center: return PANGO_ALIGN_CENTER;
        case NSTextAlignment::right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

}  // namespace

struct TextLayout::Impl {
    NSAttributedString text;
    Options options;
    PangoLayout* layout = nullptr;
    std::vector<Line> lines;
    std::vector<int> pangoLine;     // pango line index of each kept line
    std::vector<double> lineShiftX; // layout x of each line's origin
    CGRect used;
    bool truncated = false;
    // The box of each attachment run, by the run's first character.
    std::vector<std::pair<std::size_t, CGRect>> attachmentBoxes;

    ~Impl() {
        if (layout) g_object_unref(layout);
    }

    CGRect attachmentBox(std::size_t location, const NSTextAttachment& attachment) const {
        for (const auto& [at, box] : attachmentBoxes)
            if (at == location) return box;
        return attachment.effectiveBounds();
    }

    UIFontPtr fontAt(std::size_t utf16) const {
        const NSAttributes a = text.attributesAt(utf16);
        if (a.font) return a.font;
        return options.defaultFont ? options.defaultFont : UIFont::systemFont(12);
    }

    void build() {
        layout = pango_layout_new(pangoContext());
        const std::string& s = text.string();
        pango_layout_set_text(layout, s.data(), static_cast<int>(s.size()));
        PangoAttrList* list = pango_attr_list_new();
        const UIFontPtr defaultFont = options.defaultFont ? options.defaultFont : UIFont::systemFont(12);
        {
            PangoFontDescription* d = fontDescription(*defaultFont);
            insert(list, pango_attr_font_desc_new(d), 0, s.size());
            pango_font_description_free(d);
            const CGColor c = options.defaultColor.cgColor();
            insert(list, pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue)), 0, s.size());
            insert(list, pango_attr_foreground_alpha_new(channel(c.alpha)), 0, s.size());
        }
        for (const auto& run : text.runs()) {
            const std::size_t a = text.byteOffset(run.range.location), b = text.byteOffset(run.range.end());
            const NSAttributes& at = run.attributes;
            if (at.font) {
                PangoFontDescription* d = fontDescription(*at.font);
                insert(list, pango_attr_font_desc_new(d), a, b);
                pango_font_description_free(d);
            }
            if (at.foregroundColor) {
                const CGColor c = at.foregroundColor->cgColor();
                insert(list, pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue)), a, b);
                insert(list, pango_attr_foreground_alpha_new(channel(c.alpha)), a, b);
            }
            if (at.backgroundColor) {
                const CGColor c = at.backgroundColor->cgColor();
                insert(list, pango_attr_background_new(channel(c.red), channel(c.green), channel(c.blue)), a, b);
                insert(list, pango_attr_background_alpha_new(channel(c.alpha)), a, b);
            }
            if (at.baselineOffset && *at.baselineOffset != 0)
                insert(list, pango_attr_rise_new(static_cast<int>(std::lround(*at.baselineOffset * kScale))), a, b);
            if (at.kern && *at.kern != 0)
                insert(list, pango_attr_letter_spacing_new(static_cast<int>(std::lround(*at.kern * kScale))), a, b);
            if (at.underlineStyle && *at.underlineStyle != NSUnderlineStyle::none)
                insert(list,
                       pango_attr_underline_new(*at.underlineStyle == NSUnderlineStyle::doubleLine ? PANGO_UNDERLINE_DOUBLE
                                                                                                 : PANGO_UNDERLINE_SINGLE),
                       a, b);
            if (at.strikethroughStyle && *at.strikethroughStyle != NSUnderlineStyle::none)
                insert(list, pango_attr_strikethrough_new(TRUE), a, b);
            if (at.attachment) {
                const CGRect r = options.attachmentBounds ? options.attachmentBounds(run.range.location, *at.attachment)
                                                          : at.attachment->effectiveBounds();
                attachmentBoxes.emplace_back(run.range.location, r);
                PangoRectangle logical{0, static_cast<int>(-(r.origin.y + r.size.height) * kScale),
                                       static_cast<int>(r.size.width * kScale), static_cast<int>(r.size.height * kScale)};
                insert(list, pango_attr_shape_new(&logical, &logical), a, b);
            }
        }
        pango_layout_set_attributes(layout, list);
        pango_attr_list_unref(list);

        const NSParagraphStyle style = paragraphStyleAt(0);
        const NSLineBreakMode mode = options.lineBreakMode.value_or(style.lineBreakMode);
        const double width = options.size.width > 0 ? options.size.width - 2 * options.lineFragmentPadding : -1;
        if (width > 0) pango_layout_set_width(layout, static_cast<int>(width * kScale));
        pango_layout_set_wrap(layout, mode == NSLineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        const NSTextAlignment alignment =
            style.alignment == NSTextAlignment::natural && options.defaultAlignment ? *options.defaultAlignment : style.alignment;
        pango_layout_set_alignment(layout, toPango(alignment));
        pango_layout_set_justify(layout, alignment == NSTextAlignment::justified);
        if (style.firstLineHeadIndent != style.headIndent || style.headIndent != 0)
            pango_layout_set_indent(layout, static_cast<int>((style.firstLineHeadIndent - style.headIndent) * kScale));
        const bool truncating = mode == NSLineBreakMode::byTruncatingTail || mode == NSLineBreakMode::byTruncatingHead ||
                                mode == NSLineBreakMode::byTruncatingMiddle;
        if (truncating && width > 0 && options.maximumNumberOfLines > 0) {
            pango_layout_set_ellipsize(layout, mode == NSLineBreakMode::byTruncatingHead     ? PANGO_ELLIPSIZE_START
                                               : mode == NSLineBreakMode::byTruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                             : PANGO_ELLIPSIZE_END);
            pango_layout_set_height(layout, -options.maximumNumberOfLines);
        }
        placeLines(style);
        truncated = truncated || pango_layout_is_ellipsized(layout);
    }

    // The style of the paragraph holding the character at a UTF-16 offset: the one set on the
    // paragraph's first character, as the platform reads it. An empty last line belongs to the
    // paragraph its line break ends.
    NSParagraphStyle paragraphStyleAt(std::size_t utf16) const {
        const std::string& s = text.string();
        if (s.empty()) return {};
        std::size_t byte = std::min(text.byteOffset(utf16), s.size());
        if (byte == s.size()) --byte;
        std::size_t start = byte;
        while (start > 0 && s[start - 1] != '\n') --start;
        return text.attributesAt(text.utf16Offset(start)).paragraphStyle.value_or(NSParagraphStyle{});
    }

    void placeLines(const NSParagraphStyle& firstStyle) {
        const int count = pango_layout_get_line_count(layout);
        const int keep = options.maximumNumberOfLines > 0 ? std::min(count, options.maximumNumberOfLines) : count;
        truncated = keep < count;
        const double maxHeight = options.size.height > 0 ? options.size.height : std::numeric_limits<double>::infinity();
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        double y = 0;
        used = CGRect::null();
        for (int i = 0; i < keep; ++i) {
            PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
            const NSParagraphStyle style =
                i == 0 ? firstStyle : paragraphStyleAt(text.utf16Offset(static_cast<std::size_t>(line->start_index)));
            PangoRectangle logical{};
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            PangoRectangle lineLogical{};
            pango_layout_line_get_extents(line, nullptr, &lineLogical);

            // Natural box from the fonts of the line's runs (the attachments count too).
            double ascent = 0, descent = 0;
            bool any = false;
            for (GSList* l = line->runs; l; l = l->next) {
                auto* run = static_cast<PangoGlyphItem*>(l->data);
                const std::size_t at = text.utf16Offset(static_cast<std::size_t>(run->item->offset));
                const NSAttributes attrs = text.attributesAt(at);
                const UIFontPtr f = attrs.font ? attrs.font : fontAt(at);
                ascent = std::max(ascent, f->ascender());
                descent = std::max(descent, -f->descender());
                if (attrs.attachment) {
                    const CGRect r = attachmentBox(at, *attrs.attachment);
                    ascent = std::max(ascent, r.origin.y + r.size.height);
                    descent = std::max(descent, -r.origin.y);
                }
                any = true;
            }
            if (!any) {
                const std::size_t at = text.utf16Offset(static_cast<std::size_t>(line->start_index));
                const UIFontPtr f = fontAt(at > 0 ? at - 1 : 0);
                ascent = f->ascender();
                descent = -f->descender();
            }
            double box = ascent + descent;
            if (style.lineHeightMultiple > 0) box *= style.lineHeightMultiple;
            if (style.minimumLineHeight > 0) box = std::max(box, static_cast<double>(style.minimumLineHeight));
            if (style.maximumLineHeight > 0) box = std::min(box, static_cast<double>(style.maximumLineHeight));
            if (i > 0 && y + box > maxHeight + 0.01) {
                truncated = true;
                break;
            }
            const double x = logical.x / kScale + options.lineFragmentPadding;
            const double w = logical.width / kScale;
            Line out;
            out.rect = {options.lineFragmentPadding, y,
                        options.size.width > 0 ? options.size.width - 2 * options.lineFragmentPadding : w, box};
            out.usedRect = {x, y, w, box};
            out.baseline = y + box - descent;
            const std::size_t startByte = static_cast<std::size_t>(line->start_index);
            out.range = {text.utf16Offset(startByte), text.utf16Offset(startByte + line->length) - text.utf16Offset(startByte)};
            lines.push_back(out);
            pangoLine.push_back(i);
            lineShiftX.push_back(x - lineLogical.x / kScale);
            used = used.unionWith({x - options.lineFragmentPadding, y, w + 2 * options.lineFragmentPadding, box});

            y += box + style.lineSpacing;
            const std::size_t endByte = startByte + static_cast<std::size_t>(line->length);
            if (endByte < text.string().size() && text.string()[endByte] == '\n') y += style.paragraphSpacing;
            pango_layout_iter_next_line(iter);
        }
        pango_layout_iter_free(iter);
        if (used.isNull()) used = {};
        used.origin.x = std::max(0.0, used.origin.x);
    }
};

TextLayout::TextLayout(const NSAttributedString& text, const Options& options) : impl_(std::make_unique<Impl>()) {
    impl_->text = text;
    impl_->options = options;
    impl_->build();
}

TextLayout::~TextLayout() = default;

const std::vector<TextLayout::Line>& TextLayout::lines() const { return impl_->lines; }
CGRect TextLayout::usedRect() const { return impl_->used; }
bool TextLayout::isTruncated() const { return impl_->truncated; }

std::optional<std::size_t> TextLayout::characterIndexAt(CGPoint p) const {
    for (std::size_t i = 0; i < impl_->lines.size(); ++i) {
        const Line& l = impl_->lines[i];
        if (p.y < l.rect.minY() || p.y >= l.rect.maxY()) continue;
        // Beside the text the nearest character of the line counts, as on the platform.
        PangoLayoutLine* line = pango_layout_get_line_readonly(impl_->layout, impl_->pangoLine[i]);
        int index = 0, trailing = 0;
        pango_layout_line_x_to_index(line, static_cast<int>((p.x - impl_->lineShiftX[i]) * kScale), &index, &trailing);
        return impl_->text.utf16Offset(static_cast<std::size_t>(index));
    }
    return std::nullopt;
}

CGRect TextLayout::boundingRectForRange(NSRange range) const {
    CGRect box = CGRect::null();
    for (std::size_t i = 0; i < impl_->lines.size(); ++i) {
        const Line& l = impl_->lines[i];
        const std::size_t a = std::max(range.location, l.range.location), b = std::min(range.end(), l.range.end());
        if (a >= b) continue;
        PangoLayoutLine* line = pango_layout_get_line_readonly(impl_->layout, impl_->pangoLine[i]);
        int x0 = 0, x1 = 0;
        pango_layout_line_index_to_x(line, static_cast<int>(impl_->text.byteOffset(a)), FALSE, &x0);
        pango_layout_line_index_to_x(line, static_cast<int>(impl_->text.byteOffset(b)), FALSE, &x1);
        const double left = std::min(x0, x1) / kScale + impl_->lineShiftX[i];
        const double right = std::max(x0, x1) / kScale + impl_->lineShiftX[i];
        box = box.unionWith({left, l.rect.minY(), right - left, l.rect.height()});
    }
    return box.isNull() ? CGRect{} : box;
}

void TextLayout::draw(CGContext& context, CGPoint origin) const {
    for (std::size_t i = 0; i < impl_->lines.size(); ++i) drawLine(context, i, origin);
}

void TextLayout::drawLine(CGContext& context, std::size_t index, CGPoint origin) const {
    if (index >= impl_->lines.size()) return;
    cairo_t* cr = CGContextAccess::cairo(context);
    const Line& l = impl_->lines[index];
    PangoLayoutLine* line = pango_layout_get_line_readonly(impl_->layout, impl_->pangoLine[index]);
    cairo_save(cr);
    cairo_move_to(cr, origin.x + impl_->lineShiftX[index], origin.y + l.baseline);
    pango_cairo_show_layout_line(cr, line);
    cairo_restore(cr);
    // Attachments: the pango shapes only hold their room; the images go on top.
    for (const auto& run : impl_->text.runs()) {
        if (!run.attributes.attachment || !run.attributes.attachment->image) continue;
        if (run.range.location < l.range.location || run.range.location >= l.range.end()) continue;
        int x = 0;
        pango_layout_line_index_to_x(line, static_cast<int>(impl_->text.byteOffset(run.range.location)), FALSE, &x);
        const CGRect b = impl_->attachmentBox(run.range.location, *run.attributes.attachment);
        const CGRect rect{origin.x + impl_->lineShiftX[index] + x / kScale, origin.y + l.baseline - b.origin.y - b.size.height,
                          b.size.width, b.size.height};
        const auto& image = *run.attributes.attachment->image;
        if (image.renderingMode() == UIImageRenderingMode::alwaysTemplate) {
            const CGColor tint = run.attributes.foregroundColor.value_or(impl_->options.defaultColor).cgColor();
            context.drawImage(image, rect, &tint);
        } else {
            context.drawImage(image, rect);
        }
    }
}

}  // namespace UIKit::detail
