# Installation and packages.
#
# Linux: the programs in bin, a man page for each, and in the package's doc
# folder the README and the user guide (as users read them, see
# docs/package-docs.py), their pictures, the example launchers, the
# licence as Debian's machine-readable copyright file, and the changelog.
# CPack makes a .deb whose library dependencies dpkg-shlibdeps works out
# from the binaries.
#
# Windows: a flat folder for a zip: splashlaunch.exe (and splashcheck.exe
# when it is built), README.html and user-guide.html made from the Markdown
# with pandoc, their pictures, LICENSE.txt, and the example launchers, each
# with a copy of the program under its launcher name so it runs as unpacked.
#
# The version everywhere is PROJECT_VERSION, from project() at the top.

include(GNUInstallDirs)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(SPLASHLAUNCH_BASH bash REQUIRED)

set(sl_packaged ${PROJECT_BINARY_DIR}/packaged)
if(WIN32)
  set(sl_bin_dir .)
  set(sl_doc_dir .)
  set(sl_examples_dir examples)
  set(sl_docs_kind zip)
  set(sl_docs README.html user-guide.html)
else()
  set(sl_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(sl_doc_dir ${CMAKE_INSTALL_DOCDIR})
  set(sl_examples_dir ${CMAKE_INSTALL_DOCDIR}/examples)
  set(sl_docs_kind deb)
  set(sl_docs README.md user-guide.md)
endif()

# --- programs ---------------------------------------------------------------

foreach(program splashlaunch splashcheck)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${sl_bin_dir})
  endif()
endforeach()

# --- documents --------------------------------------------------------------

set(sl_docs_script ${PROJECT_SOURCE_DIR}/docs/package-docs.py)
set(sl_docs_command ${Python3_EXECUTABLE} ${sl_docs_script} ${PROJECT_SOURCE_DIR}
                    ${sl_packaged} ${sl_docs_kind})
if(WIN32)
  find_program(SPLASHLAUNCH_PANDOC pandoc REQUIRED)
  list(APPEND sl_docs_command ${SPLASHLAUNCH_PANDOC})
endif()
list(TRANSFORM sl_docs PREPEND ${sl_packaged}/ OUTPUT_VARIABLE sl_docs_made)
add_custom_command(
  OUTPUT ${sl_docs_made}
  COMMAND ${sl_docs_command}
  DEPENDS ${sl_docs_script} ${PROJECT_SOURCE_DIR}/README.md
          ${PROJECT_SOURCE_DIR}/docs/user-guide.md
  COMMENT "Making the README and the user guide as the package holds them"
  VERBATIM)
add_custom_target(packaged_docs ALL DEPENDS ${sl_docs_made})
install(FILES ${sl_docs_made} DESTINATION ${sl_doc_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${sl_doc_dir}
        FILES_MATCHING PATTERN "*.png")

# The licence. Debian wants it as doc/PACKAGE/copyright in its
# machine-readable format (the MIT licence is "Expat" there); Windows users
# get it with the line ends their editors expect.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${sl_packaged}/LICENSE.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${sl_packaged}/LICENSE.txt DESTINATION ${sl_doc_dir})
else()
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(FIND "${licence}" "Permission is hereby granted" start)
  if(start LESS 0)
    message(FATAL_ERROR "LICENSE: no MIT permission notice found")
  endif()
  string(SUBSTRING "${licence}" ${start} -1 licence)
  string(STRIP "${licence}" licence)
  # A paragraph's lines are indented by one space, an empty line is " .".
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence "${licence}")
  file(WRITE ${sl_packaged}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${SPLASHLAUNCH_CONTACT}

Files: *
Copyright: ${SPLASHLAUNCH_COPYRIGHT_YEARS} ${SPLASHLAUNCH_AUTHORS}
License: Expat

License: Expat
 ${licence}
")
  install(FILES ${sl_packaged}/copyright DESTINATION ${sl_doc_dir})
endif()

# The changelog, in Debian's format; its newest entry must be this version.
set(sl_changelog ${PROJECT_SOURCE_DIR}/docs/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sl_changelog})
file(STRINGS ${sl_changelog} sl_changelog_top LIMIT_COUNT 1)
if(NOT sl_changelog_top MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "docs/changelog begins with \"${sl_changelog_top}\"; "
                      "its newest entry must be for version ${PROJECT_VERSION}")
endif()

# Man pages and the changelog gzipped, as Debian wants them. -n: no name or
# time stamp inside, so the package is reproducible.
if(NOT WIN32)
  find_program(SPLASHLAUNCH_GZIP gzip REQUIRED)
  set(sl_packed)
  foreach(program splashlaunch splashcheck)
    if(TARGET ${program})
      # The page's header carries the project's version.
      set(page ${sl_packaged}/${program}.1)
      configure_file(${PROJECT_SOURCE_DIR}/docs/man/${program}.1 ${page} @ONLY)
      set(packed ${sl_packaged}/${program}.1.gz)
      add_custom_command(
        OUTPUT ${packed}
        COMMAND ${SPLASHLAUNCH_GZIP} -9 -n -c ${page} > ${packed}
        DEPENDS ${page}
        COMMENT "Packing the man page ${program}.1"
        VERBATIM)
      list(APPEND sl_packed ${packed})
      install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endforeach()
  set(packed ${sl_packaged}/changelog.gz)
  add_custom_command(
    OUTPUT ${packed}
    COMMAND ${SPLASHLAUNCH_GZIP} -9 -n -c ${sl_changelog} > ${packed}
    DEPENDS ${sl_changelog}
    COMMENT "Packing the changelog"
    VERBATIM)
  list(APPEND sl_packed ${packed})
  install(FILES ${packed} DESTINATION ${sl_doc_dir})
  add_custom_target(packed_docs ALL DEPENDS ${sl_packed})
endif()

# --- example launchers ------------------------------------------------------

# The examples are kept ready to run, pictures included, and made for each
# platform by examples/make-examples.sh.
set(sl_examples_source ${PROJECT_SOURCE_DIR}/examples)
set(sl_examples_made ${PROJECT_BINARY_DIR}/examples)
if(WIN32)
  set(sl_examples_platform windows)
else()
  set(sl_examples_platform linux)
endif()
file(GLOB_RECURSE sl_example_sources CONFIGURE_DEPENDS ${sl_examples_source}/*)
set(stamp ${PROJECT_BINARY_DIR}/examples.stamp)
add_custom_command(
  OUTPUT ${stamp}
  COMMAND ${SPLASHLAUNCH_BASH} ${sl_examples_source}/make-examples.sh ${sl_examples_made}
          ${sl_examples_platform}
  COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
  DEPENDS ${sl_example_sources}
  COMMENT "Making the example launchers for ${sl_examples_platform}"
  VERBATIM)
add_custom_target(examples ALL DEPENDS ${stamp})
install(DIRECTORY ${sl_examples_made}/ DESTINATION ${sl_examples_dir})

# Each example is a folder holding "NAME content"; on Windows the program goes
# in beside it as NAME.exe, so the unpacked example runs with a double click.
if(WIN32 AND TARGET splashlaunch)
  file(GLOB sl_example_dirs LIST_DIRECTORIES true ${sl_examples_source}/*)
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

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${SPLASHLAUNCH_AUTHORS})
set(CPACK_PACKAGE_CONTACT ${SPLASHLAUNCH_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "splash-screen launcher: shows a picture, then opens a file")
# Lines of at most 80 characters: dpkg shows the description as it is.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "splashlaunch shows a borderless splash window (a picture, an optional\n"
    "text bar and an optional progress bar) for a few seconds, then opens the\n"
    "configured file with the desktop's associated program or runs a\n"
    "configured program with it. Its settings are a folder beside the program\n"
    "named after it. splashcheck checks such a folder and draws a preview of\n"
    "its splash.")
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
  # Files 0644 and folders 0755 whatever the umask of the build.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The shared libraries come from dpkg-shlibdeps; what the program runs
  # (xdg-open), the text libraries it opens itself when a caption or a
  # message is drawn (dlopen, which dpkg-shlibdeps cannot see), and the font
  # its text is measured in are declared here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "xdg-utils, libfontconfig1, libfreetype6, libharfbuzz0b, libfribidi0, libunibreak1")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
endif()

include(CPack)
