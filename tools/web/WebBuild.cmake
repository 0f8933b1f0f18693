# SPDX-License-Identifier: GPL-3.0-or-later
# The web build: the game's core and the headless runner in WebAssembly, made with emscripten
# from the top-level CMakeLists.txt (tools/bootstrap web --no-serve does all of it):
#
#   tools/web/wasm-libs build-web/wasm-libs
#   emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DGORBIN_MAIN_BUILD=$PWD/build
#   cmake --build build-web && ctest --test-dir build-web
#
# Only what has no Qt, SDL or curl is built. The data and the built-in pictures come from a
# finished native build, whose gorbin-data and gorbin-headless the parity test also runs.

set(GORBIN_MAIN_BUILD "" CACHE PATH "A native build of the game, for its Data/ and built-in pictures")
if(NOT EXISTS "${GORBIN_MAIN_BUILD}/Data/stm.cm" OR
   NOT EXISTS "${GORBIN_MAIN_BUILD}/tools/data/BuiltinFeatures.cpp")
  message(FATAL_ERROR "GORBIN_MAIN_BUILD must name a finished native build (it has Data/stm.cm)")
endif()

# zlib and libpng, built for WebAssembly by tools/web/wasm-libs (emscripten's ports download).
set(GORBIN_WASM_LIBS ${CMAKE_BINARY_DIR}/wasm-libs CACHE PATH "zlib and libpng built by tools/web/wasm-libs")
foreach(lib z png16)
  if(NOT EXISTS ${GORBIN_WASM_LIBS}/lib/lib${lib}.a)
    message(FATAL_ERROR "${GORBIN_WASM_LIBS}/lib/lib${lib}.a is missing: run tools/web/wasm-libs ${GORBIN_WASM_LIBS}")
  endif()
endforeach()
add_library(PNG::PNG INTERFACE IMPORTED)
target_include_directories(PNG::PNG INTERFACE ${GORBIN_WASM_LIBS}/include)
target_link_libraries(PNG::PNG INTERFACE ${GORBIN_WASM_LIBS}/lib/libpng16.a ${GORBIN_WASM_LIBS}/lib/libz.a)

# emcc's JavaScript passes need Debian's acorn, which a node from elsewhere does not find.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# The PNG reader and the mail window throw; emscripten leaves exceptions off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The core's SSE2 paths (keyed copies, the greyscale picture) compile to WebAssembly SIMD through
# emscripten's SSE2 header, and copies become memory.copy: without them the game-over frame took
# more than 3 x its native time (docs/performance.md). Wants a browser with WebAssembly SIMD
# (Chrome 91, Firefox 89, Safari 16.4 or later).
add_compile_options(-msimd128 -msse2 -mbulk-memory)
add_link_options(-msimd128 -mbulk-memory)

# Its tests, the runner's parity and the page in a browser, are added with the targets below.
enable_testing()

# The built-in pictures and Data/ as the native build made them.
function(gorbin_web_data_from_native_build)
  add_library(gorbin_builtin STATIC ${GORBIN_MAIN_BUILD}/tools/data/BuiltinFeatures.cpp)
  target_include_directories(gorbin_builtin PUBLIC ${CMAKE_SOURCE_DIR}/src)
  add_custom_target(gorbin_data_files ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${GORBIN_MAIN_BUILD}/Data ${GORBIN_DATA_DIR}
    COMMENT "Copying the native build's Data/")
endfunction()

function(gorbin_web_targets)
  # No SMTP from WebAssembly: the mail window's sends fail plainly (platform/mail/NoMail).
  add_library(gorbin_mail STATIC ${CMAKE_SOURCE_DIR}/src/platform/mail/NoMail.cpp)
  target_link_libraries(gorbin_mail PUBLIC gorbin_platform)
  target_link_libraries(gorbin_headless PUBLIC gorbin_mail)

  # gorbin-headless.js runs with node on the real file system, as the native runner does.
  # Compiled at load, so node does not try to fetch the .wasm.
  target_link_options(gorbin-headless PRIVATE
    -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    -sWASM_ASYNC_COMPILATION=0)
  set_target_properties(gorbin-headless PROPERTIES SUFFIX .js)

  # node runs the web build's tests and tools.
  find_program(GORBIN_NODE node REQUIRED)

  # The browser's front end on the same libraries, with Data/ as copied above and the native
  # build's help pages.
  set(GORBIN_WEB_DATA_DIR ${GORBIN_DATA_DIR})
  set(GORBIN_WEB_HELP_DIR ${GORBIN_MAIN_BUILD}/help)
  set(GORBIN_WEB_ICON ${GORBIN_MAIN_BUILD}/icons/64x64/apps/org.zephsoft.Gorbin.png)
  add_subdirectory(${CMAKE_SOURCE_DIR}/src/frontends/web ${CMAKE_BINARY_DIR}/frontends/web)
  add_dependencies(gorbin-web gorbin_data_files)

  # gorbin-bench's scenes timed step by step (tools/bench/Steps.cpp), linked as the page is
  # (ASYNCIFY) for the browser, and for node; built only when asked (tools/web/measure.mjs).
  # LevelBot10000 is played by the level bot, as natively.
  set(BUILD_TESTING OFF)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/bot ${CMAKE_BINARY_DIR}/tools/bot EXCLUDE_FROM_ALL)
  set(bench ${CMAKE_SOURCE_DIR}/tools/bench)
  add_library(gorbin_bench_steps STATIC EXCLUDE_FROM_ALL ${bench}/Scenes.cpp ${bench}/Figures.cpp)
  target_include_directories(gorbin_bench_steps PUBLIC ${bench})
  target_link_libraries(gorbin_bench_steps PUBLIC gorbin_headless gorbin_bot)
  target_compile_definitions(gorbin_bench_steps PUBLIC GORBIN_BENCH_BOT=1)
  add_executable(gorbin-bench-steps EXCLUDE_FROM_ALL ${bench}/Steps.cpp)
  add_executable(gorbin-bench-steps-node EXCLUDE_FROM_ALL ${bench}/Steps.cpp)
  foreach(target gorbin-bench-steps gorbin-bench-steps-node)
    target_link_libraries(${target} PRIVATE gorbin_bench_steps)
    set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_link_options(${target} PRIVATE
      -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME=1)
    add_dependencies(${target} gorbin_data_files)
  endforeach()
  target_link_options(gorbin-bench-steps PRIVATE -sENVIRONMENT=web "--preload-file=${GORBIN_DATA_DIR}@/Data")
  target_link_options(gorbin-bench-steps-node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)

  # Same scripts, seed and data: the same bytes out as the native runner.
  add_test(NAME web.headless_parity
    COMMAND ${CMAKE_SOURCE_DIR}/tools/web/parity ${GORBIN_MAIN_BUILD} ${CMAKE_BINARY_DIR})
  set_tests_properties(web.headless_parity PROPERTIES TIMEOUT 900)

  # The page in Debian's headless chromium: one game played through real keys, the canvas, the
  # hall of fame and a setting kept over a reload (about 20 s). A missing chromium fails it.
  find_program(GORBIN_CHROMIUM NAMES chromium chromium-browser)
  if(NOT GORBIN_CHROMIUM)
    set(GORBIN_CHROMIUM chromium)
  endif()
  add_test(NAME web.browser
    COMMAND ${GORBIN_NODE} ${CMAKE_SOURCE_DIR}/tools/web/browser-test.mjs
      ${CMAKE_BINARY_DIR}/site ${CMAKE_BINARY_DIR}/browser-test ${GORBIN_CHROMIUM})
  set_tests_properties(web.browser PROPERTIES TIMEOUT 300)
endfunction()
