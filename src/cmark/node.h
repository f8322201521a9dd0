#ifndef VT_CMARK_NODE_H
#define VT_CMARK_NODE_H

#include "src/cmark/arena.h"
#include "src/cmark/chunk.h"
#include "src/cmark/cmark.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NODE_MEM(node) ((node)->content.mem)

static inline bool CMARK_NODE_TYPE_BLOCK_P(cmark_node_type t) { return (t & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK; }
static inline bool CMARK_NODE_TYPE_INLINE_P(cmark_node_type t) { return (t & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE; }

/* A zeroed node bound to mem and cut from the arena (of its own allocation for a null arena), followed by
   `extra` zeroed bytes for its owner when it comes from an arena. */
cmark_node *cmark_node_make(cmark_arena *arena, cmark_mem *mem, cmark_node_type kind, size_t extra);
/* The bytes kept after an arena node's record, or null. */
void *cmark_node_trailer(cmark_node *node);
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
