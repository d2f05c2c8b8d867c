# The game as a web page (the `web` preset): build-web/ragswing.js, .wasm and .data beside the
# page's index.html. Included by app/CMakeLists.txt when building with emscripten.
#
# - Asyncify lets the frame loop yield to the browser once a frame (engine/platform/Window.cpp)
#   without turning the loop inside out.
# - ragswing.data holds assets/ and config/ at the paths the engine was built to look in.
# - The save folder /save lives in IndexedDB (web/pre.js mounts it and writes it back).
set_target_properties(ragswing PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(ragswing PRIVATE
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IMPORTS=WaitForAnimationFrame
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS
  # SDL's Web Audio output calls emscripten's autoResumeAudioContext (it resumes the sound on the
  # player's first touch, the browsers' autoplay rule) and dynCall (its mixing callback) without
  # declaring them.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@${PROJECT_SOURCE_DIR}/assets"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/config@${PROJECT_SOURCE_DIR}/config")
# Relinked when the page's runtime or the packed content changes.
file(GLOB_RECURSE web_packed CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/* ${PROJECT_SOURCE_DIR}/config/*)
set_property(TARGET ragswing APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js
             ${PROJECT_SOURCE_DIR}/web/library-funcs.json ${web_packed})
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
