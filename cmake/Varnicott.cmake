# varnicott_library(name [DEPENDS lib...]): a static library of every .cpp in
# the calling folder, named varnicott_<name>, with source/ as include root.
function(varnicott_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(varnicott_${name} STATIC ${_sources})
  target_include_directories(varnicott_${name} PUBLIC ${CMAKE_SOURCE_DIR}/source)
  target_link_libraries(varnicott_${name} PUBLIC wx ${ARG_DEPENDS})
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
