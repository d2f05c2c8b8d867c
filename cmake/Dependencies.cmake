# Every third-party library the project uses, as an imported target named dep::<name>.
# All come from Debian packages that scripts/setup installs; the web build (emscripten) gets the
# same targets from the wasm libraries scripts/setup-web builds.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/DependenciesWeb.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Iconv)

# pkg-config modules, each wrapped as dep::<name>.
foreach(entry
    "sdl2|sdl2" "sdl2_mixer|SDL2_mixer" "epoxy|epoxy" "bullet|bullet" "imgui|imgui" "stb|stb"
    "freetype|freetype2" "harfbuzz|harfbuzz" "avcodec|libavcodec" "avformat|libavformat"
    "avutil|libavutil" "swscale|libswscale" "swresample|libswresample" "tinygltf|tinygltf"
    "httplib|cpp-httplib")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 module)
  pkg_check_modules(PC_${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  add_library(dep::${name} ALIAS PkgConfig::PC_${name})
endforeach()

add_library(dep::json ALIAS nlohmann_json::nlohmann_json)
add_library(dep::fmt ALIAS fmt::fmt)
add_library(dep::spdlog ALIAS spdlog::spdlog)
add_library(dep::cli11 ALIAS CLI11::CLI11)
add_library(dep::glm ALIAS glm::glm)
add_library(dep::crypto ALIAS OpenSSL::Crypto)
add_library(dep::sqlite ALIAS SQLite::SQLite3)
add_library(dep::curl ALIAS CURL::libcurl)
