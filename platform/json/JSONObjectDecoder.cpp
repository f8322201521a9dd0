#include "platform/json/JSONObjectDecoder.hpp"

#include <cstdint>
#include <cstring>

#include <boost/json/value.hpp>

namespace Foundation {

using Kind = JSONDecodingError::Kind;

JSONObjectDecoder::JSONObjectDecoder(const JSONNode& node) : node_(node) {
    if (node_.failed()) return;
    if (node_.raw().is_object()) {
        object_ = &node_.raw().get_object();
    } else if (node_.isNull()) {
        node_.fail(Kind::valueNotFound, "Cannot get keyed decoding container -- found null value instead.");
    } else {
        node_.fail(Kind::typeMismatch, "Expected to decode Dictionary but found another kind of value instead.");
    }
}

namespace {

// One of 64 bits for a key, from its length and its first and last bytes.
std::uint64_t keyBit(std::string_view key) {
    if (key.empty()) return 1;
    const auto first = static_cast<unsigned char>(key.front());
    const auto last = static_cast<unsigned char>(key.back());
    return std::uint64_t{1} << ((key.size() * 7 + first * 3 + last) & 63);
}

bool sameKey(boost::json::string_view name, std::string_view key) {
    return name.size() == key.size() && (key.empty() || name.front() == key.front()) &&
           std::memcmp(name.data(), key.data(), key.size()) == 0;
}

}  // namespace

const boost::json::value* JSONObjectDecoder::find(std::string_view key) const {
    if (!object_ || failed()) return nullptr;
    // After a first miss every key's bit is known: most later misses end here.
    if (keyBits_ && (keyBits_ & keyBit(key)) == 0) return nullptr;
    // Records read their fields mostly in the order the service writes them: start after the last
    // hit, so that a read in order finds its key at the first comparison.
    const auto* members = object_->begin();
    const std::size_t count = object_->size();
    std::uint64_t bits = 0;
    for (std::size_t step = 0; step < count; ++step) {
        std::size_t at = next_ + step;
        if (at >= count) at -= count;
        const boost::json::key_value_pair& member = members[at];
        const boost::json::string_view name = member.key();
        if (sameKey(name, key)) {
            next_ = at + 1 == count ? 0 : at + 1;
            return &member.value();
        }
        bits |= keyBit(std::string_view(name.data(), name.size()));
    }
    keyBits_ = count == 0 ? ~std::uint64_t{0} : bits;  // never 0 once known
    return nullptr;
}

const boost::json::value& JSONObjectDecoder::findRequired(std::string_view key) const {
    if (!object_ || failed()) return JSONNode::nullValue();
    const boost::json::value* value = find(key);
    if (!value) {
        JSONPathLink link{node_.path(), key};
        node_.context().fail(Kind::keyNotFound, &link, "No value associated with key \"" + std::string(key) + "\".");
        return JSONNode::nullValue();
    }
    return *value;
}

const boost::json::value* JSONObjectDecoder::findOptional(std::string_view key) const {
    const boost::json::value* value = find(key);
    if (!value || value->is_null()) return nullptr;
    return value;
}

}  // namespace Foundation
