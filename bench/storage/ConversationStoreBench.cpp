// Saves and loads a 1,000-message conversation through the per-user database (wire records in,
// rows out: conversion, JSON columns, the actor hop) and, in the same run, the same rows through bare
// sqlite3 and boost::json calls; prints the ratio of their CPU times.
#include "src/storage/SingleUserDatabase.hpp"
#include "src/storage/StoredRows.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/concurrency/MainActor.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "bench/support/AlternatingCpuTime.hpp"

#include <unistd.h>

namespace {

// Sets the length of the conversation, the count each load is checked against and the factor that
// turns iterations into messages per second. It is also the id of the last message, because ids
// run from 1 to this value.
constexpr int messageCount = 1000;

// Creates the folder on the first call and hands back the same path afterwards. The process id in
// the name keeps two runs at the same time out of each other's files.
std::filesystem::path benchFolder() {
    static const auto folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("vt-conversation-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A conversation of alternating prompts and answers; answers think, search and reply.
const std::vector<ServerModels::Message>& wireMessages() {
    // Decoded once and kept for the whole run, so every save on either side starts from the same
    // messages.
    static const auto messages = [] {
        std::vector<ServerModels::Message> list;
        for (int i = 1; i <= messageCount; ++i) {
            std::string json;
            const std::string id = std::to_string(i);
            // Links each message to the one before it: message 2 carries "parent_id":1, while
            // message 1 leaves the field out altogether.
            const std::string parent = i == 1 ? "" : R"("parent_id":)" + std::to_string(i - 1) + ",";
            // Odd ids are prompts and even ids are answers, so 1,000 messages give 500 of each.
            if (i % 2 == 1) {
                json = R"({"message_id":)" + id + "," + parent +
                       R"("role":"USER","status":"FINISHED","fragments":[{"id":1,"type":"REQUEST","content":"Question )" +
                       id + R"(: how do tides work, and why are there two a day?"}]})";
            } else {
                // The token usage is simply the message's id. The line breaks inside the raw
                // string are plain JSON whitespace, and the reference in fragment 3 points at the
                // search fragment by its id, 2.
                json = R"({"message_id":)" + id + "," + parent +
                       R"("role":"ASSISTANT","status":"FINISHED","accumulated_token_usage":)" + id +
                       R"(,"thinking_enabled":true,"fragments":[
                       {"id":1,"type":"THINK","content":"The moon's pull and the centrifugal effect...","elapsed_secs":2.5},
                       {"id":2,"type":"SEARCH","status":"FINISHED","queries":[{"query":"tides"}],"results":[
                         {"url":"https://example.org/tides","title":"Tides","cite_index":1,"snippet":"Ocean tides are..."}]},
                       {"id":3,"type":"RESPONSE","content":")" +
                       std::string(600, 'x') + R"(","references":[{"id":2,"type":"SEARCH"}]}]})";
            }
            auto decoded = Foundation::decodeJSON(json, &ServerModels::Message::decode);
            // A message that does not decode ends the program, since a shorter list would no
            // longer match the count the loads are checked against.
            if (!decoded) std::abort();
            list.push_back(std::move(*decoded));
        }
        return list;
    }();
    return messages;
}

// The id must stay equal to the literal that storeOnce loads by. The current message is 1000, the
// last one that wireMessages builds.
ServerModels::Session wireSession() {
    ServerModels::Session session;
    session.id = "bench-session";
    session.title = "Tides";
    session.version = 3;
    session.current_message_id = messageCount;
    return session;
}

// Waits for the task and builds its result in the caller's optional, so T needs no default
// constructor. The optional has to outlive the coroutine, which holds only a pointer to it.
template <class T>
Concurrency::Task<void> moveInto(Concurrency::Task<T> task, std::optional<T>* out) {
    out->emplace(co_await std::move(task));
}

// Awaits the task the way a caller on the main actor does: a result is moved out, not copied.
template <class T>
T await(Concurrency::Task<T> task) {
    // A void task has no value to carry out, so it is spawned as it is. The lambda is mutable
    // because a task captured in a const closure could not be moved from.
    if constexpr (std::is_void_v<T>) {
        auto handle = Concurrency::spawnOnMainActor([t = std::move(task)]() mutable { return std::move(t); });
        Concurrency::runUntilFinished(handle, std::chrono::seconds(60));
    } else {
        std::optional<T> result;
        auto handle = Concurrency::spawnOnMainActor(
            [t = std::move(task), &result]() mutable { return moveInto(std::move(t), &result); });
        Concurrency::runUntilFinished(handle, std::chrono::seconds(60));
        // Relies on moveInto having filled the optional by now; the value then leaves by move,
        // which spares a copy of 1,000 rows.
        return std::move(*result);
    }
}

// Returns the shared pointer by reference so that main can drop it before deleting the folder. The
// initialiser runs only once, so after that reset a further call would hand back a null pointer.
std::shared_ptr<SingleUserDatabase>& database() {
    static auto db = [] {
        std::filesystem::remove(benchFolder() / "bench-user.db");
        return SingleUserDatabase::make("bench-user", benchFolder());
    }();
    return db;
}

// Each iteration is a full round trip, a save followed by a load of the same session, and both the
// presence of the rows and their number are checked before the result counts.
void StoreSaveAndLoad(benchmark::State& state) {
    const auto session = wireSession();
    for (auto _ : state) {
        await(database()->saveSession(session, wireMessages(), true));
        auto loaded = await(database()->loadSession(session.id));
        if (!loaded.second || loaded.second->size() != messageCount) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
    state.SetItemsProcessed(state.iterations() * messageCount);
}

// --- bare sqlite3 and boost::json of the same rows ------------------------------------------------

// The message table's JSON columns: files, fragments, tips.
constexpr bool isJSONColumn(int column) { return column == 4 || column == 6 || column == 11; }

// Binds a row's values to the statement's parameters in order.
void bindRow(sqlite3_stmt* statement, const std::vector<DBModel::ColumnValue>& row) {
    // SQLite numbers parameters from 1 and the vector from 0, hence i + 1 in each bind. A value
    // that is neither a number nor text is bound as NULL.
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        const auto& value = row[static_cast<std::size_t>(i)];
        if (const auto* n = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(statement, i + 1, *n);
        } else if (const auto* d = std::get_if<double>(&value)) {
            sqlite3_bind_double(statement, i + 1, *d);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the statement does
            // not depend on how long the row lives. The explicit size keeps any zero bytes inside
            // the text.
            sqlite3_bind_text(statement, i + 1, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement, i + 1);
        }
    }
}

// Picks the variant's type from what SQLite stored in this row, not from the declared column type.
// Column indexes start at 0 here, unlike the parameter numbers in bindRow.
std::vector<DBModel::ColumnValue> readRow(sqlite3_stmt* statement, int columns) {
    std::vector<DBModel::ColumnValue> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER: row.emplace_back(std::int64_t{sqlite3_column_int64(statement, i)}); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(statement, i)); break;
            case SQLITE_TEXT:
                // The text is copied because SQLite's pointer is good only until the statement is
                // stepped or reset.
                row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                             static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
                break;
            default: row.emplace_back(std::monostate{}); break;
        }
    }
    return row;
}

// Builds the names for the session table: a count of 3 gives "c0, c1, c2". The columns have no
// declared type, so SQLite stores the values as they were bound, without converting them.
std::string columnList(std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += (i ? ", c" : "c") + std::to_string(i);
    return list;
}

// The same work as the store without its layers: the session row and the message rows written in one
// transaction, the JSON columns serialised from trees on the way in and parsed on the way out, and
// both rows read back by the session's id.
struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt* insertSession = nullptr;
    sqlite3_stmt* selectSession = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* clear = nullptr;
    std::vector<DBModel::ColumnValue> sessionRow;
    // Each message's values, with its JSON columns held as trees.
    std::vector<std::vector<DBModel::ColumnValue>> rows;
    // Runs parallel to rows: trees[r] holds pairs of column index and parsed value for rows[r]. A
    // JSON column that is null has no pair and stays null when saved.
    std::vector<std::vector<std::pair<int, boost::json::value>>> trees;
    int sessionColumns = 0;

    Bare() {
        const auto path = benchFolder() / "bare.db";
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        // Column 0 must be the session's id as text: it is the primary key of s, and load takes it
        // out of this row as a string.
        sessionRow = StoredRows::sessionRow(wireSession()).columnValues();
        sessionColumns = static_cast<int>(sessionRow.size());
        const auto sessionList = columnList(sessionRow.size());
        sqlite3_exec(db, ("CREATE TABLE s(" + sessionList + ", PRIMARY KEY(c0))").c_str(), nullptr, nullptr, nullptr);
        // The column order has to match the values of a message row, because they are bound by
        // position. It also fixes the indexes in isJSONColumn: files is 4, fragments 6 and tips
        // 11.
        sqlite3_exec(db,
                     "CREATE TABLE m(id INTEGER, parentId INTEGER, conversationMode TEXT, role TEXT, files TEXT, "
                     "thinkEnable INTEGER, fragments TEXT, status TEXT, accumulatedTokenUsage INTEGER, banEdit INTEGER, "
                     "banRegenerate INTEGER, tips TEXT, searchEnable INTEGER, PRIMARY KEY(id))",
                     nullptr, nullptr, nullptr);
        // One mark for each session column, so three columns give "?,?,?".
        std::string marks = "?";
        for (int i = 1; i < sessionColumns; ++i) marks += ",?";
        sqlite3_prepare_v2(db, ("INSERT OR REPLACE INTO s VALUES(" + marks + ")").c_str(), -1, &insertSession,
                           nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM s WHERE c0 = ? LIMIT 1", -1, &selectSession, nullptr);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO m VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM m", -1, &select, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM m", -1, &clear, nullptr);
        for (const auto& message : wireMessages()) {
            auto row = StoredRows::messageRow(message).columnValues();
            std::vector<std::pair<int, boost::json::value>> json;
            for (int i = 0; i < static_cast<int>(row.size()); ++i) {
                auto& value = row[static_cast<std::size_t>(i)];
                if (const auto* s = std::get_if<std::string>(&value); s && isJSONColumn(i)) {
                    // Parsing comes before the next line empties the value, because s points into
                    // it. With the text gone, save copies a row without its JSON and has to
                    // serialise the tree again each time.
                    json.emplace_back(i, boost::json::parse(*s));
                    value = std::monostate{};
                }
            }
            rows.push_back(std::move(row));
            trees.push_back(std::move(json));
        }
    }
    ~Bare() {
        // Statements go before the connection, since sqlite3_close refuses to close while any are
        // left. Finalising a null statement does nothing.
        for (auto* statement : {insertSession, selectSession, insert, select, clear}) sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    void save() {
        // Takes the write lock at the start, and the single transaction spares a commit for each
        // of the 1,001 inserted rows.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bindRow(insertSession, sessionRow);
        sqlite3_step(insertSession);
        sqlite3_reset(insertSession);
        // Empties the table first, so that every save inserts into an empty table and load finds
        // exactly this conversation.
        sqlite3_step(clear);
        sqlite3_reset(clear);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Works on a copy, so the stored row keeps its empty JSON columns for the next save.
            auto row = rows[r];
            for (const auto& [column, tree] : trees[r]) row[static_cast<std::size_t>(column)] = boost::json::serialize(tree);
            bindRow(insert, row);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    std::size_t load() {
        const auto& id = std::get<std::string>(sessionRow[0]);
        // SQLITE_STATIC leaves the text where it is, which holds because sessionRow lives as long
        // as the statement does.
        sqlite3_bind_text(selectSession, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        std::vector<DBModel::ColumnValue> session;
        if (sqlite3_step(selectSession) == SQLITE_ROW) session = readRow(selectSession, sessionColumns);
        sqlite3_reset(selectSession);
        benchmark::DoNotOptimize(session);
        std::vector<std::pair<std::vector<DBModel::ColumnValue>, std::vector<boost::json::value>>> read;
        while (sqlite3_step(select) == SQLITE_ROW) {
            auto row = readRow(select, 13);
            std::vector<boost::json::value> json;
            for (int i = 0; i < 13; ++i) {
                // Null columns come back as monostate and are skipped, so only text is parsed. The
                // row keeps its JSON text next to the parsed trees.
                if (const auto* s = std::get_if<std::string>(&row[static_cast<std::size_t>(i)]); s && isJSONColumn(i))
                    json.push_back(boost::json::parse(*s));
            }
            read.emplace_back(std::move(row), std::move(json));
        }
        sqlite3_reset(select);
        return read.size();
    }
};

// The same round trip as StoreSaveAndLoad in the plain callable form that alternateCpuTime takes.
// A failed load ends the process, so no ratio is printed from it.
void storeOnce() {
    await(database()->saveSession(wireSession(), wireMessages(), true));
    auto loaded = await(database()->loadSession("bench-session"));
    if (!loaded.second || loaded.second->size() != messageCount) {
        std::fprintf(stderr, "the store's load failed\n");
        std::exit(1);
    }
    benchmark::DoNotOptimize(loaded);
}

void BareSaveAndLoad(benchmark::State& state) {
    // Built outside the loop, which keeps creating the tables, preparing the statements and
    // parsing the trees out of the timing.
    Bare bare;
    for (auto _ : state) {
        bare.save();
        if (bare.load() != messageCount) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * messageCount);
}

BENCHMARK(StoreSaveAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSaveAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The figure: CPU time of the whole process (the store's worker threads count), the two sides
    // alternating in every iteration, the median of each.
    VtBench::AlternatingResult result;
    {
        // Opens a fresh bare.db, which its constructor deletes and creates anew. The enclosing
        // braces close it before the folder is removed below.
        Bare bare;
        const auto bareOnce = [&] {
            bare.save();
            if (bare.load() != messageCount) std::exit(1);
        };
        // One untimed run of each side takes the first-use costs, such as opening the store's
        // database, out of the medians.
        storeOnce();
        bareOnce();
        // With an odd count the median is a measured value, the 16th of the 31 sorted times, and
        // not the mean of two.
        result = VtBench::alternateCpuTime(31, storeOnce, bareOnce);
    }
    database().reset();
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up still lets the figures
    // be printed.
    std::filesystem::remove_all(benchFolder(), ec);
    std::printf("CPU time, median of 31 alternating: store %.2f ms, bare %.2f ms\n", result.first, result.second);
    // Above 1 the store costs more: 12 ms against 8 ms prints 1.50. A bare time of zero prints
    // 0.00.
    std::printf("Save and load of %d messages (CPU time): per-user database / bare sqlite3 = %.2f\n", messageCount,
                result.ratio());
    return 0;
}
