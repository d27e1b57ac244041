# One time for every date and time stamp that reaches a package, so that
# two builds of the same source give the same bytes: SOURCE_DATE_EPOCH when
# the builder sets it; else, in a git checkout, the last commit's time;
# else (a release tarball) the time of the changelog's newest entry.
# Sets QOBLIST_SOURCE_DATE_EPOCH and QOBLIST_DATE (YYYY-MM-DD, UTC), checks
# that the changelog's newest entry is for PROJECT_VERSION, and leaves
# SOURCE_DATE_EPOCH set for the rest of the configuration.
set(QOBLIST_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog)
# A changed changelog configures again: its version is checked, and the
# packages take the new one.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QOBLIST_CHANGELOG})
file(STRINGS ${QOBLIST_CHANGELOG} changelog)
list(GET changelog 0 newest)
if(NOT newest MATCHES "^qoblist \\(([^)]+)\\) ")
  message(FATAL_ERROR "${QOBLIST_CHANGELOG}: no entry at the top")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${QOBLIST_CHANGELOG}: the newest entry is for ${CMAKE_MATCH_1}, "
                      "project() says ${PROJECT_VERSION}; add an entry for it")
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/.git)
  find_package(Git REQUIRED)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "git could not tell the last commit's time")
  endif()
  # A new commit or checkout configures again, so the time stays current:
  # git names the files that change, a worktree's own among them.
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute
                          --git-path HEAD --git-path logs/HEAD
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE gitfiles OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE "\n" ";" gitfiles "${gitfiles}")
  foreach(gitfile IN LISTS gitfiles)
    if(EXISTS ${gitfile})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gitfile})
    endif()
  endforeach()
else()
  # The trailer line of the newest entry: " -- NAME <MAIL>  DATE", the date
  # as Debian writes it: "Mon, 14 Dec 2026 00:00:00 +0000".
  foreach(line IN LISTS changelog)
    if(line MATCHES "^ -- [^<]*<[^>]*>  (.+)$")
      set(trailer ${CMAKE_MATCH_1})
      break()
    endif()
  endforeach()
  if(NOT trailer MATCHES
     "^[A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "${QOBLIST_CHANGELOG}: no date in the newest entry's trailer line")
  endif()
  foreach(i 1 2 3 4 5 6 7 8 9)
    set(field${i} "${CMAKE_MATCH_${i}}")
  endforeach()
  set(monthname ${field2})
  set(sign ${field7})
  # Each number without leading zeros, which math() would not take.
  foreach(i 1 3 4 5 6 8 9)
    string(REGEX REPLACE "^0+([0-9])" "\\1" field${i} "${field${i}}")
  endforeach()
  set(day ${field1})
  set(year ${field3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months "${monthname}" month)
  if(month LESS 0)
    message(FATAL_ERROR "${QOBLIST_CHANGELOG}: no month '${monthname}'")
  endif()
  math(EXPR month "${month} + 1")
  # Days since 1970-01-01 of the proleptic Gregorian date: the count of
  # days before it in a calendar whose years begin in March.
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR days "365 * ${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
  # The time of day, less the zone's offset from UTC.
  math(EXPR epoch "${days} * 86400 + ${field4} * 3600 + ${field5} * 60 + ${field6} - ${sign}(${field8} * 3600 + ${field9} * 60)")
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not '${epoch}'")
endif()
set(QOBLIST_SOURCE_DATE_EPOCH ${epoch})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH for the current time.
string(TIMESTAMP QOBLIST_DATE "%Y-%m-%d" UTC)
