# The app's web pages and the script libraries they load, assembled in <build>/resources, which the
# main bundle looks in before the source resources folder. The libraries, and the CommonMark examples
# that the conformance test and the parse benchmark read, come from the npm registry at configure
# time, pinned by cmake/npm/package-lock.json (npm ci checks every package against the lock's
# integrity hashes and runs no install scripts); nothing fetched is committed.
set(VT_GENERATED_RESOURCES_DIR ${PROJECT_BINARY_DIR}/resources)
set(vt_npm_dir ${PROJECT_BINARY_DIR}/npm)
set(vt_npm_lock ${PROJECT_SOURCE_DIR}/cmake/npm/package-lock.json)
# The library as modules, as both diagram pages load it: a small entry and chunks that a page loads as
# it needs them.
set(vt_mermaid_modules ${vt_npm_dir}/node_modules/mermaid/dist/mermaid.esm.min.mjs)
set(vt_mermaid_chunks_dir ${vt_npm_dir}/node_modules/mermaid/dist/chunks/mermaid.esm.min)
set(VT_COMMONMARK_SPEC ${vt_npm_dir}/node_modules/commonmark-spec/spec.txt)
file(MAKE_DIRECTORY ${VT_GENERATED_RESOURCES_DIR})

# npm ci runs again only when the lock changed since the last successful install.
file(SHA256 ${vt_npm_lock} vt_npm_lock_hash)
set(vt_npm_stamp ${vt_npm_dir}/installed-lock.sha256)
set(vt_npm_installed "")
if(EXISTS ${vt_npm_stamp})
  file(READ ${vt_npm_stamp} vt_npm_installed)
endif()
if(NOT vt_npm_installed STREQUAL vt_npm_lock_hash OR NOT EXISTS ${vt_mermaid_modules}
   OR NOT EXISTS ${VT_COMMONMARK_SPEC})
  find_program(VT_NPM npm)
  if(NOT VT_NPM)
    message(WARNING "npm not found (scripts/setup installs it): the Mermaid pages have no library and the conformance examples are missing, so their tests fail")
  else()
    message(STATUS "Installing the web pages' libraries with npm ci")
    file(MAKE_DIRECTORY ${vt_npm_dir})
    file(COPY ${PROJECT_SOURCE_DIR}/cmake/npm/package.json ${vt_npm_lock} DESTINATION ${vt_npm_dir})
    execute_process(
      COMMAND ${VT_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
      WORKING_DIRECTORY ${vt_npm_dir}
      RESULT_VARIABLE vt_npm_result
      OUTPUT_VARIABLE vt_npm_output
      ERROR_VARIABLE vt_npm_output)
    if(vt_npm_result EQUAL 0 AND EXISTS ${vt_mermaid_modules} AND EXISTS ${VT_COMMONMARK_SPEC})
      file(WRITE ${vt_npm_stamp} ${vt_npm_lock_hash})
    else()
      message(WARNING "npm ci failed: the Mermaid pages have no library and the conformance examples are missing, so their tests fail\n${vt_npm_output}")
    endif()
  endif()
endif()

# Copied at build time, so that an edited page or a new install reaches the assembled folder. With the
# library there, the generator page is written with its core's files named in it instead (below).
set(vt_web_outputs)
set(vt_copied_pages MermaidViewer.html MermaidPage.js)
if(NOT EXISTS ${vt_mermaid_modules})
  list(APPEND vt_copied_pages MermaidGenerator.html)
endif()
foreach(page ${vt_copied_pages})
  add_custom_command(OUTPUT ${VT_GENERATED_RESOURCES_DIR}/${page}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/${page} ${VT_GENERATED_RESOURCES_DIR}/${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/${page})
  list(APPEND vt_web_outputs ${VT_GENERATED_RESOURCES_DIR}/${page})
endforeach()
if(EXISTS ${vt_mermaid_modules})
  # The chunks without their source maps, which no page reads.
  file(GLOB vt_mermaid_chunks ${vt_mermaid_chunks_dir}/*.mjs)
  set(vt_chunks_out ${VT_GENERATED_RESOURCES_DIR}/chunks/mermaid.esm.min)
  add_custom_command(OUTPUT ${VT_GENERATED_RESOURCES_DIR}/mermaid.esm.min.mjs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vt_chunks_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${vt_mermaid_chunks} ${vt_chunks_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${vt_mermaid_modules} ${VT_GENERATED_RESOURCES_DIR}/mermaid.esm.min.mjs
    DEPENDS ${vt_mermaid_modules} ${vt_mermaid_chunks})
  list(APPEND vt_web_outputs ${VT_GENERATED_RESOURCES_DIR}/mermaid.esm.min.mjs)
  # For each kind of diagram (and each layout), the files beyond the core's that its first use loads,
  # so that a page asks for them all at once; and the generator page, which names the core's files.
  add_custom_command(
    OUTPUT ${VT_GENERATED_RESOURCES_DIR}/MermaidFiles.js ${VT_GENERATED_RESOURCES_DIR}/MermaidGenerator.html
    COMMAND ${CMAKE_COMMAND} -DROOT=${VT_GENERATED_RESOURCES_DIR} -DENTRY=mermaid.esm.min.mjs
            -DOUT=${VT_GENERATED_RESOURCES_DIR}/MermaidFiles.js
            -DPAGE=${PROJECT_SOURCE_DIR}/resources/MermaidGenerator.html
            -P ${PROJECT_SOURCE_DIR}/cmake/VtMermaidFiles.cmake
    DEPENDS ${VT_GENERATED_RESOURCES_DIR}/mermaid.esm.min.mjs ${PROJECT_SOURCE_DIR}/cmake/VtMermaidFiles.cmake
            ${PROJECT_SOURCE_DIR}/resources/MermaidGenerator.html)
  list(APPEND vt_web_outputs ${VT_GENERATED_RESOURCES_DIR}/MermaidFiles.js
       ${VT_GENERATED_RESOURCES_DIR}/MermaidGenerator.html)
endif()
add_custom_target(vt_web_resources ALL DEPENDS ${vt_web_outputs})
