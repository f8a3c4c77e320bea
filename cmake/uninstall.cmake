# Removes what `cmake --install` put in place, as listed in the
# install_manifest.txt beside this script (it is copied into each build
# folder): `cmake -P build/app/uninstall.cmake`. Files already gone are
# passed over; folders stay. The package is made in a build folder of its
# own (preset package), so cpack never rewrites this list.
set(manifest "${CMAKE_CURRENT_LIST_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "nothing to remove: ${manifest} does not exist (install first)")
endif()
file(STRINGS "${manifest}" installed)
set(removed 0)
foreach(path ${installed})
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
      message(FATAL_ERROR "cannot remove ${path}")
    endif()
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
list(LENGTH installed listed)
message(STATUS "removed ${removed} of the ${listed} installed files")
