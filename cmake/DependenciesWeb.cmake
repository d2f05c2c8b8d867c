# The web build's third-party libraries (the `web` preset): the same dep::<name> targets the
# native build gets from Debian's packages, here from the wasm libraries scripts/setup-web builds
# from Debian's sources into RAGSWING_WEB_PREFIX. Emscripten's own ports download from the
# internet and are never used; every library is linked by path.
set(RAGSWING_WEB_PREFIX "$ENV{HOME}/.cache/ragswing-web/prefix" CACHE PATH
    "The folder scripts/setup-web built the wasm libraries into")
if(NOT EXISTS ${RAGSWING_WEB_PREFIX}/stamps/imgui)
  message(FATAL_ERROR "no wasm libraries in ${RAGSWING_WEB_PREFIX}: run scripts/setup-web first")
endif()
set(web_include ${RAGSWING_WEB_PREFIX}/include)
set(web_lib ${RAGSWING_WEB_PREFIX}/lib)

# web_dep(name INCLUDES dirs... LIBS files... [DEPS targets...]): one dep::<name> target.
function(web_dep name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEPS;DEFINES" ${ARGN})
  add_library(web_${name} INTERFACE)
  target_include_directories(web_${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  foreach(lib ${ARG_LIBS})
    if(NOT EXISTS ${web_lib}/${lib})
      message(FATAL_ERROR "web build: ${web_lib}/${lib} is missing: rerun scripts/setup-web")
    endif()
    target_link_libraries(web_${name} INTERFACE ${web_lib}/${lib})
  endforeach()
  target_link_libraries(web_${name} INTERFACE ${ARG_DEPS})
  target_compile_definitions(web_${name} INTERFACE ${ARG_DEFINES})
  add_library(dep::${name} ALIAS web_${name})
endfunction()

# The platform's headers that emscripten's libc++ 14 and libc lack (coroutines, float
# from_chars, execinfo) and the GL header the engine names: see web/compat/README.md.
add_library(web_compat INTERFACE)
target_include_directories(web_compat SYSTEM INTERFACE ${PROJECT_SOURCE_DIR}/web/compat)
# Every target of the tree: the compat headers stand where the missing standard ones would.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
# Exceptions are caught: a malformed file's error is logged, never an abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

find_package(Threads REQUIRED)
# iconv is part of emscripten's libc (musl's, with its CJK tables).
add_library(Iconv::Iconv INTERFACE IMPORTED)
web_dep(sdl2 INCLUDES ${web_include}/SDL2 LIBS libSDL2.a)
web_dep(sdl2_mixer INCLUDES ${web_include}/SDL2 LIBS libSDL2_mixer.a DEPS web_sdl2)
web_dep(epoxy)  # GL comes from the browser's WebGL2 through GLES3/gl3.h (web/compat/epoxy/gl.h)
target_link_options(web_epoxy INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
web_dep(bullet INCLUDES ${web_include}/bullet
        LIBS libBulletSoftBody.a libBulletDynamics.a libBulletCollision.a libLinearMath.a)
web_dep(freetype INCLUDES ${web_include}/freetype2 LIBS libfreetype.a)
web_dep(harfbuzz INCLUDES ${web_include}/harfbuzz LIBS libharfbuzz.a DEPS web_freetype)
web_dep(avutil INCLUDES ${web_include} LIBS libavutil.a)
web_dep(swresample INCLUDES ${web_include} LIBS libswresample.a DEPS web_avutil)
web_dep(avcodec INCLUDES ${web_include} LIBS libavcodec.a DEPS web_swresample web_avutil)
web_dep(avformat INCLUDES ${web_include} LIBS libavformat.a DEPS web_avcodec web_avutil)
web_dep(swscale INCLUDES ${web_include} LIBS libswscale.a DEPS web_avutil)
web_dep(stb INCLUDES ${web_include}/stb LIBS libstb.a)
web_dep(tinygltf INCLUDES ${web_include} LIBS libtinygltf.a DEPS web_stb)
web_dep(imgui INCLUDES ${web_include}/imgui LIBS libimgui.a DEPS web_sdl2)
web_dep(json INCLUDES ${web_include})
web_dep(glm INCLUDES ${web_include})
web_dep(cli11 INCLUDES ${web_include})
web_dep(crypto INCLUDES ${web_include} LIBS libcrypto.a)
web_dep(sqlite INCLUDES ${web_include} LIBS libsqlite3.a)
web_dep(fmt INCLUDES ${web_include} LIBS libfmt.a)
web_dep(spdlog INCLUDES ${web_include} LIBS libspdlog.a DEPS web_fmt DEFINES SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)

# GoogleTest under the names the native build's find_package(GTest) gives.
foreach(gtest_lib gtest gtest_main gmock)
  add_library(GTest::${gtest_lib} STATIC IMPORTED GLOBAL)
  set_target_properties(GTest::${gtest_lib} PROPERTIES IMPORTED_LOCATION ${web_lib}/lib${gtest_lib}.a
                        INTERFACE_INCLUDE_DIRECTORIES ${web_include})
endforeach()

# Test binaries run under node, on the real file system (the tests read the source tree's assets
# and write temporary folders), with the same exception handling as the game. Their code is
# optimised as the game's; the link's own optimisation (binaryen) is kept light, as it takes most
# of a test binary's link time and the tests run once.
# The heap counter the allocation tests share asks for its callers' addresses, which WebAssembly
# gives through the offset converter.
set(RAGSWING_TEST_LINK_OPTIONS -O1 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sUSE_OFFSET_CONVERTER=1)
# Folders whose tests cannot run in node: real windows under Xvfb, the native binaries run as
# processes, threads (the page has none), and host-side checks the native build already runs.
set(RAGSWING_SKIPPED_FOLDERS
  tests/app tests/window tests/window_ui  # real windows, X11, the game binary as a process
  tests/solve                             # runs the solver binary as a process
  tests/runtime                           # runtimes on threads
  tests/layers)                           # host-side checks (python) the native build runs
# Single cases that cannot pass under node are left out by the web test preset (CMakePresets.json):
# the sound device (node has no Web Audio; SDL's silent driver needs a thread), the logged stack
# trace (none in WebAssembly), kills of a child process (the durability tests), the tools and the
# game run as processes (SaveToolTest, DataCheckTest.BinaryExitCodes, RunReport, EventsReport,
# StagesTool), a file's time set to the nanosecond (node's file layer refuses it: StageWatchTest's
# half-saved stage),
# the throw's clip (the wasm FFmpeg decodes only: no H.264 encoder nor MP4 writer, so a recording
# is refused with "no container" and no file, as on any system without them), a thread
# (DebugConsole's log from another thread), and UTF-7 text (musl's iconv has no UTF-7: a table
# saved as UTF-7 is read as the readable bytes it holds, the table reader's way on any system that
# lacks an encoding).
