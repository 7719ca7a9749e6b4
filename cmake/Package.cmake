# The installed layout and the Debian package (scripts/package), used when
# VOKABO_INSTALLED_LAYOUT is on. With the prefix /usr:
#   /usr/bin/vokabo                                   the program
#   /usr/share/vokabo/                                its read-only parts: Right.wav,
#                                                     Failure.wav, Help/, the sample's
#                                                     Dictionary/ and Wave/
#   /usr/share/applications/vokabo.desktop            the menu entry
#   /usr/share/icons/hicolor/<size>/apps/vokabo.png   the icons (and scalable/ .svg)
#   /usr/share/metainfo/vokabo.metainfo.xml           the software centre's page
#   /usr/share/man/man1/vokabo.1.gz                   vokabo(1)
#   /usr/share/doc/vokabo/copyright, changelog.gz     licences, history
# The learner's files go to the XDG folders (src/core/io/ProgramLayout.h).
#
# Include after the `vokabo` program target is defined.

set(_pkg ${CMAKE_CURRENT_LIST_DIR}/package)
set(_work ${CMAKE_BINARY_DIR}/package-files)
set(_icons ${CMAKE_CURRENT_LIST_DIR}/../src/ui/resources/icons)
set(VOKABO_DATA_INSTALL_DIR share/vokabo)
# Where the project is published; the metainfo's home page and screenshot
# are taken from here.
set(VOKABO_PROJECT_URL "https://vokabo.example.org" CACHE STRING
    "The project's public address (home page; screenshots under <url>/screenshots/)")

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VOKABO_DATA_INSTALL_DIR})

# The menu entry: the program and the icon by name, from the search paths.
set(VOKABO_EXEC vokabo)
set(VOKABO_ICON vokabo)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../src/ui/resources/vokabo.desktop.in
               ${_work}/vokabo.desktop @ONLY)
install(FILES ${_work}/vokabo.desktop DESTINATION share/applications)

foreach(size 16 32 48 64 128 256)
  install(FILES ${_icons}/vokabo-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME vokabo.png)
endforeach()
install(FILES ${_icons}/vokabo.svg DESTINATION share/icons/hicolor/scalable/apps)

# The metainfo's Japanese name is the menu entry's: both are the name a
# Japanese desktop shows for the program, so it is written once, in the
# entry. The version and date are the changelog's (cmake/Version.cmake).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../src/ui/resources/vokabo.desktop.in _name_ja ENCODING UTF-8
     REGEX "^Name\\[ja\\]=")
string(REGEX REPLACE "^Name\\[ja\\]=" "" VOKABO_NAME_JA "${_name_ja}")
if(NOT VOKABO_NAME_JA)
  message(FATAL_ERROR "vokabo.desktop.in has no Name[ja]= line for the metainfo")
endif()
configure_file(${_pkg}/vokabo.metainfo.xml.in ${_work}/vokabo.metainfo.xml @ONLY)
install(FILES ${_work}/vokabo.metainfo.xml DESTINATION share/metainfo)

configure_file(${_pkg}/vokabo.1.in ${_work}/vokabo.1 @ONLY)

# A version with a Debian revision (1.1-2) is a package of a program made
# elsewhere, whose changelog Debian keeps as changelog.Debian; a version
# without one is the project's own package, whose changelog is changelog.
if(VOKABO_DEBIAN_REVISION)
  set(_changelog changelog.Debian)
else()
  set(_changelog changelog)
endif()

# Compressed as Debian wants them: best compression, no name or time stamp.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${_work}/vokabo.1.gz
  COMMAND ${GZIP} -9nc ${_work}/vokabo.1 > ${_work}/vokabo.1.gz
  DEPENDS ${_work}/vokabo.1 VERBATIM)
add_custom_command(OUTPUT ${_work}/${_changelog}.gz
  COMMAND ${GZIP} -9nc ${VOKABO_CHANGELOG} > ${_work}/${_changelog}.gz
  DEPENDS ${VOKABO_CHANGELOG} VERBATIM)
add_custom_target(vokabo_package_files ALL
  DEPENDS ${_work}/vokabo.1.gz ${_work}/${_changelog}.gz)
install(FILES ${_work}/vokabo.1.gz DESTINATION share/man/man1)
install(FILES ${_pkg}/copyright ${_work}/${_changelog}.gz DESTINATION share/doc/vokabo)

# The package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vokabo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The changelog's version as written: 1.1-2 makes vokabo_1.1-2_<arch>.deb.
set(CPACK_DEBIAN_PACKAGE_VERSION ${VOKABO_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VOKABO_DEBIAN_REVISION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Vokabo developers <vokabo@vokabo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "English vocabulary drill for Japanese-speaking learners")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${_pkg}/description)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VOKABO_PROJECT_URL})
# Libraries from dpkg-shlibdeps (Qt, ICU, and libzip, SQLite and zstd for
# the word lists brought in from flashcard packages); the Japanese font, which no library names,
# by hand (the window draws empty boxes without one), and so the sound
# libraries, which the program loads at its first sound rather than links
# (src/platform/sound/Sound.cpp), so that dpkg-shlibdeps does not see them, and the
# synthesized voice's library, loaded at the first spoken word
# (src/platform/sound/SpeechEngine.cpp). Their versions are those of the functions
# it uses (the packages' symbols files).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (the file dialog, a question's はい and いいえ) come from its
# translations, and the help page is opened through xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic | fonts-noto-cjk, libsndfile1 (>= 1.0.20), libpulse0 (>= 0.99.1), libflite1 (>= 1.4-release-9~), qt6-translations-l10n, xdg-utils")
# Qt draws its windows through the X server unless its Wayland plugin is
# there: with it, a Wayland session shows the program natively (sharp at any
# scale, the session's input method without XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# Answers typed in Japanese need an input method, and sound a sound server;
# the program runs without them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ibus-mozc | fcitx5-mozc, pulseaudio | pipewire-pulse")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
