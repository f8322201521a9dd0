#pragma once

#include <expected>
#include <filesystem>
#include <string>

struct MDB_env;
struct MDB_txn;

namespace Storage {

// The engine trusts its file: a damaged page sends its reads out of bounds. This walks both trees of
// the store (the keys and the free pages) as the read transaction `txn` sees them, reading the pages
// from the file itself, and passes only a file the engine can read safely: every page it reaches lies
// in the file and below the last page in use, is reached once, carries its own number, and is a
// branch above the tree's depth and a leaf at it; every node and overflow run lies inside its page or
// the file; and each tree holds the number of entries its root claims. Gives what is wrong.
std::expected<void, std::string> checkKeyValueFile(MDB_env* env, MDB_txn* txn);

// What the engine reads of the file as it opens it, before it does: it maps the file and reads the
// second meta page where the page size of the newer meta page puts it, so a file too short for that
// page size would fault there, and it maps every page the meta pages say are in use. Both meta pages
// must be ones, of one usable page size, inside the file, and so must the pages they say are in use.
// A missing or empty file passes (the engine makes a new store). Gives what is wrong.
std::expected<void, std::string> checkKeyValueFileHead(const std::filesystem::path& file);

}  // namespace Storage
