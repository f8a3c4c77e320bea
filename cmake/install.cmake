# What `cmake --install` puts under the prefix: the three programs and the
# simulator, the screensaver hack with its XScreenSaver settings, their
# manual pages (gzipped at build time), a desktop entry and hicolor icons
# for each program (drawn at build time by the simulator from a frame of
# that program's picture), the AppStream description, and the copyright
# file and changelog.
include(GNUInstallDirs)

set(VORTENIX_PROGRAMS vortenix vortenix-auto vortenix-fill)
set(VORTENIX_ICON_SIZES 16 24 32 48 64 128 256)
# The frame each program's icon shows: a full mesh before vortenix pauses
# at frame 100, the rainbow wedge of vortenix-auto, the stacked boxes of
# vortenix-fill.
set(VORTENIX_ICON_FRAME_vortenix 99)
set(VORTENIX_ICON_FRAME_vortenix-auto 60)
set(VORTENIX_ICON_FRAME_vortenix-fill 100)

set(VORTENIX_DATA_DIR ${CMAKE_CURRENT_BINARY_DIR}/data)
set(VORTENIX_DATA_OUTPUTS)

# Manual pages: section 6 for the programs, section 1 for the simulator.
foreach(page vortenix.6 vortenix-auto.6 vortenix-fill.6 vortenix-sim.1)
  string(REGEX REPLACE ".*\\." "" section ${page})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/${page})
  set(plain ${VORTENIX_DATA_DIR}/man/man${section}/${page})
  add_custom_command(
    OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORTENIX_DATA_DIR}/man/man${section}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND gzip -9nf ${plain}
    DEPENDS ${source}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND VORTENIX_DATA_OUTPUTS ${plain}.gz)
  install(FILES ${plain}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

foreach(program ${VORTENIX_PROGRAMS})
  foreach(size ${VORTENIX_ICON_SIZES})
    set(icon_dir ${VORTENIX_DATA_DIR}/icons/hicolor/${size}x${size}/apps)
    add_custom_command(
      OUTPUT ${icon_dir}/${program}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
      COMMAND vortenix-sim ${program} --frames ${VORTENIX_ICON_FRAME_${program}}
              --picture ${icon_dir}/${program}.png --icon ${size} > /dev/null
      DEPENDS vortenix-sim
      COMMENT "Drawing the ${size}x${size} icon of ${program}")
    list(APPEND VORTENIX_DATA_OUTPUTS ${icon_dir}/${program}.png)
    install(FILES ${icon_dir}/${program}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES data/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()

set(changelog ${VORTENIX_DATA_DIR}/doc/changelog)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORTENIX_DATA_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog ${changelog}
  COMMAND gzip -9nf ${changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog
  VERBATIM)
list(APPEND VORTENIX_DATA_OUTPUTS ${changelog}.gz)

add_custom_target(vortenix-data ALL DEPENDS ${VORTENIX_DATA_OUTPUTS})

install(TARGETS ${VORTENIX_PROGRAMS} vortenix-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The screensaver hack and its settings, where Debian's XScreenSaver looks
# for them (/usr/libexec/xscreensaver, /usr/share/xscreensaver/config).
install(TARGETS vortenix-saver RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES data/xscreensaver/vortenix-saver.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES data/org.vortenix.vortenix.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/debian/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
