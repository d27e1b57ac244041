# One time for every date and time stamp that reaches a package, so that
# two builds of the same source give the same bytes: SOURCE_DATE_EPOCH when
# the builder sets it; else, in a git checkout, the last commit's time;
# else (a release tarball) the time of the changelog's newest entry.
# Sets QOBLIST_SOURCE_DATE_EPOCH and QOBLIST_DATE (YYYY-MM-DD, UTC), checks
# that the changelog's newest entry is for PROJECT_VERSION, and leaves
# SOURCE_DATE_EPOCH set for the rest of the configuration.
set(QOBLIST_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog)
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
  # A new commit or checkout configures again, so the time stays current.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/.git/logs/HEAD)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_CURRENT_SOURCE_DIR}/.git/logs/HEAD)
  endif()
else()
  # The trailer line of the newest entry: " -- NAME <MAIL>  DATE".
  foreach(line IN LISTS changelog)
    if(line MATCHES "^ -- .*  (.+)$")
      set(trailer ${CMAKE_MATCH_1})
      break()
    endif()
  endforeach()
  execute_process(COMMAND date -u -d "${trailer}" +%s
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT trailer)
    message(FATAL_ERROR "${QOBLIST_CHANGELOG}: no date in the newest entry's trailer line")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not '${epoch}'")
endif()
set(QOBLIST_SOURCE_DATE_EPOCH ${epoch})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH for the current time.
string(TIMESTAMP QOBLIST_DATE "%Y-%m-%d" UTC)
