/*
 * Turns parsed definitions into entries of a cmark_map, link targets and attribute lists sharing
 * one record type told apart by is_attributes. Both creators normalize the label first, build a
 * zeroed record whose text it owns, and link it through add_entry. The map made by
 * reference_map_new carries reference_free, which releases what the creators allocated.
 */
#include <string.h>

#include "src/cmark/entities.h"
#include "src/cmark/map.h"

static void reference_free(cmark_map *map, cmark_map_entry *_ref) {
  cmark_reference *ref = (cmark_reference *)_ref;
  cmark_mem *mem = map->mem;
  mem->free(ref->entry.label);
  cmark_chunk_free(mem, &ref->url);
  cmark_chunk_free(mem, &ref->title);
  cmark_chunk_free(mem, &ref->attributes);
  mem->free(ref);
}

/* Takes over a NUL-terminated heap string; the 1 marks the chunk as owner, so cmark_chunk_free
   releases it. */
static cmark_chunk owned(unsigned char *bytes) {
  cmark_chunk c = {bytes, (bufsize_t)strlen((char *)bytes), 1};
  return c;
}

static void add_entry(cmark_map *map, cmark_reference *ref) {
  /* Age is the count before this entry, so the first gets 0, while the list itself runs newest
     first. */
  ref->entry.age = map->size;
  ref->entry.next = map->refs;
  map->refs = (cmark_map_entry *)ref;
  map->size++;
}

void cmark_reference_create(cmark_map *map, cmark_chunk *label, cmark_chunk *url, cmark_chunk *title) {
  unsigned char *reflabel = normalize_map_label(map->mem, label);
  if (reflabel == NULL)
    return;
  /* Entries may be added only while the map has no sorted index. */
  CMARK_ASSERT("references", map->sorted == NULL);
  cmark_reference *ref = (cmark_reference *)map->mem->calloc(1, sizeof(*ref));
  ref->entry.label = reflabel;
  ref->is_attributes = false;
  ref->url = owned(clean_link_target(map->mem, url));
  ref->title = owned(clean_link_title(map->mem, title));
  ref->attributes = owned((unsigned char *)map->mem->calloc(1, 1));
  ref->entry.size = (uint32_t)ref->url.len + (uint32_t)ref->title.len;
  add_entry(map, ref);
}

void cmark_reference_create_attributes(cmark_map *map, cmark_chunk *label, cmark_chunk *attributes) {
  unsigned char *reflabel = normalize_map_label(map->mem, label);
  if (reflabel == NULL)
    return;
  CMARK_ASSERT("references", map->sorted == NULL);
  cmark_reference *ref = (cmark_reference *)map->mem->calloc(1, sizeof(*ref));
  ref->entry.label = reflabel;
  ref->is_attributes = true;
  /* Unused texts are one-byte empty strings rather than null, keeping strlen in owned valid. */
  ref->url = owned((unsigned char *)map->mem->calloc(1, 1));
  ref->title = owned((unsigned char *)map->mem->calloc(1, 1));
  ref->attributes = owned(clean_attribute_text(map->mem, attributes));
  ref->entry.size = 0;
  add_entry(map, ref);
}

cmark_map *reference_map_new(cmark_mem *mem) { return cmark_map_new(mem, reference_free); }
