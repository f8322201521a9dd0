#include "src/cmark/arena.h"

#define FIRST_BLOCK 16384
#define LARGEST_BLOCK (512 * 1024)

struct cmark_arena_block {
  cmark_arena_block *next;
  size_t pad; /* keeps the bytes 16-byte aligned */
};

cmark_arena *cmark_arena_new(cmark_mem *mem) {
  cmark_arena *arena = (cmark_arena *)mem->calloc(1, sizeof(cmark_arena));
  arena->mem = mem;
  arena->next_size = FIRST_BLOCK;
  arena->refs = 1;
  arena->open = true;
  return arena;
}

static void free_arena(cmark_arena *arena) {
  cmark_mem *mem = arena->mem;
  cmark_arena_block *b = arena->blocks;
  while (b) {
    cmark_arena_block *next = b->next;
    mem->free(b);
    b = next;
  }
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

void cmark_arena_release(cmark_arena *arena) {
  if (--arena->refs == 0)
    free_arena(arena);
}

void *cmark_arena_grow(cmark_arena *arena, size_t size) {
  /* A request larger than a quarter block gets a block of its own and leaves the current one in use. */
  bool alone = size > arena->next_size / 4;
  size_t bytes = sizeof(cmark_arena_block) + (alone ? size : arena->next_size);
  cmark_arena_block *b = (cmark_arena_block *)arena->mem->realloc(NULL, bytes);
  b->next = arena->blocks;
  arena->blocks = b;
  unsigned char *start = (unsigned char *)(b + 1);
  if (alone)
    return start;
  arena->cursor = start + size;
  arena->limit = start + arena->next_size;
  if (arena->next_size < LARGEST_BLOCK)
    arena->next_size *= 2;
  return start;
}
