/*
 * Walks a node tree without recursion and joins runs of neighbouring text nodes. The iterator
 * holds both the event being reported and the one after it, so the successor is chosen before the
 * caller sees the current node; code that frees nodes during a walk must therefore reset the
 * stored successor. Two merge passes share one joining helper: the first runs on the iterator, the
 * second follows child, sibling and parent links inside a single block.
 */
#include <stdlib.h>
#include <string.h>

#include "src/cmark/node.h"

/* Kinds not listed count as containers, so they get an EXIT event even when they have no children. */
static bool is_leaf(cmark_node *node) {
  switch (node->type) {
  case CMARK_NODE_TEXT:
  case CMARK_NODE_SOFTBREAK:
  case CMARK_NODE_LINEBREAK:
  case CMARK_NODE_CODE:
  case CMARK_NODE_HTML_INLINE:
  case CMARK_NODE_CODE_BLOCK:
  case CMARK_NODE_HTML_BLOCK:
  case CMARK_NODE_THEMATIC_BREAK:
    return true;
  default:
    return false;
  }
}

cmark_iter *cmark_iter_start(cmark_node *root) {
  if (root == NULL)
    return NULL;
  cmark_mem *mem = root->content.mem;
  cmark_iter *iter = (cmark_iter *)mem->calloc(1, sizeof(cmark_iter));
  iter->mem = mem;
  iter->root = root;
  iter->cur.ev_type = CMARK_EVENT_NONE;
  iter->cur.node = NULL;
  iter->next.ev_type = CMARK_EVENT_ENTER;
  iter->next.node = root;
  return iter;
}

void cmark_iter_finish(cmark_iter *iter) {
  if (iter)
    iter->mem->free(iter);
}

/* Reports the stored event, then works out its successor. A paragraph holding one text yields
   ENTER paragraph, ENTER text, EXIT paragraph, DONE; the text, being a leaf, has no EXIT. */
cmark_event_type cmark_iter_next(cmark_iter *iter) {
  cmark_event_type ev_type = iter->next.ev_type;
  cmark_node *node = iter->next.node;

  iter->cur.ev_type = ev_type;
  iter->cur.node = node;

  /* Nothing is advanced past DONE, so further calls keep returning it. */
  if (ev_type == CMARK_EVENT_DONE)
    return ev_type;

  if (ev_type == CMARK_EVENT_ENTER && !is_leaf(node)) {
    if (node->first_child == NULL) {
      iter->next.ev_type = CMARK_EVENT_EXIT;
    } else {
      iter->next.ev_type = CMARK_EVENT_ENTER;
      iter->next.node = node->first_child;
    }
  } else if (node == iter->root) {
    /* Tested before the sibling and parent links, so a walk started inside a larger tree never
       leaves its root. */
    iter->next.ev_type = CMARK_EVENT_DONE;
    iter->next.node = NULL;
  } else if (node->next) {
    iter->next.ev_type = CMARK_EVENT_ENTER;
    iter->next.node = node->next;
  } else if (node->parent) {
    iter->next.ev_type = CMARK_EVENT_EXIT;
    iter->next.node = node->parent;
  } else {
    CMARK_ASSERT("iterator", false);
  }
  return ev_type;
}

cmark_node *cmark_iter_current(cmark_iter *iter) { return iter->cur.node; }

/* Joins the text siblings that directly follow cur into it; buf is scratch storage. */
static void merge_text_run(cmark_node *cur, cmark_strbuf *buf) {
  cmark_mem *mem = NODE_MEM(cur);
  /* Neighbours that are consecutive views of one buffer join without a copy. */
  bool contiguous = !cur->as.literal.alloc;
  /* One gap anywhere in the run ends the test and sends the whole run through the copying path. */
  for (cmark_node *tmp = cur, *next = cur->next; contiguous && next && next->type == CMARK_NODE_TEXT;
       tmp = next, next = next->next)
    contiguous = !next->as.literal.alloc && next->as.literal.data == tmp->as.literal.data + tmp->as.literal.len;
  cmark_strbuf_empty(buf);
  if (!contiguous)
    cmark_strbuf_append(buf, cur->as.literal.data, cur->as.literal.len);
  bufsize_t joined = cur->as.literal.len;
  cmark_node *tmp = cur->next;
  while (tmp && tmp->type == CMARK_NODE_TEXT) {
    if (!contiguous)
      cmark_strbuf_append(buf, tmp->as.literal.data, tmp->as.literal.len);
    joined += tmp->as.literal.len;
    cur->end_column = tmp->end_column;
    /* Read before the node is destroyed, as its links are gone afterwards. */
    cmark_node *next = tmp->next;
    cmark_node_destroy(tmp);
    tmp = next;
  }
  if (contiguous) {
    cur->as.literal.len = joined;
  } else {
    /* The old text is already in the buffer, so it can be freed before the joined copy takes its
       place. */
    cmark_chunk_free(mem, &cur->as.literal);
    cur->as.literal = cmark_chunk_buf_detach(buf);
    /* The node now owns heap text and has to be listed, or a release of the arena without a walk
       would miss it. */
    cmark_node_note_owner(cur);
  }
}

void merge_adjacent_text(cmark_node *root) {
  if (root == NULL)
    return;
  cmark_iter *iter = cmark_iter_start(root);
  cmark_strbuf buf = CMARK_BUF_INIT(iter->mem);
  cmark_event_type ev_type;
  while ((ev_type = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node *cur = cmark_iter_current(iter);
    if (ev_type != CMARK_EVENT_ENTER || cur->type != CMARK_NODE_TEXT || !cur->next ||
        cur->next->type != CMARK_NODE_TEXT)
      continue;
    merge_text_run(cur, &buf);
    /* The walk goes on after the absorbed nodes. */
    if (cur != iter->root) {
      /* The iterator had already chosen the first absorbed sibling, which is freed by now. If cur
         is the root, the stored event is DONE and needs no change. */
      iter->next.ev_type = cur->next ? CMARK_EVENT_ENTER : CMARK_EVENT_EXIT;
      iter->next.node = cur->next ? cur->next : cur->parent;
    }
  }
  cmark_strbuf_release(&buf);
  cmark_iter_finish(iter);
}

void merge_inline_text(cmark_node *block) {
  cmark_node *cur = block->first_child;
  /* Nothing to join: no content, or a single leaf such as the text of a table cell. */
  if (cur == NULL || (cur->next == NULL && cur->first_child == NULL))
    return;
  cmark_strbuf buf = CMARK_BUF_INIT(NODE_MEM(block));
  while (cur) {
    if (cur->type == CMARK_NODE_TEXT && cur->next && cur->next->type == CMARK_NODE_TEXT)
      merge_text_run(cur, &buf);
    if (cur->first_child && cur->type != CMARK_NODE_TEXT) {
      cur = cur->first_child;
      continue;
    }
    /* Climbs to the nearest ancestor with a following sibling; stopping at the block keeps its own
       siblings out of the pass. */
    while (cur != block && cur->next == NULL)
      cur = cur->parent;
    cur = cur == block ? NULL : cur->next;
  }
  cmark_strbuf_release(&buf);
}
