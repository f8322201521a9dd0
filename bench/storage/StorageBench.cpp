// Saves and loads a 1,000-message conversation through Storage::Table and through bare sqlite3
// calls on the same rows, in the same run, and prints how much the layer costs.
#include "platform/storage/Database.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include <unistd.h>
#include <string>

namespace {

using Storage::ColumnType;
using Storage::DatabaseError;
using Storage::RowReader;
using Storage::RowWriter;
using Storage::TableDeclaration;

// Both the size of the generated conversation and the row count that the two load benchmarks
// insist on.
constexpr int messageCount = 1000;

// Thirteen columns, shaped like a stored chat message.
struct MessageRow {
    std::int64_t id = 0;
    std::int64_t parentId = 0;
    std::string conversationMode;
    std::string role;
    // An empty optional is stored as NULL, which stays distinct from an empty string. The
    // generated rows leave files and tips empty and always fill fragments.
    std::optional<std::string> files;
    bool thinkEnable = false;
    std::optional<std::string> fragments;
    std::string status;
    std::int64_t accumulatedTokenUsage = 0;
    bool banEdit = false;
    bool banRegenerate = false;
    std::optional<std::string> tips;
    bool searchEnable = false;

    // The order of the columns is shared by this list, write and read, which name no columns and
    // go by position. Moving or adding a field means changing all three, and the bare table with
    // its binds and reads as well.
    static const TableDeclaration& declaration() {
        static const TableDeclaration declaration(
            {{"id", ColumnType::integer}, {"parentId", ColumnType::integer}, {"conversationMode", ColumnType::text},
             {"role", ColumnType::text}, {"files", ColumnType::text}, {"thinkEnable", ColumnType::integer},
             {"fragments", ColumnType::text}, {"status", ColumnType::text},
             {"accumulatedTokenUsage", ColumnType::integer}, {"banEdit", ColumnType::integer},
             {"banRegenerate", ColumnType::integer}, {"tips", ColumnType::text}, {"searchEnable", ColumnType::integer}},
            "id");
        return declaration;
    }
    void write(RowWriter& w) const {
        w.add(id).add(parentId).add(conversationMode).add(role).add(files).add(thinkEnable).add(fragments).add(status);
        w.add(accumulatedTokenUsage).add(banEdit).add(banRegenerate).add(tips).add(searchEnable);
    }
    // The getters hand back plain values that go straight into the fields; whether the row was
    // read properly is told by the result of finish, which must therefore come last.
    static std::expected<MessageRow, DatabaseError> read(RowReader& r) {
        MessageRow m;
        m.id = r.integer();
        m.parentId = r.integer();
        m.conversationMode = r.text();
        m.role = r.text();
        m.files = r.optionalText();
        m.thinkEnable = r.boolean();
        m.fragments = r.optionalText();
        m.status = r.text();
        m.accumulatedTokenUsage = r.integer();
        m.banEdit = r.boolean();
        m.banRegenerate = r.boolean();
        m.tips = r.optionalText();
        m.searchEnable = r.boolean();
        return r.finish(std::move(m));
    }
};

// The fixed seed and the standard's exact definition of mt19937 give the same text lengths in
// every run, so results from different runs compare the same amount of data.
std::vector<MessageRow> makeMessages() {
    std::mt19937 random(42);
    std::vector<MessageRow> rows;
    for (int i = 1; i <= messageCount; ++i) {
        const bool user = i % 2 == 1;
        // Prompts are 80 to 279 characters long and answers 600 to 2,999. One letter is repeated,
        // 'b' for message 1 and 'a' for message 26, so the text needs no JSON escaping.
        const std::string content(user ? 80 + random() % 200 : 600 + random() % 2400, 'a' + i % 26);
        std::string fragments = user ? R"([{"id":1,"type":"REQUEST","content":")" + content + R"("}])"
                                     : R"([{"id":1,"type":"THINK","content":"thinking","elapsedSecs":2.5},)"
                                       R"({"id":2,"type":"RESPONSE","content":")" + content + R"("}])";
        // The parent is the previous id, which makes it 0 for the first message. Token usage grows
        // by 17 a message and reaches 17,000 at the last; only answers have thinking enabled.
        rows.push_back(MessageRow{i, i - 1, "DEFAULT", user ? "user" : "assistant", std::nullopt, !user,
                                  std::move(fragments), "ok", i * 17, false, false, std::nullopt, false});
    }
    return rows;
}

// Generated on the first call and then kept until the program ends. The bare binds depend on that,
// because they give SQLite pointers into these strings.
const std::vector<MessageRow>& messages() {
    static const auto rows = makeMessages();
    return rows;
}

std::filesystem::path benchFolder() {
    static const auto folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("vt-bench-storage-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// --- through the layer ---------------------------------------------------------------------

Storage::Database& layerDatabase() {
    static auto database = [] {
        const auto path = benchFolder() / "layer.db";
        std::filesystem::remove(path);
        // If the database can't be opened, value() throws and the run stops here. The static keeps
        // one connection for both layer benchmarks.
        return Storage::Database::open(path).value();
    }();
    return database;
}

// Each iteration replaces the whole conversation in one transaction, step for step like bareSave.
// The table is created before the loop and so is not timed.
void LayerSave(benchmark::State& state) {
    auto table = layerDatabase().table<MessageRow>("`session_bench`");
    if (!table.createIfNotExists()) state.SkipWithError("create failed");
    for (auto _ : state) {
        auto saved = layerDatabase().transaction([&]() -> std::expected<void, DatabaseError> {
            // A failed removal is passed on as the transaction's error and the insert is not
            // tried. Clearing first means each iteration inserts into an empty table instead of
            // replacing rows.
            if (auto removed = table.remove(); !removed) return std::unexpected(removed.error());
            return table.insertOrReplace(messages());
        });
        if (!saved) state.SkipWithError(saved.error().description().c_str());
    }
    state.SetItemsProcessed(state.iterations() * messageCount);
}

void LayerLoad(benchmark::State& state) {
    auto table = layerDatabase().table<MessageRow>("`session_bench`");
    // Fills the table itself, so the benchmark also works when a filter leaves LayerSave out. If
    // LayerSave has run, the same ids are replaced and the count stays at 1,000.
    if (!table.createIfNotExists() || !table.insertOrReplace(messages())) state.SkipWithError("set-up failed");
    for (auto _ : state) {
        auto rows = table.select();
        if (!rows || rows->size() != messageCount) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * messageCount);
}

// --- bare sqlite3 ----------------------------------------------------------------------------

struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* clear = nullptr;
    Bare() {
        const auto path = benchFolder() / "bare.db";
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        // The order matters twice: the insert names no columns and the select uses *, so bareSave
        // and bareLoad both rely on these positions.
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS m(id INTEGER, parentId INTEGER, conversationMode TEXT, role TEXT, "
                     "files TEXT, thinkEnable INTEGER, fragments TEXT, status TEXT, accumulatedTokenUsage INTEGER, "
                     "banEdit INTEGER, banRegenerate INTEGER, tips TEXT, searchEnable INTEGER, PRIMARY KEY(id))",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO m VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM m", -1, &select, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM m", -1, &clear, nullptr);
    }
    // The three statements are finalised first because sqlite3_close fails while a prepared
    // statement is still open.
    ~Bare() {
        sqlite3_finalize(insert);
        sqlite3_finalize(select);
        sqlite3_finalize(clear);
        sqlite3_close(db);
    }
};

// Opened on first use and shared by the two bare benchmarks, so BareLoad reads the rows from the
// same connection that wrote them.
Bare& bare() {
    static Bare instance;
    return instance;
}

// Keeps the difference between no text and empty text: an empty optional becomes NULL, "" stays a
// string of length 0. The string must outlive its use by the statement, as SQLite does not copy
// it.
void bindText(sqlite3_stmt* s, int i, const std::optional<std::string>& text) {
    if (text) {
        sqlite3_bind_text(s, i, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_null(s, i);
    }
}

// Clears the table and writes all rows in one transaction, reusing a single prepared insert. True
// means that every insert finished and the commit went through.
bool bareSave() {
    auto& b = bare();
    sqlite3_exec(b.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_step(b.clear);
    sqlite3_reset(b.clear);
    for (const auto& m : messages()) {
        sqlite3_stmt* s = b.insert;
        sqlite3_bind_int64(s, 1, m.id);
        sqlite3_bind_int64(s, 2, m.parentId);
        // SQLITE_STATIC avoids a copy of each string, which is allowed because messages() never
        // changes or frees its rows while the program runs.
        sqlite3_bind_text(s, 3, m.conversationMode.data(), static_cast<int>(m.conversationMode.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 4, m.role.data(), static_cast<int>(m.role.size()), SQLITE_STATIC);
        bindText(s, 5, m.files);
        sqlite3_bind_int(s, 6, m.thinkEnable);
        bindText(s, 7, m.fragments);
        sqlite3_bind_text(s, 8, m.status.data(), static_cast<int>(m.status.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 9, m.accumulatedTokenUsage);
        sqlite3_bind_int(s, 10, m.banEdit);
        sqlite3_bind_int(s, 11, m.banRegenerate);
        bindText(s, 12, m.tips);
        sqlite3_bind_int(s, 13, m.searchEnable);
        if (sqlite3_step(s) != SQLITE_DONE) return false;
        // A statement that has been stepped must be reset before new values can be bound. The old
        // bindings survive the reset, but all 13 are overwritten for the next row.
        sqlite3_reset(s);
    }
    return sqlite3_exec(b.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<std::string> columnText(sqlite3_stmt* s, int i) {
    // NULL has to be told apart first, since SQLite returns a null pointer for its text and a
    // string can't be built from that.
    if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
}

// Reads back what bareSave wrote, with indexes one lower than there: parameter 1 of the insert is
// column 0 of the select. Flags were stored as 0 or 1 and become bool again.
std::vector<MessageRow> bareLoad() {
    auto& b = bare();
    sqlite3_stmt* s = b.select;
    std::vector<MessageRow> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        MessageRow m;
        m.id = sqlite3_column_int64(s, 0);
        m.parentId = sqlite3_column_int64(s, 1);
        m.conversationMode = columnText(s, 2).value_or("");
        m.role = columnText(s, 3).value_or("");
        m.files = columnText(s, 4);
        m.thinkEnable = sqlite3_column_int(s, 5) != 0;
        m.fragments = columnText(s, 6);
        m.status = columnText(s, 7).value_or("");
        m.accumulatedTokenUsage = sqlite3_column_int64(s, 8);
        m.banEdit = sqlite3_column_int(s, 9) != 0;
        m.banRegenerate = sqlite3_column_int(s, 10) != 0;
        m.tips = columnText(s, 11);
        m.searchEnable = sqlite3_column_int(s, 12) != 0;
        rows.push_back(std::move(m));
    }
    // Rewinds the shared select so that the next call starts from the first row.
    sqlite3_reset(s);
    return rows;
}

void BareSave(benchmark::State& state) {
    for (auto _ : state) {
        if (!bareSave()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * messageCount);
}

void BareLoad(benchmark::State& state) {
    // Puts the rows in place before timing starts, so the benchmark does not depend on BareSave
    // having run.
    bareSave();
    for (auto _ : state) {
        auto rows = bareLoad();
        if (rows.size() != messageCount) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * messageCount);
}

// The function names are part of the result: Finalize looks them up as "Layer" or "Bare" followed
// by "Save" or "Load". Each pair also shares a time unit, which the ratio needs.
BENCHMARK(LayerSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLoad)->Unit(benchmark::kMicrosecond);

// Prints the console table, then the layer's time over the bare time for saving and loading.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Picks the times out of each batch and then lets the base class print it as usual. Runs that
    // ended in an error are left out, so they can't enter a ratio.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            const auto& name = run.run_name.function_name;
            // Median aggregates come only with repeated runs. They are kept apart from the single
            // runs, where a later repetition overwrites an earlier one.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration) {
                times_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A median, where there is one, takes the place of the last single run under the same
        // name.
        for (const auto& [name, time] : medians_) times_[name] = time;
        for (const char* what : {"Save", "Load"}) {
            const auto layer = times_.find(std::string("Layer") + what);
            const auto plain = times_.find(std::string("Bare") + what);
            // Prints a ratio only if both sides were measured, so a filter that leaves one out
            // gives no line. For example, 900 µs against 600 µs prints 1.50.
            if (layer != times_.end() && plain != times_.end() && plain->second > 0) {
                std::printf("%s of %d messages: layer / bare sqlite3 = %.2f\n", what, messageCount,
                            layer->second / plain->second);
            }
        }
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The reporter is passed in explicitly, as the ratios are printed from its Finalize when the
    // benchmarks are done.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(benchFolder(), ec);
    return 0;
}
