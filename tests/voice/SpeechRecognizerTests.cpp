// The speech recogniser's protocol against a scripted speech websocket of the local service, and its
// cached-result fallback on a test clock.
#include "tests/voice/VoiceFixture.hpp"

#include "platform/concurrency/Sleep.hpp"
#include "src/voice/ASR.hpp"

#include <atomic>

namespace SpeechRecognizerTests {

namespace {

using Concurrency::MainActor;
using Fault = VTVoiceInputService::Fault;
using RecognizerFault = VTWebsocketSpeechRecognizer::Fault;

// The server side of one speech websocket, played from a script.
struct ScriptedSpeech : LocalService::WebSocketHandler {
    std::vector<std::string> atOpen;    // texts sent when the connection opens
    std::vector<std::string> atFinish;  // texts sent when the finish message arrives
    bool dropAtOpen = false;
    std::mutex mutex;
    std::vector<std::string> frames;  // "B:<bytes>" and "T:<text>"
    std::shared_ptr<LocalService::WebSocketPeer> peer;
    // Atomic, so that a test can poll it without taking the mutex.
    std::atomic<bool> closed{false};

    // The peer is stored before any text goes out, so it is there for a finish message that
    // follows. The lock is released before sending. With dropAtOpen the opening texts are still
    // sent first, then the connection is dropped.
    void onOpen(const std::shared_ptr<LocalService::WebSocketPeer>& p) override {
        {
            std::lock_guard lock(mutex);
            peer = p;
        }
        for (const auto& t : atOpen) p->sendText(t);
        if (dropAtOpen) p->drop();
    }
    void onBinary(const std::string& bytes) override {
        std::lock_guard lock(mutex);
        frames.push_back("B:" + bytes);
    }
    void onText(const std::string& text) override {
        {
            std::lock_guard lock(mutex);
            frames.push_back("T:" + text);
        }
        // The closing quote is part of the match: "finish" is found as the message's type, while
        // the key "finish_reason" alone would not match. The frame is recorded first, so a test
        // that sees the answer can also see the finish in seen().
        if (text.find("\"finish\"") != std::string::npos) {
            for (const auto& t : atFinish) peer->sendText(t);
        }
    }
    void onClosed() override { closed = true; }
    // Returns a copy, so callers can compare it while further frames arrive.
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return frames;
    }
};

// One compressed packet whose payload is plain text instead of real Opus data, so that the server
// records it as a readable "B:p1". The format describes 640 frames at 16000 Hz, which is 40 ms.
// The copy is not bounds-checked here, so keep the text within the 64 bytes asked for.
AudioBufferContent packet(const std::string& bytes) {
    Media::AudioStreamBasicDescription d;
    d.sampleRate = 16000;
    d.formatID = Media::kAudioFormatOpus;
    d.framesPerPacket = 640;
    d.channelsPerFrame = 1;
    auto buffer = Media::AudioCompressedBuffer::make(*Media::AudioFormat::fromStreamDescription(d), 1, 64);
    std::copy(bytes.begin(), bytes.end(), buffer->data());
    buffer->commitPacket(static_cast<std::uint32_t>(bytes.size()));
    return AudioBufferContent::opus(buffer);
}

// The id "a-1" comes back in the results, in the cache request and in both fetch callbacks, so the
// expectations below depend on it.
const std::string startMessage = R"({"type":"start","audio_id":"a-1"})";
// The text is pasted in without JSON escaping, so it must not contain quotes or backslashes.
std::string resultMessage(const std::string& text) {
    return R"({"type":"result","result":")" + text + "\"}";
}

// A virtual clock: sleeps are recorded and end at once (unless the task is cancelled).
struct SpeechClock {
    // Both fields are shared pointers, so the copies captured by an environment's closures write
    // to the same log and time that the test reads. Assigning a new SpeechClock detaches the test
    // from the closures made earlier.
    std::shared_ptr<std::vector<std::int64_t>> sleeps = std::make_shared<std::vector<std::int64_t>>();
    std::shared_ptr<double> now = std::make_shared<double>(100.0);
};

class SpeechRecognizer : public VoiceFixture {
  protected:
    void SetUp() override {
        VoiceFixture::SetUp();
        // The script fields are copied when a connection is requested, not when the wrapper is
        // started. A test therefore sets them before start() and leaves them alone until the
        // connection has arrived.
        server.routeWebSocket(
            "/api/v0/asr/ws",
            [this](const LocalService::Request&)
                -> std::variant<std::shared_ptr<LocalService::WebSocketHandler>, LocalService::Response> {
                auto side = std::make_shared<ScriptedSpeech>();
                side->atOpen = atOpen;
                side->atFinish = atFinish;
                side->dropAtOpen = dropAtOpen;
                std::lock_guard lock(sidesMutex);
                // The side is listed before its onOpen has run, so a test can find a side whose
                // peer is still null.
                sides.push_back(side);
                return side;
            });
        // The parked sessions are shared by all wrappers, so those left by an earlier test would
        // spoil the counts checked here.
        ASRWrapper::pendingSessions().clear();
    }
    void TearDown() override { VoiceFixture::TearDown(); }

    // The fixture's environment with sleeping, time and account replaced, so that the fallback's
    // waits take no real time and their lengths can be checked exactly.
    ASRWrapper::Environment clockedEnvironment() {
        auto environment = recognizerEnvironment();
        environment.sleep = [clock = clock](std::chrono::nanoseconds d) -> Concurrency::Task<bool> {
            // A cancelled sleep returns false and leaves neither an entry nor a change of time, so
            // the log holds just the waits that ran to their end.
            if (Concurrency::isCancelled()) co_return false;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
            // A sleep of 3000 ms is logged as 3000 and moves the time from 100.0 to 103.0, which
            // mediaTime then reports.
            clock.sleeps->push_back(ms);
            *clock.now += static_cast<double>(ms) / 1000.0;
            co_return true;
        };
        environment.mediaTime = [clock = clock] { return *clock.now; };
        // Evaluated at each call, so changes to signedOut, language or fetch also affect an
        // environment that already exists. An empty fetch keeps the fixture account's own
        // fetchCached.
        environment.currentAccount = [this]() -> std::optional<SpeechAccount> {
            if (signedOut) return std::nullopt;
            auto a = account(language);
            if (fetch) a.fetchCached = fetch;
            return a;
        };
        return environment;
    }

    // Gives null until that connection has arrived. The index follows the order in which the
    // server saw the connections, which need not be the order of the start() calls.
    std::shared_ptr<ScriptedSpeech> side(std::size_t index) {
        std::lock_guard lock(sidesMutex);
        return index < sides.size() ? sides[index] : nullptr;
    }
    std::size_t connections() {
        std::lock_guard lock(sidesMutex);
        return sides.size();
    }

    std::vector<std::string> atOpen{startMessage};
    std::vector<std::string> atFinish;
    bool dropAtOpen = false;
    std::mutex sidesMutex;
    std::vector<std::shared_ptr<ScriptedSpeech>> sides;
    SpeechClock clock;
    std::function<Concurrency::Task<std::optional<ASRCachedResult>>(std::string, double)> fetch;
};

TEST_F(SpeechRecognizer, TheSocketCarriesTheAccountHeadersAndAnEncodedLanguageButNeverTheToken) {
    // No language leaves the query empty after the "?", whereas an empty language still sends the
    // key with an empty value. In the third case a raw "&", "=" or "#" would split or cut the
    // query, so each must be percent-encoded.
    for (const auto& [chosen, target] : std::vector<std::pair<std::optional<std::string>, std::string>>{
             {std::nullopt, "/api/v0/asr/ws?"},
             {std::string(""), "/api/v0/asr/ws?preferred_language="},
             {std::string("zh Hans&x=1#"), "/api/v0/asr/ws?preferred_language=zh%20Hans%26x%3D1%23"}}) {
        // Without this, front() below would return the upgrade request of the first case in every
        // pass.
        server.clearRequests();
        language = chosen;
        ASRWrapper wrapper(recognizerEnvironment());
        AudioStream audio;
        ASSERT_TRUE(wrapper.start(audio, {}, {}).has_value());
        ASSERT_TRUE(MainActor::runUntil([&] { return !server.requestsTo("/api/v0/asr/ws").empty(); }));
        const auto upgrade = server.requestsTo("/api/v0/asr/ws").front();
        EXPECT_EQ(upgrade.target, target);
        EXPECT_EQ(upgrade.header("Authorization"), "Bearer " + *http->token());
        EXPECT_EQ(upgrade.header("x-client-platform"), "ios");
        // The token belongs in the Authorization header alone; the address must not carry it.
        EXPECT_EQ(upgrade.target.find(*http->token()), std::string::npos);
    }
}

TEST_F(SpeechRecognizer, AudioAndTheFinishHeldBeforeTheOpeningGoOutInOrder) {
    atFinish = {R"({"type":"end","code":0})"};
    ASRWrapper wrapper(recognizerEnvironment());
    AudioStream audio;
    auto publisher = wrapper.start(audio, {}, {});
    ASSERT_TRUE(publisher);
    ResultLog log;
    auto subscription = log.attach(publisher->inner);
    // No main actor work has been run since start(), so these packets and the finish are handed
    // over before the opening has been handled and must be held in order.
    audio.send(packet("p1"));
    audio.send(packet("p2"));
    wrapper.finish(VoiceRecordFinishType::done);
    audio.send(packet("p3"));  // what the engine still delivers after the finish goes too
    wrapper.finish(VoiceRecordFinishType::cancel);  // nothing is held any more: no second message
    // finish() lets go of the session at once and parks it among the pending ones, where it stays
    // until its outcome is known.
    EXPECT_EQ(wrapper.asr, nullptr);
    EXPECT_EQ(ASRWrapper::pendingSessions().size(), 1u);
    ASSERT_TRUE(MainActor::runUntil([&] { return log.completed(); }));
    EXPECT_FALSE(log.fault());
    EXPECT_EQ(log.text(), "");
    // The server answers as soon as it reads the finish, so the session can complete before "p3"
    // has been read. Wait for all four frames before comparing.
    ASSERT_TRUE(MainActor::runUntil([&] { return side(0)->seen().size() == 4; }));
    EXPECT_EQ(side(0)->seen(), (std::vector<std::string>{
                                   "B:p1", "B:p2", R"(T:{"type":"finish","finish_reason":"done"})", "B:p3"}));
    // The end of recognition must both remove the parked session and close its socket.
    ASSERT_TRUE(MainActor::runUntil([] { return ASRWrapper::pendingSessions().empty(); }));
    ASSERT_TRUE(MainActor::runUntil([&] { return side(0)->closed.load(); }));
}

TEST_F(SpeechRecognizer, TheEndOfRecognitionDecidesTheOutcome) {
    struct Case {
        const char* name;
        std::vector<std::string> atFinish;
        std::string text;
        std::optional<RecognizerFault> fault;
    };
    // Each script is played when the finish arrives. Later results replace earlier ones, so "what"
    // and "what time" leave "what time". For code 5 the missing msg becomes an empty string and
    // the empty toast counts as absent. In the last case an end without a code must not finish the
    // session, since "kept" comes after it and still counts, while the unknown "extra" field does
    // no harm.
    const std::vector<Case> cases{
        {"results then end 0",
         {resultMessage("what"), resultMessage("what time"), R"({"type":"end","code":0})"},
         "what time",
         std::nullopt},
        {"end 0 without a result", {R"({"type":"end","code":0})"}, "", std::nullopt},
        {"end 1",
         {R"({"type":"end","code":1,"msg":"off"})"},
         "",
         RecognizerFault{RecognizerFault::VoiceDisabled{}}},
        {"end 5 without msg and an empty toast",
         {R"({"type":"end","code":5,"toast":""})"},
         "",
         RecognizerFault{RecognizerFault::BizError{5, "", std::nullopt}}},
        {"end 7 with msg and toast",
         {R"({"type":"end","code":7,"msg":"m","toast":"t"})"},
         "",
         RecognizerFault{RecognizerFault::BizError{7, "m", "t"}}},
        {"a result after the end", {R"({"type":"end","code":0})", resultMessage("late")}, "", std::nullopt},
        {"text that is no message is dropped",
         {"not json", R"({"type":"partial","result":"x"})", R"({"type":"end"})", resultMessage("kept"),
          R"({"type":"end","code":0,"extra":[1]})"},
         "kept",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before start(), as the connection takes its copy of the script when it is requested.
        atFinish = c.atFinish;
        ASRWrapper wrapper(recognizerEnvironment());
        AudioStream audio;
        auto publisher = wrapper.start(audio, {}, {});
        ASSERT_TRUE(publisher);
        ResultLog log;
        auto subscription = log.attach(publisher->inner);
        wrapper.finish(VoiceRecordFinishType::done);
        ASSERT_TRUE(MainActor::runUntil([&] { return log.completed(); }));
        MainActor::runFor(std::chrono::milliseconds(20));  // a late result would arrive now
        EXPECT_EQ(log.text(), c.text);
        const auto fault = log.fault();
        // Stops this case when one side has a fault and the other has none, and prints the
        // unexpected fault. Past this line both optionals agree, so c.fault can be dereferenced.
        ASSERT_EQ(fault.has_value(), c.fault.has_value()) << (fault ? fault->description() : "");
        if (fault) {
            EXPECT_EQ(fault->recognizer()->description(), c.fault->description());
        }
        const auto results = log.results();
        ASSERT_FALSE(results.empty());
        // The start message alone already publishes a result, carrying the audio id and no text.
        // It comes first whatever the outcome.
        EXPECT_EQ(results.front(), (VTSpeechRecognizerResult{"a-1", std::nullopt, true}));
    }
}

TEST_F(SpeechRecognizer, AConnectionLostBeforeTheEndFailsTheSession) {
    for (const bool afterFinish : {false, true}) {
        SCOPED_TRACE(afterFinish ? "after the finish" : "while recording");
        // Both passes look at side(0), so the connection of the first pass has to go.
        sides.clear();
        dropAtOpen = !afterFinish;
        atFinish = {};
        ASRWrapper wrapper(recognizerEnvironment());
        AudioStream audio;
        auto publisher = wrapper.start(audio, {}, {});
        ASSERT_TRUE(publisher);
        ResultLog log;
        auto subscription = log.attach(publisher->inner);
        if (afterFinish) {
            // The side appears before its peer is set, so both are awaited before the peer is used
            // below.
            ASSERT_TRUE(MainActor::runUntil([&] { return side(0) && side(0)->peer; }));
            wrapper.finish(VoiceRecordFinishType::done);
            // Dropping only after the server has read the finish makes sure that this pass tests a
            // loss after the finish and not one during the opening.
            ASSERT_TRUE(MainActor::runUntil([&] { return side(0)->seen().size() == 1; }));
            side(0)->peer->drop();
        }
        ASSERT_TRUE(MainActor::runUntil([&] { return log.completed(); }));
        ASSERT_TRUE(log.fault());
        // The reason is the same in both passes: a finish already sent does not turn a lost
        // connection into a normal end.
        EXPECT_EQ(log.fault()->reportReason(), "reg error: disconnectedWithoutEnd");
    }
}

TEST_F(SpeechRecognizer, ASecondStartCancelsAndParksTheHeldSession) {
    // The connections' opening limits run on manual time, and the parked session waits for its
    // result without giving up on a clock of its own: a loaded machine may take as long as it needs.
    struct ManualTime {
        // Manual time is switched back in the destructor, because a failed ASSERT returns from the
        // test early and would otherwise leave it on for the tests that follow.
        ManualTime() { MainActor::setManualTime(true); }
        ~ManualTime() { MainActor::setManualTime(false); }
    } manualTime;
    auto environment = recognizerEnvironment();
    environment.sleep = [](std::chrono::nanoseconds) -> Concurrency::Task<bool> {
        // Goes on in steps of 10 ms until one reports false, then returns false itself. It never
        // reports a completed wait, so the fallback cannot take its time as run out.
        while (co_await Concurrency::sleep(std::chrono::milliseconds(10))) {
        }
        co_return false;
    };
    ASRWrapper wrapper(environment);
    AudioStream first, second;
    ASSERT_TRUE(wrapper.start(first, {}, {}));
    // Keeps the first session at hand, as the second start() replaces wrapper.asr and the id is
    // needed below.
    const auto held = wrapper.asr;
    ASSERT_TRUE(wrapper.start(second, {}, {}));
    EXPECT_NE(wrapper.asr, held);
    EXPECT_EQ(ASRWrapper::pendingSessions().count(held->id), 1u);
    // The two connections open in either order: the held session's carries its cancel, the new one's
    // nothing.
    const auto seen = [&] {
        std::vector<std::vector<std::string>> both{side(0)->seen(), side(1)->seen()};
        // An empty list sorts before any other, so back() is the connection that received
        // something, whichever opened first.
        std::sort(both.begin(), both.end());
        return both;
    };
    ASSERT_TRUE(MainActor::runUntil([&] { return connections() == 2 && !seen().back().empty(); }));
    EXPECT_EQ(seen(), (std::vector<std::vector<std::string>>{
                          {}, {R"(T:{"type":"finish","finish_reason":"cancel"})"}}));
    // Starting over a held session is reported by exactly one event, with empty extra data.
    const auto duplicates = eventsNamed("client_monitor");
    ASSERT_EQ(duplicates.size(), 1u);
    EXPECT_EQ(textOf(duplicates[0], "event_name"), "asr_dup");
    EXPECT_EQ(textOf(duplicates[0], "extra_data"), "");
}

TEST_F(SpeechRecognizer, StartFailuresLeaveNoSession) {
    ASRWrapper wrapper(recognizerEnvironment());
    AudioStream held;
    ASSERT_TRUE(wrapper.start(held, {}, {}));
    const auto heldSession = wrapper.asr;
    // From a cancelled task: taskCancelled, and the held session is still cancelled and parked.
    auto attempt =
        Concurrency::spawnOnMainActor([&wrapper]() -> Concurrency::Task<std::optional<std::string>> {
            AudioStream audio;
            auto started = wrapper.start(audio, {}, {});
            // An empty value means that the start succeeded, so a missing error fails the
            // comparison below instead of crashing.
            co_return started ? std::nullopt : std::optional<std::string>(started.error().description());
        });
    attempt.cancel();
    ASSERT_TRUE(Concurrency::runUntilFinished(attempt));
    EXPECT_EQ(*attempt.result(), std::optional<std::string>("taskCancelled"));
    // The failed start leaves the wrapper without a session: the held one has been moved to the
    // pending ones and no new one takes its place.
    EXPECT_EQ(wrapper.asr, nullptr);
    EXPECT_EQ(ASRWrapper::pendingSessions().count(heldSession->id), 1u);

    signedOut = true;
    AudioStream audio;
    auto noAccount = wrapper.start(audio, {}, {});
    ASSERT_FALSE(noAccount);
    EXPECT_EQ(noAccount.error().reportReason(), "reg error: requireLogin");
    // The account has to be back, so that the next failure comes from the address and not from the
    // login.
    signedOut = false;
    // A base address without a host. The client called directly reports the whole address and -1,
    // while the wrapper turns the failure into urlError.
    Foundation::Settings::shared().set("api.baseURL", "https://");
    auto noHost = wrapper.start(audio, {}, {});
    ASSERT_FALSE(noHost);
    EXPECT_EQ(noHost.error().reportReason(), "reg error: urlError");
    EXPECT_EQ(http->webSocket(ApiEndpoint::asr, std::nullopt, {}, 3).error(),
              (Http::WebSocketURLError{"url error: https:///api/v0/asr/ws", -1}));
}

TEST_F(SpeechRecognizer, SocketErrorsCountOnlyBeforeTheFinish) {
    // Without a start message there is no audio id, so the fallback after a finish has nothing to
    // ask the cache for and ends in its time-out.
    atOpen = {};
    struct Case {
        const char* name;
        int code;
        bool finishFirst;
        std::string reason;
    };
    // The same lost connection is used with and without a finish before it, so the difference in
    // outcome comes from the finish alone. A time-out has a reason of its own; other errors are
    // quoted with domain, code and description.
    for (const auto& c :
         std::vector<Case>{{"time-out", Net::URLError::timedOut, false, "reg error: connectTimeout"},
                           {"lost", Net::URLError::networkConnectionLost, false,
                            "reg error: websocketError: Error Domain=NSURLErrorDomain Code=-1005 \"lost\""},
                           {"after the finish", Net::URLError::networkConnectionLost, true, ""}}) {
        SCOPED_TRACE(c.name);
        ASRWrapper wrapper(clockedEnvironment());
        AudioStream audio;
        auto publisher = wrapper.start(audio, {}, {});
        ASSERT_TRUE(publisher);
        ResultLog log;
        auto subscription = log.attach(publisher->inner);
        // Taken before the finish, which clears wrapper.asr; the errors are handed to this session
        // directly.
        const auto session = wrapper.asr;
        if (c.finishFirst) wrapper.finish(VoiceRecordFinishType::done);
        Net::URLError error;
        error.code = c.code;
        error.description = "lost";
        session->handle(Net::WebSocketEvents::Error{error});
        // A second error, this time without details, must not replace the reason set by the first.
        session->handle(Net::WebSocketEvents::Error{std::nullopt});
        if (c.finishFirst) {
            // Ignored: the session ends through the fallback, 8 seconds after the finish.
            ASSERT_TRUE(MainActor::runUntil([&] { return log.completed(); }));
            EXPECT_EQ(log.fault()->reportReason(), "wait ws timeout");
        } else {
            // Checked without running the main actor: before the finish, an error completes the
            // session inside handle().
            ASSERT_TRUE(log.completed());
            EXPECT_EQ(log.fault()->reportReason(), c.reason);
        }
    }
}

// The fallback when "end" does not come: the threshold T, the request's time-out and the outcomes.
TEST_F(SpeechRecognizer, TheCachedResultFallbackKeepsWithinEightSeconds) {
    struct Case {
        const char* name;
        // In milliseconds. It is the first wait after the finish, limited to the range 0 to 8000:
        // 10000 becomes 8000 and -20 becomes 0.
        std::int64_t threshold;
        bool sendStart;
        std::optional<ASRCachedResult> cached;  // nullopt: the request fails
        // How far the request moves the virtual time forward; no real time passes.
        double requestSeconds;
        // The first entry is the limited threshold. A second one appears when the request settles
        // nothing, and is what remains of 8000 ms, but not below 0. For a failure after 2 s it is
        // 8000 - 3000 - 2000 = 3000; after 6 s the rest would be -1000, so 0.
        std::vector<std::int64_t> sleeps;
        // In seconds, 8 less the first wait: a threshold of 3000 leaves 5.0, one of 8000 leaves
        // 0.0, and the request is still made.
        std::optional<double> timeout;  // of the request; absent: no request
        std::string outcome;            // "" finished, else the fault's reason
        // Absent when fetchFinished must not be called, which is so when the request fails or is
        // not made. An empty answer does call it, with false.
        std::optional<bool> gotText;    // what fetchFinished heard
    };
    // A cached text ends the session well, and a code without text ends it with bizError; neither
    // waits a second time. An empty answer or a failed request waits for the rest of the eight
    // seconds and then times out. Without a start there is no request, and the two waits 3000 and
    // 5000 still add up to 8000.
    const std::vector<Case> cases{
        {"cached text",
         3000,
         true,
         ASRCachedResult{"from cache", std::nullopt, std::nullopt},
         0.5,
         {3000},
         5.0,
         "",
         true},
        {"a threshold above 8000",
         10000,
         true,
         ASRCachedResult{"x", std::nullopt, std::nullopt},
         0,
         {8000},
         0.0,
         "",
         true},
        {"a negative threshold",
         -20,
         true,
         ASRCachedResult{"x", std::nullopt, std::nullopt},
         0,
         {0},
         8.0,
         "",
         true},
        {"a request failing after 2 s",
         3000,
         true,
         std::nullopt,
         2.0,
         {3000, 3000},
         5.0,
         "wait ws timeout",
         std::nullopt},
        {"a request slower than the budget",
         3000,
         true,
         std::nullopt,
         6.0,
         {3000, 0},
         5.0,
         "wait ws timeout",
         std::nullopt},
        {"a code without text",
         3000,
         true,
         ASRCachedResult{std::nullopt, 3, "busy"},
         0.25,
         {3000},
         5.0,
         "reg error: bizError(3)",
         false},
        {"nothing cached", 3000, true, ASRCachedResult{}, 1.0, {3000, 4000}, 5.0, "wait ws timeout", false},
        {"no start before the finish",
         3000,
         false,
         ASRCachedResult{"x", std::nullopt, std::nullopt},
         0,
         {3000, 5000},
         std::nullopt,
         "wait ws timeout",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log and time for each case. This has to come before fetch and the environment
        // are built, since both capture the clock's pointers.
        clock = SpeechClock{};
        thresholdMs = c.threshold;
        atOpen = c.sendStart ? std::vector<std::string>{startMessage} : std::vector<std::string>{};
        atFinish = {};
        auto asked = std::make_shared<std::vector<std::pair<std::string, double>>>();
        fetch = [asked, c, now = clock.now](
                    std::string id, double timeout) -> Concurrency::Task<std::optional<ASRCachedResult>> {
            // Records the id and the time-out, then moves the shared time on, so that the session
            // measures the request as lasting requestSeconds.
            asked->emplace_back(id, timeout);
            *now += c.requestSeconds;
            co_return c.cached;
        };
        auto started = std::make_shared<std::vector<std::string>>();
        auto heard = std::make_shared<std::vector<std::tuple<std::string, std::int64_t, bool>>>();
        VTVoiceInputService::FetchStarted onStarted = [started](std::string id) -> Concurrency::Task<void> {
            // The start callback must run on the main actor.
            EXPECT_TRUE(MainActor::isCurrent());
            started->push_back(id);
            co_return;
        };
        VTVoiceInputService::FetchFinished onFinished = [heard](std::string id, std::int64_t ms,
                                                                bool gotText) -> Concurrency::Task<void> {
            heard->emplace_back(id, ms, gotText);
            co_return;
        };
        ASRWrapper wrapper(clockedEnvironment());
        AudioStream audio;
        auto publisher = wrapper.start(audio, onStarted, onFinished);
        ASSERT_TRUE(publisher);
        ResultLog log;
        auto subscription = log.attach(publisher->inner);
        // The first result shows that the audio id has arrived. Finishing earlier could leave the
        // session without an id, and then no request would be made.
        if (c.sendStart) {
            ASSERT_TRUE(MainActor::runUntil([&] { return !log.results().empty(); }));
        }
        wrapper.finish(VoiceRecordFinishType::done);
        ASSERT_TRUE(MainActor::runUntil([&] { return log.completed(); }));
        // An exact comparison, so it also rules out additional waits and a different order.
        EXPECT_EQ(*clock.sleeps, c.sleeps);
        EXPECT_EQ(log.fault() ? log.fault()->reportReason() : "", c.outcome);
        // One request and one start callback, both with the id from the start message; a repeated
        // request would fail here.
        if (c.timeout) {
            ASSERT_EQ(asked->size(), 1u);
            EXPECT_EQ(asked->front().first, "a-1");
            EXPECT_DOUBLE_EQ(asked->front().second, *c.timeout);
            EXPECT_EQ(*started, std::vector<std::string>{"a-1"});
        } else {
            EXPECT_TRUE(asked->empty());
        }
        ASSERT_TRUE(MainActor::runUntil([] { return ASRWrapper::pendingSessions().empty(); }));
        if (c.gotText) {
            // Told after the completion, from the fallback's task.
            ASSERT_TRUE(MainActor::runUntil([&] { return !heard->empty(); }));
            ASSERT_EQ(heard->size(), 1u);
            EXPECT_EQ(std::get<0>(heard->front()), "a-1");
            // The duration is taken from the virtual clock and told in milliseconds, so a request
            // of 0.25 s is heard as 250.
            EXPECT_EQ(std::get<1>(heard->front()), static_cast<std::int64_t>(c.requestSeconds * 1000));
            EXPECT_EQ(std::get<2>(heard->front()), *c.gotText);
        } else {
            EXPECT_TRUE(heard->empty());
        }
        // The cached text is also published as a result under the session's id. The check on
        // timeout leaves out the case in which a text is prepared but never requested.
        if (c.cached && c.cached->text && c.timeout) {
            EXPECT_EQ(log.results().back(), (VTSpeechRecognizerResult{"a-1", *c.cached->text, true}));
        }
        // The absent message becomes an empty string, while the toast is kept. The reason checked
        // above shows just the code.
        if (c.name == std::string("a code without text")) {
            EXPECT_EQ(log.fault()->recognizer()->description(),
                      "bizError(code: 3, msg: \"\", toast: \"busy\")");
        }
    }
}

TEST_F(SpeechRecognizer, AnEndDuringTheCacheRequestWinsAndNothingMoreIsTold) {
    auto heard = std::make_shared<int>(0);
    // Shared with the coroutine, so the flag stays valid for as long as the request holds it.
    auto release = std::make_shared<std::atomic<bool>>(false);
    fetch = [this, release](std::string, double) -> Concurrency::Task<std::optional<ASRCachedResult>> {
        // The end is sent from within the request, which then stays open until released. The
        // session therefore has to complete while the fallback is still waiting for the cache.
        side(0)->peer->sendText(R"({"type":"end","code":0})");
        while (!release->load()) co_await Concurrency::sleep(std::chrono::milliseconds(5));
        // Arrives after the session has completed, so neither its text nor a callback may follow.
        co_return ASRCachedResult{"too late", std::nullopt, std::nullopt};
    };
    ASRWrapper wrapper(clockedEnvironment());
    AudioStream audio;
    auto publisher =
        wrapper.start(audio, {}, [heard](std::string, std::int64_t, bool) -> Concurrency::Task<void> {
            ++*heard;
            co_return;
        });
    ASSERT_TRUE(publisher);
    ResultLog log;
    auto subscription = log.attach(publisher->inner);
    // The fallback needs the audio id to make the request; without it fetch would not run and no
    // end would be sent.
    ASSERT_TRUE(MainActor::runUntil([&] { return !log.results().empty(); }));
    wrapper.finish(VoiceRecordFinishType::done);
    ASSERT_TRUE(MainActor::runUntil([&] { return log.completed(); }));
    *release = true;
    ASSERT_TRUE(MainActor::runUntil([] { return ASRWrapper::pendingSessions().empty(); }));
    // Gives a wrongly sent callback or result time to show up before the checks below.
    MainActor::runFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(log.fault());
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(*heard, 0);
}

}  // namespace

}  // namespace SpeechRecognizerTests
