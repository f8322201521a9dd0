// A signed-in user's conversation cache as a launch finds it on disk, whatever happened to the file:
// opened through the user's database, its list read, and each listed conversation opened.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include "tests/fuzzing/CheckSupport.hpp"

#include "platform/foundation/Log.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/storage/LocalFiles.hpp"
#include "src/storage/SingleUserDatabase.hpp"

#include <filesystem>

namespace OutsideInputChecks {

namespace {

// Conversations opened per input at most: a file of many is no different from one of a few.
constexpr std::size_t openedConversations = 8;

// The conversation as the chat page has it once loaded: every message of its current path is held,
// and the path starts at the root.
std::string loadedFinding(const AppModels::Session& session) {
    if (!session.messageStore.contains(AppModels::rootMessageId)) return "an opened conversation has no root";
    for (const auto id : session.currentPath) {
        if (!session.messageStore.contains(id)) return "an opened conversation's path names a missing message";
    }
    return {};
}

}  // namespace

std::string databaseFileFinding(std::string_view input) {
    const Foundation::LogCapture quiet;
    const auto folder = freshFolder("user-database");
    const std::string userId = "user-1";
    const auto file = LocalFiles::userFile(folder, userId, ".db");
    if (!file) return "the user's database has no file name";
    writeFile(*file, input);
    const auto database = SingleUserDatabase::make(userId, folder);
    if (!database->file()) return "the user's database lost its file";
    const auto rows = finish(database->loadSessionList());
    std::size_t opened = 0;
    for (const auto& row : rows) {
        const auto session = AppModels::Session::fromDB(row);
        if (!session) continue;
        if (session->id != row.id) return "a stored conversation changed its id";
        if (++opened > openedConversations) break;
        finish(session->loadMessagesFromDatabase(database));
        if (auto finding = loadedFinding(*session); !finding.empty()) return finding;
    }
    // Whatever was found, the file the app goes on with takes its writes (a damaged one was replaced).
    if (!finish(database->deleteAllSessions())) return "the user's database takes no writes after it was opened";
    return {};
}

}  // namespace OutsideInputChecks
