# Run as a script at build time: writes OUT, a script for the diagram pages that names, for each kind
# of diagram and for each layout, the library's files its first use loads beyond the core's own. A
# page asks for all of them at once, instead of one level of imports after another as the browser
# finds each in the file before.
#   cmake -DROOT=<folder of the library's entry> -DENTRY=<entry file> -DOUT=<script> -P VtMermaidFiles.cmake
# With -DPAGE=<page>, it also writes that page into ROOT with a preload link for each file of the core
# in place of its line "<!-- the core's files -->": the page then asks for them all as it is read, not
# once the entry that imports them has come and been read.
cmake_minimum_required(VERSION 3.25)

# What the lists rely on in the library's modules (a minified ES module build): a module names the
# files it loads by paths relative to itself, in quotes, starting "./" or "../"; its static imports are
# `import"<path>"` or `from"<path>"`; each kind of diagram's loader awaits `import("<path>")` and its
# next statement returns `{id:<name or text>,...}`, a name being given its text as `<name>="<text>"` in
# the entry; each layout is registered in a core module as `{name:"<name>",loader:...import("<path>")...}`.
# Spaces around the punctuation and either kind of quote are taken. When no kind or no layout is found,
# or a named file is missing, the build fails, so that a change of the library's layout is seen.

# A module's text, its ";" made line breaks (a minified module has none, and CMake lists would take the
# ";" for separators).
function(vt_module_text file out)
  file(READ ${ROOT}/${file} text)
  string(REPLACE ";" "\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A path relative to ROOT, for one written in `file`: the quoted path found in `written`.
function(vt_resolve file written out)
  string(REGEX REPLACE ".*[\"'](\\.\\.?/[^\"']+)[\"'].*" "\\1" relative "${written}")
  cmake_path(GET file PARENT_PATH folder)
  if(folder)
    set(path "${folder}/${relative}")
  else()
    set(path "${relative}")
  endif()
  cmake_path(NORMAL_PATH path)
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The quoted relative path of a module, and a dynamic import of one, as the expressions below match them.
set(vt_module_path "[\"']\\.\\.?/[^\"'\n]+\\.mjs[\"']")
set(vt_dynamic_import "import[ \t]*\\([ \t]*${vt_module_path}[ \t]*\\)")

# The files a module imports statically, relative to ROOT.
function(vt_static_imports file out)
  vt_module_text(${file} text)
  string(REGEX MATCHALL "(from|import)[ \t]*${vt_module_path}" found "${text}")
  set(result "")
  foreach(statement IN LISTS found)
    vt_resolve(${file} "${statement}" path)
    list(APPEND result "${path}")
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Every file a module loads with its static imports, itself first.
function(vt_closure file out)
  set(queue ${file})
  set(seen "")
  while(queue)
    list(POP_FRONT queue next)
    if(next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    vt_static_imports(${next} imports)
    list(APPEND queue ${imports})
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# Adds to the list in `entries` the line `key: [files]`, the files being those of the closure of the
# loader's file (its path as `written` in `from`) that the core has not loaded already.
function(vt_add_loaded entries key from written)
  vt_resolve(${from} "${written}" file)
  vt_closure(${file} closure)
  set(json "")
  foreach(f IN LISTS closure)
    if(NOT f IN_LIST core)
      if(json)
        string(APPEND json ",")
      endif()
      string(APPEND json "\"${f}\"")
    endif()
  endforeach()
  set(list "${${entries}}")
  if(list)
    string(APPEND list ",\n")
  endif()
  string(APPEND list "    ${key}: [${json}]")
  set(${entries} "${list}" PARENT_SCOPE)
endfunction()

vt_closure(${ENTRY} core)
vt_module_text(${ENTRY} entry_text)

# Each kind's loader.
string(REGEX MATCHALL "${vt_dynamic_import}[ \t]*\n[ \t]*return[ \t]*\\{[ \t]*id[ \t]*:[ \t]*[^,}\n]+" loaders
       "${entry_text}")
set(kinds "")
foreach(loader IN LISTS loaders)
  string(REGEX REPLACE ".*return[ \t]*\\{[ \t]*id[ \t]*:[ \t]*" "" id "${loader}")
  string(STRIP "${id}" id)
  string(REPLACE "'" "\"" id "${id}")
  if(NOT id MATCHES "^\"")
    # A name the entry gives the kind's text to.
    string(REGEX REPLACE "([$.])" "\\\\\\1" name "${id}")
    string(REGEX MATCH "[^A-Za-z0-9_$.]${name}[ \t]*=[ \t]*[\"'][^\"'\n]*[\"']" definition "${entry_text}")
    if(NOT definition)
      message(FATAL_ERROR "the name of a kind of diagram, ${id}, is not given in ${ENTRY}")
    endif()
    string(REGEX REPLACE ".*=[ \t]*[\"']([^\"']*)[\"']" "\"\\1\"" id "${definition}")
  endif()
  vt_add_loaded(kinds "${id}" ${ENTRY} "${loader}")
endforeach()
if(NOT kinds)
  message(FATAL_ERROR "no kind of diagram found in ${ENTRY}")
endif()

# Each layout's loader, where the core registers it.
string(CONCAT vt_layout_loader "\\{[ \t]*name[ \t]*:[ \t]*[\"'][^\"'\n]+[\"'][ \t]*,"
       "[ \t]*loader[ \t]*:[^}\n]*${vt_dynamic_import}")
set(layouts "")
foreach(file IN LISTS core)
  vt_module_text(${file} text)
  string(REGEX MATCHALL "${vt_layout_loader}" found "${text}")
  foreach(loader IN LISTS found)
    string(REGEX REPLACE "\\{[ \t]*name[ \t]*:[ \t]*[\"']([^\"']+)[\"'].*" "\\1" name "${loader}")
    vt_add_loaded(layouts "\"${name}\"" ${file} "${loader}")
  endforeach()
endforeach()
if(NOT layouts)
  message(FATAL_ERROR "no layout's loader found in the modules ${ENTRY} imports")
endif()

file(WRITE ${OUT}.new "// Made by the build from the diagram library's modules (cmake/VtMermaidFiles.cmake).
\"use strict\";
const vtMermaidFiles = {
  kinds: {
${kinds}
  },
  layouts: {
${layouts}
  },
};
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)

if(PAGE)
  set(links "")
  foreach(f IN LISTS core)
    if(NOT f STREQUAL ENTRY)
      string(APPEND links "<link rel=\"modulepreload\" href=\"${f}\">\n")
    endif()
  endforeach()
  file(READ ${PAGE} text)
  set(marker "<!-- the core's files -->\n")
  string(FIND "${text}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no line for the core's files")
  endif()
  string(REPLACE "${marker}" "${links}" text "${text}")
  cmake_path(GET PAGE FILENAME name)
  file(WRITE ${ROOT}/${name}.new "${text}")
  file(COPY_FILE ${ROOT}/${name}.new ${ROOT}/${name} ONLY_IF_DIFFERENT)
  file(REMOVE ${ROOT}/${name}.new)
endif()
