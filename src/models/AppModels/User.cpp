/*
 * Builds the client's user from the server model, turns it into JSON and back, and masks the
 * mobile number for display. Server data enters through the converting constructor and the
 * IdProfile helpers, while stored text enters through fromJSON and the nested decode functions.
 * Each encode writes the keys its decode reads, so the two must change together. The masking works
 * on user-perceived characters found with ICU, not on bytes.
 */
#include "src/models/AppModels/User.hpp"

#include <memory>

#include <boost/json/value.hpp>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONObjectEncoder.hpp"
#include "platform/json/JSONURL.hpp"

namespace AppModels {

using Foundation::JSONNode;
using Foundation::JSONObjectEncoder;

namespace {

// Maps by enumerator, not by number, so the two enums may be ordered differently. The return after
// the switch catches a value outside the listed ones and gives wechat.
User::IdProfile::Provider providerFromServer(ServerModels::User::IdProfile::Provider provider) {
    using S = ServerModels::User::IdProfile::Provider;
    switch (provider) {
        case S::WECHAT: return User::IdProfile::Provider::wechat;
        case S::APPLE: return User::IdProfile::Provider::apple;
        case S::GOOGLE: return User::IdProfile::Provider::google;
    }
    return User::IdProfile::Provider::wechat;
}

User::IdProfile::Provider decodeProvider(const JSONNode& node) {
    return Foundation::decodeRawEnum<User::IdProfile::Provider>(node, std::nullopt);
}

User::IdProfile profileFromServer(const ServerModels::User::IdProfile& p) {
    return User::IdProfile{providerFromServer(p.provider), p.id, p.name, p.picture, p.locale, p.email};
}

// Boundaries of user-perceived characters.
std::vector<std::int32_t> graphemeBoundaries(const icu::UnicodeString& text) {
    // Offsets count UTF-16 units, as UnicodeString does. The leading 0 means that n characters
    // give n + 1 entries: "ab" gives 0, 1, 2, and an empty text gives just 0.
    std::vector<std::int32_t> boundaries{0};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without an iterator every UTF-16 unit passes for a character, so the list keeps its
        // shape for the caller, though a surrogate pair then counts as two.
        for (std::int32_t i = 1; i <= text.length(); ++i) boundaries.push_back(i);
        return boundaries;
    }
    it->setText(text);
    for (std::int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) boundaries.push_back(b);
    return boundaries;
}

}  // namespace

std::optional<User::IdProfile> User::IdProfile::fromServer(const std::optional<ServerModels::User::IdProfile>& server) {
    if (!server) return std::nullopt;
    return profileFromServer(*server);
}

// An absent list and an empty one both come out as an empty vector, so callers cannot tell them
// apart.
std::vector<User::IdProfile> User::IdProfile::list(const std::optional<std::vector<ServerModels::User::IdProfile>>& server) {
    std::vector<IdProfile> profiles;
    if (!server) return profiles;
    profiles.reserve(server->size());
    for (const auto& p : *server) profiles.push_back(profileFromServer(p));
    return profiles;
}

// A missing birthday flag becomes false here, so a user built from the server has needBirthday
// set; only default construction or decoding can leave it empty.
User::User(const ServerModels::User& server)
    : id(server.id),
      token(server.token),
      email(server.email),
      areaCode(server.area_code),
      mobile(server.mobile_number),
      idProfile(IdProfile::fromServer(server.id_profile)),
      idProfiles(IdProfile::list(server.id_profiles)),
      chat{server.chat.is_muted, server.chat.mute_until},
      needBirthday(server.need_birthday.value_or(false)) {}

std::optional<std::string> User::maskedMobile() const {
    if (!mobile) return std::nullopt;
    const auto text = icu::UnicodeString::fromUTF8(*mobile);
    const auto boundaries = graphemeBoundaries(text);
    const std::size_t count = boundaries.size() - 1;
    // This check also guards the code below: with at least 8 characters, index 3 and count - 4 are
    // in range and the unsigned count - 7 cannot wrap around.
    if (count <= 7) return mobile;
    std::string head, tail;
    // Cutting at boundaries keeps a character made of several code units whole. For "abcdefghijk"
    // the count is 11: the head is "abc", the tail runs from boundary 7 to 11 as "hijk", and 4
    // stars between them give "abc****hijk".
    text.tempSubStringBetween(0, boundaries[3]).toUTF8String(head);
    text.tempSubStringBetween(boundaries[count - 4], boundaries[count]).toUTF8String(tail);
    return head + std::string(count - 7, '*') + tail;
}

User::IdProfile User::IdProfile::decode(const JSONNode& node) {
    const auto o = node.object();
    IdProfile p;
    p.provider = o.required("provider", &decodeProvider);
    p.id = o.required<std::string>("id");
    p.name = o.optional<std::string>("name");
    p.picture = o.optional("picture", &Foundation::decodeURL);
    p.locale = o.optional<std::string>("locale");
    p.email = o.optional<std::string>("email");
    return p;
}

boost::json::value User::IdProfile::encode() const {
    boost::json::object object;
    JSONObjectEncoder e(object);
    e.setString("provider", Foundation::toRaw(provider));
    e.setString("id", id);
    e.setStringIfPresent("name", name);
    // The URL is stored as its absolute string, and the key is left out when there is no picture.
    if (picture) e.setString("picture", picture->absoluteString());
    e.setStringIfPresent("locale", locale);
    e.setStringIfPresent("email", email);
    return object;
}

User::ChatStatus User::ChatStatus::decode(const JSONNode& node) {
    const auto o = node.object();
    ChatStatus c;
    c.isMuted = o.required<std::int64_t>("isMuted");
    c.muteUntil = o.optional<double>("muteUntil");
    return c;
}

boost::json::value User::ChatStatus::encode() const {
    boost::json::object object;
    JSONObjectEncoder e(object);
    e.setInt("isMuted", isMuted);
    e.setNumberIfPresent("muteUntil", muteUntil);
    return object;
}

// Starts from a default User and fills it field by field, so a new field that must survive storage
// needs a line both here and in encode.
User User::decode(const JSONNode& node) {
    const auto o = node.object();
    User u;
    u.id = o.required<std::string>("id");
    u.token = o.required<std::string>("token");
    u.email = o.optional<std::string>("email");
    u.areaCode = o.optional<std::string>("areaCode");
    u.mobile = o.optional<std::string>("mobile");
    u.idProfile = o.optional("idProfile", &IdProfile::decode);
    u.idProfiles = o.requiredArray("idProfiles", &IdProfile::decode);
    u.chat = o.required("chat", &ChatStatus::decode);
    u.needBirthday = o.optional<bool>("needBirthday");
    return u;
}

boost::json::value User::encode() const {
    boost::json::object object;
    JSONObjectEncoder e(object);
    e.setString("id", id);
    e.setString("token", token);
    e.setStringIfPresent("email", email);
    e.setStringIfPresent("areaCode", areaCode);
    e.setStringIfPresent("mobile", mobile);
    if (idProfile) e.setValue("idProfile", idProfile->encode());
    boost::json::array profiles;
    for (const auto& p : idProfiles) profiles.push_back(p.encode());
    // Written even when empty, because decode reads this key as a required array; a single
    // idProfile, by contrast, may be left out.
    e.setValue("idProfiles", std::move(profiles));
    e.setValue("chat", chat.encode());
    e.setBoolIfPresent("needBirthday", needBirthday);
    return object;
}

// The caller gets a JSONResult rather than a bare User, so the outcome has to be examined before
// the user is taken from it.
Foundation::JSONResult<User> User::fromJSON(std::string_view text) { return Foundation::decodeJSON(text, &decode); }

std::string User::toJSON() const { return Foundation::serializeJSON(encode()); }

}  // namespace AppModels
