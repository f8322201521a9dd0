/*
 * Keeps footnote definitions in a label map whose entries own their nodes: creating an entry
 * stores the node, unlinking takes the nodes out of the tree, and freeing an entry destroys its
 * node.
 */
#include "src/cmark/map.h"
#include "src/cmark/node.h"

static void footnote_free(cmark_map *map, cmark_map_entry *_ref) {
  cmark_footnote *ref = (cmark_footnote *)_ref;
  cmark_mem *mem = map->mem;
  mem->free(ref->entry.label);
  if (ref->node)
    cmark_node_destroy(ref->node);
  mem->free(ref);
}

void cmark_footnote_create(cmark_map *map, cmark_node *node) {
  unsigned char *reflabel = normalize_map_label(map->mem, &node->as.literal);
  /* A label that normalizes to NULL adds no entry, and the node stays with the caller. */
  if (reflabel == NULL)
    return;
  CMARK_ASSERT("footnotes", map->sorted == NULL);
  cmark_footnote *ref = (cmark_footnote *)map->mem->calloc(1, sizeof(*ref));
  ref->entry.label = reflabel;
  ref->node = node;
  ref->entry.age = map->size;
  ref->entry.next = map->refs;
  map->refs = (cmark_map_entry *)ref;
  map->size++;
}

cmark_map *footnote_map_new(cmark_mem *mem) { return cmark_map_new(mem, footnote_free); }

void footnote_map_unlink_all(cmark_map *map) {
  for (cmark_map_entry *e = map->refs; e; e = e->next) {
    cmark_footnote *f = (cmark_footnote *)e;
    if (f->node)
      cmark_node_unlink(f->node);
  }
}
