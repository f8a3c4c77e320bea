# The web build (preset web, with emscripten's toolchain): the three
# programs as WebAssembly modules on the same core with the page's host
# (src/platform/web), and the static site in site/: index.html with a
# picture of each program, one page per program, their modules, the page's
# script and style. Any static web server can serve site/.
#
# What runs at build time runs natively: a native build of the project in
# native/ makes the glyph table (vortenix-fontgen) and the index's pictures
# (vortenix-sim).
include(ExternalProject)

# emscripten's optimizer needs Debian's acorn, which node finds only here.
set(VORTENIX_NODE_PATH "/usr/share/nodejs" CACHE PATH "Where node finds acorn for emscripten")
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VORTENIX_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VORTENIX_NODE_PATH})

set(VORTENIX_NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
set(VORTENIX_NATIVE_SIM ${VORTENIX_NATIVE_DIR}/vortenix-sim)
set(GLYPH_TABLE_CPP ${VORTENIX_NATIVE_DIR}/generated/glyph_table.cpp)
set(native_arguments -DCMAKE_BUILD_TYPE=Release -DVORTENIX_TESTS=OFF -DVORTENIX_BENCH=OFF)
if(DEFINED VORTENIX_FONT_FILE)
  list(APPEND native_arguments -DVORTENIX_FONT_FILE=${VORTENIX_FONT_FILE})
endif()
ExternalProject_Add(native_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VORTENIX_NATIVE_DIR}
  CMAKE_ARGS ${native_arguments}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target vortenix-sim
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${VORTENIX_NATIVE_SIM} ${GLYPH_TABLE_CPP})

# C++ exceptions carry every program end; the JavaScript form of them works
# with the asyncify step that lets the blocking main flow wait for the page.
# In that form a call inside a handler, or past a destructor that must run,
# goes out through a JavaScript wrapper and back: the frame loop has none
# (the main flow's one handler, src/app/call_site.hpp).
# Bulk memory makes the drawing's fills and copies (memset, memcpy) single
# WebAssembly instructions instead of loops, and link-time optimization
# inlines across the libraries: together the page's frames at full speed
# run about a third faster. Sign extension makes the widening of the 16-bit
# coordinates one instruction instead of two shifts, and the non-trapping
# conversions a float's conversion to an integer one instruction instead of
# a range test around it: the module is 1.4 KB smaller (the frame rate moved
# less than the shared machine's noise). Every browser that runs WebAssembly
# with bulk memory has both.
add_compile_options(-fexceptions -mbulk-memory -mnontrapping-fptoint -msign-ext -flto
  "SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/web/browser/compat/library_gaps.hpp")
add_link_options(-fexceptions -mbulk-memory -mnontrapping-fptoint -msign-ext -flto)

# The core, and the page's host with the parts it shares with the native
# hosts: the headless host and the scripted runs (the test parameter), the
# key translation, the system clock, the frame speed and its schedule, and
# the stop signals that the programs' mains set up (a browser sends none).
include(cmake/layers.cmake)
add_subdirectory(src/runtime)
add_subdirectory(src/gfx)
add_subdirectory(src/console)
add_dependencies(vortenix_console native_tools)
add_subdirectory(src/app)
add_subdirectory(src/run)
add_subdirectory(src/platform/common)
add_subdirectory(src/platform/headless)
add_subdirectory(src/platform/script)
add_subdirectory(src/platform/web)

set(VORTENIX_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# The asyncify step transforms only the functions that can be on the stack
# while the program waits for the page (an animation frame, a brief yield,
# a key): the drawing runs untransformed. A function missing from the list
# that is on the stack at a wait stops the page with an error.
set(VORTENIX_WAITING_FUNCTIONS ${PROJECT_SOURCE_DIR}/src/platform/web/browser/waiting_functions.txt)
set(web_exports _main _malloc _vortenix_key_down _vortenix_key_up _vortenix_focus_lost
    _vortenix_frames_drawn)
string(REPLACE ";" "," web_exports "${web_exports}")
foreach(program vortenix vortenix-auto vortenix-fill)
  string(REPLACE "-" "_" stem ${program})
  add_executable(${program} src/main/${stem}_main.cpp)
  target_link_libraries(${program} PRIVATE vortenix_web)
  target_compile_options(${program} PRIVATE ${VORTENIX_WARNINGS})
  set_target_properties(${program} PROPERTIES SUFFIX ".js" LINK_DEPENDS ${VORTENIX_WAITING_FUNCTIONS}
                        RUNTIME_OUTPUT_DIRECTORY ${VORTENIX_SITE_DIR})
  target_link_options(${program} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_ONLY=@${VORTENIX_WAITING_FUNCTIONS}
    -sMODULARIZE=1 -sEXPORT_NAME=createVortenix -sENVIRONMENT=web,worker
    -sEXPORTED_FUNCTIONS=${web_exports} -sEXPORTED_RUNTIME_METHODS=stringToUTF8
    -sINITIAL_MEMORY=16777216 -sALLOW_MEMORY_GROWTH=1 --closure=0)
endforeach()

# The pages, the script, the style, the icons, the web manifest and the
# service worker that keeps the site usable offline. The PNG icons are
# favicon.svg drawn large (node web/make_icons.mjs, in Chromium).
set(VORTENIX_KEYS_vortenix "ENTER starts; E ends.")
set(VORTENIX_KEYS_vortenix-auto "ENTER starts; any key ends.")
set(VORTENIX_KEYS_vortenix-fill "ENTER starts; any key ends.")
set(VORTENIX_TOUCH_vortenix "Tap the picture or ENTER to start; E, then a tap, ends.")
set(VORTENIX_TOUCH_vortenix-auto "Tap the picture or ENTER to start; a tap ends.")
set(VORTENIX_TOUCH_vortenix-fill "Tap the picture or ENTER to start; a tap ends.")
foreach(program vortenix vortenix-auto vortenix-fill)
  set(VORTENIX_PROGRAM ${program})
  set(VORTENIX_KEYS "${VORTENIX_KEYS_${program}}")
  set(VORTENIX_TOUCH "${VORTENIX_TOUCH_${program}}")
  configure_file(web/program.html.in ${VORTENIX_SITE_DIR}/${program}.html @ONLY)
endforeach()
foreach(file index.html page.js program_page.js program_worker.js page.css favicon.svg offline.js
             sw.js manifest.webmanifest icon-192.png icon-512.png)
  configure_file(web/${file} ${VORTENIX_SITE_DIR}/${file} COPYONLY)
endforeach()

# The index's picture of each program, drawn by the simulator.
set(picture_vortenix --frames 99)
set(picture_vortenix-auto --frames 149)
set(picture_vortenix-fill --frames 149)
set(site_pictures)
foreach(program vortenix vortenix-auto vortenix-fill)
  set(png ${VORTENIX_SITE_DIR}/${program}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${VORTENIX_NATIVE_SIM} ${program} ${picture_${program}} --picture ${png} > /dev/null
    DEPENDS ${VORTENIX_NATIVE_SIM}
    COMMENT "Drawing the index's picture of ${program}")
  list(APPEND site_pictures ${png})
endforeach()
add_custom_target(site_pictures ALL DEPENDS ${site_pictures})
