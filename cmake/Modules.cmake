# ragswing_add_subdirectories(dir): adds every direct subfolder of dir that has a CMakeLists.txt,
# in a fixed (sorted) order. Modules declare their own dependencies by target name, so order
# between siblings does not matter as long as targets are only linked, not queried, at configure.
function(ragswing_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child})
    if(folder IN_LIST RAGSWING_SKIPPED_FOLDERS)
      continue()  # not for this platform (the web build's list: cmake/DependenciesWeb.cmake)
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# ragswing_existing_sources(out target sources...): the sources that exist on disk. A source named
# but missing is reported, not fatal: one module mid-edit must not stop everyone else's configure.
# The build of that target still fails if what it needs is missing.
function(ragswing_existing_sources out name)
  set(present)
  foreach(src ${ARGN})
    if(IS_ABSOLUTE ${src})
      set(full ${src})
    else()
      set(full ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(EXISTS ${full})
      list(APPEND present ${src})
    elseif(RAGSWING_STRICT_SOURCES)
      message(FATAL_ERROR "${name}: source ${src} does not exist")
    else()
      message(WARNING "${name}: source ${src} does not exist")
    endif()
  endforeach()
  if(NOT present)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(present ${stub})
  endif()
  set(${out} ${present} PARENT_SCOPE)
endfunction()

# ragswing_library(name SOURCES... [DEPS targets...]): a static library of our own code.
# Headers are included by their path from the repository root, e.g. "engine/core/GameObject.h".
function(ragswing_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  ragswing_existing_sources(present ${name} ${ARG_SOURCES})
  add_library(${name} STATIC ${present})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Linked whole: component types register themselves by name from static initialisers, and a
  # type that only prefabs name must not be dropped by the linker.
  target_link_options(${name} INTERFACE "LINKER:--whole-archive,$<TARGET_FILE:${name}>,--no-whole-archive")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ragswing_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# ragswing_test(name SOURCES... [DEPS targets...] [LABELS labels...]): a GoogleTest binary whose
# cases are registered with ctest one by one.
include(GoogleTest)
function(ragswing_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  ragswing_existing_sources(present ${name} ${ARG_SOURCES})
  add_executable(${name} ${present})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock
                        ragswing_warnings)
  target_compile_definitions(${name} PRIVATE RAGSWING_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             RAGSWING_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_options(${name} PRIVATE ${RAGSWING_TEST_LINK_OPTIONS})
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  set(environment "")
  if(RAGSWING_SANITIZE AND "window" IN_LIST labels)
    # The GL drivers and the desktop bus that a real window loads keep allocations past exit
    # (some from modules unloaded by then, so no suppression can name them): window tests run
    # with every sanitizer check but the leak check, which the unit tests keep.
    set(environment "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}"
                       WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# ragswing_bench(name SOURCES... [DEPS targets...]): a Google Benchmark binary in build/bin.
function(ragswing_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  ragswing_existing_sources(present ${name} ${ARG_SOURCES})
  add_executable(${name} ${present})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark ragswing_warnings)
  target_compile_definitions(${name} PRIVATE RAGSWING_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
