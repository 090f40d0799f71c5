# varnicott_library(name [BASE] [SOURCES f.cpp...] [DEPENDS lib...]): a static
# library named varnicott_<name>, with source/ as include root, of the given
# sources or else of every .cpp in the calling folder. It links the whole
# toolkit, or with BASE only its base library (no windows, no display).
function(varnicott_library name)
  cmake_parse_arguments(ARG "BASE" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_SOURCES)
    set(_sources ${ARG_SOURCES})
  else()
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(varnicott_${name} STATIC ${_sources})
  target_include_directories(varnicott_${name} PUBLIC ${CMAKE_SOURCE_DIR}/source)
  if(ARG_BASE)
    target_link_libraries(varnicott_${name} PUBLIC wx_base ${ARG_DEPENDS})
  else()
    target_link_libraries(varnicott_${name} PUBLIC wx ${ARG_DEPENDS})
  endif()
  varnicott_warnings(varnicott_${name})
endfunction()

function(varnicott_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VARNICOTT_SANITIZE)
    # The library's own checks as well: an index one past the end of a
    # vector is formally undefined and the sanitizers alone do not see it.
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_compile_definitions(${target} PUBLIC _GLIBCXX_ASSERTIONS)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# varnicott_room(name ROOM room [ALLOWED room...] [DEPENDS lib...]): a library
# of the database engine made of one folder, its room, with the base library
# of the toolkit only. The engine's rooms are stacked: format, durable,
# tables, archive, and the access layer (the folder dbengine itself) on top;
# a room may include the headers of the rooms it names as ALLOWED, of its
# own and of common/, and nothing else: a check that runs before its sources
# are compiled fails the build at the first include of another room's
# header (cmake/CheckRoomIncludes.cmake).
function(varnicott_room name)
  cmake_parse_arguments(ARG "" "ROOM" "ALLOWED;DEPENDS" ${ARGN})
  varnicott_library(${name} BASE DEPENDS ${ARG_DEPENDS})
  file(GLOB _files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/varnicott_${name}.includes)
  string(REPLACE ";" "|" _fileList "${_files}")
  string(REPLACE ";" "|" _allowed "${ARG_ROOM};common")
  foreach(_room IN LISTS ARG_ALLOWED)
    string(APPEND _allowed "|${_room}")
  endforeach()
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DROOM=${ARG_ROOM} -DALLOWED=${_allowed} -DFILES=${_fileList} -DSTAMP=${_stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckRoomIncludes.cmake
    DEPENDS ${_files} ${PROJECT_SOURCE_DIR}/cmake/CheckRoomIncludes.cmake
    COMMENT "Checking what the engine's room ${ARG_ROOM} includes" VERBATIM)
  target_sources(varnicott_${name} PRIVATE ${_stamp})
endfunction()
