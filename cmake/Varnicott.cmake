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
