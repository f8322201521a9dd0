/*
 * Keeps a process-wide list of syntax extensions that plugins fill and callers search by name. A
 * plugin's init function collects extensions in a temporary list, which registration then appends
 * to the shared one. One mutex guards the shared list, and each path that locks it first runs
 * registry_init through pthread_once. The core extensions go through the same route, once per
 * process.
 */
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "src/cmark/buffer.h"
#include "src/cmark/extensions/core_extensions.h"
#include "src/cmark/syntax_extension.h"

static pthread_once_t registry_once = PTHREAD_ONCE_INIT;
/* Must stay apart from registry_once: register_core runs inside this one and reaches the other,
   and a once control waited on from its own routine would deadlock. */
static pthread_once_t core_once = PTHREAD_ONCE_INIT;
static pthread_mutex_t registry_mutex;
static cmark_llist *syntax_extensions = NULL;

static void registry_init(void) { pthread_mutex_init(&registry_mutex, NULL); }

int cmark_extension_plugin_add(cmark_extension_plugin *plugin, cmark_syntax_extension *extension) {
  plugin->syntax_extensions = cmark_list_push_back(cmark_default_allocator(), plugin->syntax_extensions, extension);
  return 1;
}

static void destroy_extension(cmark_mem *mem, void *ext) {
  cmark_syntax_extension_destroy(mem, (cmark_syntax_extension *)ext);
}

void cmark_register_extension_plugin(cmark_plugin_init_func init) {
  cmark_mem *mem = cmark_default_allocator();
  cmark_extension_plugin plugin = {NULL};
  /* Runs before the lock is taken, so an init that calls cmark_find_extension does not block on
     the mutex. */
  if (!init(&plugin)) {
    cmark_list_release_each(mem, plugin.syntax_extensions, destroy_extension);
    return;
  }
  cmark_llist *exts = plugin.syntax_extensions;
  plugin.syntax_extensions = NULL;
  pthread_once(&registry_once, registry_init);
  pthread_mutex_lock(&registry_mutex);
  for (cmark_llist *it = exts; it; it = it->next)
    syntax_extensions = cmark_list_push_back(mem, syntax_extensions, it->data);
  pthread_mutex_unlock(&registry_mutex);
  /* No destroyer is passed here, because the extensions themselves now belong to the shared list. */
  cmark_list_release(mem, exts);
}

cmark_syntax_extension *cmark_find_extension(const char *name) {
  cmark_syntax_extension *res = NULL;
  pthread_once(&registry_once, registry_init);
  pthread_mutex_lock(&registry_mutex);
  /* Registration appends, so of two extensions with the same name the one registered first is
     found. */
  for (cmark_llist *tmp = syntax_extensions; tmp; tmp = tmp->next) {
    cmark_syntax_extension *ext = (cmark_syntax_extension *)tmp->data;
    if (strcmp(ext->name, name) == 0) {
      res = ext;
      break;
    }
  }
  pthread_mutex_unlock(&registry_mutex);
  return res;
}

static int core_extensions_registration(cmark_extension_plugin *plugin) {
  cmark_extension_plugin_add(plugin, cmark_table_extension_create());
  cmark_extension_plugin_add(plugin, cmark_strikethrough_extension_create());
  cmark_extension_plugin_add(plugin, cmark_autolink_extension_create());
  cmark_extension_plugin_add(plugin, cmark_tagfilter_extension_create());
  cmark_extension_plugin_add(plugin, cmark_tasklist_extension_create());
  return 1;
}

static void register_core(void) { cmark_register_extension_plugin(core_extensions_registration); }

void cmark_register_core_extensions(void) { pthread_once(&core_once, register_core); }
