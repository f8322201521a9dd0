/*
 * Feeds one input from outside through the app's own decoders and returns an empty text, or a
 * sentence naming the promise that did not hold. Input that a decoder refuses is mostly an
 * accepted outcome; findings come from values that were accepted and then change, vanish or
 * contradict their source. Service answers first pass handledResponse, and their decoded values
 * then go through the app's models and rowRoundTripFinding, which stored rows share. Link checks
 * count entries in a call log shared by the process, so they clear it before and after. The speech
 * and audio checks stand alone.
 */
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include "tests/fuzzing/CheckSupport.hpp"

#include "platform/crypto/CredentialProtector.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/media/WavFile.hpp"
#include "platform/media/WavFileInput.hpp"
#include "platform/storage/Keychain.hpp"
#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/app/Account/LaunchTaskPool.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/AppModels/User.hpp"
#include "src/models/DBModel/Message.hpp"
#include "src/models/DBModel/Session.hpp"
#include "src/models/DBModel/User.hpp"
#include "src/models/ServerModels/Response/ChatHistoryMessages.hpp"
#include "src/models/ServerModels/User.hpp"
#include "src/network/AppModels/Response/ClientSettings.hpp"
#include "src/network/BizData.hpp"
#include "src/network/DefaultVTBizCode.hpp"
#include "src/network/GlobalCodeKind.hpp"
#include "src/network/ResponseMeta.hpp"
#include "src/network/ServerModels/Response/ChatHistoryMessagesBizCode.hpp"
#include "src/network/ServerModels/Response/ChatSessionFetchPage.hpp"
#include "src/network/ServerModels/Response/ClientSettings.hpp"
#include "src/storage/StoredRows.hpp"
#include "src/storage/TokenProtection.hpp"
#include "src/voice/SpeechWireMessage.hpp"

#include <unistd.h>
#include <boost/json.hpp>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>

namespace OutsideInputChecks {

namespace {

// Whether two JSON values are the same, numbers within a few units in their last place: the JSON
// parser of this Boost reads a decimal to within one unit, not always to the nearest double.
bool sameJSON(const boost::json::value& a, const boost::json::value& b) {
    // Numbers are settled before the kinds are compared, because the same number may be held as an
    // integer on one side and a double on the other: 1 and 1.0 count as equal. Two integers are
    // compared exactly, without going through double, which would blur values above 2^53.
    if (a.is_number() && b.is_number()) {
        if (a.is_double() || b.is_double()) {
            const double x = a.to_number<double>();
            const double y = b.to_number<double>();
            // The tolerance is relative to x: about 8.9e-16 for x = 1, and a thousand times that
            // for x = 1000. For x = 0 it is zero, so only another zero matches. The plain equality
            // also covers equal infinities, whose difference would be NaN.
            return x == y || std::abs(x - y) <= 4 * std::numeric_limits<double>::epsilon() * std::abs(x);
        }
        return a == b;
    }
    // From here on both values have the same kind, which get_array and get_object below rely on.
    if (a.kind() != b.kind()) return false;
    if (const auto* array = a.if_array()) {
        const auto& other = b.get_array();
        if (array->size() != other.size()) return false;
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (!sameJSON((*array)[i], other[i])) return false;
        }
        return true;
    }
    if (const auto* object = a.if_object()) {
        const auto& other = b.get_object();
        // Keys within an object are unique, so equal sizes plus finding each key of one in the
        // other proves the same key set. The order of keys does not matter, while the order of
        // array elements does.
        if (object->size() != other.size()) return false;
        for (const auto& [key, value] : *object) {
            const auto* found = other.if_contains(key);
            if (!found || !sameJSON(value, *found)) return false;
        }
        return true;
    }
    return a == b;
}

// A column read back: the same value, or for JSON text the same JSON.
bool sameColumn(const DBModel::ColumnValue& a, const DBModel::ColumnValue& b) {
    if (a == b) return true;
    // Past the exact comparison only two texts can still match. Text that does not parse as JSON
    // has already failed to be equal, so a parse error means the column changed.
    const auto* x = std::get_if<std::string>(&a);
    const auto* y = std::get_if<std::string>(&b);
    if (!x || !y) return false;
    boost::system::error_code error;
    const auto first = boost::json::parse(*x, error);
    if (error) return false;
    const auto second = boost::json::parse(*y, error);
    return !error && sameJSON(first, second);
}

// A stored row must read back as the row that was written: else a saved history loses it.
template <class Row>
std::string rowRoundTripFinding(const Row& row, std::string_view what) {
    // The comparison is between columns, before and after, rather than between rows. That lets
    // JSON columns differ in key order or in the last digits of a number, which a plain comparison
    // would report as a loss.
    const auto columns = row.columnValues();
    const auto read = Row::fromColumns(columns);
    if (!read) return std::string(what) + " row written by the app does not read back";
    const auto again = read->columnValues();
    if (again.size() != columns.size()) return std::string(what) + " row reads back changed";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!sameColumn(again[i], columns[i])) return std::string(what) + " row reads back changed";
    }
    return {};
}

// The answer as handleBizResponse takes it apart: the envelope, its global code, the business code.
// Gives the handled response, or nothing when the answer ends in a typed error there.
std::optional<Http::BizDataBase> handledResponse(std::string_view body) {
    const auto meta = Http::decodeResponseMeta(body);
    if (!meta) return std::nullopt;
    // Only code 0 goes on, and only if globalCodeKind knows it.
    if (Http::globalCodeKind(meta->code) == Http::GlobalCodeKind::unknown || meta->code != 0)
        return std::nullopt;
    if (!meta->bizCode) return std::nullopt;
    Http::BizDataBase base;
    // The whole body is kept, envelope included, since the typed BizData objects built from this
    // base decode from it.
    base.responseData = std::string(body);
    base.bizCode = *meta->bizCode;
    return base;
}

// Decodes the same answer twice, straight into History and through an optional History, and
// demands equal outcomes. Only a history that passes this is turned into a conversation and into
// rows, so a finding there concerns the conversion and not the parsing.
std::string historyFinding(const Http::BizDataBase& base) {
    using History = ServerModels::Response::ChatHistoryMessages;
    const Http::BizData<History, History::BizCode> data(base);
    // Code 1: the conversation is gone, and nothing of the body is read.
    if (data.bizCode == 1) return {};
    const auto history = data.decodeBizData();
    // The messages are read while the body is parsed, mostly without trees: the outcome must be the
    // one of the whole tree, failures and their paths included, every field of every record alike.
    const Http::BizData<std::optional<History>, History::BizCode> whole(base);
    const auto fromTree = whole.decodeBizData();
    // A null payload is no history: the tree reads none, and the history must fail.
    if (fromTree && !*fromTree) return history ? "a history decodes from a null payload" : "";
    // Past the null case, fromTree holds a real history whenever it succeeded, so both sides must
    // now succeed or fail together. The double dereference further down depends on this.
    if (history.has_value() != fromTree.has_value()) return "a history decodes otherwise than from its tree";
    if (!history) {
        // Reduces an error to comparable text. Errors that are not JSON decoding errors all give
        // the same words, so two of them count as alike, while one of them against a JSON error is
        // a finding.
        const auto description = [](const Http::BizResponseError& error) {
            const auto* decode = error.as<Http::BizResponseError::BizDecodeError>();
            const auto* json = decode ? std::get_if<Foundation::JSONDecodingError>(&decode->error) : nullptr;
            return json ? json->description() : std::string("not a decoding error");
        };
        if (description(history.error()) != description(fromTree.error()))
            return "a history fails otherwise than from its tree";
        return {};
    }
    if (*history != **fromTree) return "a history's records differ from its tree's";
    const auto session = AppModels::Session::fromServerHistory(*history);
    if (!session || !session->messageStore.contains(AppModels::rootMessageId))
        return "a decoded history gives no conversation with its root";
    // Each record must be found in the conversation under its own id, and must also survive being
    // stored as a row. The root is exempt from the lookup because its presence was checked just
    // above.
    for (const auto& message : history->chat_messages) {
        if (!session->messageStore.contains(message.message_id) &&
            message.message_id != AppModels::rootMessageId)
            return "a message of the history is missing from the conversation";
        if (auto finding = rowRoundTripFinding(StoredRows::messageRow(message), "message"); !finding.empty())
            return finding;
    }
    return rowRoundTripFinding(StoredRows::sessionRow(history->chat_session), "session");
}

std::string sessionsFinding(const Http::BizDataBase& base) {
    using Page = ServerModels::Response::ChatSessionFetchPage;
    const Http::BizData<Page, Page::ErrorCode> data(base);
    // With a business code other than 0 no page is decoded; only the code itself is checked. A
    // code of 7, say, must come back as 7, either as the raw value of a known code or inside the
    // error for an unknown one.
    if (data.bizCode != 0) {
        const auto known = data.knownBizCode();
        if (known && (known->rawValue != data.bizCode)) return "a known page code changed its value";
        if (!known && known.error().code != data.bizCode) return "an unknown page code changed its value";
        return {};
    }
    const auto page = data.decodeBizData();
    if (!page) return {};
    for (const auto& server : page->chat_sessions) {
        const auto session = AppModels::Session::fromServer(server);
        if (!session || session->id != server.id) return "a listed conversation changed its id";
        if (auto finding = rowRoundTripFinding(StoredRows::sessionRow(server), "session"); !finding.empty())
            return finding;
    }
    return {};
}

// Follows the user from the server's record to the app's model, and from there to both forms it is
// kept in. The JSON texts are compared exactly, as the same toJSON writes both.
std::string userFinding(const Http::BizDataBase& base) {
    const Http::BizData<ServerModels::User, Http::DefaultVTBizCode> data(base);
    const auto server = data.decodeBizData();
    if (!server) return {};
    const AppModels::User user(*server);
    // Kept between launches as JSON, and in the app-wide user table.
    const auto text = user.toJSON();
    const auto again = AppModels::User::fromJSON(text);
    if (!again) return "the user as the app keeps it does not read back";
    if (again->toJSON() != text) return "the user as the app keeps it reads back changed";
    return rowRoundTripFinding(DBModel::User(user), "user");
}

std::string settingsFinding(const Http::BizDataBase& base) {
    const Http::BizData<ServerModels::Response::ClientSettings, Http::DefaultVTBizCode> data(base);
    const auto server = data.decodeBizData();
    if (!server) return {};
    const AppModels::Response::ClientSettings settings(*server);
    const auto again = AppModels::Response::ClientSettings::fromJSON(settings.toJSON());
    if (!again) return "the settings as the app keeps them do not read back";
    boost::system::error_code error;
    const auto kept = boost::json::parse(settings.toJSON(), error);
    const auto read = boost::json::parse(again->toJSON(), error);
    // Compared as JSON and not as text, because a decimal may shift in its last place when it is
    // written and parsed again.
    if (error || !sameJSON(kept, read)) return "the settings as the app keeps them read back changed";
    return {};
}

// Rows as the input gives them: one column a line.
std::vector<DBModel::ColumnValue> columnsOf(std::string_view text) {
    std::vector<DBModel::ColumnValue> columns;
    while (!text.empty()) {
        const auto [line, rest] = splitFirstLine(text);
        text = rest;
        // A blank line adds no column, so a null has to be written as a line of its own. The lines
        // "i5", blank, "tabc" and "n" give three columns: 5, "abc" and null.
        if (line.empty()) continue;
        const auto value = line.substr(1);
        switch (line[0]) {
            case 'i': {
                // The zero is also the result when from_chars finds no number or one that does not
                // fit, since it then leaves the variable untouched. Characters after the number
                // are ignored: "i12x" gives 12 and "ix" gives 0.
                std::int64_t number = 0;
                std::from_chars(value.data(), value.data() + value.size(), number);
                columns.emplace_back(number);
                break;
            }
            case 'r': {
                double number = 0;
                std::from_chars(value.data(), value.data() + value.size(), number);
                columns.emplace_back(number);
                break;
            }
            case 't':
                columns.emplace_back(std::string(value));
                break;
            // Any other letter is a null too, so each line that is not blank gives exactly one
            // column and a mutated letter does not shift the columns after it.
            default:
                columns.emplace_back(std::monostate{});
        }
    }
    return columns;
}

// The protector of the stored current user, over a keychain of its own with a fixed key, so that
// seeds made with that key open.
std::shared_ptr<Crypto::CredentialProtector> storedUserProtector() {
    // Built once and shared by later inputs. Doing this for each input would empty the keychain's
    // folder and add the key again every time.
    static const auto protector = [] {
        Storage::Keychain keychain(freshFolder("stored-user-keychain"));
        (void)keychain.add("outside-input", "key", std::vector<std::uint8_t>(32, 0x5a));
        return std::make_shared<Crypto::CredentialProtector>(keychain, "outside-input", "key");
    }();
    return protector;
}

// Decodes the stored bytes, encodes the user and decodes once more. The two users are compared,
// not the two byte sequences, so the encoded form itself is free to differ.
std::string currentUserFinding(std::string_view bytes) {
    const auto codec = TokenProtection::userCodec(storedUserProtector());
    const auto decoded =
        codec.decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // Two outcomes end here without a finding: a decoding error, and a successful decode that
    // holds no user.
    if (!decoded || !*decoded) return {};
    const auto& user = **decoded;
    if (Crypto::CredentialProtector::isProtected(user.token))
        return "the current user's token was not opened";
    // What is read back is what is written again: the same user, the same token.
    const auto written = codec.encode(user);
    if (!written) return "the current user read back cannot be stored again";
    const auto again = codec.decode(*written);
    if (!again || !*again || !(**again == user)) return "the current user stored again reads back changed";
    return {};
}

// A task runner that only keeps what it is given.
class KeptTasks final : public LaunchTaskRunner {
  public:
    void run(const LaunchTask& task) override { tasks.push_back(task); }
    // Records into the same list as run and reports the task as taken, so linkFinding counts tasks
    // whichever way they arrive.
    bool tryRun(const LaunchTask& task) override {
        tasks.push_back(task);
        return true;
    }
    std::vector<LaunchTask> tasks;
};

}  // namespace

// The envelope is judged before the kind is looked at, so an answer with a failing global code
// ends here for every kind. An unknown kind gives no finding.
std::string serviceRecordFinding(std::string_view input) {
    const auto [kind, body] = splitFirstLine(input);
    const auto base = handledResponse(body);
    if (!base) return {};
    if (kind == "history") return historyFinding(*base);
    if (kind == "sessions") return sessionsFinding(*base);
    if (kind == "user") return userFinding(*base);
    if (kind == "settings") return settingsFinding(*base);
    return {};
}

std::string speechMessageFinding(std::string_view input) {
    const auto response = SpeechWireMessage::decodeResponse(input);
    if (!response) {
        if (response.error().domain.empty()) return "a refused speech message has no reason";
        return {};
    }
    if (const auto* start = std::get_if<SpeechWireMessage::Start>(&*response)) {
        // Searches the raw message, not the decoded value, so a Start made up by the decoder
        // without that key in its source is caught.
        if (input.find("audio_id") == std::string_view::npos) return "a start without an audio id";
        (void)start;
    }
    return {};
}

std::string linkFinding(std::string_view input) {
    (void)scratchFolder();
    // The pool and the isExpired check below see the same fixed moment, so a slow run cannot make
    // a task expire.
    const Foundation::Date now(1'000'000);
    LaunchTaskPool pool([now] { return now; });
    const auto runner = std::make_shared<KeptTasks>();
    pool.registerRunner(runner);
    // The log outlives a call. Without this, entries left by an earlier input, including one that
    // returned early with a finding, would be added to the count compared with otherLinks.
    Vendor::CallLog::clear();
    std::size_t ownLinks = 0;
    std::size_t otherLinks = 0;
    while (!input.empty()) {
        const auto [line, rest] = splitFirstLine(input);
        input = rest;
        const std::string url(line);
        // The number of tasks before this link; whatever lies past it in the list was made by this
        // link alone.
        const auto before = runner->tasks.size();
        if (LaunchTaskPool::canHandle(url)) {
            ++ownLinks;
            pool.handle(url);
        } else {
            ++otherLinks;
            // What the client decodes from the link reaches the delegate; the launch tasks must not see it.
            struct Received final : Vendor::WeChatClient::Delegate {
                void onReq(const Vendor::WeChatClient::Request&) override {}
                void onResp(const Vendor::WeChatClient::Response&) override {}
            } received;
            Vendor::WeChatClient::shared()->handleOpenURL(url, received);
            if (runner->tasks.size() != before) return "a link of another scheme made a launch task";
        }
        // A link of the app's scheme may make no task at all, but not two.
        if (runner->tasks.size() > before + 1) return "one link made more than one launch task";
        for (auto at = before; at < runner->tasks.size(); ++at) {
            const auto& task = runner->tasks[at];
            if (task.isExpired(now)) return "a launch task made now has expired";
            if (const auto* share = std::get_if<LaunchTask::OpenShare>(&task.value())) {
                if (url.find("share_id") == std::string::npos) return "a shared conversation without its id";
                (void)share;
            }
        }
    }
    // For three links, one of them the app's own, at most one task may exist and the log must hold
    // exactly two calls to the client.
    if (runner->tasks.size() > ownLinks) return "more launch tasks than links of the app's scheme";
    if (Vendor::CallLog::callsOf("wechat").size() != otherLinks)
        return "a link of another scheme did not reach the provider's client";
    Vendor::CallLog::clear();
    return {};
}

std::string wavFinding(std::string_view input) {
    auto audio = Media::parseWav(std::string(input));
    if (!audio) {
        if (audio.error().empty()) return "a refused WAV file has no reason";
        return {};
    }
    for (const float sample : audio->samples) {
        // Written as a negated range so that NaN is caught: each comparison with NaN is false, and
        // testing for below -1 or above 1 would let it pass.
        if (!(sample >= -1.0F && sample <= 1.0F)) return "a sample outside -1...1";
    }
    // Both values are taken before audio is moved into the input below.
    const auto frames = audio->frameCount();
    const auto channels = audio->channels;
    Media::WavFileInput file(std::move(*audio), Media::WavFileInput::Pacing::immediate);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::uint64_t delivered = 0;
    // Sets the flag under the mutex, so an end that comes before the wait begins is still seen by
    // the wait's predicate.
    file.setOnEnd([&] {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    const auto started = file.start([&](const float* samples, std::uint32_t count) {
        float sum = 0;
        // The count is in frames, so a stereo block of 480 reads 960 floats. Reading each one
        // touches the whole block that was promised.
        for (std::size_t i = 0; i < std::size_t{count} * channels; ++i) sum += samples[i];
        (void)sum;
        // This counter is not guarded by the mutex. It is read only after done was seen, which
        // relies on the end being announced after the last block.
        delivered += count;
    });
    if (!started) return "a WAV file that reads does not play";
    std::unique_lock lock(mutex);
    // The limit turns an input that never ends into a finding instead of a hang.
    if (!ended.wait_for(lock, std::chrono::seconds(20), [&] { return done; }))
        return "the audio input never ends";
    if (delivered != frames) return "the audio input played another number of frames than the file holds";
    return {};
}

std::string storedValueFinding(std::string_view input) {
    const auto [kind, rest] = splitFirstLine(input);
    // Taken out before the split into columns, because this value is raw bytes in which line
    // breaks have no meaning.
    if (kind == "current-user") return currentUserFinding(rest);
    const auto columns = columnsOf(rest);
    if (kind == "session") {
        const auto row = DBModel::Session::fromColumns(columns);
        if (!row) return {};
        const auto session = AppModels::Session::fromDB(*row);
        if (!session || session->id != row->id) return "a stored conversation changed its id";
        return rowRoundTripFinding(*row, "session");
    }
    if (kind == "message") {
        const auto row = DBModel::Message::fromColumns(columns);
        if (!row) return {};
        const auto messages = AppModels::Message::loadedMessages({*row});
        // No message at all is accepted here; the row must still survive its round trip.
        if (messages.size() > 1) return "one stored message became several";
        return rowRoundTripFinding(*row, "message");
    }
    if (kind == "user") {
        const auto row = DBModel::User::fromColumns(columns);
        if (!row) return {};
        return rowRoundTripFinding(*row, "user");
    }
    return {};
}

}  // namespace OutsideInputChecks
