/*
 * Looks up definitions by normalized label. Entries sit in a linked list until the first lookup,
 * which builds a sorted array without duplicate labels; that lookup and later ones search the
 * array by bisection. The list keeps every entry, duplicates included, and is what freeing walks.
 */
#include "src/cmark/map.h"

#include <stdlib.h>
#include <string.h>

#include "src/cmark/utf8.h"

/* Returns a string the caller frees through mem, or NULL if nothing but white space remains. "
   Foo   Bar " becomes "foo bar". */
unsigned char *normalize_map_label(cmark_mem *mem, cmark_chunk *ref) {
  cmark_strbuf normalized = CMARK_BUF_INIT(mem);
  if (ref == NULL)
    return NULL;
  if (ref->len == 0)
    return NULL;
  utf8_case_fold_append(&normalized, ref->data, ref->len);
  cmark_strbuf_trim_both(&normalized);
  cmark_strbuf_collapse_spaces(&normalized);
  unsigned char *result = cmark_strbuf_take(&normalized);
  CMARK_ASSERT("map", result);
  if (result[0] == '\0') {
    mem->free(result);
    return NULL;
  }
  return result;
}

static int labelcmp(const unsigned char *a, const unsigned char *b) { return strcmp((const char *)a, (const char *)b); }

static int refcmp(const void *p1, const void *p2) {
  cmark_map_entry *r1 = *(cmark_map_entry *const *)p1;
  cmark_map_entry *r2 = *(cmark_map_entry *const *)p2;
  int res = labelcmp(r1->label, r2->label);
  if (res)
    return res;
  /* Among equal labels the lowest age sorts first, and that is the entry sort_map keeps. */
  return r1->age < r2->age ? -1 : (r1->age > r2->age ? 1 : 0);
}

static int refsearch(const void *label, const void *p2) {
  cmark_map_entry *ref = *(cmark_map_entry *const *)p2;
  return labelcmp((const unsigned char *)label, ref->label);
}

static void sort_map(cmark_map *map) {
  size_t i = 0, last = 0, size = map->size;
  cmark_map_entry *r = map->refs, **sorted;
  sorted = (cmark_map_entry **)map->mem->calloc(size ? size : 1, sizeof(cmark_map_entry *));
  while (r) {
    sorted[i++] = r;
    r = r->next;
  }
  qsort(sorted, size, sizeof(cmark_map_entry *), refcmp);
  /* Compacts in place: labels a, a, b leave a, b and a size of 2. */
  for (i = 1; i < size; i++) {
    if (labelcmp(sorted[i]->label, sorted[last]->label) != 0)
      sorted[++last] = sorted[i];
  }
  map->sorted = sorted;
  map->size = size ? (uint32_t)(last + 1) : 0;
}

cmark_map_entry *map_lookup(cmark_map *map, cmark_chunk *label) {
  /* The limit of 1000 counts the bytes of the label as written, before normalization. */
  if (label->len < 1 || label->len > 1000 || map == NULL || map->refs == NULL)
    return NULL;
  unsigned char *norm = normalize_map_label(map->mem, label);
  if (norm == NULL)
    return NULL;
  if (!map->sorted)
    sort_map(map);
  cmark_map_entry **ref = (cmark_map_entry **)bsearch(norm, map->sorted, map->size, sizeof(cmark_map_entry *), refsearch);
  map->mem->free(norm);
  if (ref == NULL)
    return NULL;
  cmark_map_entry *r = ref[0];
  /* Each successful lookup is charged the entry's size, repeats included. With a maximum of 100
     and 90 used, an entry of size 15 is refused because 15 > 10. Subtracting avoids the overflow a
     sum could have. */
  if (r->size > map->max_ref_size - map->ref_size)
    return NULL;
  map->ref_size += r->size;
  return r;
}

void map_free(cmark_map *map) {
  if (map == NULL)
    return;
  cmark_map_entry *ref = map->refs;
  while (ref) {
    cmark_map_entry *next = ref->next;
    map->free(map, ref);
    ref = next;
  }
  map->mem->free(map->sorted);
  map->mem->free(map);
}

cmark_map *cmark_map_new(cmark_mem *mem, cmark_map_free_f free) {
  cmark_map *map = (cmark_map *)mem->calloc(1, sizeof(cmark_map));
  map->mem = mem;
  map->free = free;
  map->max_ref_size = UINT32_MAX;
  return map;
}
