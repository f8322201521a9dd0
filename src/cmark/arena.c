#include "src/cmark/arena.h"

#include "src/cmark/chunk.h"

#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#define BLOCK_SIZE (32 * 1024)
/* Blocks of the default allocator are kept for the next parses: giving megabytes back to the system after
   every document only to fault them in again on the next one costs more than the parse itself. The pool
   keeps 8 MB: a chat answer's tree fits in it, and one huge document (a table of thousands of rows
   needs tens of megabytes) does not leave the app that much larger for the rest of its life. */
#define POOL_FLOOR 256

struct cmark_arena_block {
  uint32_t size; /* of the bytes after the header */
  /* Cut from a slab (below): it stays in the pool and is never freed on its own. */
  uint32_t slab;
  uint64_t reserved; /* keeps the bytes after the header 16-byte aligned */
};

/* The pool's first blocks are cut from 2 MB slabs that may be backed by huge pages: a parse walks megabytes
   of node records, and with small pages much of its time went to address translation. */
#define SLAB_SIZE (2u * 1024 * 1024)
#define BLOCK_STRIDE (sizeof(cmark_arena_block) + BLOCK_SIZE)
#define SLAB_BLOCKS ((int)(SLAB_SIZE / BLOCK_STRIDE))
#define SLAB_LIMIT (POOL_FLOOR / SLAB_BLOCKS)
static int slab_count;

/* The pool and each arena list their blocks in arrays rather than through the blocks' headers: the blocks of
   a long document are no longer cached when they are handed out or given back, and following a chain of
   headers would wait on memory for each one. The pool is a stack whose top was given back last. */
static pthread_mutex_t pool_mutex = PTHREAD_MUTEX_INITIALIZER;
static cmark_arena_block **pool;
static int pool_count;
static int pool_room;

/* Called with the pool's lock held. */
static void pool_reserve(int count) {
  if (count <= pool_room)
    return;
  int room = pool_room ? pool_room : 2 * POOL_FLOOR;
  while (room < count)
    room *= 2;
  pool = (cmark_arena_block **)cmark_default_allocator()->realloc(pool, (size_t)room * sizeof(*pool));
  pool_room = room;
}

/* Called with the pool's lock held and the pool empty. */
static void add_slab(void) {
  if (slab_count >= SLAB_LIMIT)
    return;
  unsigned char *slab = (unsigned char *)aligned_alloc(SLAB_SIZE, SLAB_SIZE);
  if (slab == NULL)
    return;
#if defined(MADV_HUGEPAGE)
  madvise(slab, SLAB_SIZE, MADV_HUGEPAGE);
#endif
  slab_count++;
  pool_reserve(pool_count + SLAB_BLOCKS);
  /* The slab's first block on top. */
  for (int i = SLAB_BLOCKS; i-- > 0;) {
    cmark_arena_block *b = (cmark_arena_block *)(slab + (size_t)i * BLOCK_STRIDE);
    b->size = BLOCK_SIZE;
    b->slab = 1;
    pool[pool_count++] = b;
  }
}

static cmark_arena_block *block_from_pool(void) {
  pthread_mutex_lock(&pool_mutex);
  if (pool_count == 0)
    add_slab();
  cmark_arena_block *b = pool_count ? pool[--pool_count] : NULL;
  pthread_mutex_unlock(&pool_mutex);
  return b;
}

/* Takes the arena's blocks that the pool keeps; the others are left at the end of its array, and their
   count is returned. */
static size_t blocks_to_pool(cmark_arena_block **blocks, size_t count) {
  size_t rest = 0;
  pthread_mutex_lock(&pool_mutex);
  const int limit = POOL_FLOOR;
  pool_reserve(pool_count + (int)count);
  /* The newest blocks are kept first and end on top, so the next document starts on the blocks touched
     last, which are the likeliest to be cached. The array is walked from its end, so the blocks left go
     to places already read. */
  int base = pool_count;
  for (size_t i = count; i-- > 0;) {
    cmark_arena_block *b = blocks[i];
    if (b->slab || (b->size == BLOCK_SIZE && pool_count < limit))
      pool[pool_count++] = b;
    else
      blocks[count - 1 - rest++] = b;
  }
  for (int lo = base, hi = pool_count - 1; lo < hi; lo++, hi--) {
    cmark_arena_block *t = pool[lo];
    pool[lo] = pool[hi];
    pool[hi] = t;
  }
  /* Slab blocks are never given back: only the others leave the pool here, the oldest first. */
  int kept = 0;
  for (int i = 0; i < pool_count; i++) {
    cmark_arena_block *b = pool[i];
    if (!b->slab && pool_count - (i - kept) > limit)
      cmark_default_allocator()->free(b);
    else
      pool[kept++] = b;
  }
  pool_count = kept;
  pthread_mutex_unlock(&pool_mutex);
  return rest;
}

cmark_arena *cmark_arena_new(cmark_mem *mem) {
  cmark_arena *arena = (cmark_arena *)mem->calloc(1, sizeof(cmark_arena));
  arena->mem = mem;
  arena->refs = 1;
  arena->open = true;
  return arena;
}

void cmark_arena_free(cmark_arena *arena) {
  cmark_mem *mem = arena->mem;
  size_t count = arena->block_count;
  cmark_arena_block **blocks = arena->blocks;
  size_t rest = count;
  if (mem == cmark_default_allocator())
    rest = blocks_to_pool(blocks, count);
  for (size_t i = count - rest; i < count; i++)
    mem->free(blocks[i]);
  mem->free(blocks);
  mem->free(arena->owners);
  mem->free(arena);
}

void cmark_arena_close(cmark_arena *arena) {
  if (arena == NULL)
    return;
  arena->open = false;
  arena->free_nodes = NULL;
  arena->free_small = NULL;
  cmark_arena_release(arena);
}

void *cmark_arena_grow(cmark_arena *arena, size_t size) {
  /* A request larger than a quarter block gets a block of its own and leaves the current one in use. */
  bool alone = size > BLOCK_SIZE / 4;
  cmark_arena_block *b = NULL;
  if (!alone && arena->mem == cmark_default_allocator())
    b = block_from_pool();
  if (b == NULL) {
    size_t bytes = alone ? size : BLOCK_SIZE;
    b = (cmark_arena_block *)arena->mem->realloc(NULL, sizeof(cmark_arena_block) + bytes);
    b->size = (uint32_t)bytes;
    b->slab = 0;
  }
  if (arena->block_count == arena->block_room) {
    size_t room = arena->block_room ? 2 * arena->block_room : 16;
    arena->blocks = (cmark_arena_block **)arena->mem->realloc(arena->blocks, room * sizeof(*arena->blocks));
    arena->block_room = room;
  }
  arena->blocks[arena->block_count++] = b;
  unsigned char *start = (unsigned char *)(b + 1);
  if (alone)
    return start;
  arena->cursor = start + size;
  arena->limit = start + BLOCK_SIZE;
  /* The records ahead of the cursor are fetched as nodes are made (cmark_node_make); the first ones of a
     new block are fetched here. */
  for (int i = 0; i < CMARK_ARENA_AHEAD; i += 64)
    __builtin_prefetch(start + i, 1);
  return start;
}

void cmark_arena_add_owner(cmark_arena *arena, cmark_node *node) {
  if (arena->owner_count == arena->owner_capacity) {
    size_t capacity = arena->owner_capacity ? arena->owner_capacity * 2 : 64;
    arena->owners = (cmark_node **)arena->mem->realloc(arena->owners, capacity * sizeof(cmark_node *));
    arena->owner_capacity = capacity;
  }
  arena->owners[arena->owner_count++] = node;
}

bool cmark_arena_holds(cmark_arena *arena, const void *p) {
  uintptr_t q = (uintptr_t)p;
  for (size_t i = 0; i < arena->block_count; i++) {
    cmark_arena_block *b = arena->blocks[i];
    uintptr_t start = (uintptr_t)(b + 1);
    if (q >= start && q - start < b->size)
      return true;
  }
  return false;
}

cmark_chunk cmark_arena_copy_text(cmark_arena *arena, cmark_mem *mem, const unsigned char *prefix, size_t prefix_len,
                                  const unsigned char *bytes, size_t len) {
  size_t total = prefix_len + len;
  unsigned char *out =
      arena ? (unsigned char *)cmark_arena_take(arena, total + 1) : (unsigned char *)mem->calloc(total + 1, 1);
  if (prefix_len)
    memcpy(out, prefix, prefix_len);
  if (len)
    memcpy(out + prefix_len, bytes, len);
  out[total] = 0;
  cmark_chunk c = {out, (bufsize_t)total, arena ? CMARK_CHUNK_TERMINATED : CMARK_CHUNK_OWNED};
  return c;
}
