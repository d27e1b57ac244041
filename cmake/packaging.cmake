# What an install puts where, and the packages CPack makes of it:
# cpack -G DEB in a Linux build, cpack -G ZIP in the Windows one.
include(GNUInstallDirs)
find_program(GZIP gzip)

if(WIN32)
  # Windows has no man: the zip holds the program, the README and the
  # manual in both languages as plain text (UTF-8, CR LF), side by side.
  install(TARGETS qoblist RUNTIME DESTINATION .)
  # README.txt with CR LF line ends, as Notepad users expect.
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/README.md readme)
  string(REPLACE "\n" "\r\n" readme "${readme}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/README.txt "${readme}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
  if(GROFF)
    foreach(page qoblist qoblist.ja)
      add_custom_command(OUTPUT ${page}.txt
        COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DIN=${CMAKE_CURRENT_BINARY_DIR}/${page}.1
                -DOUT=${page}.txt -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/manual-text.cmake
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}.1 cmake/manual-text.cmake
        COMMENT "Rendering the manual page ${page}.1 as text")
      install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.txt DESTINATION .)
    endforeach()
    add_custom_target(manual ALL DEPENDS qoblist.txt qoblist.ja.txt)
  else()
    message(WARNING "groff not found: the manual is left out of the Windows files")
  endif()
else()
  install(TARGETS qoblist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Gzipped as Debian installs them, -n leaving the time out of the header;
  # the Japanese page where man looks for it under a Japanese locale.
  add_custom_command(OUTPUT qoblist.1.gz qoblist.ja.1.gz
    COMMAND ${GZIP} -9n -c ${QOBLIST_MAN} > qoblist.1.gz
    COMMAND ${GZIP} -9n -c ${QOBLIST_MAN_JA} > qoblist.ja.1.gz
    DEPENDS ${QOBLIST_MAN} ${QOBLIST_MAN_JA}
    COMMENT "Compressing the manual pages")
  add_custom_target(manpage ALL DEPENDS qoblist.1.gz qoblist.ja.1.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qoblist.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qoblist.ja.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1 RENAME qoblist.1.gz)
  # Completion of the file name at the shell.
  install(FILES packaging/qoblist.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME qoblist)
endif()

set(QOBLIST_MAINTAINER "qoblist developers <qoblist@invalid>"
    CACHE STRING "The package's maintainer, NAME <MAIL>: a packager sets their own")

if(NOT WIN32)
  # The changelog, where Debian's tools look for that of a package whose
  # version has no Debian revision (a native one), its maintainer the
  # setting's.
  file(READ ${QOBLIST_CHANGELOG} changelog)
  string(REPLACE "qoblist developers <qoblist@invalid>" "${QOBLIST_MAINTAINER}" changelog
                 "${changelog}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/changelog "${changelog}")
  add_custom_command(OUTPUT changelog.gz
    COMMAND ${GZIP} -9n -c changelog > changelog.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(debianchangelog ALL DEPENDS changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Debian's checks read this in the package; an install to a prefix
  # leaves it out.
  install(FILES packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME qoblist
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME qoblist)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list the events of a QOB event file")
set(CPACK_PACKAGE_DESCRIPTION
    "qoblist reads one QOB event file, checks its syntax byte by byte and prints
a numbered listing of its events (up to 1,024), each with its position: the
running sum of the distances between events up to it. Malformed files are
rejected with fixed Japanese diagnostics: Shift_JIS in pipes and files,
UTF-8 on a terminal that reads it. Every line ends in CR LF.")
set(CPACK_PACKAGE_CONTACT ${QOBLIST_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture the program is built for, which in a cross build is not
# the building machine's. A native build for a processor the lookup does
# not know takes the machine's own, as CPack does by itself; a cross build
# has no such answer, and cpack -G DEB refuses it (below).
include(${CMAKE_CURRENT_LIST_DIR}/debianarch.cmake)
debianarch("${CMAKE_SYSTEM_PROCESSOR}" arch)
if(arch)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${arch})
endif()
# A static program depends on nothing; a dynamic one on what
# dpkg-shlibdeps finds it needs.
if(NOT QOBLIST_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
if(WIN32)
  set(CPACK_SYSTEM_NAME win64)
endif()
# cpack stamps archive members with SOURCE_DATE_EPOCH's time: the one this
# build was configured with, unless the packager sets another.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "  set(ENV{SOURCE_DATE_EPOCH} ${QOBLIST_SOURCE_DATE_EPOCH})\n"
     "endif()\n")
if(NOT WIN32 AND NOT arch AND CMAKE_CROSSCOMPILING)
  file(APPEND ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake
       "if(CPACK_GENERATOR STREQUAL DEB)\n"
       "  message(FATAL_ERROR \"no Debian architecture is known for the processor \"\n"
       "                      \"${CMAKE_SYSTEM_PROCESSOR}: add it to cmake/debianarch.cmake\")\n"
       "endif()\n")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake)
# The package holds what an install holds, and the Debian-only files.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};qoblist;Unspecified;/;${CMAKE_BINARY_DIR};qoblist;debian;/")
include(CPack)
