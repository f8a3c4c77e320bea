# The Debian package, made with `cpack -G DEB` in the package build
# (preset package, Debian's hardening flags): everything that
# `cmake --install` installs, under /usr, stripped, its library
# dependencies worked out by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME vortenix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vortenix developers")
set(CPACK_PACKAGE_CONTACT "Vortenix maintainers <maintainers@users.noreply.c-seed-e4f6dc4b.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four bouncing points weave a mesh of coloured boxes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Four points bounce inside a 640 x 350 picture of 16 colours. Every frame\n"
    "they move, a colour is picked at random and a fixed list of boxes spanned\n"
    "by the points is drawn in it, followed by the closed figure through the\n"
    "four points. Nothing is erased, so the outlines pile up into a dense mesh\n"
    "until the picture is cleared and a fresh border drawn.\n"
    ".\n"
    "Three programs: vortenix (nine boxes a frame, a pause every 100 frames),\n"
    "vortenix-auto (six boxes, clears every 150 frames) and vortenix-fill (a\n"
    "filled and an outline box). They run in a window, in a terminal, or with\n"
    "nothing shown, and as an XScreenSaver hack (vortenix-saver). vortenix-sim\n"
    "runs them without a display and writes the picture or an animated GIF of\n"
    "the run.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The hack in /usr/libexec/xscreensaver is of use with XScreenSaver only.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The sections lintian calls unneeded go too.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/strip_package.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
