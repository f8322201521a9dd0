# Run as a script at build time: writes OUT, a script for the diagram pages that names, for each kind
# of diagram and for each layout, the library's files its first use loads beyond the core's own. A
# page asks for all of them at once, instead of one level of imports after another as the browser
# finds each in the file before.
#   cmake -DROOT=<folder of the library's entry> -DENTRY=<entry file> -DOUT=<script> -P VtMermaidFiles.cmake
# With -DPAGE=<page>, it also writes that page into ROOT with a preload link for each file of the core
# in place of its line "<!-- the core's files -->": the page then asks for them all as it is read, not
# once the entry that imports them has come and been read.
cmake_minimum_required(VERSION 3.25)

# The files a module imports statically, relative to ROOT (a minified module has no line breaks:
# its ";" are made line breaks first, which CMake lists would take for separators).
function(vt_static_imports file out)
  file(READ ${ROOT}/${file} text)
  string(REPLACE ";" "\n" text "${text}")
  string(REGEX MATCHALL "(from|import) *\"\\./[^\"\n]+\\.mjs\"" found "${text}")
  cmake_path(GET file PARENT_PATH folder)
  set(result "")
  foreach(statement IN LISTS found)
    string(REGEX REPLACE ".*\"\\./([^\"]+)\"" "\\1" relative "${statement}")
    if(folder)
      set(path "${folder}/${relative}")
    else()
      set(path "${relative}")
    endif()
    cmake_path(NORMAL_PATH path)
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

# A JSON array of the files of a closure that the core has not loaded already.
function(vt_json_files files out)
  set(json "")
  foreach(f IN LISTS files)
    if(NOT f IN_LIST core)
      if(json)
        string(APPEND json ",")
      endif()
      string(APPEND json "\"${f}\"")
    endif()
  endforeach()
  set(${out} "[${json}]" PARENT_SCOPE)
endfunction()

vt_closure(${ENTRY} core)
file(READ ${ROOT}/${ENTRY} entry_text)
string(REPLACE ";" "\n" entry_text "${entry_text}")

# Each kind's loader: await import("<file>"), then return{id:<name or text>,...}.
string(REGEX MATCHALL "import\\(\"\\./[^\"\n]+\\.mjs\"\\)\nreturn\\{id:[^,}\n]+" loaders "${entry_text}")
set(kinds "")
foreach(loader IN LISTS loaders)
  string(REGEX REPLACE "import\\(\"\\./([^\"]+)\"\\).*" "\\1" file "${loader}")
  string(REGEX REPLACE ".*return\\{id:" "" id "${loader}")
  if(NOT id MATCHES "^\"")
    # A name the entry gives the kind's text to: name="text".
    string(REGEX REPLACE "([$.])" "\\\\\\1" name "${id}")
    string(REGEX MATCH "[^A-Za-z0-9_$.]${name}=\"[^\"\n]*\"" definition "${entry_text}")
    if(NOT definition)
      message(FATAL_ERROR "the name of a kind of diagram, ${id}, is not given in ${ENTRY}")
    endif()
    string(REGEX REPLACE ".*=" "" id "${definition}")
  endif()
  vt_closure(${file} closure)
  vt_json_files("${closure}" files)
  if(kinds)
    string(APPEND kinds ",\n")
  endif()
  string(APPEND kinds "    ${id}: ${files}")
endforeach()
if(NOT kinds)
  message(FATAL_ERROR "no kind of diagram found in ${ENTRY}")
endif()

# Each layout's loader, where the core registers it: {name:"<name>",loader:...import("<file>")...}.
set(layouts "")
foreach(file IN LISTS core)
  file(READ ${ROOT}/${file} text)
  string(REPLACE ";" "\n" text "${text}")
  string(REGEX MATCHALL "\\{name:\"[^\"\n]+\",loader:[^}\n]*import\\(\"\\./[^\"\n]+\\.mjs\"\\)" found "${text}")
  cmake_path(GET file PARENT_PATH folder)
  foreach(loader IN LISTS found)
    string(REGEX REPLACE "\\{name:\"([^\"]+)\".*" "\\1" name "${loader}")
    string(REGEX REPLACE ".*import\\(\"\\./([^\"]+)\"\\)" "\\1" relative "${loader}")
    set(path "${folder}/${relative}")
    cmake_path(NORMAL_PATH path)
    vt_closure(${path} closure)
    vt_json_files("${closure}" files)
    if(layouts)
      string(APPEND layouts ",\n")
    endif()
    string(APPEND layouts "    \"${name}\": ${files}")
  endforeach()
endforeach()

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
