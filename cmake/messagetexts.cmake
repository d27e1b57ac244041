# The program's texts, each written once per language: the English ones in
# diagnostics/english.txt, made here into the program's array
# (generated/englishtexts.h, included by diagnostics/messages.cpp) in the
# file's order, which is that of the names messagetexts.py gives them; the
# Japanese ones in diagnostics/japanese.txt, which messagetexts.py makes
# into diagnostics/messagetexts.h. Both become QOBLIST_EN_<name> and
# QOBLIST_JA_<name>, the texts the manual pages quote, each piece {NAME}
# written as NAME.
set(qoblist_english_source ${CMAKE_CURRENT_SOURCE_DIR}/diagnostics/english.txt)
set(qoblist_japanese_source ${CMAKE_CURRENT_SOURCE_DIR}/diagnostics/japanese.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${qoblist_english_source} ${qoblist_japanese_source})

# For the manual pages: troff's escape character and the double quote as
# troff writes them within a macro's argument, and each piece by its name.
function(qoblist_mantext out text)
  string(REGEX REPLACE "{([A-Z]+)}" "\\1" text "${text}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "\"" "\\(dq" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(STRINGS ${qoblist_english_source} qoblist_english_lines)
set(qoblist_english_defs "")
foreach(line IN LISTS qoblist_english_lines)
  if(line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([a-z][a-z0-9]*)\t([ -~]*)$")
    message(FATAL_ERROR "diagnostics/english.txt: not a name, a TAB and ASCII text: '${line}'")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(text "${CMAKE_MATCH_2}")
  qoblist_mantext(QOBLIST_EN_${name} "${text}")
  # The C string: each piece the byte 1, 2, ... in the order the pieces'
  # names first come in; a name met again takes its byte again.
  string(REPLACE "\\" "\\\\" ctext "${text}")
  string(REPLACE "\"" "\\\"" ctext "${ctext}")
  set(seen "")
  while(TRUE)
    string(REGEX MATCH "{([A-Z]+)}" found "${ctext}")
    if(NOT found)
      break()
    endif()
    set(pname ${CMAKE_MATCH_1})
    list(FIND seen ${pname} index)
    if(index EQUAL -1)
      list(APPEND seen ${pname})
      list(LENGTH seen index)
    else()
      math(EXPR index "${index} + 1")
    endif()
    # (REGEX REPLACE would replace them all: its ^ matches again after
    # each replacement.)
    string(FIND "${ctext}" "${found}" at)
    string(LENGTH "${found}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${ctext}" 0 ${at} head)
    string(SUBSTRING "${ctext}" ${after} -1 tail)
    set(ctext "${head}\\00${index}${tail}")
  endwhile()
  string(APPEND qoblist_english_defs "    \"${ctext}\", // ${name}\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/englishtexts.h CONTENT
"// Made by cmake/messagetexts.cmake from diagnostics/english.txt; do not edit.
constexpr const char *englishtexts[] = {
@qoblist_english_defs@};
" @ONLY)

file(STRINGS ${qoblist_japanese_source} qoblist_japanese_lines ENCODING UTF-8)
foreach(line IN LISTS qoblist_japanese_lines)
  if(line MATCHES "^([a-z][a-z0-9]*)\t(.*)$")
    qoblist_mantext(QOBLIST_JA_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
