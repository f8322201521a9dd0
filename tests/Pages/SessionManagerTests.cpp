// The conversation list's manager against the local service over loopback, with a real per-user
// database and key-value store: the start-up load and its merge with the stored list, paging, the
// refresh, grouping on a test clock and time zone, and the changes (retitle, delete, delete all,
// fork).
#include "tests/network/HttpFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/TimeZone.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "platform/storage/Database.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/network/Api.hpp"
#include "src/network/ServerModels/Response/ClientSettings.hpp"
#include "src/network/ToastSink.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "src/storage/SingleUserKV.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/ServiceRoutes.hpp"
#include "tools/local-service/WireForms.hpp"

#include <boost/json.hpp>

#include <filesystem>

namespace SessionManagerTests {

using Manager = SessionManager;
using Status = SessionManager::ListInfo::EmptyViewStatus;
using Cursor = AppModels::Request::ChatSessionFetchPage::Cursor;
using Type = SessionManager::SectionType;

namespace {

// 2025-03-01 10:00 in Shanghai: the first day of a month.
constexpr double firstOfMarch = 1740794400;

double localTime(const Foundation::TimeZone& zone, int year, int month, int day, int hour = 12) {
    const Foundation::Calendar calendar(Foundation::Calendar::Identifier::iso8601, zone);
    Foundation::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    return calendar.date(c)->timeIntervalSince1970();
}

std::shared_ptr<AppModels::Session> listed(const std::string& id, double updatedAt, bool pinned = false) {
    ServerModels::Session server;
    server.id = id;
    server.title = id;
    server.pinned = pinned;
    server.updated_at = updatedAt;
    return AppModels::Session::fromServer(server);
}

std::vector<std::string> ids(const SessionManager::SessionList& sessions) {
    std::vector<std::string> out;
    for (const auto& session : sessions) out.push_back(session->id);
    return out;
}

// Toasts as the toast window would get them, with a hook that runs as each one shows.
class WatchedToasts final : public ToastSink {
  public:
    void show(const Toast& toast) override {
        shown.push_back(toast.content);
        if (onShow) onShow();
    }
    std::vector<std::string> shown;
    std::function<void()> onShow;
};

}  // namespace

class SessionManagerTest : public HttpFixture {
  protected:
    void SetUp() override {
        HttpFixture::SetUp();
        RecordedTelemetry::clear();
        ToastSink::setShared(watched);
        zone = *Foundation::TimeZone::fromIdentifier("Asia/Shanghai");
        Foundation::TimeZone::setCurrent(zone);
        openServiceAccounts();
        token = issuedToken();
        api = std::make_shared<Api>(std::make_shared<Http>(token, std::nullopt));
        service = makeService();
        folder = Foundation::FileLocations::applicationDataDirectory() / "user";
        std::filesystem::create_directories(folder);
        db = SingleUserDatabase::make("u1", folder);
        bool fresh = false;
        kv = std::make_shared<SingleUserKV>("u1", fresh, folder / "kv");
    }
    void TearDown() override {
        if (manager) {
            Concurrency::MainActor::runUntil([&] { return status() != Status::fetching; });
            // The database work the manager started ends before the database goes: the actor runs
            // its jobs in order, so a read queued after them ends after them.
            Concurrency::MainActor::drain();
            stored();
        }
        manager.reset();
        Concurrency::MainActor::drain();
        Foundation::TimeZone::setCurrent(std::nullopt);
        service.reset();
        HttpFixture::TearDown();
    }

    // A manager on the test clocks; its start-up load runs once the loop runs.
    std::shared_ptr<Manager> make() {
        manager = std::make_shared<Manager>(api, db, kv, nullptr);
        manager->clocks().now = [this] { return Foundation::Date(now); };
        manager->clocks().mediaTime = [this] { return mediaTime; };
        manager->clocks().after = [this](double seconds, std::function<void()> job) {
            delayed.emplace_back(mediaTime + seconds, std::move(job));
        };
        return manager;
    }
    std::shared_ptr<Manager> started() {
        make();
        EXPECT_TRUE(Concurrency::MainActor::runUntil([&] { return status() != Status::fetching; }));
        return manager;
    }
    Status status() const { return manager->listInfo().emptyViewStatus.wrappedValue(); }
    SessionManager::SessionList list() const { return manager->sourcedSessionList().data; }
    std::vector<LocalService::Request> pageRequests() const {
        return server.requestsTo("/api/v0/chat_session/fetch_page");
    }
    std::vector<DBModel::Session> stored() {
        return run([db = db]() -> Concurrency::Task<std::vector<DBModel::Session>> {
            co_return co_await db->loadSessionList();
        });
    }
    void store(std::vector<DBModel::Session> rows) {
        run([db = db, rows]() -> Concurrency::Task<bool> {
            co_await db->saveSessionList(rows);
            co_return true;
        });
    }
    // Runs the delayed jobs that are due at the media time.
    void advance(double seconds) {
        mediaTime += seconds;
        auto jobs = std::move(delayed);
        delayed.clear();
        for (auto& [at, job] : jobs) {
            if (at <= mediaTime)
                job();
            else
                delayed.emplace_back(at, std::move(job));
        }
    }
    // Lets every started database task finish: the writes are main-actor tasks that go on to the
    // database's actor, so a read queued there behind them ends after them (twice, for a write still
    // on its way).
    void settle() {
        Concurrency::MainActor::drain();
        stored();
        stored();
    }
    // Answers the list with HTTP 500 from now on.
    void failPages() {
        server.route("GET", "/api/v0/chat_session/fetch_page", [](const LocalService::Request&) {
            return LocalService::envelopeResponse("oops", 500);
        });
    }

    Foundation::TimeZone zone = Foundation::TimeZone::gmt();
    std::unique_ptr<LocalService::ConversationService> service;
    std::filesystem::path folder;

    // Signed in with a token the service issued.
    std::string token;
    std::shared_ptr<Api> api;
    std::shared_ptr<SingleUserDatabase> db;
    std::shared_ptr<SingleUserKV> kv;
    std::shared_ptr<Manager> manager;
    double now = firstOfMarch;
    double mediaTime = 100;
    std::vector<std::pair<double, std::function<void()>>> delayed;
    std::shared_ptr<WatchedToasts> watched = std::make_shared<WatchedToasts>();
};

// The stored list shows first, then the first page merged into it: the local objects stay (a
// fetched title and pin reach them), a stored session the page does not mention stays on screen,
// and the database ends with exactly the fetched sessions.
TEST_F(SessionManagerTest, StartUpShowsTheStoredListThenMergesTheFirstPage) {
    const auto kept = service->addSession("Fetched title", true, 1740000300);
    const auto fresh = service->addSession("New on the service", false, 1740000200);
    store({DBModel::Session{kept, "Stored title", false, 0, 1740000100, {}, {}, {}, -1},
           DBModel::Session{"gone", "Only stored", false, 0, 1740000000, {}, {}, {}, -1}});

    make();
    // Each list as it was published: the stored one and the merged one may come in one turn of
    // the loop, so the order is checked, not what a poll happens to see.
    struct Shown {
        std::vector<std::string> ids;
        std::shared_ptr<AppModels::Session> first;
        std::string firstTitle;
        Status status;
    };
    std::vector<Shown> published;
    const auto subscription = manager->sourcedSessionGroupList().sink(
        [&](const SourcedData<SessionManager::GroupList, SessionManager::SessionListSource>& groups) {
            Shown shown{{}, nullptr, "", status()};
            for (const auto& group : groups.data) {
                for (const auto& session : group.sessions) {
                    if (!shown.first) {
                        shown.first = session;
                        shown.firstTitle = session->title.wrappedValue().value_or("");
                    }
                    shown.ids.push_back(session->id);
                }
            }
            published.push_back(shown);
        });
    EXPECT_EQ(status(), Status::fetching);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return status() != Status::fetching; }));
    ASSERT_EQ(published.size(), 3u) << "empty at creation, the stored list, the merged list";
    EXPECT_TRUE(published[0].ids.empty());
    EXPECT_EQ(published[1].ids, (std::vector<std::string>{kept, "gone"})) << "the stored list first";
    EXPECT_EQ(published[1].firstTitle, "Stored title");
    EXPECT_EQ(published[1].status, Status::fetching) << "still loading";
    const auto storedObject = published[1].first;

    EXPECT_EQ(status(), Status::empty);
    EXPECT_EQ(ids(list()), (std::vector<std::string>{kept, fresh, "gone"}));
    EXPECT_EQ(published[2].ids, ids(list()));
    EXPECT_EQ(list().front(), storedObject) << "the local object is kept";
    EXPECT_EQ(storedObject->title.wrappedValue(), "Fetched title");
    EXPECT_TRUE(storedObject->pinned);
    ASSERT_EQ(pageRequests().size(), 1u);
    EXPECT_EQ(pageRequests()[0].query, "count=100");

    settle();
    std::vector<std::string> rows;
    for (const auto& row : stored())
        rows.push_back(row.id + ":" + row.title + ":" + (row.pinned ? "p" : "-"));
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> expected{kept + ":Fetched title:p", fresh + ":New on the service:-"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected) << "the database holds exactly the first fetch";
}

// While a page holds only pinned sessions the next one follows, from the smallest time as a pinned
// cursor; the paging cursor is the last session's, whatever the last page's has_more said.
TEST_F(SessionManagerTest, PagesOfPinnedSessionsAreFollowedUntilAnUnpinnedOne) {
    for (int i = 0; i < 120; ++i) service->addSession("p" + std::to_string(i), true, 1740000000 + i);
    for (int i = 0; i < 3; ++i) service->addSession("u" + std::to_string(i), false, 1730000000 + i);
    started();
    const auto requests = pageRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(LocalService::queryValue(requests[1].query, "lte_cursor.pinned"), "true");
    EXPECT_EQ(LocalService::queryValue(requests[1].query, "lte_cursor.updated_at"), "1740000020.0")
        << "the smallest time of the first hundred";
    EXPECT_EQ(list().size(), 123u) << "both pages in one list, the bound session once";
    ASSERT_TRUE(std::holds_alternative<Cursor>(manager->listInfo().hasMoreType));
    EXPECT_EQ(std::get<Cursor>(manager->listInfo().hasMoreType), (Cursor{1730000000, false}));
}

// A service that keeps answering the same pinned page with has_more does not hold the first load
// in a loop: a page that brings no new session (or a cursor that does not move back) ends it.
TEST_F(SessionManagerTest, APinnedPageThatRepeatsEndsTheFirstLoad) {
    server.route("GET", "/api/v0/chat_session/fetch_page", [](const LocalService::Request&) {
        return LocalService::envelopeResponse(LocalService::envelope(
            0, 0,
            R"({"chat_sessions":[{"id":"a","title":"A","pinned":true,"updated_at":5},)"
            R"({"id":"b","title":"B","pinned":true,"updated_at":4}],"has_more":true})"));
    });
    started();
    EXPECT_EQ(status(), Status::empty);
    EXPECT_EQ(pageRequests().size(), 2u);
    EXPECT_EQ(ids(list()), (std::vector<std::string>{"a", "b"}));
}

// An empty first page, or one whose last session has no time, leaves nothing more to load.
TEST_F(SessionManagerTest, AFirstPageWithoutACursorLeavesNoMore) {
    started();
    EXPECT_TRUE(std::holds_alternative<SessionManager::ListInfo::NoMore>(manager->listInfo().hasMoreType));
    manager.reset();
    server.route("GET", "/api/v0/chat_session/fetch_page", [](const LocalService::Request&) {
        return LocalService::envelopeResponse(
            LocalService::envelope(0, 0, R"({"chat_sessions":[{"id":"a","pinned":false}],"has_more":true})"));
    });
    started();
    EXPECT_TRUE(std::holds_alternative<SessionManager::ListInfo::NoMore>(manager->listInfo().hasMoreType));
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0]->updatedAt.timeIntervalSince1970(), 0);
}

// Later pages come with the last session's cursor and are saved without dropping other rows; a
// failed page keeps the cursor (with a toast) so that the next try asks the same page again.
TEST_F(SessionManagerTest, LoadingMorePagesKeepsTheCursorAfterAFailure) {
    for (int i = 0; i < 230; ++i) service->addSession("s" + std::to_string(i), false, 1740000000 - i * 10);
    started();
    ASSERT_EQ(list().size(), 100u);
    const auto cursor = std::get<Cursor>(manager->listInfo().hasMoreType);
    EXPECT_EQ(cursor, (Cursor{1740000000 - 99 * 10, false}));

    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->loadMoreSessions();
        co_return true;
    });
    EXPECT_EQ(list().size(), 199u) << "the page starts at the cursor's own session";
    EXPECT_EQ(LocalService::queryValue(pageRequests().back().query, "lte_cursor.updated_at"), "1739999010.0");

    failPages();
    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->loadMoreSessions();
        co_return true;
    });
    EXPECT_EQ(status(), Status::error);
    EXPECT_EQ(watched->shown,
              (std::vector<std::string>{Foundation::localizedString("sessionListLoadErrorToast")}));
    const auto failedQuery = pageRequests().back().query;
    EXPECT_EQ(std::get<Cursor>(manager->listInfo().hasMoreType), (Cursor{1740000000 - 198 * 10, false}));

    service = makeService();
    for (int i = 0; i < 230; ++i) service->addSession("s" + std::to_string(i), false, 1740000000 - i * 10);
    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->loadMoreSessions();
        co_return true;
    });
    EXPECT_EQ(pageRequests().back().query, failedQuery) << "the same page asked again";
    EXPECT_EQ(list().size(), 230u);
    EXPECT_EQ(status(), Status::empty);
    EXPECT_TRUE(std::holds_alternative<SessionManager::ListInfo::NoMore>(manager->listInfo().hasMoreType));
    settle();
    EXPECT_EQ(stored().size(), 230u) << "later pages are added to the stored first page";
}

// Equal update times keep one order: the local list's, then the fetched newcomers' in the order
// received, the same on every merge and on every page, so rows never swap places between publishes.
TEST_F(SessionManagerTest, EqualTimesKeepAStableOrderAcrossMerges) {
    const auto a = listed("a", 500);
    const auto b = listed("b", 500);
    const auto c = listed("c", 300);
    const Manager::SessionList fetched{listed("d", 500), listed("b", 400), listed("e", 300),
                                       listed("f", 500)};
    const auto merged = Manager::mergeSessions({a, b, c}, fetched);
    EXPECT_EQ(ids(merged), (std::vector<std::string>{"a", "b", "d", "f", "c", "e"}));
    EXPECT_EQ(merged[1], b) << "the local object stays, its later time too";
    EXPECT_EQ(b->updatedAt.timeIntervalSince1970(), 500);
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(ids(Manager::mergeSessions(merged, fetched)), ids(merged)) << "round " << round;

    // Over the service: a first page and a later page of sessions all updated at one moment.
    for (int i = 0; i < 150; ++i) service->addSession("same " + std::to_string(i), false, 1740000000);
    started();
    ASSERT_EQ(list().size(), 100u);
    const auto firstPage = ids(list());
    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->loadMoreSessions();
        co_return true;
    });
    const auto all = ids(list());
    ASSERT_GE(all.size(), 100u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 100), firstPage)
        << "the rows already shown keep their places";
    manager->setSourcedSessionList({list(), Manager::SessionListSource::newList()});
    std::vector<std::string> grouped;
    for (const auto& group : manager->sourcedSessionGroupList().wrappedValue().data)
        for (const auto& session : group.sessions) grouped.push_back(session->id);
    EXPECT_EQ(grouped, all) << "the grouping keeps the list's order";
}

// A refresh keeps sessions made here that the service does not list yet and drops the ones it no
// longer has; a failed retry from the empty view shows its failure only after 0.8 s.
TEST_F(SessionManagerTest, RefreshDropsVanishedSessionsAndDelaysAFailureOfTheRetry) {
    const auto a = service->addSession("A", false, 1740000000);
    started();
    const auto local = listed("made-here", 1740000500);
    local->clientStatus.createFromCurrentClient = true;
    const auto vanished = listed("vanished", 1739000000);
    auto current = list();
    current.push_back(local);
    current.push_back(vanished);
    manager->setSourcedSessionList({Manager::sortedByUpdate(current), Manager::SessionListSource::newList()});
    manager->selectSession(vanished);

    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->refreshSessions(false);
        co_return true;
    });
    EXPECT_EQ(ids(list()), (std::vector<std::string>{"made-here", a}));
    EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(), manager->sessionChanger().newSession)
        << "the vanished current session left the chat page";

    failPages();
    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->refreshSessions(true);
        co_return true;
    });
    EXPECT_EQ(status(), Status::fetching) << "the spinner stays for the rest of 0.8 s";
    EXPECT_TRUE(watched->shown.empty());
    advance(0.79);
    EXPECT_EQ(status(), Status::fetching);
    advance(0.02);
    EXPECT_EQ(status(), Status::error);
    EXPECT_TRUE(std::holds_alternative<SessionManager::ListInfo::NoMore>(manager->listInfo().hasMoreType));
    EXPECT_EQ(watched->shown,
              (std::vector<std::string>{Foundation::localizedString("sessionListLoadErrorToast")}))
        << "with sessions listed the failure is a toast";

    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->refreshSessions(false);
        co_return true;
    });
    EXPECT_EQ(status(), Status::error) << "without the delay the failure shows at once";
}

// A refresh while the start-up load runs does nothing.
TEST_F(SessionManagerTest, ARefreshDuringTheStartUpLoadDoesNothing) {
    make();
    auto refresh = Concurrency::spawnOnMainActor([m = manager] { return m->refreshSessions(false); });
    Concurrency::runUntilFinished(refresh);
    Concurrency::MainActor::runUntil([&] { return status() != Status::fetching; });
    EXPECT_EQ(pageRequests().size(), 1u);
}

// Sections by the day of the grouping in the device's time zone: pinned first whatever the time,
// then today, yesterday (across a month's start), this month, then the months, latest first.
TEST_F(SessionManagerTest, GroupingPutsSessionsInTheDaysAndMonthsOfTheTimeZone) {
    make();
    const auto pinnedToday = listed("pinned", now - 60, true);
    const auto today = listed("today", now - 3600);
    const auto yesterday = listed("yesterday", localTime(zone, 2025, 2, 28, 20));
    const auto february = listed("february", localTime(zone, 2025, 2, 10));
    const auto laterThisMonth = listed("later-this-month", localTime(zone, 2025, 3, 20));
    const auto april = listed("april", localTime(zone, 2025, 4, 2));
    const auto never = listed("never", 0);
    const auto sameTimeA = listed("same-a", localTime(zone, 2025, 2, 10));
    manager->setSourcedSessionList(
        {{never, sameTimeA, february, april, laterThisMonth, yesterday, today, pinnedToday},
         Manager::SessionListSource::newList()});
    const auto groups = manager->sourcedSessionGroupList().wrappedValue().data;
    std::vector<std::pair<Type, std::vector<std::string>>> shown;
    for (const auto& group : groups)
        shown.emplace_back(group.section->type.wrappedValue(), ids(group.sessions));
    const std::vector<std::pair<Type, std::vector<std::string>>> expected{
        {Type{Type::Pinned{false, 1}}, {"pinned"}},
        {Type{Type::Today{}}, {"today"}},
        {Type{Type::Yesterday{}}, {"yesterday"}},
        {Type{Type::CurrentMonth{}}, {"later-this-month"}},
        {Type{Type::AbsoluteMonth{2025, 4}}, {"april"}},
        {Type{Type::AbsoluteMonth{2025, 2}}, {"same-a", "february"}},
        {Type{Type::AbsoluteMonth{1970, 1}}, {"never"}},
    };
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(shown[i].first == expected[i].first) << "section " << i;
        EXPECT_EQ(shown[i].second, expected[i].second)
            << "section " << i << ": equal times keep the list order";
    }
    EXPECT_EQ(groups[0].section->type.wrappedValue().pinned()->count, 1);

    // Mid-month, an earlier day of the month is this month; the sections are the same objects.
    now = localTime(zone, 2025, 3, 15);
    const auto earlierThisMonth = listed("earlier", localTime(zone, 2025, 3, 3));
    const auto todayAgain = listed("today-again", now - 60);
    manager->setSourcedSessionList({{earlierThisMonth, todayAgain}, Manager::SessionListSource::newList()});
    const auto again = manager->sourcedSessionGroupList().wrappedValue().data;
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].section, groups[1].section) << "today's section keeps its identity";
    EXPECT_EQ(again[1].section, groups[3].section) << "so does this month's";
    EXPECT_EQ(ids(again[1].sessions), (std::vector<std::string>{"earlier"}));

    // West of Greenwich a time of 0 is December 1969.
    Foundation::TimeZone::setCurrent(Foundation::TimeZone::fromIdentifier("America/Los_Angeles"));
    manager->setSourcedSessionList({{never}, Manager::SessionListSource::newList()});
    EXPECT_TRUE(manager->sourcedSessionGroupList().wrappedValue().data[0].section->type.wrappedValue() ==
                (Type{Type::AbsoluteMonth{1969, 12}}));
}

// A list is grouped with one reckoning of each session's day: today, yesterday and this month are
// read once for the whole list, not again for every session (a launch groups the cached list before
// its first frame).
TEST_F(SessionManagerTest, GroupingReadsEachSessionsDayOnce) {
    make();
    Manager::SessionList sessions;
    for (int i = 0; i < 40; ++i)
        sessions.push_back(listed("day-" + std::to_string(i), now - i * 3 * 86400.0));
    const auto before = Foundation::Calendar::reckoningCount();
    manager->setSourcedSessionList({sessions, Manager::SessionListSource::newList()});
    EXPECT_LE(Foundation::Calendar::reckoningCount() - before, sessions.size() + 3);
    EXPECT_GE(manager->sourcedSessionGroupList().wrappedValue().data.size(), 4u)
        << "today, yesterday or this month, and earlier months";
}

// More than ten pinned sessions may stay collapsed (stored under its key); ten or fewer clear it on
// every publish.
TEST_F(SessionManagerTest, ThePinnedSectionCollapsesOnlyWithMoreThanTenPinned) {
    make();
    SessionManager::SessionList pinned;
    for (int i = 0; i < 11; ++i) pinned.push_back(listed("p" + std::to_string(i), now - i, true));
    manager->setSourcedSessionList({pinned, Manager::SessionListSource::newList()});
    manager->setPinnedCollapsed(true);
    const auto section = manager->sourcedSessionGroupList().wrappedValue().data[0].section;
    EXPECT_TRUE(section->type.wrappedValue().pinned()->collapsed) << "the header sees it at once";
    EXPECT_TRUE(kv->pinnedSessionsCollapsed.wrappedValue());
    manager->republish(Manager::SessionListSource::setCollapsed(true));
    EXPECT_TRUE(manager->sourcedSessionGroupList()
                    .wrappedValue()
                    .data[0]
                    .section->type.wrappedValue()
                    .pinned()
                    ->collapsed);

    pinned.pop_back();
    manager->setSourcedSessionList({pinned, Manager::SessionListSource::newList()});
    const auto type = manager->sourcedSessionGroupList().wrappedValue().data[0].section->type.wrappedValue();
    EXPECT_FALSE(type.pinned()->collapsed);
    EXPECT_EQ(type.pinned()->count, 10);
    EXPECT_FALSE(kv->pinnedSessionsCollapsed.wrappedValue());
}

// The current session: a normal one that leaves the list goes, a share preview stays; inserting
// with makeCurrent publishes the list first and holds the history back during the switch.
TEST_F(SessionManagerTest, TheCurrentSessionFollowsTheList) {
    make();
    const auto a = listed("a", now);
    manager->setSourcedSessionList({{a}, Manager::SessionListSource::newList()});
    manager->selectSession(a);
    const auto preview = AppModels::Session::makeSharePreview("share-1", {});
    std::vector<std::string> seen;
    const auto subscription = manager->sessionChanger().currentSession.sink([&](const auto& session) {
        seen.push_back(session == manager->sessionChanger().newSession
                           ? "new"
                           : session->id + (session->clientStatus.banHistory ? "+ban" : ""));
    });
    manager->setSourcedSessionList({{}, Manager::SessionListSource::newList()});
    manager->selectSession(preview);
    manager->setSourcedSessionList({{}, Manager::SessionListSource::newList()});
    const auto made = listed("made", now + 1);
    manager->insertSession(made, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "new", preview->id, "made+ban"}));
    EXPECT_FALSE(made->clientStatus.banHistory);
    EXPECT_EQ(ids(list()), (std::vector<std::string>{"made"}));
}

// Starting a new chat rewrites the search toggle by its trigger's remote setting (manual triggers
// only when the chat is not already new, the idle reset always, a deletion never), reports each
// change of the toggle, and toasts only a click on a chat that is already new.
TEST_F(SessionManagerTest, ANewChatAppliesItsTriggersSearchStateAndToastsWhenAlreadyNew) {
    using Trigger = Manager::NewSessionTrigger;
    const struct {
        Trigger trigger;
        bool fromNew;
        bool toast;
        const char* manual;
        const char* automatic;
        bool before;
        bool after;
        const char* reason;  // of the toggle's event; none when the toggle did not change
        bool toastShown;
    } rows[] = {
        {Trigger::userClick, false, true, "on", "off", false, true, "create_session", false},
        {Trigger::userClick, true, true, "on", "off", false, false, nullptr, true},
        {Trigger::userClick, true, false, "on", "off", false, false, nullptr, false},
        {Trigger::currentSessionMissing, false, false, "off", "on", true, false, "create_session", false},
        {Trigger::forkFailed, false, false, "keep", "off", true, true, nullptr, false},
        {Trigger::openShareLink, false, false, "sideways", "off", false, false, nullptr, false},
        {Trigger::newChatLink, false, false, "on", "off", true, true, nullptr, false},
        {Trigger::idleReset, true, false, "on", "off", true, false, "reset_session", false},
        {Trigger::idleReset, false, false, "off", "on", false, true, "reset_session", false},
        {Trigger::sessionDeleted, false, false, "on", "on", false, false, nullptr, false},
    };
    make();
    const auto a = listed("a", now);
    manager->setSourcedSessionList({{a}, Manager::SessionListSource::newList()});
    std::int64_t version = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.trigger)) + (row.fromNew ? " from new" : " from a"));
        const auto text = std::string(R"({"version":)") + std::to_string(version++) +
                          R"(,"settings":{"search_state_on_manually_created_chat":{"id":1,"value":")" +
                          row.manual +
                          R"("},"search_state_on_automatically_created_chat":{"id":2,"value":")" +
                          row.automatic + R"("}}})";
        const auto decoded = Foundation::decodeJSON<ServerModels::Response::ClientSettings>(
            text, &ServerModels::Response::ClientSettings::decode);
        ASSERT_TRUE(decoded);
        RemoteSettingsManager::shared().apply(decoded->version, decoded->settings);
        if (row.fromNew) {
            manager->switchToNewSession(false, Trigger::sessionDeleted);
        } else {
            manager->selectSession(a);
        }
        kv->searchSelected = row.before;
        RecordedTelemetry::clear();
        watched->shown.clear();

        manager->switchToNewSession(row.toast, row.trigger);
        EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(),
                  manager->sessionChanger().newSession);
        EXPECT_EQ(kv->searchSelected.wrappedValue(), row.after);
        const auto toggled = eventsNamed("search_enabled_toggle");
        if (row.reason) {
            ASSERT_EQ(toggled.size(), 1u);
            EXPECT_EQ(textOf(toggled[0], "search_toggle_reason"), row.reason);
            EXPECT_EQ(integerOf(toggled[0], "is_search_enable"), row.after ? 1 : 0);
        } else {
            EXPECT_TRUE(toggled.empty());
        }
        EXPECT_EQ(watched->shown,
                  row.toastShown
                      ? std::vector<std::string>{Foundation::localizedString("sessionAlreadyInNewToast")}
                      : std::vector<std::string>{});
    }
    RemoteSettingsManager::shared().resetForTesting();
}

// A retitle sends at most 1024 characters (emoji count as one each) and returns the service's time
// and title, stored in the row; code 1 removes the session.
TEST_F(SessionManagerTest, RetitleCutsLongTitlesAndCodeOneRemovesTheSession) {
    const auto id = service->addSession("Old", false, 1740000000);
    const auto other = service->addSession("Other", false, 1739000000);
    started();
    std::string emoji;
    for (int i = 0; i < 1500; ++i) emoji += "\xF0\x9F\x98\x80";
    const auto result = run([m = manager, id, emoji] { return m->renameSession(id, emoji); });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->second.size(), 1024u * 4) << "1024 emoji of four bytes";
    EXPECT_EQ(*service->session(id)->title, result->second);
    EXPECT_EQ(result->first, service->session(id)->updatedAt);
    settle();
    const auto rows = stored();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.id == id; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->title, result->second);
    EXPECT_EQ(row->updatedAt, result->first);

    EXPECT_FALSE(run([m = manager, other] { return m->renameSession(other, ""); })) << "code 2";
    EXPECT_EQ(watched->shown.back(), Foundation::localizedString("renameFailed"));

    manager->selectSession(list().back());
    EXPECT_FALSE(run([m = manager] { return m->renameSession("missing", "x"); }));
    EXPECT_EQ(list().size(), 2u) << "an id not listed removes nothing";
    auto localOnly = list();
    const auto ghost = listed("ghost", 1);
    localOnly.push_back(ghost);
    manager->setSourcedSessionList({localOnly, Manager::SessionListSource::newList()});
    manager->selectSession(ghost);
    EXPECT_FALSE(run([m = manager] { return m->renameSession("ghost", "x"); }));
    EXPECT_EQ(ids(list()), (std::vector<std::string>{id, other}));
    EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(), manager->sessionChanger().newSession);
    EXPECT_EQ(watched->shown.back(), Foundation::localizedString("sessionIsDeletedToast"));
}

// Deleting one session tells the user before it leaves the list; deleting all empties the database,
// then the service's list, then the list shown.
TEST_F(SessionManagerTest, DeleteAndDeleteAll) {
    const auto a = service->addSession("A", false, 1740000000);
    const auto b = service->addSession("B", false, 1739000000);
    const auto c = service->addSession("C", false, 1738000000);
    started();
    manager->selectSession(list().front());
    bool listedAtToast = false;
    watched->onShow = [&] { listedAtToast = !list().empty() && list().front()->id == a; };
    run([m = manager, a]() -> Concurrency::Task<bool> {
        co_await m->deleteSession(a);
        co_return true;
    });
    watched->onShow = nullptr;
    EXPECT_TRUE(listedAtToast) << "the toast comes before the row goes";
    EXPECT_EQ(watched->shown.back(), Foundation::localizedString("sessionDeleteSuccessfullyToast"));
    EXPECT_EQ(ids(list()), (std::vector<std::string>{b, c}));
    EXPECT_FALSE(service->session(a));
    EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(), manager->sessionChanger().newSession);

    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->deleteSession("missing");
        co_return true;
    });
    EXPECT_EQ(watched->shown.back(), Foundation::localizedString("sessionDeleteErrorToast"));
    EXPECT_EQ(list().size(), 2u);

    settle();
    ASSERT_EQ(stored().size(), 2u);
    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->deleteAllSessions();
        co_return true;
    });
    EXPECT_TRUE(list().empty());
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(server.requestsTo("/api/v0/chat_session/delete_all").size(), 1u);
    EXPECT_EQ(watched->shown.back(), Foundation::localizedString("profileDeleteAllChatOkToast"));
}

// A database that refuses the deletion (a trigger another connection put on the session table
// aborts it) stops "delete all" before the service is asked: the service, the list and the stored
// rows all keep the conversations, and the user is told.
TEST_F(SessionManagerTest, DeleteAllStopsAtADatabaseError) {
    service->addSession("A", false, 1740000000);
    service->addSession("B", false, 1739000000);
    started();
    settle();
    ASSERT_EQ(stored().size(), 2u);
    ASSERT_TRUE(db->file());
    auto other = Storage::Database::open(*db->file());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->execute("CREATE TRIGGER keep_sessions BEFORE DELETE ON chat_session_list "
                               "BEGIN SELECT RAISE(ABORT, 'kept by the test'); END"));
    run([m = manager]() -> Concurrency::Task<bool> {
        co_await m->deleteAllSessions();
        co_return true;
    });
    EXPECT_TRUE(server.requestsTo("/api/v0/chat_session/delete_all").empty());
    EXPECT_EQ(service->sessions().size(), 2u);
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(stored().size(), 2u) << "the transaction rolled back";
    EXPECT_EQ(watched->shown.back(), Foundation::localizedString("commonDatabaseErrorToast"));
    const auto reported = eventsNamed("database_common_error");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(textOf(reported[0], "description").find("kept by the test"), std::string::npos);
}

// A business code the endpoint does not know shows the endpoint's fallback toast on the main
// queue's next turn, once the caller has gone on; a code it knows shows its toast at once.
TEST_F(SessionManagerTest, UnknownCodesToastOnTheNextTurn) {
    const auto id = service->addSession("A", false, 1740000000);
    started();
    const auto preview = AppModels::Session::makeSharePreview("share-1", {});
    manager->selectSession(preview);
    const struct {
        const char* path;
        int code;
        const char* toast;
        bool atOnce;
    } rows[] = {
        {"/api/v0/chat_session/delete", 7, "sessionDeleteErrorToast", false},
        {"/api/v0/chat_session/delete", 1, "sessionDeleteErrorToast", true},
        {"/api/v0/chat_session/update_title", 4, "renameFailed", false},
        {"/api/v0/chat_session/update_title", 5, "sessionCannotUpdateTitleToast", true},
        {"/api/v0/share/fork", 9, "shareForkErrorToast", false},
        {"/api/v0/share/fork", 4, "shareForkErrorToast", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " " + std::to_string(row.code));
        server.route("POST", row.path, [code = row.code](const LocalService::Request&) {
            return LocalService::envelopeResponse(LocalService::envelope(0, code, "{}"));
        });
        watched->shown.clear();
        std::size_t shownOnReturn = 99;
        const std::string path = row.path;
        run([&, m = manager]() -> Concurrency::Task<bool> {
            if (path.ends_with("/delete")) co_await m->deleteSession(id);
            if (path.ends_with("/update_title")) co_await m->renameSession(id, "New");
            if (path.ends_with("/fork")) co_await m->forkSharedSession(preview);
            shownOnReturn = watched->shown.size();
            co_return true;
        });
        Concurrency::MainActor::drain();
        EXPECT_EQ(shownOnReturn, row.atOnce ? 1u : 0u);
        EXPECT_EQ(watched->shown, std::vector<std::string>{Foundation::localizedString(row.toast)});
    }
    EXPECT_EQ(ids(list()), std::vector<std::string>{id});
    EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(), preview) << "codes 4 and 9 stay";
}

// A session the service no longer knows leaves the list, every copy of it, even when the database
// cannot delete its row; the chat page then leaves it for the new session.
TEST_F(SessionManagerTest, ALocalDeleteRemovesEveryCopyEvenWhenTheDatabaseFails) {
    const auto a = service->addSession("A", false, 1740000000);
    const auto b = service->addSession("B", false, 1739000000);
    db = SingleUserDatabase::make("bad/../id", folder);
    started();
    auto doubled = list();
    ASSERT_EQ(doubled.size(), 2u);
    doubled.push_back(listed(a, 1));
    manager->setSourcedSessionList({doubled, Manager::SessionListSource::newList()});
    manager->selectSession(list().front());
    run([m = manager, a]() -> Concurrency::Task<bool> {
        co_await m->deleteLocalSession(a);
        co_return true;
    });
    EXPECT_EQ(ids(list()), std::vector<std::string>{b});
    EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(), manager->sessionChanger().newSession);
    EXPECT_TRUE(service->session(a)) << "the service is not asked";
}

// A retitle answered with code 0 but without the service's time changes nothing and stores nothing.
TEST_F(SessionManagerTest, ARetitleAnswerWithoutItsTimeReturnsNothing) {
    const auto id = service->addSession("Old", false, 1740000000);
    started();
    settle();
    server.route("POST", "/api/v0/chat_session/update_title", [](const LocalService::Request&) {
        return LocalService::envelopeResponse(LocalService::envelope(0, 0, R"({"title":"New"})"));
    });
    const auto shownBefore = watched->shown.size();
    EXPECT_FALSE(run([m = manager, id] { return m->renameSession(id, "New"); }));
    settle();
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, "Old");
    EXPECT_EQ(watched->shown.size(), shownBefore);
}

// Code 4 of a fork shows its toast and stays on the shared conversation.
TEST_F(SessionManagerTest, AForkRefusedWithCodeFourStaysOnTheSharedConversation) {
    started();
    server.route("POST", "/api/v0/share/fork", [](const LocalService::Request&) {
        return LocalService::envelopeResponse(LocalService::envelope(0, 4, "{}"));
    });
    const auto preview = AppModels::Session::makeSharePreview("share-4", {});
    manager->selectSession(preview);
    const auto forked = run([m = manager, preview] { return m->forkSharedSession(preview); });
    EXPECT_FALSE(forked);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return !watched->shown.empty(); }));
    EXPECT_EQ(watched->shown.back(), Foundation::localizedString("shareForkErrorToast"));
    EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(), preview);
    EXPECT_TRUE(server.requestsTo("/api/v0/chat/history_messages").empty());
}

// A fork becomes the user's own conversation with its messages, inserted and current; a refused
// link shows its toast and leaves for a new chat; a failed request changes nothing, silently.
TEST_F(SessionManagerTest, ForkingASharedConversation) {
    const auto source = service->addSession("Trip", false, 1740000000);
    const auto m1 = service->addMessage(source, "USER", "Where to?");
    const auto m2 = service->addMessage(source, "ASSISTANT", "Lisbon.");
    started();
    const auto created = run([a = api, source, m1, m2] { return a->shareCreate(source, {m1, m2}); });
    ASSERT_TRUE(created);
    const auto shareId = created->decodeBizData()->share_id;
    const auto preview = AppModels::Session::makeSharePreview(shareId, {});
    manager->selectSession(preview);

    const auto normal = run([m = manager] { return m->forkSharedSession(m->sessionChanger().newSession); });
    EXPECT_FALSE(normal) << "only a share preview forks";
    EXPECT_TRUE(server.requestsTo("/api/v0/share/fork").empty());

    const auto forked = run([m = manager, preview] { return m->forkSharedSession(preview); });
    ASSERT_TRUE(forked);
    const auto& copy = *forked;
    EXPECT_NE(copy.id, source);
    EXPECT_EQ(copy.messageStore.size(), 3u) << "the two messages under the tree's root";
    EXPECT_TRUE(copy.clientStatus.didLoadedFromDB);
    EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(), forked);
    EXPECT_EQ(list().front(), forked);
    settle();
    const auto rows = stored();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.id == copy.id; }));

    service->expireShare(shareId);
    manager->selectSession(preview);
    const auto expired = run([m = manager, preview] { return m->forkSharedSession(preview); });
    EXPECT_FALSE(expired);
    EXPECT_EQ(watched->shown.back(), Foundation::localizedString("shareLinkExpiredToast"));
    EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(), manager->sessionChanger().newSession);

    // A failed history of the fork, or a failed fork, returns nothing and shows nothing.
    const auto another = run([a = api, source, m1] { return a->shareCreate(source, {m1}); });
    ASSERT_TRUE(another);
    const auto live = AppModels::Session::makeSharePreview(another->decodeBizData()->share_id, {});
    manager->selectSession(live);
    const struct {
        const char* method;
        const char* path;
    } failures[] = {{"GET", "/api/v0/chat/history_messages"}, {"POST", "/api/v0/share/fork"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.path);
        server.route(failure.method, failure.path,
                     [](const LocalService::Request&) { return LocalService::envelopeResponse("down", 503); });
        const auto shownBefore = watched->shown.size();
        const auto failed = run([m = manager, live] { return m->forkSharedSession(live); });
        Concurrency::MainActor::drain();
        EXPECT_FALSE(failed);
        EXPECT_EQ(watched->shown.size(), shownBefore);
        EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue(), live);
    }
    EXPECT_EQ(server.requestsTo("/api/v0/chat/history_messages").size(), 2u);
}

}  // namespace SessionManagerTests
