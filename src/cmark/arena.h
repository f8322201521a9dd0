#ifndef VT_CMARK_ARENA_H
#define VT_CMARK_ARENA_H

/* Storage of one parse: node records and the inline parser's small records are cut from large blocks
   taken from the parser's allocator, instead of one allocation each. The arena counts the live nodes
   made from it plus one reference for its maker; the blocks go back when the count reaches zero, so a
   node detached from its tree stays valid after the tree is gone. */

#include <stddef.h>

#include "src/cmark/cmark.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct cmark_arena_block cmark_arena_block;

typedef struct cmark_arena {
  cmark_mem *mem;
  /* In the order they were taken. */
  cmark_arena_block **blocks;
  size_t block_count;
  size_t block_room;
  unsigned char *cursor;
  unsigned char *limit;
  size_t refs;
  /* Still the maker's arena: freed records are kept for reuse. */
  bool open;
  void *free_nodes;
  void *free_small;
  /* The document the maker made first. Freeing it drops the whole arena at once when every live node of
     the arena is in its tree and none of another allocation is (`scattered` is cleared), so only the nodes
     listed in `owners` are visited: those that were handed memory outside the arena. */
  cmark_node *root;
  bool scattered;
  cmark_node **owners;
  size_t owner_count;
  size_t owner_capacity;
} cmark_arena;

/* Size of the records of cmark_arena_take_small: a delimiter or a bracket of the inline parser. */
#define CMARK_ARENA_SMALL 48

cmark_arena *cmark_arena_new(cmark_mem *mem);
/* The maker lets go: no more records are reused, and its reference is dropped. */
void cmark_arena_close(cmark_arena *arena);
void cmark_arena_free(cmark_arena *arena);
void *cmark_arena_grow(cmark_arena *arena, size_t size);
void cmark_arena_add_owner(cmark_arena *arena, cmark_node *node);
/* Whether p points into one of the arena's blocks (for checks). */
bool cmark_arena_holds(cmark_arena *arena, const void *p);

static inline void cmark_arena_release(cmark_arena *arena) {
  if (--arena->refs == 0)
    cmark_arena_free(arena);
}

/* How far ahead of the records being made their memory is fetched: a long document's records are written
   to memory that left the caches since the last parse. */
#define CMARK_ARENA_AHEAD 2048

/* Uninitialised bytes, 16-byte aligned, valid as long as the arena lives. */
static inline void *cmark_arena_take(cmark_arena *arena, size_t size) {
  size = (size + 15) & ~(size_t)15;
  if ((size_t)(arena->limit - arena->cursor) < size)
    return cmark_arena_grow(arena, size);
  void *p = arena->cursor;
  arena->cursor += size;
  return p;
}

/* prefix + bytes as a NUL-terminated slice in the arena (owned, from mem, when there is no arena). */
cmark_chunk cmark_arena_copy_text(cmark_arena *arena, cmark_mem *mem, const unsigned char *prefix, size_t prefix_len,
                                  const unsigned char *bytes, size_t len);

static inline void *cmark_arena_take_small(cmark_arena *arena) {
  void *p = arena->free_small;
  if (p) {
    arena->free_small = *(void **)p;
    return p;
  }
  return cmark_arena_take(arena, CMARK_ARENA_SMALL);
}

static inline void cmark_arena_give_small(cmark_arena *arena, void *p) {
  *(void **)p = arena->free_small;
  arena->free_small = p;
}

#ifdef __cplusplus
}
#endif

#endif
