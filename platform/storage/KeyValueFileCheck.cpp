/*
 * Checks a store's database file with plain file reads instead of through the engine's map, so
 * that damage comes back as an error text. The head check looks at the two meta pages and needs no
 * open engine. The full check runs inside a read transaction: it picks the meta page that names
 * the transaction's snapshot, then walks the free-page tree and the key tree from their roots. One
 * Walker serves both walks and remembers the pages it has reached, so a page claimed by both trees
 * is caught.
 */
#include "platform/storage/KeyValueFileCheck.hpp"
#include "platform/foundation/Try.hpp"

#include <fcntl.h>
#include <lmdb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Storage {

namespace {

// The engine's file format (0.9), as it lays it out on a 64-bit little-endian machine.
constexpr std::size_t pageHeaderSize = 16;  // page number, padding, flags, lower and upper bounds
constexpr std::size_t nodeHeaderSize = 8;   // data size (or child page) in two halves, flags, key size
constexpr std::size_t metaOffset = pageHeaderSize;
constexpr std::size_t metaSize = 136;
constexpr std::uint32_t metaMagic = 0xBEEFC0DE;
constexpr std::uint32_t dataVersion = 1;
constexpr std::uint64_t noPage = ~std::uint64_t{0};

constexpr std::uint16_t branchPage = 0x01;
constexpr std::uint16_t leafPage = 0x02;
constexpr std::uint16_t overflowPage = 0x04;
constexpr std::uint16_t metaPage = 0x08;
// The flag bits that are compared with a page's expected kind. Bits outside the mask are ignored,
// while 0x20 or 0x40 set on a page makes the comparison fail.
constexpr std::uint16_t pageKinds = 0x01 | 0x02 | 0x04 | 0x08 | 0x20 | 0x40;

constexpr std::uint16_t bigData = 0x01;
constexpr std::uint16_t subData = 0x02;
constexpr std::uint16_t dupData = 0x04;

using Page = std::vector<std::uint8_t>;
using Check = std::expected<void, std::string>;

// Copies the bytes out because a field may lie at an offset not aligned for T. Nothing is checked
// here: the caller makes sure the whole field lies inside the page.
template <class T>
T load(const Page& page, std::size_t at) {
    T value;
    std::memcpy(&value, page.data() + at, sizeof value);
    return value;
}

// The defaults describe an empty tree.
struct Tree {
    std::uint16_t depth = 0;
    std::uint64_t entries = 0;
    std::uint64_t root = noPage;
};

struct Meta {
    std::uint32_t pageSize = 0;
    Tree trees[2];  // the free pages, then the keys
    std::uint64_t lastPage = 0;
    std::uint64_t txnid = 0;
};

// A tree's record takes 48 bytes, which is why the two in a meta page start at 24 and 72.
Tree treeAt(const Page& page, std::size_t at) {
    return Tree{load<std::uint16_t>(page, at + 6), load<std::uint64_t>(page, at + 32),
                load<std::uint64_t>(page, at + 40)};
}

// Borrows the descriptor and never closes it, so the descriptor must stay open while the walker
// reads.
class Walker {
  public:
    Walker(int fd, std::uint64_t fileSize) : fd_(fd), fileSize_(fileSize) {}

    // Reads only the 152 bytes it needs, so page 0 can be read before the page size is known: its
    // offset is 0 whatever size is passed.
    std::expected<Meta, std::string> readMeta(std::uint64_t number, std::uint32_t pageSize) {
        Page page(metaOffset + metaSize);
        if (!readAt(page, number * pageSize)) return std::unexpected("a meta page is cut short");
        if (load<std::uint64_t>(page, 0) != number || !(load<std::uint16_t>(page, 10) & metaPage) ||
            load<std::uint32_t>(page, metaOffset) != metaMagic ||
            load<std::uint32_t>(page, metaOffset + 4) != dataVersion) {
            return std::unexpected("a meta page is not one");
        }
        Meta meta;
        // The page size sits in the first 4 bytes of the free-page tree's record, which treeAt
        // does not read.
        meta.pageSize = load<std::uint32_t>(page, metaOffset + 24);
        meta.trees[0] = treeAt(page, metaOffset + 24);
        meta.trees[1] = treeAt(page, metaOffset + 72);
        meta.lastPage = load<std::uint64_t>(page, metaOffset + 120);
        meta.txnid = load<std::uint64_t>(page, metaOffset + 128);
        // A power of two shares no bit with the number below it: 4096 & 4095 is 0 and passes, 4608
        // & 4607 is 4096 and fails. The lower bound also keeps 0 out of the later divisions.
        if (meta.pageSize < 512 || meta.pageSize > 65536 || (meta.pageSize & (meta.pageSize - 1)) != 0) {
            return std::unexpected("a meta page names no usable page size");
        }
        return meta;
    }

    // Sets the per-tree state that visit and inOrder read, but leaves seen_ as it is, so a second
    // walk still knows the pages of the first.
    Check walk(const Meta& meta, const Tree& tree, const char* name, bool integerKeys) {
        integerKeys_ = integerKeys;
        pageSize_ = meta.pageSize;
        lastPage_ = meta.lastPage;
        depth_ = tree.depth;
        entries_ = 0;
        if (tree.root == noPage) {
            if (tree.depth != 0 || tree.entries != 0)
                return std::unexpected(std::string(name) + ": an empty tree with entries");
            return {};
        }
        // The depth also bounds the recursion: visit goes down only while its level is below it,
        // so at most 32 calls nest.
        if (tree.depth == 0 || tree.depth > 32)
            return std::unexpected(std::string(name) + ": no usable depth");
        if (auto visited = visit(tree.root, 1); !visited)
            return std::unexpected(std::string(name) + ": " + visited.error());
        // Catches a tree whose pages are each well formed but which has lost or gained entries.
        if (entries_ != tree.entries)
            return std::unexpected(std::string(name) + ": entries missing from the tree");
        return {};
    }

  private:
    // Fills the whole buffer or fails. pread may give fewer bytes than asked, hence the loop; 0
    // means the end of the file. It leaves the descriptor's file position alone.
    bool readAt(Page& into, std::uint64_t offset) const {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t got =
                ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    // Pages 0 and 1 are the meta pages, so no tree may use them. Refusing a second visit also
    // stops a cycle of child pages.
    Check take(std::uint64_t number) {
        if (number < 2 || number > lastPage_) return std::unexpected("a page past the last one in use");
        if (!seen_.insert(number).second) return std::unexpected("a page reached twice");
        return {};
    }

    // Callers check the number against lastPage_ first. The number stored in the page itself shows
    // up a page written to the wrong place.
    std::expected<Page, std::string> read(std::uint64_t number) {
        Page page(pageSize_);
        if (!readAt(page, number * pageSize_)) return std::unexpected("a page past the end of the file");
        if (load<std::uint64_t>(page, 0) != number)
            return std::unexpected("a page that holds another's number");
        return page;
    }

    // Goes depth first, with the root at level 1. In a tree of depth 3, levels 1 and 2 must be
    // branches and level 3 leaves.
    Check visit(std::uint64_t number, unsigned level) {
        if (auto taken = take(number); !taken) return taken;
        auto read = VT_TRY(this->read(number));
        const Page& page = read;
        const auto kind = static_cast<std::uint16_t>(load<std::uint16_t>(page, 10) & pageKinds);
        const std::size_t lower = load<std::uint16_t>(page, 12);
        const std::size_t upper = load<std::uint16_t>(page, 14);
        // The 2-byte node offsets fill the page from its header up to lower, and the nodes lie
        // from upper on. A lower of 22 means (22 - 16) / 2 = 3 nodes. These bounds keep the offset
        // reads below inside the page.
        if (lower < pageHeaderSize || lower > upper || upper > pageSize_ ||
            (lower - pageHeaderSize) % 2 != 0) {
            return std::unexpected("a page whose bounds do not fit");
        }
        const bool branch = level < depth_;
        if (kind != (branch ? branchPage : leafPage)) return std::unexpected("a page of the wrong kind");
        const std::size_t count = (lower - pageHeaderSize) / 2;
        if (branch && count == 0) return std::unexpected("a branch without children");
        std::string_view previous;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = load<std::uint16_t>(page, pageHeaderSize + 2 * i);
            if (at < upper || at + nodeHeaderSize > pageSize_)
                return std::unexpected("a node outside its page");
            const std::uint64_t low = load<std::uint16_t>(page, at);
            const std::uint64_t high = load<std::uint16_t>(page, at + 2);
            const std::uint16_t flags = load<std::uint16_t>(page, at + 4);
            const std::size_t keySize = load<std::uint16_t>(page, at + 6);
            const std::size_t data = at + nodeHeaderSize + keySize;
            if (data > pageSize_) return std::unexpected("a key outside its page");
            // A page's keys are in order (a branch's first key is empty and orders nothing).
            const std::string_view key(reinterpret_cast<const char*>(page.data() + at + nodeHeaderSize),
                                       keySize);
            // In a leaf the comparison starts at the second key, in a branch at the third.
            if ((i > 1 || (i == 1 && !branch)) && !inOrder(previous, key))
                return std::unexpected("keys out of order");
            previous = key;
            if (branch) {
                // A branch node has no data size or flags: those three fields together hold a
                // 48-bit page number. Low 5, high 1 and flags 0 name page 65541.
                const std::uint64_t child = low | (high << 16) | (std::uint64_t{flags} << 32);
                if (auto visited = visit(child, level + 1); !visited) return visited;
                continue;
            }
            if (flags & (subData | dupData))
                return std::unexpected("a node of a kind this store never writes");
            const std::uint64_t dataSize = low | (high << 16);
            // The node then holds the 8-byte number of the first overflow page in place of the
            // value, while dataSize is still the size of the whole value.
            if (flags & bigData) {
                if (data + sizeof(std::uint64_t) > pageSize_)
                    return std::unexpected("a node outside its page");
                if (auto run = overflow(load<std::uint64_t>(page, data), dataSize); !run) return run;
            } else if (data + dataSize > pageSize_) {
                return std::unexpected("a value outside its page");
            }
            // Only leaf nodes get here, so branch keys are not counted as entries.
            ++entries_;
        }
        return {};
    }

    // Strict, so equal keys fail too. Integer keys need a numeric comparison: on a little-endian
    // machine 256 begins with a zero byte and would sort before 1 as text.
    bool inOrder(std::string_view before, std::string_view after) const {
        if (!integerKeys_) return before < after;
        if (before.size() != sizeof(std::uint64_t) || after.size() != sizeof(std::uint64_t)) return false;
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, before.data(), sizeof a);
        std::memcpy(&b, after.data(), sizeof b);
        return a < b;
    }

    // A value too large for its leaf lies in a run of pages of its own.
    Check overflow(std::uint64_t first, std::uint64_t size) {
        // Only the first page of a run has a header. With 4096-byte pages, 4080 bytes fit in one
        // page (4095 / 4096 + 1 = 1) and 4081 need two (4096 / 4096 + 1 = 2).
        const std::uint64_t needed = (pageHeaderSize - 1 + size) / pageSize_ + 1;
        // The order matters: once first is known to be at most lastPage_, the subtraction cannot
        // wrap.
        if (first < 2 || first > lastPage_ || needed > lastPage_ - first + 1) {
            return std::unexpected("a value past the last page in use");
        }
        auto read = VT_TRY(this->read(first));
        const auto kind = static_cast<std::uint16_t>(load<std::uint16_t>(read, 10) & pageKinds);
        // An overflow page keeps its page count in the 4 bytes where other pages keep their lower
        // and upper bounds.
        const std::uint64_t pages = load<std::uint32_t>(read, 12);
        // A run may be longer than its value needs, but not shorter. Only its first page is read,
        // so the file's size must show that the rest exist.
        if (kind != overflowPage || pages < needed || pages > lastPage_ - first + 1 ||
            first + pages > fileSize_ / pageSize_) {
            return std::unexpected("a value whose pages do not hold it");
        }
        // Takes the spare pages of the run as well, so that nothing else can claim them.
        for (std::uint64_t number = first; number < first + pages; ++number) {
            if (auto taken = take(number); !taken) return taken;
        }
        return {};
    }

    int fd_;
    std::uint64_t fileSize_;
    std::uint32_t pageSize_ = 0;
    std::uint64_t lastPage_ = 0;
    unsigned depth_ = 0;
    std::uint64_t entries_ = 0;
    bool integerKeys_ = false;
    // Lives as long as the walker, across both trees.
    std::unordered_set<std::uint64_t> seen_;
};

// Both meta pages of a file, the second where the first one's page size puts it.
std::expected<std::pair<Meta, Meta>, std::string> readMetas(Walker& walker) {
    auto first = VT_TRY(walker.readMeta(0, 512));  // the first meta lies at the start whatever the page size
    auto second = VT_TRY(walker.readMeta(1, first.pageSize));
    return std::pair(first, second);
}

}  // namespace

Check checkKeyValueFileHead(const std::filesystem::path& file) {
    // A file that cannot be opened or looked at, or something else in its place, is the engine's to
    // report.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) {
        ::close(fd);
        return {};
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    Walker walker(fd, size);
    // The result holds copies, so the descriptor can be closed before they are judged.
    const auto metas = readMetas(walker);
    ::close(fd);
    if (!metas) return std::unexpected(metas.error());
    if (metas->first.pageSize != metas->second.pageSize) return std::unexpected("the meta pages name two page sizes");
    // Reading the second meta page needed only its first 152 bytes; this asks for both pages in
    // full, 8192 bytes at a page size of 4096.
    if (size < 2 * std::uint64_t{metas->first.pageSize}) return std::unexpected("the file is shorter than its meta pages");
    // The engine writes a transaction's meta to the page its parity names, and a reader takes that page
    // for the newest transaction: one in the other's place has it read one snapshot and write on from
    // another. (A new file has none yet, both pages naming transaction 0.)
    if (metas->first.txnid % 2 != 0 || (metas->second.txnid != 0 && metas->second.txnid % 2 == 0))
        return std::unexpected("a meta page in the other's place");
    // The engine maps at least every page in use: a last page past the file's end had it ask for
    // terabytes, and refuse the file as out of memory rather than as damaged.
    for (const Meta* meta : {&metas->first, &metas->second}) {
        // Pages count from 0: a file of 40960 bytes has ten pages of 4096, so a last page of 9
        // passes and 10 fails. The division drops a partial page at the end.
        if (meta->lastPage >= size / meta->pageSize) return std::unexpected("pages in use past the end of the file");
    }
    return {};
}

// The transaction must stay open until this returns, since the snapshot it names is the one
// walked.
Check checkKeyValueFile(MDB_env* env, MDB_txn* txn) {
    // The descriptor belongs to the environment and is not closed here.
    mdb_filehandle_t fd = -1;
    if (mdb_env_get_fd(env, &fd) != 0) return std::unexpected("the file cannot be read");
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::unexpected("the file cannot be read");
    Walker walker(fd, static_cast<std::uint64_t>(status.st_size));
    auto metas = VT_TRY(readMetas(walker));
    const auto* first = &metas.first;
    const auto* second = &metas.second;
    const std::uint64_t seen = mdb_txn_id(txn);
    // With meta pages of transactions 6 and 7 and a snapshot of 7, the second is chosen. In a new
    // file both are 0 and the first is taken.
    const Meta* current = first->txnid == seen ? first : second->txnid == seen ? second : nullptr;
    // Another process wrote twice since the transaction began: its snapshot is no longer named by
    // either meta page, which says nothing about damage.
    if (!current) return {};
    // The free-page tree is keyed by transaction number, so its keys compare as integers; the
    // store's own keys compare as bytes.
    if (auto free = walker.walk(*current, current->trees[0], "free pages", true); !free) return free;
    return walker.walk(*current, current->trees[1], "keys", false);
}

}  // namespace Storage
