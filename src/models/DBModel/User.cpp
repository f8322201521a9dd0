/*
 * Turns the user record into a seven-column database row and back. The constructor copies an
 * app-side user into the row type, columnValues() writes the row, and fromColumns() rebuilds the
 * record from it. Plain fields take a text column each, while the profiles and the chat status are
 * stored as JSON text through their own encode() and decode(). The column order is shared by
 * tableDeclaration(), columnValues() and fromColumns(), so a change to one of the three has to be
 * made in the others.
 */
#include "src/models/DBModel/User.hpp"

#include <boost/json/value.hpp>

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONObjectEncoder.hpp"
#include "platform/json/JSONURL.hpp"
#include "src/models/AppModels/User.hpp"

namespace DBModel {

using Foundation::JSONNode;
using Foundation::JSONObjectEncoder;

namespace {

// No fallback is given, so a provider string outside the raw values fails the decode instead of
// becoming some default provider.
User::IdProfile::Provider decodeProvider(const JSONNode& node) {
    return Foundation::decodeRawEnum<User::IdProfile::Provider>(node, std::nullopt);
}

User::IdProfile profileFromApp(const AppModels::User::IdProfile& p) {
    using A = AppModels::User::IdProfile::Provider;
    // The two enums are mapped by name, so their orders need not agree. A provider added on the
    // app side needs a case here, or it would keep this initial value.
    User::IdProfile::Provider provider = User::IdProfile::Provider::wechat;
    switch (p.provider) {
        case A::wechat: provider = User::IdProfile::Provider::wechat; break;
        case A::google: provider = User::IdProfile::Provider::google; break;
        case A::apple: provider = User::IdProfile::Provider::apple; break;
    }
    return User::IdProfile{provider, p.id, p.name, p.picture, p.locale, p.email};
}

// Gives array decoding the shape of a function of one node, which is what fromColumns() hands to
// decodeJSON.
std::vector<User::IdProfile> decodeProfiles(const JSONNode& node) { return node.array(&User::IdProfile::decode); }

}  // namespace

User::User(const AppModels::User& app)
    : id(app.id), token(app.token), email(app.email), mobile(app.mobile), chat{app.chat.isMuted, app.chat.muteUntil} {
    if (app.idProfile) idProfile = profileFromApp(*app.idProfile);
    // Set even when the app user has no profiles, so that the column then holds an empty JSON
    // array and not null.
    idProfiles.emplace();
    for (const auto& p : app.idProfiles) idProfiles->push_back(profileFromApp(p));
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
    // An absent optional leaves its key out of the object, and decode() reads the missing key back
    // as absent.
    e.setStringIfPresent("name", name);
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

const TableDeclaration& User::tableDeclaration() {
    using T = TableDeclaration::ColumnType;
    static const TableDeclaration declaration{{
        {"id", T::text},
        {"token", T::text},
        {"email", T::text},
        {"mobile", T::text},
        {"idProfile", T::text},
        {"idProfiles", T::text},
        {"chat", T::text},
    }};
    return declaration;
}

std::vector<ColumnValue> User::columnValues() const {
    std::vector<ColumnValue> row;
    row.reserve(7);
    row.emplace_back(id);
    row.emplace_back(token);
    row.push_back(optionalColumn(email));
    row.push_back(optionalColumn(mobile));
    if (idProfile) {
        row.emplace_back(Foundation::serializeJSON(idProfile->encode()));
    } else {
        // Null marks an absent profile; fromColumns() tests for it before it parses any JSON.
        row.emplace_back(std::monostate{});
    }
    if (idProfiles) {
        boost::json::array array;
        for (const auto& p : *idProfiles) array.push_back(p.encode());
        row.emplace_back(Foundation::serializeJSON(array));
    } else {
        row.emplace_back(std::monostate{});
    }
    row.emplace_back(Foundation::serializeJSON(chat.encode()));
    return row;
}

std::optional<User> User::fromColumns(std::span<const ColumnValue> c) {
    // Indexes 0 to 6 are read below, so the count is checked before any access.
    if (c.size() != 7) return std::nullopt;
    const auto id = textColumn(c[0]);
    const auto token = textColumn(c[1]);
    const auto chatText = textColumn(c[6]);
    if (!id || !token || !chatText) return std::nullopt;
    auto chat = Foundation::decodeJSON(*chatText, &ChatStatus::decode);
    if (!chat) return std::nullopt;

    User u;
    u.id = *id;
    u.token = *token;
    // A column that yields no text leaves email or mobile absent. The profile columns are
    // stricter: null means absent, but a value that is not text, or text that does not decode,
    // rejects the whole row.
    u.email = textColumn(c[2]);
    u.mobile = textColumn(c[3]);
    u.chat = *chat;
    if (!isNull(c[4])) {
        const auto text = textColumn(c[4]);
        if (!text) return std::nullopt;
        auto profile = Foundation::decodeJSON(*text, &IdProfile::decode);
        if (!profile) return std::nullopt;
        u.idProfile = std::move(*profile);
    }
    if (!isNull(c[5])) {
        const auto text = textColumn(c[5]);
        if (!text) return std::nullopt;
        auto profiles = Foundation::decodeJSON(*text, &decodeProfiles);
        if (!profiles) return std::nullopt;
        u.idProfiles = std::move(*profiles);
    }
    return u;
}

}  // namespace DBModel
