# `cpack -G DEB` in the build folder makes a Debian package of what
# `cmake --install` puts in place, under /usr. The libraries it needs are
# found by dpkg-shlibdeps; what the program loads by name at run time is
# listed here: Qt's platform plugins, its translations, the icon theme for
# file types, the MIME database and the font the layout is measured in.
set(CPACK_PACKAGE_NAME dorvik-light)
set(CPACK_PACKAGE_VENDOR "Dorvik.light")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for .dk file lists")
set(CPACK_PACKAGE_DESCRIPTION
    "Dorvik.light opens a .dk file list (one scanned directory tree) and shows it as a folder\n"
    "tree beside a detail list. Entries can be searched by name, marked needed or not\n"
    "needed and commented, and the marks and comments saved back into the list; the list\n"
    "of files can be exported as text and printed. dklist does the same on the command\n"
    "line, for scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dorvik.light developers <dorvik-light@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, adwaita-icon-theme, shared-mime-info, fonts-liberation")

include(CPack)
