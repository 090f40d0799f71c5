# cmake -DBINARIES=a;b;... -P NoWindowLibraries.cmake
# Fails when a program loads a window library of the toolkit or of the
# desktop (GTK, GDK, X11, the toolkit's core, html or net library): the
# table engine and the access layer link the toolkit's base library only.
foreach(binary ${BINARIES})
  execute_process(COMMAND ldd ${binary} OUTPUT_VARIABLE _libs RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "ldd ${binary} failed")
  endif()
  string(REGEX MATCHALL "lib(gtk|gdk|X11|wx_gtk[^ ]*|wx_baseu_net|wx_baseu_xml)[^ ]*" _found "${_libs}")
  if(_found)
    message(FATAL_ERROR "${binary} loads window libraries: ${_found}")
  endif()
  if(NOT _libs MATCHES "libc\\.so")
    message(FATAL_ERROR "ldd ${binary} lists no C library: the check sees nothing")
  endif()
endforeach()
