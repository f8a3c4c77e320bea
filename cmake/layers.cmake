# vortenix_library(NAME SOURCES file... LINK target...): one static library
# per layer of the core and per host. LINK names only the layers below it;
# tools/check_layers.sh checks that the includes keep to the same order.
function(vortenix_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_LINK})
  target_compile_options(${name} PRIVATE ${VORTENIX_WARNINGS})
endfunction()
