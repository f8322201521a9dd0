#include "platform/json/JSONObjectDecoder.hpp"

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

const boost::json::value* JSONObjectDecoder::find(std::string_view key) const {
    if (!object_ || failed()) return nullptr;
    return object_->if_contains(boost::json::string_view(key.data(), key.size()));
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
