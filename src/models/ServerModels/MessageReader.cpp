/*
 * Builds one Message straight from a JSON parser's events, with no tree in between. Containers
 * open frames on open_, key() notes which field comes next, and value events store into the member
 * that the top frame and that field select. When an object ends, its required fields are checked
 * and the finished record moves up one level. A false return gives the element up, whether it is
 * malformed or merely in a form left to the decoder. beginElement() comes before the events of an
 * element, and take() only after its outermost object has ended.
 */
#include "src/models/ServerModels/MessageReader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "platform/foundation/URL.hpp"

namespace ServerModels {

namespace {

using Frame = MessageReader::Frame;

// The position is what counts: key() keeps the index found here, and MessageKey gives names to the
// same indexes. A key added to one list goes to the same place in the other; "status" is at 4, and
// mStatus is 4.
constexpr std::array<std::string_view, 15> readerMessageKeys{
    "message_id", "parent_id", "role",     "fragments",        "status",       "quasi_status", "accumulated_token_usage",
    "feedback",   "files",     "thinking_enabled", "ban_edit", "ban_regenerate", "tips",       "conversation_mode",
    "search_enabled"};
enum MessageKey { mId, mParent, mRole, mFragments, mStatus, mQuasiStatus, mUsage, mFeedback, mFiles,
                  mThinking, mBanEdit, mBanRegenerate, mTips, mMode, mSearch };

// One list for the keys of all fragment kinds, because "type" may come after the fields whose
// meaning depends on it. FragmentKey follows the same order.
constexpr std::array<std::string_view, 15> readerFragmentKeys{
    "id",     "type",    "content", "elapsed_secs", "references", "stage_id", "status", "results",
    "queries", "result", "reference", "pattern",    "style",      "hide_on_wip", "is_group_delimeter"};
enum FragmentKey { fId, fType, fContent, fElapsed, fReferences, fStage, fStatus, fResults, fQueries, fResult,
                   fReference, fPattern, fStyle, fHideOnWip, fGroupDelimiter };

// These two lists have no enum: the code below tests bare indexes, where 0 is the id and 1 the
// type of a reference, and 0 is the text of a query.
constexpr std::array<std::string_view, 2> readerReferenceKeys{"id", "type"};
constexpr std::array<std::string_view, 1> readerQueryKeys{"query"};
constexpr std::array<std::string_view, 7> readerResultKeys{"url",          "title",     "cite_index", "snippet",
                                                     "published_at", "site_name", "site_icon"};
// Same order as readerResultKeys.
enum ResultKey { rUrl, rTitle, rCite, rSnippet, rPublished, rSiteName, rSiteIcon };

std::span<const std::string_view> readerKeysOf(Frame frame) {
    switch (frame) {
        case Frame::message: return readerMessageKeys;
        case Frame::fragment: return readerFragmentKeys;
        case Frame::reference: return readerReferenceKeys;
        case Frame::query: return readerQueryKeys;
        case Frame::result: return readerResultKeys;
        // The list frames hold values without keys, so their key set is empty.
        default: return {};
    }
}

// The longest key list has 15 entries, so the highest bit used is 14 and the mask fits in 32 bits.
constexpr std::uint32_t readerBit(int field) { return std::uint32_t{1} << field; }

// The copy through memcpy allows a word to be read at any address, aligned or not. The words are
// only compared for equality, so byte order has no effect.
std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
std::uint32_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Keys and type names are short: compared in place by words (the last word overlapping), without a
// call into the library for every key of a history.
bool sameText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
        // Stops before the last full or partial word, which the overlapping read below covers. For
        // the 18 bytes of "is_group_delimeter" it compares bytes 0 to 15, and the last read takes
        // bytes 10 to 17. For exactly 8 bytes the loop does not run at all.
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (load8(p + i) != load8(q + i)) return false;
        }
        return load8(p + n - 8) == load8(q + n - 8);
    }
    // Two overlapping reads cover 4 to 7 bytes: "status" has 6, so they take bytes 0 to 3 and 2 to
    // 5. Below 4 bytes such a read would pass the end of the text, so "id" and "url" go through
    // the byte loop.
    if (n >= 4) return load4(p) == load4(q) && load4(p + n - 4) == load4(q + n - 4);
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != q[i]) return false;
    }
    return true;
}

}  // namespace

// Resets what a previous element may have left behind, also one that was given up halfway. Two
// members are left alone: results_ is cleared when a results array begins, and follows_ keeps the
// key order learned so far, which is useful for the next element.
void MessageReader::beginElement() {
    open_.clear();
    // Three states: -1 reads normally, 0 has passed an unread key and waits for its value, and
    // above 0 counts the open containers inside that value.
    skipDepth_ = -1;
    done_ = false;
    keyText_.clear();
    pieces_.clear();
    text_ = nullptr;
    message_ = Message();
    fragments_.clear();
    role_.reset();
    status_.reset();
    quasiStatus_.reset();
    fragment_ = FragmentFields();
    result_.reset();
}

// A scalar at depth 0 is the whole skipped value, so reading resumes after it. Deeper down it is
// just part of the value, and the end of the container will finish the skip.
bool MessageReader::skipScalar() {
    if (skipDepth_ == 0) skipDepth_ = -1;
    return true;
}

// With field at -1 no value case matches any more, so a value needs a new key before it can be
// stored.
bool MessageReader::fieldDone() {
    open_.back().field = -1;
    return true;
}

// The top frame must be a reference. The frame below it tells where the record lives: in the
// fragment's list, whose last element is the current one, or in the fragment's single reference.
Message::FragmentReference& MessageReader::reference() {
    return open_[open_.size() - 2].frame == Frame::references ? fragment_.references->back() : *fragment_.reference;
}

bool MessageReader::beginObject() {
    if (skipDepth_ >= 0) {
        // For an unread key with the value {"a":[1]} the depth goes from 0 to 1 at the brace and
        // to 2 at the bracket, then back to 1, and at the last brace to 0, which is turned into
        // -1.
        ++skipDepth_;
        return true;
    }
    if (open_.empty()) {
        // One element is one object, so a second object after the first has ended is refused.
        if (done_) return false;
        open_.push_back({Frame::message});
        return true;
    }
    // A copy and not a reference, since the push_back calls below may move the frames in memory.
    const Open top = open_.back();
    switch (top.frame) {
        case Frame::fragments:
            // The scratch fields are shared by all fragments, so they start empty here; otherwise
            // an optional field of the previous fragment would show up in this one.
            fragment_ = FragmentFields();
            open_.push_back({Frame::fragment});
            return true;
        case Frame::references:
            // Built in place in the final list, which beginArray() has created; reference() finds
            // it there as the last element.
            fragment_.references->emplace_back();
            open_.push_back({Frame::reference});
            return true;
        case Frame::results:
            // Gathered in a scratch record first, because finishResult() still has to check the
            // required fields and parse the icon's address.
            result_.emplace();
            open_.push_back({Frame::result});
            return true;
        case Frame::queries:
            fragment_.queries->emplace_back();
            open_.push_back({Frame::query});
            return true;
        case Frame::fragment:
            // A fragment can hold a single result or reference directly, without a list around it.
            if (top.field == fResult) {
                result_.emplace();
                open_.push_back({Frame::result});
                return true;
            }
            if (top.field == fReference) {
                fragment_.reference.emplace();
                open_.push_back({Frame::reference});
                return true;
            }
            return false;
        // A feedback object in the message ends here, and so does an object inside files or tips:
        // this reader takes feedback only as null and those two lists only when empty.
        default: return false;
    }
}

bool MessageReader::endObject() {
    if (skipDepth_ >= 0) {
        // Depth 0 still waits for a value, so the end of an object cannot come now.
        if (skipDepth_ == 0) return false;
        if (--skipDepth_ == 0) skipDepth_ = -1;
        return true;
    }
    if (open_.empty()) return false;
    const Open top = open_.back();
    switch (top.frame) {
        case Frame::message:
            // Keys 0, 2 and 4 must have been seen, which is the mask 1 + 4 + 16 = 21. The mask
            // records keys and not values, but null() refuses these three, so a set bit also means
            // that a value was stored.
            if ((top.seen & (readerBit(mId) | readerBit(mRole) | readerBit(mStatus))) != (readerBit(mId) | readerBit(mRole) | readerBit(mStatus)))
                return false;
            open_.pop_back();
            // From here on take() may run, and beginObject() refuses another object until
            // beginElement().
            done_ = true;
            return true;
        case Frame::fragment:
            // Called while the frame is still open; the frame is removed after the checks have
            // passed.
            if (!finishFragment()) return false;
            break;
        case Frame::reference:
            // Both keys are needed, so the mask must be 1 + 2 = 3. Unread keys set no bit and do
            // not disturb the comparison.
            if (top.seen != (readerBit(0) | readerBit(1))) return false;
            break;
        case Frame::query:
            if (top.seen != readerBit(0)) return false;
            break;
        case Frame::result:
            if (!finishResult()) return false;
            break;
        default: return false;
    }
    open_.pop_back();
    // A single result or reference was the value of a fragment's field, which is now complete. If
    // the parent is a list, the field stays open until endArray().
    if (open_.back().frame == Frame::fragment) fieldDone();
    return true;
}

bool MessageReader::beginArray() {
    if (skipDepth_ >= 0) {
        ++skipDepth_;
        return true;
    }
    if (open_.empty()) return false;
    const Open top = open_.back();
    if (top.frame == Frame::message) {
        switch (top.field) {
            case mFragments:
                fragments_.clear();
                open_.push_back({Frame::fragments});
                return true;
            case mFiles:
                message_.files.emplace();
                // The list exists from here on, so an empty array gives an empty list and not an
                // absent one. The emptyList frame accepts nothing but the end of the array.
                open_.push_back({Frame::emptyList});
                return true;
            case mTips:
                message_.tips.emplace();
                open_.push_back({Frame::emptyList});
                return true;
            default: return false;
        }
    }
    if (top.frame == Frame::fragment) {
        switch (top.field) {
            case fReferences:
                fragment_.references.emplace();
                open_.push_back({Frame::references});
                return true;
            case fResults:
                // Clears what an abandoned element may have left; beginElement() does not do this.
                results_.clear();
                open_.push_back({Frame::results});
                return true;
            case fQueries:
                fragment_.queries.emplace();
                open_.push_back({Frame::queries});
                return true;
            default: return false;
        }
    }
    return false;
}

bool MessageReader::endArray() {
    if (skipDepth_ >= 0) {
        // A bracket cannot close while the value of an unread key is still due.
        if (skipDepth_ == 0) return false;
        if (--skipDepth_ == 0) skipDepth_ = -1;
        return true;
    }
    // An array sits in a message or a fragment, so at least two frames are open here.
    if (open_.size() < 2) return false;
    // The lists of unknown length were gathered in reused vectors: each gets one allocation of its size.
    switch (open_.back().frame) {
        case Frame::fragments:
            message_.fragments.emplace(std::make_move_iterator(fragments_.begin()),
                                       std::make_move_iterator(fragments_.end()));
            fragments_.clear();
            break;
        case Frame::results:
            fragment_.results.emplace(std::make_move_iterator(results_.begin()),
                                      std::make_move_iterator(results_.end()));
            results_.clear();
            break;
        case Frame::references:
        case Frame::queries:
        case Frame::emptyList: break;
        default: return false;
    }
    // The frame goes first, so that fieldDone() closes the field of the parent which held the
    // array.
    open_.pop_back();
    return fieldDone();
}

bool MessageReader::key(std::string_view part, bool last) {
    // Inside a skipped value the keys are of no interest, not even to be gathered.
    if (skipDepth_ > 0) return true;
    if (skipDepth_ == 0 || open_.empty()) return false;
    // A key may arrive in parts. They are gathered until the last one, since matching a part alone
    // could find the wrong key.
    if (!last) {
        keyText_.append(part);
        return true;
    }
    // A key that came whole is matched where it lies, without a copy.
    if (!keyText_.empty()) {
        keyText_.append(part);
        part = keyText_;
    }
    Open& top = open_.back();
    const auto keys = readerKeysOf(top.frame);
    // follows_ remembers, for each frame type and previous key, which key came next the last time.
    // The + 1 gives slot 0 to a previous value of -1, which means no key yet. If "type" followed
    // "id" in one fragment, follows_ for that frame holds 1 in slot 1, and the next fragment tries
    // "type" first.
    auto& predicted = follows_[static_cast<std::size_t>(top.frame)][static_cast<std::size_t>(top.previous + 1)];
    int found = -1;
    // The guess is checked against the text, so a wrong one costs a scan of the list and cannot
    // select a wrong field.
    if (predicted >= 0 && sameText(keys[static_cast<std::size_t>(predicted)], part)) {
        found = predicted;
    } else {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (sameText(keys[i], part)) {
                found = static_cast<int>(i);
                break;
            }
        }
        // An unread key leaves the guess as it is, and also previous, so extra keys do not upset
        // the learned order.
        if (found >= 0) predicted = static_cast<std::int8_t>(found);
    }
    keyText_.clear();
    if (found < 0) {
        skipDepth_ = 0;  // a key the decoder does not read: its value is skipped
        return true;
    }
    if (top.seen & readerBit(found)) return false;  // a repeated key
    // Marked when the key arrives, before its value is known; whatever relies on the mask
    // therefore needs null() to refuse the field.
    top.seen |= readerBit(found);
    top.field = found;
    top.previous = found;
    return true;
}

bool MessageReader::string(std::string_view part, bool last) {
    if (skipDepth_ >= 0) {
        // A string in parts counts as one value, so the skip ends at its last part and not at the
        // first.
        if (skipDepth_ == 0 && last) skipDepth_ = -1;
        return true;
    }
    if (open_.empty()) return false;
    // The target is chosen at the first part and kept in text_ until the last. The pointer stays
    // good because no other event comes between the parts of a string, so nothing moves the record
    // that it points into.
    if (!text_) {
        Open& top = open_.back();
        switch (top.frame) {
            case Frame::message:
                switch (top.field) {
                    // Role and statuses are kept as text here; take() turns them into enum values
                    // at the end.
                    case mRole: text_ = &role_.emplace(); break;
                    case mStatus: text_ = &status_.emplace(); break;
                    case mQuasiStatus: text_ = &quasiStatus_.emplace(); break;
                    case mMode: text_ = &message_.conversation_mode.emplace(); break;
                    default: return false;
                }
                break;
            case Frame::fragment:
                switch (top.field) {
                    case fType: text_ = &fragment_.type.emplace(); break;
                    case fContent: text_ = &fragment_.content.emplace(); break;
                    case fStatus: text_ = &fragment_.status.emplace(); break;
                    case fPattern: text_ = &fragment_.pattern.emplace(); break;
                    case fStyle: text_ = &fragment_.style.emplace(); break;
                    default: return false;
                }
                break;
            case Frame::reference:
                if (top.field != 1) return false;
                text_ = &reference().type;
                break;
            case Frame::query:
                if (top.field != 0) return false;
                // The query was added by beginObject(), so the last element is the open one.
                text_ = &fragment_.queries->back().query;
                break;
            case Frame::result:
                switch (top.field) {
                    case rUrl: text_ = &result_->url.emplace(); break;
                    case rTitle: text_ = &result_->title.emplace(); break;
                    case rSnippet: text_ = &result_->snippet.emplace(); break;
                    case rSiteName: text_ = &result_->site_name.emplace(); break;
                    case rSiteIcon: text_ = &result_->site_icon.emplace(); break;
                    default: return false;
                }
                break;
            default: return false;
        }
    }
    // A string in parts is gathered first, so that the field gets one allocation of its size.
    if (!last) {
        pieces_.append(part);
        return true;
    }
    if (pieces_.empty()) {
        text_->assign(part);
    } else {
        // For parts of 4096, 4096 and 100 bytes, pieces_ holds the first 8192 and the field is
        // reserved at 8292 before both are appended.
        text_->reserve(pieces_.size() + part.size());
        text_->append(pieces_).append(part);
        pieces_.clear();
    }
    // Cleared so that the next string chooses its own target.
    text_ = nullptr;
    return fieldDone();
}

bool MessageReader::integer(std::int64_t value) {
    if (skipDepth_ >= 0) return skipScalar();
    if (open_.empty()) return false;
    const Open top = open_.back();
    switch (top.frame) {
        case Frame::message:
            switch (top.field) {
                case mId: message_.message_id = value; break;
                case mParent: message_.parent_id = value; break;
                case mUsage: message_.accumulated_token_usage = value; break;
                default: return false;
            }
            break;
        case Frame::fragment:
            switch (top.field) {
                case fId: fragment_.id = value; break;
                case fStage: fragment_.stage_id = value; break;
                // A seconds field may be written without a fraction, so 12 is stored as 12.0;
                // published_at below is treated the same way.
                case fElapsed: fragment_.elapsed_secs = static_cast<double>(value); break;
                default: return false;
            }
            break;
        case Frame::reference:
            if (top.field != 0) return false;
            reference().id = value;
            break;
        case Frame::result:
            switch (top.field) {
                case rCite: result_->cite_index = value; break;
                case rPublished: result_->published_at = static_cast<double>(value); break;
                default: return false;
            }
            break;
        default: return false;
    }
    return fieldDone();
}

bool MessageReader::unsignedInteger(std::uint64_t value) {
    // The skip comes before the range test, so a huge number under an unread key does not give up
    // the element.
    if (skipDepth_ >= 0) return skipScalar();
    // The parser gives these only above the signed range, which the decoder's integers reject.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    return integer(static_cast<std::int64_t>(value));
}

bool MessageReader::number(double value) {
    if (skipDepth_ >= 0) return skipScalar();
    if (open_.empty()) return false;
    const Open top = open_.back();
    // Only these two fields hold doubles.
    if (top.frame == Frame::fragment && top.field == fElapsed) {
        fragment_.elapsed_secs = value;
    } else if (top.frame == Frame::result && top.field == rPublished) {
        result_->published_at = value;
    } else {
        return false;  // an integer field written as a fraction: the decoder checks it
    }
    return fieldDone();
}

bool MessageReader::boolean(bool value) {
    if (skipDepth_ >= 0) return skipScalar();
    if (open_.empty()) return false;
    const Open top = open_.back();
    if (top.frame == Frame::message) {
        switch (top.field) {
            case mThinking: message_.thinking_enabled = value; break;
            case mBanEdit: message_.ban_edit = value; break;
            case mBanRegenerate: message_.ban_regenerate = value; break;
            case mSearch: message_.search_enabled = value; break;
            default: return false;
        }
    } else if (top.frame == Frame::fragment && top.field == fHideOnWip) {
        fragment_.hide_on_wip = value;
    } else if (top.frame == Frame::fragment && top.field == fGroupDelimiter) {
        fragment_.is_group_delimeter = value;
    } else {
        return false;
    }
    return fieldDone();
}

bool MessageReader::null() {
    if (skipDepth_ >= 0) return skipScalar();
    if (open_.empty()) return false;
    const Open top = open_.back();
    switch (top.frame) {
        // Null reads as absent for an optional field; a required one fails, or is checked at the end.
        case Frame::message:
            if (top.field == mId || top.field == mRole || top.field == mStatus) return false;
            break;
        // Accepted for any field, as the type may not be known yet. The field stays empty, and
        // finishFragment() refuses the fragment if its kind needs it.
        case Frame::fragment: break;
        case Frame::result:
            if (top.field == rUrl || top.field == rTitle) return false;
            break;
        default: return false;
    }
    return fieldDone();
}

// Checks the gathered result and moves it to its place. The result frame must still be on top,
// because the frame below it decides whether the record joins results_ or becomes the fragment's
// single result.
bool MessageReader::finishResult() {
    auto& r = *result_;
    if (!r.url || !r.title) return false;
    SearchResult result;
    result.url = std::move(*r.url);
    result.title = std::move(*r.title);
    result.cite_index = r.cite_index;
    result.snippet = std::move(r.snippet);
    result.published_at = r.published_at;
    result.site_name = std::move(r.site_name);
    if (r.site_icon) {
        auto icon = Foundation::URL::fromOwnedString(std::move(*r.site_icon));
        // An icon address that cannot be parsed gives up the element; it is not dropped in
        // silence.
        if (!icon) return false;
        result.site_icon = std::move(*icon);
    }
    // From here on r refers to a destroyed object and must not be used; what was needed has been
    // moved into result.
    result_.reset();
    if (open_[open_.size() - 2].frame == Frame::results) {
        results_.push_back(std::move(result));
    } else {
        fragment_.result = std::move(result);
    }
    return true;
}

// Turns the gathered fields into the record of the fragment's kind. In each case the required
// fields are tested before anything is moved, and the record is stored last, so a refusal adds
// nothing to fragments_. Fields that the kind does not use are ignored: a "pattern" in a REQUEST
// fragment is read and then dropped.
bool MessageReader::finishFragment() {
    using M = Message;
    using Case = M::Fragment::Case;
    auto& f = fragment_;
    // Covers both a missing key and a null, which leave the field equally empty.
    if (!f.type || !f.id) return false;
    const auto& types = M::Fragment::typeNames;
    const auto known =
        std::find_if(types.begin(), types.end(), [&f](std::string_view name) { return sameText(name, *f.type); });
    if (known == types.end()) return false;  // an unknown type keeps its whole object
    // The position in typeNames is the case: "TOOL_OPEN" is at 5, as is Case::toolOpen. It is
    // taken before header() moves the type text away.
    const auto kind = known - types.begin();
    // The type of the record selects the variant alternative, and with it the fragment's kind().
    const auto keep = [this](auto&& record) { fragments_.emplace_back(std::move(record)); };
    const auto header = [&f](auto& record) {
        record.id = *f.id;
        // Moves the text out, so header() can run once for a fragment.
        record.type = std::move(*f.type);
    };
    switch (static_cast<Case>(kind)) {
        case Case::request: {
            if (!f.content) return false;
            M::RequestFragment r;
            header(r);
            r.content = std::move(*f.content);
            keep(std::move(r));
            break;
        }
        case Case::response: {
            if (!f.content) return false;
            M::ResponseFragment r;
            header(r);
            r.content = std::move(*f.content);
            r.references = std::move(f.references);
            r.stage_id = f.stage_id;
            keep(std::move(r));
            break;
        }
        case Case::think: {
            if (!f.content) return false;
            M::ThinkFragment r;
            header(r);
            r.content = std::move(*f.content);
            r.elapsed_secs = f.elapsed_secs;
            r.references = std::move(f.references);
            r.stage_id = f.stage_id;
            keep(std::move(r));
            break;
        }
        case Case::search:
        case Case::toolSearch: {
            if (!f.status) return false;
            // An unlisted search status becomes unknown and the fragment is kept, whereas the tool
            // cases below refuse theirs.
            const auto searchStatus = Foundation::fromRaw<SearchStatus>(*f.status).value_or(SearchStatus::unknown);
            // Generic because the two search records are unrelated types with the same field
            // names. It moves from f, so one call is all that f can serve.
            const auto fill = [&](auto& r) {
                header(r);
                r.status = searchStatus;
                r.results = std::move(f.results);
                r.queries = std::move(f.queries);
                r.content = std::move(f.content);
            };
            if (static_cast<Case>(kind) == Case::search) {
                M::SearchFragment r;
                fill(r);
                keep(std::move(r));
            } else {
                M::ToolSearchFragment r;
                fill(r);
                // The one difference between the two: a plain search has no stage_id, and one that
                // was sent is dropped.
                r.stage_id = f.stage_id;
                keep(std::move(r));
            }
            break;
        }
        case Case::toolOpen: {
            if (!f.status) return false;
            const auto openStatus = Foundation::fromRaw<M::ToolOpenFragment::Status>(*f.status);
            // Tool statuses have no fallback, in line with the strict decode functions for the
            // tree.
            if (!openStatus) return false;
            M::ToolOpenFragment r;
            header(r);
            r.status = *openStatus;
            r.content = std::move(f.content);
            r.result = std::move(f.result);
            r.reference = std::move(f.reference);
            r.stage_id = f.stage_id;
            keep(std::move(r));
            break;
        }
        case Case::toolFind: {
            // The pattern is tested up front with the status, because it is dereferenced further
            // down.
            if (!f.status || !f.pattern) return false;
            const auto findStatus = Foundation::fromRaw<M::ToolFindFragment::Status>(*f.status);
            if (!findStatus) return false;
            M::ToolFindFragment r;
            header(r);
            r.status = *findStatus;
            r.content = std::move(f.content);
            r.pattern = std::move(*f.pattern);
            r.reference = std::move(f.reference);
            r.stage_id = f.stage_id;
            keep(std::move(r));
            break;
        }
        case Case::readLink: {
            if (!f.status) return false;
            const auto linkStatus = Foundation::fromRaw<M::ReadLinkFragment::Status>(*f.status);
            if (!linkStatus) return false;
            M::ReadLinkFragment r;
            header(r);
            r.status = *linkStatus;
            r.content = std::move(f.content);
            keep(std::move(r));
            break;
        }
        case Case::tip: {
            if (!f.content) return false;
            M::TipFragment r;
            header(r);
            r.content = std::move(*f.content);
            r.style = std::move(f.style);
            r.hide_on_wip = f.hide_on_wip;
            r.is_group_delimeter = f.is_group_delimeter;
            keep(std::move(r));
            break;
        }
        case Case::templateResponse: {
            if (!f.content) return false;
            M::TemplateResponseFragment r;
            header(r);
            r.content = std::move(*f.content);
            keep(std::move(r));
            break;
        }
        case Case::unknown: return false;
    }
    return true;
}

// Finishes the message and gives it away, so it can be called once for an element. It needs
// endObject() to have accepted the outermost object: role_ and status_ are dereferenced without a
// test, and that check is what guarantees them.
Message MessageReader::take() {
    message_.role = Foundation::fromRaw<MessageRole>(*role_).value_or(MessageRole::unknown);
    message_.status = Foundation::fromRaw<MessageStatus>(*status_).value_or(MessageStatus::FINISHED);
    // Follows the status line because a missing or null quasi_status copies the status just
    // decoded. One that was sent but is not listed becomes FINISHED instead, whatever the status
    // is.
    message_.quasi_status =
        quasiStatus_ ? Foundation::fromRaw<MessageStatus>(*quasiStatus_).value_or(MessageStatus::FINISHED) : message_.status;
    // The explicit move is needed because message_ is a member, and returning it by name would
    // copy the whole message.
    return std::move(message_);
}

}  // namespace ServerModels
