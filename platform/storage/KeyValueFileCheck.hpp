#pragma once

#include <expected>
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

}  // namespace Storage
