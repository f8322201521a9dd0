/*
 * Creates, links, retypes, reads and frees the nodes of a document tree. A header in front of each
 * record names its arena, or is null there if the record was allocated singly. A closed arena
 * whose document still holds all its nodes is released in whole blocks, visiting only the nodes
 * listed as owners; any other tree is freed record by record. For this to work, linking across
 * arenas and detaching mark an arena as scattered, and code that gives a node memory of its own
 * must list it as an owner.
 */
#include "src/cmark/node.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "src/cmark/syntax_extension.h"

static pthread_once_t flag_once = PTHREAD_ONCE_INIT;
static pthread_mutex_t flag_mutex;
/* Flags are single bits from 0x8 up to 0x8000, so 13 can be handed out before the value wraps to
   0. */
static uint16_t next_flag = 0x8;

static void flag_init(void) { pthread_mutex_init(&flag_mutex, NULL); }

/* Gives the caller's variable a bit of its own. The variable must be 0 on entry, so registering
   the same one twice aborts; the mutex keeps two threads from drawing the same bit. */
void cmark_register_node_flag(uint16_t *flag) {
  pthread_once(&flag_once, flag_init);
  pthread_mutex_lock(&flag_mutex);
  if (*flag != 0) {
    fprintf(stderr, "flag initialization error in cmark_register_node_flag\n");
    abort();
  }
  if (next_flag == 0) {
    fprintf(stderr, "too many flags in cmark_register_node_flag\n");
    abort();
  }
  *flag = next_flag;
  /* The cast drops the bit shifted out of 0x8000, leaving the 0 that the check above takes as
     exhausted. */
  next_flag = (uint16_t)(next_flag << 1);
  pthread_mutex_unlock(&flag_mutex);
}

typedef cmark_node_header node_header;

_Static_assert(sizeof(cmark_node) % 16 == 0, "cmark_node_make clears node records in 16-byte stores");

/* Valid only for records laid out with a header directly in front, as cmark_node_create_ext does. */
static inline node_header *header_of(cmark_node *node) { return (node_header *)node - 1; }

/* Expects a zeroed record, since only the fields that differ from zero are set. The extension's
   callback runs last and so sees the node with its kind and defaults in place. */
static void init_node(cmark_node *node, cmark_node_type kind, cmark_mem *mem, cmark_syntax_extension *extension) {
  node->content.mem = mem;
  node->content.ptr = cmark_strbuf__initbuf;
  node->type = kind;
  node->extension = extension;
  cmark_node_set_defaults(node, kind);
  if (extension && extension->opaque_alloc_func)
    extension->opaque_alloc_func(extension, mem, node);
}

/* Header and node share one allocation. The zeroed header has a null arena, which later tells
   free_node_record to give the block back to mem. */
cmark_node *cmark_node_create_ext(cmark_node_type kind, cmark_mem *mem, cmark_syntax_extension *extension) {
  node_header *header = (node_header *)mem->calloc(1, sizeof(node_header) + sizeof(cmark_node));
  cmark_node *node = (cmark_node *)(header + 1);
  init_node(node, kind, mem, extension);
  return node;
}

cmark_node *cmark_node_create(cmark_node_type kind, cmark_mem *mem) { return cmark_node_create_ext(kind, mem, NULL); }

/* The text slices a node's kind keeps in its payload; at most two. */
static int payload_chunks(cmark_node *e, cmark_chunk *out[2]) {
  /* Freeing and the debug ownership check both rely on this list: a kind that keeps a slice in its
     payload but has no case here would never have that slice freed. */
  switch (e->type) {
  case CMARK_NODE_CODE_BLOCK:
    out[0] = &e->as.code.info_text;
    out[1] = &e->as.code.body_text;
    return 2;
  case CMARK_NODE_TEXT:
  case CMARK_NODE_CODE:
  case CMARK_NODE_HTML_INLINE:
  case CMARK_NODE_HTML_BLOCK:
  case CMARK_NODE_FOOTNOTE_REFERENCE:
  case CMARK_NODE_FOOTNOTE_DEFINITION:
  case CMARK_NODE_VANTOREL_LATEX:
    out[0] = &e->as.literal;
    return 1;
  case CMARK_NODE_ATTRIBUTE:
    out[0] = &e->as.attribute.attribute_text;
    return 1;
  case CMARK_NODE_LINK:
  case CMARK_NODE_IMAGE:
    out[0] = &e->as.link.destination;
    out[1] = &e->as.link.title;
    return 2;
  case CMARK_NODE_CUSTOM_BLOCK:
  case CMARK_NODE_CUSTOM_INLINE:
    out[0] = &e->as.custom.on_enter_text;
    out[1] = &e->as.custom.on_exit_text;
    return 2;
  default:
    return 0;
  }
}

static inline void free_payload(cmark_node *e) {
  cmark_mem *mem = NODE_MEM(e);
  cmark_chunk *chunks[2];
  int n = payload_chunks(e, chunks);
  for (int i = 0; i < n; i++)
    cmark_chunk_free(mem, chunks[i]);
}

void cmark_node_free_payload(cmark_node *e) { free_payload(e); }

/* Frees what the node holds but not its record, so it serves both single frees and the release of
   a whole arena. */
static void free_owned(cmark_node *e) {
  cmark_mem *mem = NODE_MEM(e);
  /* A zero asize means the content still points at the shared initial buffer, which must not be
     freed. */
  if (e->content.asize)
    mem->free(e->content.ptr);
  if (e->extension && e->as.opaque && e->extension->opaque_free_func)
    e->extension->opaque_free_func(e->extension, mem, e);
  free_payload(e);
}

static void free_node_record(cmark_node *e) {
  free_owned(e);
  node_header *header = header_of(e);
  cmark_arena *arena = header->arena;
  if (arena == NULL) {
    NODE_MEM(e)->free(header);
    return;
  }
  /* The arena's owner list may still name this record; clearing the mark makes release_whole_arena
     pass over it. */
  header->owner = 0;
  /* Records are kept for reuse only while the arena is open, chained through their next field;
     those with a nonzero extra are left out. */
  if (arena->open && header->extra == 0) {
    e->next = (cmark_node *)arena->free_nodes;
    arena->free_nodes = e;
  }
  /* Comes last because the record itself lies in the arena. */
  cmark_arena_release(arena);
}

/* Marks the arenas of two nodes about to be linked when they differ: a tree holding nodes of another
   allocation is released node by node. */
static void note_link(cmark_node *a, cmark_node *b) {
  cmark_arena *x = header_of(a)->arena, *y = header_of(b)->arena;
  if (x == y)
    return;
  /* A node without an arena also marks the other side, since releasing that arena by blocks would
     never reach it. */
  if (x)
    x->scattered = true;
  if (y)
    y->scattered = true;
}

#ifndef NDEBUG
/* Extension data lying inside the arena does not count, as it goes back with the blocks. */
static bool owns_outside(cmark_node *e, cmark_arena *arena) {
  if (e->content.asize ||
      (e->extension && e->as.opaque && e->extension->opaque_free_func && !cmark_arena_holds(arena, e->as.opaque)))
    return true;
  cmark_chunk *chunks[2];
  int n = payload_chunks(e, chunks);
  for (int i = 0; i < n; i++)
    if (chunks[i]->alloc == CMARK_CHUNK_OWNED)
      return true;
  return false;
}

/* Debug builds check what the release without a walk relies on: the tree holds every live node of the
   arena and nothing else, and each node holding outside memory is listed. */
static void check_whole_arena(cmark_node *root, cmark_arena *arena) {
  size_t count = 0;
  cmark_node *cur = root;
  while (cur) {
    count++;
    if (header_of(cur)->arena != arena || (owns_outside(cur, arena) && !header_of(cur)->owner)) {
      fprintf(stderr, "cmark: node of kind %d not tracked by its document's arena (%s)\n", cur->type,
              header_of(cur)->arena != arena ? "another allocation" : "owned memory not listed");
      abort();
    }
    if (cur->first_child) {
      cur = cur->first_child;
      continue;
    }
    while (cur != root && !cur->next)
      cur = cur->parent;
    cur = cur == root ? NULL : cur->next;
  }
  /* A difference means that some live node hangs outside the tree, and releasing the blocks would
     pull its memory away from whoever holds it. */
  if (count != arena->refs) {
    fprintf(stderr, "cmark: %zu live nodes of the arena, %zu in its document\n", arena->refs, count);
    abort();
  }
}
#endif

/* The document of a closed arena that holds all of the arena's live nodes: the owners' memory is freed
   and the blocks go back whole, without visiting the tree. */
static bool release_whole_arena(cmark_node *e) {
  /* Returns false, having changed nothing, unless the node is the arena's parentless root and the
     arena is closed and unscattered. The caller then frees node by node. */
  cmark_arena *arena = header_of(e)->arena;
  if (arena == NULL || arena->root != e || arena->open || arena->scattered || e->parent)
    return false;
#ifndef NDEBUG
  check_whole_arena(e, arena);
#endif
  for (size_t i = 0; i < arena->owner_count; i++) {
    cmark_node *owner = arena->owners[i];
    /* The owners are scattered over a document that has long left the caches: the next few are fetched
       while this one is freed. */
    if (i + 8 < arena->owner_count) {
      const char *ahead = (const char *)arena->owners[i + 8];
      __builtin_prefetch(ahead - sizeof(node_header));
      __builtin_prefetch(ahead + 48);
      __builtin_prefetch(ahead + 112);
      __builtin_prefetch(ahead + 176);
    }
    node_header *header = header_of(owner);
    /* A listed record that was freed and made again is listed twice, or no longer owns anything. */
    if (header->owner) {
      /* Cleared first, so a second listing of the same record does not free its memory again. */
      header->owner = 0;
      free_owned(owner);
    }
  }
  cmark_arena_free(arena);
  return true;
}

/* Frees the node and everything below it. The quick release of the arena is tried first; otherwise
   the node is cut out of its tree and its subtree flattened into one list while it is being freed. */
void cmark_node_destroy(cmark_node *e) {
  if (e == NULL)
    return;
  if (release_whole_arena(e))
    return;
  /* Besides repairing the neighbours' links, this sets next to null, which ends the list built
     below at the last descendant. */
  cmark_node_unlink(e);
  if (e->first_child == NULL) {
    /* A leaf, as most nodes freed while parsing are. */
    free_node_record(e);
    return;
  }
  cmark_node *next;
  /* The detached root has no siblings: each node's children are spliced in front of its
     successor so the whole subtree is released without recursion. */
  while (e != NULL) {
    if (e->first_child) {
      /* With root R, children A and B, and C under A, the order is R, A, C, B: freeing R queues A
         and B, and freeing A puts C in front of B. */
      cmark_node *last = e->last_child;
      last->next = e->next;
      e->next = e->first_child;
    }
    /* Read before the record is freed, as free_node_record may reuse next for the arena's free
       list. */
    next = e->next;
    free_node_record(e);
    e = next;
  }
}

/* Takes the node, with its children, out of its siblings and parent. It does not mark the arena,
   so it suits nodes about to be relinked or freed; a node meant to outlive its document goes
   through cmark_node_detach. */
void cmark_node_unlink(cmark_node *node) {
  if (node->prev)
    node->prev->next = node->next;
  if (node->next)
    node->next->prev = node->prev;
  /* The parent's end pointers are corrected from the node's own links, so those may be cleared
     only afterwards. */
  if (node->parent) {
    if (node->parent->first_child == node)
      node->parent->first_child = node->next;
    if (node->parent->last_child == node)
      node->parent->last_child = node->prev;
  }
  node->next = NULL;
  node->prev = NULL;
  node->parent = NULL;
}

void cmark_node_detach(cmark_node *node) {
  if (node == NULL)
    return;
  /* The node outlives its document now; that document is released node by node. */
  cmark_arena *arena = header_of(node)->arena;
  if (arena)
    arena->scattered = true;
  cmark_node_unlink(node);
}

int cmark_node_accepts_kind(cmark_node *node, cmark_node_type child) { return cmark_node_accepts(node, child); }

static bool can_adopt(cmark_node *parent, cmark_node *child) {
  if (parent == NULL || child == NULL)
    return false;
  /* Allocators are compared by pointer, so a tree built through these functions uses a single one. */
  if (NODE_MEM(parent) != NODE_MEM(child))
    return false;
  /* A node never becomes its own descendant. */
  for (cmark_node *cur = parent; cur; cur = cur->parent)
    if (cur == child)
      return false;
  return cmark_node_accepts_kind(parent, child->type);
}

/* Moves the child, from wherever it is linked now, to the end of the node's children. A result of
   0 means the move was refused and both trees are unchanged. */
int cmark_node_add_last_child(cmark_node *node, cmark_node *child) {
  if (!can_adopt(node, child))
    return 0;
  note_link(node, child);
  cmark_node_unlink(child);
  /* Read after the unlink: if the child was already the last one, its former neighbour is now the
     last, and the child does not end up linked to itself. */
  cmark_node *old_last = node->last_child;
  child->next = NULL;
  child->prev = old_last;
  child->parent = node;
  node->last_child = child;
  if (old_last)
    old_last->next = child;
  else
    node->first_child = child;
  return 1;
}

/* The node needs a parent, because siblings are checked against what that parent accepts; nothing
   can be placed beside a root. */
int cmark_node_put_before(cmark_node *node, cmark_node *sibling) {
  if (node == NULL || sibling == NULL || !node->parent || !can_adopt(node->parent, sibling))
    return 0;
  note_link(node, sibling);
  cmark_node_unlink(sibling);
  /* Read after the unlink, since the sibling may have been the node directly in front. */
  cmark_node *old_prev = node->prev;
  if (old_prev)
    old_prev->next = sibling;
  sibling->prev = old_prev;
  sibling->next = node;
  node->prev = sibling;
  cmark_node *parent = node->parent;
  sibling->parent = parent;
  if (parent && !old_prev)
    parent->first_child = sibling;
  return 1;
}

int cmark_node_put_after(cmark_node *node, cmark_node *sibling) {
  if (node == NULL || sibling == NULL || !node->parent || !can_adopt(node->parent, sibling))
    return 0;
  note_link(node, sibling);
  cmark_node_unlink(sibling);
  /* Read after the unlink for the same reason, here with the node directly behind. */
  cmark_node *old_next = node->next;
  if (old_next)
    old_next->prev = sibling;
  sibling->next = old_next;
  sibling->prev = node;
  node->next = sibling;
  cmark_node *parent = node->parent;
  sibling->parent = parent;
  if (parent && !old_next)
    parent->last_child = sibling;
  return 1;
}

cmark_node_type cmark_node_kind(cmark_node *node) { return node ? node->type : CMARK_NODE_NONE; }

/* Asking for the present kind succeeds even on a root. A real change needs a parent that accepts
   the new kind. */
int cmark_node_change_kind(cmark_node *node, cmark_node_type kind) {
  if (node == NULL)
    return 0;
  if (node->type == kind)
    return 1;
  if (!node->parent || !cmark_node_accepts_kind(node->parent, kind))
    return 0;
  /* Must precede the new type, because the type decides which payload slices are freed. */
  cmark_node_free_payload(node);
  node->type = kind;
  return 1;
}

/* An extension's own name takes precedence over the table. A null node gives "NONE", while a node
   of kind none gives "none". */
const char *cmark_node_kind_name(cmark_node *node) {
  if (node == NULL)
    return "NONE";
  if (node->extension && node->extension->get_type_string_func)
    return node->extension->get_type_string_func(node->extension, node);
  switch (node->type) {
  case CMARK_NODE_NONE: return "none";
  case CMARK_NODE_DOCUMENT: return "document";
  case CMARK_NODE_BLOCK_QUOTE: return "block_quote";
  case CMARK_NODE_LIST: return "list";
  case CMARK_NODE_ITEM: return "item";
  case CMARK_NODE_CODE_BLOCK: return "code_block";
  case CMARK_NODE_HTML_BLOCK: return "html_block";
  case CMARK_NODE_CUSTOM_BLOCK: return "custom_block";
  case CMARK_NODE_PARAGRAPH: return "paragraph";
  case CMARK_NODE_HEADING: return "heading";
  case CMARK_NODE_THEMATIC_BREAK: return "thematic_break";
  case CMARK_NODE_TEXT: return "text";
  case CMARK_NODE_SOFTBREAK: return "softbreak";
  case CMARK_NODE_LINEBREAK: return "linebreak";
  case CMARK_NODE_CODE: return "code";
  case CMARK_NODE_HTML_INLINE: return "html_inline";
  case CMARK_NODE_CUSTOM_INLINE: return "custom_inline";
  case CMARK_NODE_EMPH: return "emph";
  case CMARK_NODE_STRONG: return "strong";
  case CMARK_NODE_LINK: return "link";
  case CMARK_NODE_IMAGE: return "image";
  case CMARK_NODE_ATTRIBUTE: return "attribute";
  case CMARK_NODE_VANTOREL_CITATION: return "vantorel_citation";
  case CMARK_NODE_VANTOREL_LATEX: return "vantorel_latex";
  default: return "<unknown>";
  }
}

cmark_node *cmark_node_next_sibling(cmark_node *node) { return node ? node->next : NULL; }

/* Counts from 0: among three children, index 2 is the last and index 3 gives NULL. Each call walks
   from the first child, so loops over all children are cheaper with cmark_node_next_sibling. */
cmark_node *cmark_node_child_at(cmark_node *node, int index) {
  if (node == NULL)
    return NULL;
  cmark_node *cur = node->first_child;
  for (int i = 0; cur && i < index; i++)
    cur = cur->next;
  return cur;
}

int cmark_node_set_extension(cmark_node *node, cmark_syntax_extension *extension) {
  if (node == NULL)
    return 0;
  node->extension = extension;
  /* The node is listed even if it has no extension data yet; free_owned checks the pointer when
     the time comes. */
  if (extension && extension->opaque_free_func)
    cmark_node_note_owner(node);
  return 1;
}

/* A slice handed out as a C string is copied out of the input first (see chunk.h), which the node then owns. */
static const char *text_of(cmark_node *node, cmark_chunk *chunk) {
  /* Must be read before the conversion, which turns a borrowed slice into an owned one. */
  bool copied = chunk->alloc == 0;
  const char *text = cmark_chunk_to_cstr(NODE_MEM(node), chunk);
  if (copied)
    cmark_node_note_owner(node);
  return text;
}

/* The string belongs to the node. A first read may swap a borrowed slice for a copy, so this
   getter can write to the node and is not a pure read for threads sharing a tree. */
const char *cmark_node_literal_text(cmark_node *node) {
  if (node == NULL)
    return NULL;
  switch (node->type) {
  case CMARK_NODE_CODE_BLOCK:
    return text_of(node, &node->as.code.body_text);
  case CMARK_NODE_HTML_BLOCK:
  case CMARK_NODE_FOOTNOTE_DEFINITION:
  case CMARK_NODE_TEXT:
  case CMARK_NODE_CODE:
  case CMARK_NODE_HTML_INLINE:
  case CMARK_NODE_FOOTNOTE_REFERENCE:
  case CMARK_NODE_VANTOREL_LATEX:
    return text_of(node, &node->as.literal);
  default:
    return NULL;
  }
}

/* Accepts fewer kinds than the getter: footnote definitions and LaTeX nodes can be read but give 0
   here. */
int cmark_node_set_literal_text(cmark_node *node, const char *text) {
  if (node == NULL)
    return 0;
  switch (node->type) {
  case CMARK_NODE_TEXT:
  case CMARK_NODE_CODE:
  case CMARK_NODE_HTML_INLINE:
  case CMARK_NODE_FOOTNOTE_REFERENCE:
  case CMARK_NODE_HTML_BLOCK:
    cmark_chunk_set_cstr(NODE_MEM(node), &node->as.literal, text);
    cmark_node_note_owner(node);
    return 1;
  case CMARK_NODE_CODE_BLOCK:
    cmark_chunk_set_cstr(NODE_MEM(node), &node->as.code.body_text, text);
    cmark_node_note_owner(node);
    return 1;
  default:
    return 0;
  }
}

const char *cmark_node_fence_info_text(cmark_node *node) {
  if (node == NULL || node->type != CMARK_NODE_CODE_BLOCK)
    return NULL;
  return text_of(node, &node->as.code.info_text);
}

int cmark_node_fence_closed(cmark_node *node) {
  return (node && node->type == CMARK_NODE_CODE_BLOCK) ? node->as.code.is_closed : 0;
}

/* Returns 0 for anything but a heading, which no Markdown heading level uses. */
int cmark_node_heading_level(cmark_node *node) {
  return (node && node->type == CMARK_NODE_HEADING) ? node->as.heading.level : 0;
}

int cmark_node_list_kind(cmark_node *node) {
  return (node && node->type == CMARK_NODE_LIST) ? node->as.list.list_kind : 0;
}

/* A result of 0 is ambiguous, as a list may start at 0; check the kind first where that matters. */
int cmark_node_list_first_number(cmark_node *node) {
  return (node && node->type == CMARK_NODE_LIST) ? node->as.list.first_number : 0;
}

const char *cmark_node_link_destination(cmark_node *node) {
  if (node == NULL || (node->type != CMARK_NODE_LINK && node->type != CMARK_NODE_IMAGE))
    return NULL;
  return text_of(node, &node->as.link.destination);
}

const char *cmark_node_link_title(cmark_node *node) {
  if (node == NULL || (node->type != CMARK_NODE_LINK && node->type != CMARK_NODE_IMAGE))
    return NULL;
  return text_of(node, &node->as.link.title);
}

const char *cmark_node_attribute_text(cmark_node *node) {
  if (node == NULL || node->type != CMARK_NODE_ATTRIBUTE)
    return NULL;
  return text_of(node, &node->as.attribute.attribute_text);
}

/* Uses -1 for nodes that are not citations, unlike the getters around it that fall back to 0. */
int cmark_node_citation_index(cmark_node *node) {
  return (node && node->type == CMARK_NODE_VANTOREL_CITATION) ? node->as.citation.citation_index : -1;
}

int cmark_node_citation_is_reference(cmark_node *node) {
  return (node && node->type == CMARK_NODE_VANTOREL_CITATION) ? (node->as.citation.is_reference ? 1 : 0) : 0;
}

int cmark_node_latex_is_block(cmark_node *node) {
  return (node && node->type == CMARK_NODE_VANTOREL_LATEX) ? node->as.latex.is_block : 0;
}

/* Only emphasis nodes answer; a strong node gives 0. */
int cmark_node_emphasis_char(cmark_node *node) {
  return (node && node->type == CMARK_NODE_EMPH) ? node->as.emph.delimiter_char : 0;
}

/* Reads the count whatever the node's kind, as do the position getters that follow. */
int cmark_node_backticks(cmark_node *node) { return node ? node->backtick_count : 0; }
int cmark_node_first_line(cmark_node *node) { return node ? node->start_line : 0; }
int cmark_node_first_column(cmark_node *node) { return node ? node->start_column : 0; }
int cmark_node_last_line(cmark_node *node) { return node ? node->end_line : 0; }
int cmark_node_last_column(cmark_node *node) { return node ? node->end_column : 0; }

/* Points straight into the content buffer without a copy, so changing the content can invalidate
   it. */
const char *cmark_node_content_bytes(cmark_node *node) { return node ? (const char *)node->content.ptr : NULL; }

int cmark_node_set_content_text(cmark_node *node, const char *text) {
  if (node == NULL)
    return 0;
  cmark_strbuf_assign_cstr(&node->content, text);
  /* The content may now sit in heap memory, which the release of the arena has to find. */
  cmark_node_note_owner(node);
  return 1;
}
