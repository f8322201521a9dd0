/*
 * Declares the label map and the two record types kept in it, references and footnotes. Both
 * records begin with the common entry, so the map can sort, find and free them through a pointer
 * to that entry.
 */
#ifndef VT_CMARK_MAP_H
#define VT_CMARK_MAP_H

#include "src/cmark/chunk.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct cmark_map_entry {
  struct cmark_map_entry *next;
  unsigned char *label;
  /* Breaks ties between equal labels: the lowest age wins. */
  uint32_t age;
  uint32_t size;
} cmark_map_entry;

typedef void (*cmark_map_free_f)(struct cmark_map *, cmark_map_entry *);

struct cmark_map {
  cmark_mem *mem;
  cmark_map_entry *refs;
  /* Null until the first lookup that needs it. */
  cmark_map_entry **sorted;
  /* Counts all entries until sorting, then only the distinct labels. */
  uint32_t size;
  /* Running total of the sizes of the entries looked up, held within max_ref_size. */
  uint32_t ref_size;
  uint32_t max_ref_size;
  cmark_map_free_f free;
};

unsigned char *normalize_map_label(cmark_mem *mem, cmark_chunk *ref);
cmark_map *cmark_map_new(cmark_mem *mem, cmark_map_free_f free);
void map_free(cmark_map *map);
cmark_map_entry *map_lookup(cmark_map *map, cmark_chunk *label);

typedef struct cmark_reference {
  cmark_map_entry entry;
  bool is_attributes;
  cmark_chunk url;
  cmark_chunk title;
  cmark_chunk attributes;
} cmark_reference;

cmark_map *reference_map_new(cmark_mem *mem);
void cmark_reference_create(cmark_map *map, cmark_chunk *label, cmark_chunk *url, cmark_chunk *title);
void cmark_reference_create_attributes(cmark_map *map, cmark_chunk *label, cmark_chunk *attributes);

typedef struct cmark_footnote {
  cmark_map_entry entry;
  cmark_node *node;
  unsigned int ix;
} cmark_footnote;

cmark_map *footnote_map_new(cmark_mem *mem);
void cmark_footnote_create(cmark_map *map, cmark_node *node);
void footnote_map_unlink_all(cmark_map *map);

#ifdef __cplusplus
}
#endif

#endif
