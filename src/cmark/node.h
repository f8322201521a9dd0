#ifndef VT_CMARK_NODE_H
#define VT_CMARK_NODE_H

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string.h>

#include "src/cmark/arena.h"
#include "src/cmark/chunk.h"
#include "src/cmark/cmark.h"
#include "src/cmark/syntax_extension.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NODE_MEM(node) ((node)->content.mem)

static inline bool CMARK_NODE_TYPE_BLOCK_P(cmark_node_type t) { return (t & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK; }
static inline bool CMARK_NODE_TYPE_INLINE_P(cmark_node_type t) { return (t & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE; }

/* Every node record is preceded by a header naming the arena it was cut from (null for a record of its
   own allocation) and the size of the bytes kept after the record for its owner. */
typedef struct cmark_node_header {
  cmark_arena *arena;
  uint32_t extra;
  /* Listed in the arena's owners (see arena.h). */
  uint32_t owner;
} cmark_node_header;

/* To be called whenever the node is handed memory outside its arena (an owned slice, a content buffer of
   its own, an extension's record), so that freeing the document without a walk still frees it. */
static inline void cmark_node_note_owner(cmark_node *node) {
  cmark_node_header *header = (cmark_node_header *)node - 1;
  if (header->arena && !header->owner) {
    header->owner = 1;
    cmark_arena_add_owner(header->arena, node);
  }
}

#define CMARK_NODE__BIT(kind) (1u << ((kind) & CMARK_NODE_VALUE_MASK))

/* cmark_node_accepts_kind, inlined where the block parser adds a node. The rules by kind are tested as bit
   sets rather than a jump over the kinds, whose target changes with nearly every node added. */
static inline int cmark_node_accepts(cmark_node *node, cmark_node_type child) {
  if (node == NULL)
    return 0;
  if (child == CMARK_NODE_DOCUMENT)
    return 0;
  if (node->extension && node->extension->can_contain_func)
    return node->extension->can_contain_func(node->extension, node, child) != 0;
  const unsigned kind = node->type, value = kind & CMARK_NODE_VALUE_MASK;
  if (value >= 32)
    return 0;
  const unsigned bit = 1u << value;
  if ((kind & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK) {
    if (bit & (CMARK_NODE__BIT(CMARK_NODE_DOCUMENT) | CMARK_NODE__BIT(CMARK_NODE_BLOCK_QUOTE) |
               CMARK_NODE__BIT(CMARK_NODE_FOOTNOTE_DEFINITION) | CMARK_NODE__BIT(CMARK_NODE_ITEM)))
      return CMARK_NODE_TYPE_BLOCK_P(child) && child != CMARK_NODE_ITEM;
    if (kind == CMARK_NODE_LIST)
      return child == CMARK_NODE_ITEM;
    if (kind == CMARK_NODE_CUSTOM_BLOCK)
      return 1;
    return (bit & (CMARK_NODE__BIT(CMARK_NODE_PARAGRAPH) | CMARK_NODE__BIT(CMARK_NODE_HEADING))) &&
           CMARK_NODE_TYPE_INLINE_P(child);
  }
  if ((kind & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE)
    return (bit & (CMARK_NODE__BIT(CMARK_NODE_EMPH) | CMARK_NODE__BIT(CMARK_NODE_STRONG) |
                   CMARK_NODE__BIT(CMARK_NODE_LINK) | CMARK_NODE__BIT(CMARK_NODE_IMAGE) |
                   CMARK_NODE__BIT(CMARK_NODE_CUSTOM_INLINE) | CMARK_NODE__BIT(CMARK_NODE_ATTRIBUTE))) &&
           CMARK_NODE_TYPE_INLINE_P(child);
  return 0;
}

/* The values other than zero a node of the kind starts with. */
static inline void cmark_node_set_defaults(cmark_node *node, cmark_node_type kind) {
  if (kind == CMARK_NODE_HEADING)
    node->as.heading.level = 1;
  else if (kind == CMARK_NODE_LIST)
    node->as.list.list_kind = CMARK_BULLET_LIST;
}

/* A zeroed node bound to mem and cut from the arena (of its own allocation for a null arena), followed by
   `extra` zeroed bytes for its owner when it comes from an arena. Made where it is asked for: the parser makes
   one for nearly every few bytes of input, and a table one per cell. */
static inline cmark_node *cmark_node_make(cmark_arena *arena, cmark_mem *mem, cmark_node_type kind, size_t extra) {
  if (arena == NULL)
    return cmark_node_create_ext(kind, mem, NULL);
  cmark_node *node = (cmark_node *)arena->free_nodes;
  if (node && extra == 0) {
    arena->free_nodes = node->next;
  } else {
    cmark_node_header *header =
        (cmark_node_header *)cmark_arena_take(arena, sizeof(cmark_node_header) + sizeof(cmark_node) + extra);
    header->arena = arena;
    header->extra = (uint32_t)extra;
    header->owner = 0;
    node = (cmark_node *)(header + 1);
    /* The lines some records ahead are fetched now, so that writing them later does not wait. */
    const char *ahead = (const char *)header + CMARK_ARENA_AHEAD;
    __builtin_prefetch(ahead, 1);
    __builtin_prefetch(ahead + 64, 1);
    __builtin_prefetch(ahead + 128, 1);
    __builtin_prefetch(ahead + 192, 1);
  }
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  /* Unrolled into plain stores: left as a loop, the compiler turns it into a string-instruction memset. */
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 16
#endif
  for (size_t i = 0; i < sizeof(cmark_node) / 16; i++) /* the record's size is a multiple of 16 (node.c) */
    _mm_storeu_si128((__m128i *)node + i, zero);
  /* A small trailer (a table row's or cell's record) in one store: the arena rounds records to 16 bytes. */
  if (extra > 16)
    memset(node + 1, 0, extra);
  else if (extra)
    _mm_storeu_si128((__m128i *)(node + 1), zero);
#else
  memset(node, 0, sizeof(cmark_node) + extra);
#endif
  arena->refs++;
  node->content.mem = mem;
  node->content.ptr = cmark_strbuf__initbuf;
  node->type = (uint16_t)kind;
  cmark_node_set_defaults(node, kind);
  return node;
}
/* The bytes kept after an arena node's record, or null. */
static inline void *cmark_node_trailer(cmark_node *node) {
  cmark_node_header *header = (cmark_node_header *)node - 1;
  return header->arena && header->extra ? (void *)(node + 1) : NULL;
}
/* Releases the owned payload slices of the node's current kind. */
void cmark_node_free_payload(cmark_node *node);
void cmark_node_unlink(cmark_node *node);
void merge_adjacent_text(cmark_node *root);
/* merge_adjacent_text over the inline content of one block, which is not walked as a whole tree. */
void merge_inline_text(cmark_node *block);

#ifdef __cplusplus
}
#endif

#endif
