# What an install puts where, and the packages CPack makes of it:
# cpack -G DEB or cpack -G RPM in a Linux build (the RPM from a build
# configured with -DQOBLIST_STATIC=OFF), cpack -G ZIP in the Windows one.
include(GNUInstallDirs)

set(QOBLIST_MAINTAINER "qoblist developers <qoblist@invalid>"
    CACHE STRING "The package's maintainer, NAME <MAIL>: a packager sets their own")

if(WIN32)
  # Windows has no man: the zip holds the program, the README and the
  # manual in both languages as plain text (UTF-8, CR LF), side by side.
  install(TARGETS qoblist qob-lsp RUNTIME DESTINATION .)
  # README.txt with CR LF line ends, as Notepad users expect. (@ONLY: the
  # README holds no @NAME@ for configure_file to fill in; CI compares the
  # two.)
  configure_file(README.md README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
  if(GROFF)
    foreach(page qoblist qoblist.ja qob-lsp qob-lsp.ja)
      add_custom_command(OUTPUT ${page}.txt
        COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DIN=${CMAKE_CURRENT_BINARY_DIR}/${page}.1
                -DOUT=${page}.txt -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/manual-text.cmake
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}.1 cmake/manual-text.cmake
        COMMENT "Rendering the manual page ${page}.1 as text")
      install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.txt DESTINATION .)
    endforeach()
    add_custom_target(manual ALL DEPENDS qoblist.txt qoblist.ja.txt qob-lsp.txt qob-lsp.ja.txt)
  else()
    message(WARNING "groff not found: the manual is left out of the Windows files")
  endif()
else()
  find_program(GZIP gzip REQUIRED)
  install(TARGETS qoblist qob-lsp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Gzipped as Debian and the RPM distributions install them, -n leaving
  # the time out of the header; gzip compresses copies in a folder of their
  # own, in place. The Japanese page goes where man looks for it under a
  # Japanese locale.
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/gzipped)
  add_custom_command(OUTPUT ${gzipped}/qoblist.1.gz ${gzipped}/qoblist.ja.1.gz
                            ${gzipped}/qob-lsp.1.gz ${gzipped}/qob-lsp.ja.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E copy ${QOBLIST_MAN} ${QOBLIST_MAN_JA} ${QOBLSP_MAN} ${QOBLSP_MAN_JA}
            ${gzipped}
    COMMAND ${GZIP} -9nf ${gzipped}/qoblist.1 ${gzipped}/qoblist.ja.1 ${gzipped}/qob-lsp.1
            ${gzipped}/qob-lsp.ja.1
    DEPENDS ${QOBLIST_MAN} ${QOBLIST_MAN_JA} ${QOBLSP_MAN} ${QOBLSP_MAN_JA}
    COMMENT "Compressing the manual pages")
  add_custom_target(manpage ALL DEPENDS ${gzipped}/qoblist.1.gz ${gzipped}/qoblist.ja.1.gz
                                        ${gzipped}/qob-lsp.1.gz ${gzipped}/qob-lsp.ja.1.gz)
  install(FILES ${gzipped}/qoblist.1.gz ${gzipped}/qob-lsp.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${gzipped}/qoblist.ja.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1 RENAME qoblist.1.gz)
  install(FILES ${gzipped}/qob-lsp.ja.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1 RENAME qob-lsp.1.gz)
  # Completion of the file name at the shell.
  install(FILES packaging/qoblist.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME qoblist)
  # What Vim and Emacs know of QOB files, where Debian's and Fedora's look
  # (Vim's vimfiles, Emacs's site-lisp).
  install(DIRECTORY editors/vim/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles)
  # Neovim looks in its own site folder, not in Vim's: each Vim file is
  # there as a link to Vim's, beside the Lua file that starts qob-lsp.
  set(nvimsite ${CMAKE_CURRENT_BINARY_DIR}/nvimsite)
  file(REMOVE_RECURSE ${nvimsite})
  file(GLOB_RECURSE vimfiles RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/editors/vim
       ${CMAKE_CURRENT_SOURCE_DIR}/editors/vim/*)
  foreach(f IN LISTS vimfiles)
    # As many ".." as the file is deep in site/, and one each for site,
    # nvim: from there share/vim/vimfiles/.
    string(REGEX REPLACE "[^/]+" ".." up "${f}")
    string(REGEX REPLACE "/?\\.\\.$" "" up "${up}")
    get_filename_component(folder ${nvimsite}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${up}/../../vim/vimfiles/${f} ${nvimsite}/${f} SYMBOLIC)
  endforeach()
  install(DIRECTORY ${nvimsite}/ editors/nvim/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/nvim/site)
  install(FILES editors/emacs/qob-mode.el DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/emacs/site-lisp)

  # The changelog, where Debian's tools look for that of a package whose
  # version has no Debian revision (a native one), its maintainer the
  # setting's. An install to a prefix and the Debian package have it; the
  # RPM has its changelog in its own form, in its header.
  file(READ ${QOBLIST_CHANGELOG} changelog)
  string(REPLACE "qoblist developers <qoblist@invalid>" "${QOBLIST_MAINTAINER}" changelog
                 "${changelog}")
  file(WRITE ${gzipped}/changelog "${changelog}")
  add_custom_command(OUTPUT ${gzipped}/changelog.gz
    COMMAND ${GZIP} -9nkf ${gzipped}/changelog
    DEPENDS ${gzipped}/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(debianchangelog ALL DEPENDS ${gzipped}/changelog.gz)
  # An install after building the program alone (the README's run
  # command) finds every file it installs.
  add_dependencies(qoblist manpage debianchangelog qob-lsp)
  install(FILES ${gzipped}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT changelog)
  # Debian's checks read this in the package; an install to a prefix
  # leaves it out.
  install(FILES packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME qoblist
          COMPONENT debian EXCLUDE_FROM_ALL)

  # The same entries in the form of an RPM changelog: "* Mon Dec 14 2026
  # NAME <MAIL> - VERSION-RELEASE", then "- " and each item.
  set(rpmchangelog "")
  file(STRINGS ${gzipped}/changelog lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^qoblist \\(([^)]+)\\) ")
      set(entryversion ${CMAKE_MATCH_1})
      set(items "")
    elseif(line MATCHES "^  \\* (.*)$")
      string(APPEND items "- ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^    (.*)$")
      string(APPEND items "  ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^ -- ([^<]*<[^>]*>)  ([A-Z][a-z][a-z]), +([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+)")
      string(APPEND rpmchangelog "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} "
                                 "${CMAKE_MATCH_5} ${CMAKE_MATCH_1} - ${entryversion}-1\n${items}\n")
    endif()
  endforeach()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/rpmchangelog "${rpmchangelog}")
endif()

set(CPACK_PACKAGE_NAME qoblist)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list the events of a QOB event file")
set(CPACK_PACKAGE_DESCRIPTION
    "qoblist reads one QOB event file, checks its syntax byte by byte and prints
a numbered listing of its events (up to 1,024), each with its position: the
running sum of the distances between events up to it. Malformed files are
rejected with fixed Japanese diagnostics: Shift_JIS in pipes and files; on a
terminal, in a character set it can show, with the place in the file each
concerns. Every line ends in CR LF.")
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

# The RPM, as the RPM distributions' guidelines ask: its own summary and
# description, a release, the file name rpm expects, the packager, no
# directory that the file system package owns, a changelog in RPM's form,
# and nothing of Debian's. Its requirements (the C library) rpmbuild finds
# in the program.
set(CPACK_RPM_PACKAGE_SUMMARY "List the events of a QOB event file")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Text")
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/rpmchangelog)
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/man/ja /usr/share/man/ja/man1
    /usr/share/bash-completion /usr/share/bash-completion/completions
    /usr/share/vim /usr/share/vim/vimfiles /usr/share/vim/vimfiles/compiler
    /usr/share/vim/vimfiles/ftdetect /usr/share/vim/vimfiles/ftplugin
    /usr/share/vim/vimfiles/syntax /usr/share/emacs /usr/share/emacs/site-lisp
    /usr/share/vim/vimfiles/ale_linters /usr/share/nvim /usr/share/nvim/site
    /usr/share/nvim/site/compiler /usr/share/nvim/site/ftdetect /usr/share/nvim/site/ftplugin
    /usr/share/nvim/site/syntax /usr/share/nvim/site/plugin /usr/share/nvim/site/ale_linters)
# Installed where the distribution puts programs, not relocatable.
set(CPACK_PACKAGE_RELOCATABLE OFF)
string(REGEX REPLACE " *<.*$" "" CPACK_RPM_PACKAGE_VENDOR "${QOBLIST_MAINTAINER}")
# The same bytes from every build of the same source: no build host's name,
# SOURCE_DATE_EPOCH as the build time and as the latest time of any file.
# No links under /usr/lib/.build-id: a package of one program needs none.
set(CPACK_RPM_SPEC_MORE_DEFINE
    "%define packager ${QOBLIST_MAINTAINER}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")
# RPM's names for the processors the project builds for.
set(rpmarch_x86_64 x86_64)
set(rpmarch_aarch64 aarch64)
set(rpmarch_armv7l armv7hl)
if(DEFINED rpmarch_${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${rpmarch_${CMAKE_SYSTEM_PROCESSOR}})
endif()

if(WIN32)
  set(CPACK_SYSTEM_NAME win64)
endif()
# What cpack refuses, and why (cmake/cpackconfig.cmake.in).
set(QOBLIST_DEB_REFUSED "")
set(QOBLIST_RPM_REFUSED "")
if(NOT WIN32 AND NOT arch AND CMAKE_CROSSCOMPILING)
  set(QOBLIST_DEB_REFUSED "no Debian architecture is known for the processor \
${CMAKE_SYSTEM_PROCESSOR}: add it to cmake/debianarch.cmake")
endif()
if(QOBLIST_STATIC)
  set(QOBLIST_RPM_REFUSED "the RPM distributions forbid a static program: make the RPM in a \
build configured with -DQOBLIST_STATIC=OFF")
elseif(NOT WIN32 AND NOT CPACK_RPM_PACKAGE_ARCHITECTURE AND CMAKE_CROSSCOMPILING)
  set(QOBLIST_RPM_REFUSED "no RPM architecture is known for the processor \
${CMAKE_SYSTEM_PROCESSOR}: add it to cmake/packaging.cmake")
endif()
configure_file(cmake/cpackconfig.cmake.in CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake)
include(CPack)
