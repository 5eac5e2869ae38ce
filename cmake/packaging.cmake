# Installation and packages.
#
# Linux: the programs in bin, a man page for each, the README, the user guide
# and the example launchers in the package's doc folder; CPack makes a .deb
# whose library dependencies dpkg-shlibdeps works out from the binaries.
#
# Windows: a flat folder for a zip: splashlaunch.exe (and splashcheck.exe
# when it is built), README, user guide, and the example launchers, each
# with a copy of the program under its launcher name so it runs as unpacked.
#
# The version everywhere is PROJECT_VERSION, from project() at the top.

include(GNUInstallDirs)

set(SPLASHLAUNCH_EXAMPLES_SOURCE ${PROJECT_SOURCE_DIR}/examples)
set(SPLASHLAUNCH_EXAMPLES_BUILT ${PROJECT_BINARY_DIR}/examples)

if(WIN32)
  set(sl_bin_dir .)
  set(sl_doc_dir .)
  set(sl_examples_dir examples)
else()
  set(sl_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(sl_doc_dir ${CMAKE_INSTALL_DOCDIR})
  set(sl_examples_dir ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

# --- programs ---------------------------------------------------------------

foreach(program splashlaunch splashcheck)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${sl_bin_dir})
  endif()
endforeach()

# --- documents --------------------------------------------------------------

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${sl_doc_dir})
# The guide refers to its pictures as images/NAME.png.
install(FILES ${PROJECT_SOURCE_DIR}/docs/user-guide.md DESTINATION ${sl_doc_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${sl_doc_dir}
        FILES_MATCHING PATTERN "*.png")

# Man pages on Linux only, gzipped as Debian wants them when gzip is there.
if(NOT WIN32)
  find_program(SPLASHLAUNCH_GZIP gzip)
  foreach(program splashlaunch splashcheck)
    set(page ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
    if(NOT TARGET ${program})
      continue()
    endif()
    if(SPLASHLAUNCH_GZIP)
      set(packed ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
      # -n: no name or time stamp inside, so the package is reproducible.
      add_custom_command(
        OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${SPLASHLAUNCH_GZIP} -9 -n -c ${page} > ${packed}
        DEPENDS ${page}
        COMMENT "Packing the man page ${program}.1"
        VERBATIM)
      add_custom_target(${program}_man ALL DEPENDS ${packed})
      install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    else()
      install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endforeach()
endif()

# --- example launchers ------------------------------------------------------

# The examples' pictures are drawn at build time (examples/make-examples.sh,
# ImageMagick); the repository keeps the recipe, never the picture.
find_program(SPLASHLAUNCH_BASH bash)
find_program(SPLASHLAUNCH_CONVERT convert)
file(GLOB_RECURSE sl_example_sources CONFIGURE_DEPENDS
     ${SPLASHLAUNCH_EXAMPLES_SOURCE}/*)
if(SPLASHLAUNCH_BASH AND SPLASHLAUNCH_CONVERT)
  if(WIN32)
    set(sl_examples_platform windows)
  else()
    set(sl_examples_platform linux)
  endif()
  set(stamp ${PROJECT_BINARY_DIR}/examples.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${SPLASHLAUNCH_BASH} ${SPLASHLAUNCH_EXAMPLES_SOURCE}/make-examples.sh
            ${SPLASHLAUNCH_EXAMPLES_BUILT} ${sl_examples_platform}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sl_example_sources}
    COMMENT "Making the example launchers and drawing their pictures"
    VERBATIM)
  add_custom_target(examples ALL DEPENDS ${stamp})
  set(sl_examples_from ${SPLASHLAUNCH_EXAMPLES_BUILT})
else()
  message(WARNING "bash or ImageMagick's convert not found: the example launchers are "
                  "installed without their pictures")
  set(sl_examples_from ${SPLASHLAUNCH_EXAMPLES_SOURCE})
endif()
install(DIRECTORY ${sl_examples_from}/ DESTINATION ${sl_examples_dir}
        PATTERN "*.sh" EXCLUDE)

# Each example is a folder holding "NAME content"; on Windows the program goes
# in beside it as NAME.exe, so the unpacked example runs with a double click.
if(WIN32 AND TARGET splashlaunch)
  file(GLOB sl_example_dirs LIST_DIRECTORIES true ${SPLASHLAUNCH_EXAMPLES_SOURCE}/*)
  foreach(dir ${sl_example_dirs})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(example ${dir} NAME)
    file(GLOB settings_dirs LIST_DIRECTORIES true "${dir}/* content")
    foreach(settings ${settings_dirs})
      get_filename_component(leaf ${settings} NAME)
      string(REGEX REPLACE " content$" "" launcher "${leaf}")
      install(PROGRAMS $<TARGET_FILE:splashlaunch> DESTINATION ${sl_examples_dir}/${example}
              RENAME ${launcher}.exe)
    endforeach()
  endforeach()
endif()

# --- packages ---------------------------------------------------------------

set(CPACK_PACKAGE_NAME splashlaunch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "splashlaunch developers")
set(CPACK_PACKAGE_CONTACT "splashlaunch developers <splashlaunch@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "splash-screen launcher: shows a picture, then opens a file")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "splashlaunch shows a borderless splash window (a picture, an optional text bar and an "
    "optional progress bar) for a few seconds, then opens the configured file with the "
    "desktop's associated program or runs a configured program with it. Its settings are a "
    "folder beside the program named after it. splashcheck checks such a folder and draws a "
    "preview of its splash.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The shared libraries come from dpkg-shlibdeps; what the program runs
  # (xdg-open), the text libraries it opens itself when a caption or a
  # message is drawn (dlopen, which dpkg-shlibdeps cannot see: fontconfig
  # and FreeType for captions, Pango for the rest), and the font its text
  # is measured in are declared here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "xdg-utils, libfontconfig1, libfreetype6, libpangocairo-1.0-0")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
endif()

include(CPack)
