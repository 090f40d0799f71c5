# Run by varnicott_room (Varnicott.cmake): fails when a file of the engine's
# room ROOM includes a header of the program that lies outside the rooms it
# may use (ALLOWED, separated by "|"). FILES ("|"-separated) are the room's
# files; STAMP is touched when every include is allowed.
#
# The room of a header is told by its path below source/: "dbengine/X.h" is
# the access layer ("access"), "dbengine/<room>/X.h" that room, and
# "<folder>/X.h" the subsystem of that folder (common, journal, app...).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" _files "${FILES}")
string(REPLACE "|" ";" _allowed "${ALLOWED}")
set(_failures "")
foreach(_file IN LISTS _files)
  file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _header "${_line}")
    if(NOT _header MATCHES "/")
      continue()  # beside the file: its own room
    endif()
    if(_header MATCHES "^dbengine/([A-Za-z]+)/")
      set(_room ${CMAKE_MATCH_1})
    elseif(_header MATCHES "^dbengine/[^/]+$")
      set(_room access)
    elseif(_header MATCHES "^([A-Za-z]+)/")
      set(_room ${CMAKE_MATCH_1})
    endif()
    if(NOT _room IN_LIST _allowed)
      list(APPEND _failures "${_file}: includes \"${_header}\", of ${_room}, which the room ${ROOM} may not use")
    endif()
  endforeach()
endforeach()
if(_failures)
  list(JOIN _failures "\n" _text)
  string(REPLACE "|" ", " _may "${ALLOWED}")
  message(FATAL_ERROR "${_text}\nThe room ${ROOM} may include only: ${_may}.")
endif()
file(TOUCH "${STAMP}")
