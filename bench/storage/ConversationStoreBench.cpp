// Saves and loads a 1,000-message conversation through the per-user database (wire records in,
// rows out: conversion, JSON columns, the actor hop) and, in the same run, the same rows through bare
// sqlite3 calls; prints the ratio of the two.
#include "src/storage/SingleUserDatabase.hpp"
#include "src/storage/StoredRows.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/concurrency/MainActor.hpp"
#include "platform/json/JSONDecoding.hpp"

#include <unistd.h>

namespace {

constexpr int messageCount = 1000;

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
    static const auto messages = [] {
        std::vector<ServerModels::Message> list;
        for (int i = 1; i <= messageCount; ++i) {
            std::string json;
            const std::string id = std::to_string(i);
            const std::string parent = i == 1 ? "" : R"("parent_id":)" + std::to_string(i - 1) + ",";
            if (i % 2 == 1) {
                json = R"({"message_id":)" + id + "," + parent +
                       R"("role":"USER","status":"FINISHED","fragments":[{"id":1,"type":"REQUEST","content":"Question )" +
                       id + R"(: how do tides work, and why are there two a day?"}]})";
            } else {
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
            if (!decoded) std::abort();
            list.push_back(std::move(*decoded));
        }
        return list;
    }();
    return messages;
}

ServerModels::Session wireSession() {
    ServerModels::Session session;
    session.id = "bench-session";
    session.title = "Tides";
    session.version = 3;
    session.current_message_id = messageCount;
    return session;
}

template <class T>
Concurrency::Task<void> moveInto(Concurrency::Task<T> task, std::optional<T>* out) {
    out->emplace(co_await std::move(task));
}

// Awaits the task the way a caller on the main actor does: a result is moved out, not copied.
template <class T>
T await(Concurrency::Task<T> task) {
    if constexpr (std::is_void_v<T>) {
        auto handle = Concurrency::spawnOnMainActor([t = std::move(task)]() mutable { return std::move(t); });
        Concurrency::runUntilFinished(handle, std::chrono::seconds(60));
    } else {
        std::optional<T> result;
        auto handle = Concurrency::spawnOnMainActor(
            [t = std::move(task), &result]() mutable { return moveInto(std::move(t), &result); });
        Concurrency::runUntilFinished(handle, std::chrono::seconds(60));
        return std::move(*result);
    }
}

std::shared_ptr<SingleUserDatabase>& database() {
    static auto db = [] {
        std::filesystem::remove(benchFolder() / "bench-user.db");
        return SingleUserDatabase::make("bench-user", benchFolder());
    }();
    return db;
}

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

// --- bare sqlite3 of the same rows -----------------------------------------------------------------

struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* clear = nullptr;
    std::vector<std::vector<DBModel::ColumnValue>> rows;

    Bare() {
        const auto path = benchFolder() / "bare.db";
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE m(id INTEGER, parentId INTEGER, conversationMode TEXT, role TEXT, files TEXT, "
                     "thinkEnable INTEGER, fragments TEXT, status TEXT, accumulatedTokenUsage INTEGER, banEdit INTEGER, "
                     "banRegenerate INTEGER, tips TEXT, searchEnable INTEGER, PRIMARY KEY(id))",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO m VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM m", -1, &select, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM m", -1, &clear, nullptr);
        for (const auto& message : wireMessages()) rows.push_back(StoredRows::messageRow(message).columnValues());
    }
    ~Bare() {
        sqlite3_finalize(insert);
        sqlite3_finalize(select);
        sqlite3_finalize(clear);
        sqlite3_close(db);
    }

    void save() {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_step(clear);
        sqlite3_reset(clear);
        for (const auto& row : rows) {
            for (int i = 0; i < static_cast<int>(row.size()); ++i) {
                const auto& value = row[static_cast<std::size_t>(i)];
                if (const auto* n = std::get_if<std::int64_t>(&value)) {
                    sqlite3_bind_int64(insert, i + 1, *n);
                } else if (const auto* d = std::get_if<double>(&value)) {
                    sqlite3_bind_double(insert, i + 1, *d);
                } else if (const auto* s = std::get_if<std::string>(&value)) {
                    sqlite3_bind_text(insert, i + 1, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
                } else {
                    sqlite3_bind_null(insert, i + 1);
                }
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    std::size_t load() {
        std::vector<std::vector<DBModel::ColumnValue>> read;
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::vector<DBModel::ColumnValue> row;
            row.reserve(13);
            for (int i = 0; i < 13; ++i) {
                switch (sqlite3_column_type(select, i)) {
                    case SQLITE_INTEGER: row.emplace_back(std::int64_t{sqlite3_column_int64(select, i)}); break;
                    case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(select, i)); break;
                    case SQLITE_TEXT:
                        row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, i)),
                                                     static_cast<std::size_t>(sqlite3_column_bytes(select, i))));
                        break;
                    default: row.emplace_back(std::monostate{}); break;
                }
            }
            read.push_back(std::move(row));
        }
        sqlite3_reset(select);
        return read.size();
    }
};

void BareSaveAndLoad(benchmark::State& state) {
    Bare bare;
    for (auto _ : state) {
        bare.save();
        if (bare.load() != messageCount) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * messageCount);
}

BENCHMARK(StoreSaveAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSaveAndLoad)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration) times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto store = times_.find("StoreSaveAndLoad");
        const auto bare = times_.find("BareSaveAndLoad");
        if (store != times_.end() && bare != times_.end() && bare->second > 0) {
            std::printf("Save and load of %d messages: per-user database / bare sqlite3 = %.2f\n", messageCount,
                        store->second / bare->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    database().reset();
    std::error_code ec;
    std::filesystem::remove_all(benchFolder(), ec);
    return 0;
}
