# The English texts, written once in diagnostics/english.txt: made here
# into the program's table (generated/englishtexts.h, included by
# diagnostics/messages.cpp) and into QOBLIST_EN_<name>, which the manual
# pages take as the meanings of the Japanese texts.
set(qoblist_english_source ${CMAKE_CURRENT_SOURCE_DIR}/diagnostics/english.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qoblist_english_source})
file(STRINGS ${qoblist_english_source} qoblist_english_lines)
set(qoblist_english_defs "")
foreach(line IN LISTS qoblist_english_lines)
  if(line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([a-z]+)\t([ -~]*)$")
    message(FATAL_ERROR "diagnostics/english.txt: not a name, a TAB and ASCII text: '${line}'")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(text "${CMAKE_MATCH_2}")
  # For the manual pages: troff's escape character and the double quote as
  # troff writes them within a macro's argument.
  string(REPLACE "\\" "\\e" rtext "${text}")
  string(REPLACE "\"" "\\(dq" rtext "${rtext}")
  set(QOBLIST_EN_${name} "${rtext}")
  string(REPLACE "\\" "\\\\" ctext "${text}")
  string(REPLACE "\"" "\\\"" ctext "${ctext}")
  if(NOT name MATCHES "head$")
    string(APPEND ctext "\\n")
  endif()
  string(APPEND qoblist_english_defs "constexpr char english${name}[] = \"${ctext}\";\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/englishtexts.h CONTENT
"// Made by cmake/englishtexts.cmake from diagnostics/english.txt; do not edit.
@qoblist_english_defs@" @ONLY)
