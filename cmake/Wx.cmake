# Debian ships no wxWidgetsConfig.cmake and CMake 3.25 has no imported target:
# find wx through wx-config and wrap what it reports in interface targets.
#
# wx_base: the toolkit's headers with its base library alone (strings, dates,
# files, streams, zip, translations), for the code below the windows: the
# table engine, the access layer and what they use link no GUI library and
# run without a display. Compiled with the same flags as the windows, so that
# a header means the same on both sides; only the link differs.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
set(_wx_base_libraries ${wxWidgets_LIBRARIES})
# wx: everything the windows use, on top of wx_base.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS html net core base)

add_library(wx_base INTERFACE)
target_include_directories(wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(wx_base INTERFACE ${wxWidgets_DEFINITIONS}
  # Our own _() in common/Translate.h converts the Russian keys from UTF-8.
  WXINTL_NO_GETTEXT_MACRO)
separate_arguments(_wx_cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(wx_base INTERFACE ${_wx_cxx_flags})
target_link_libraries(wx_base INTERFACE ${_wx_base_libraries})

add_library(wx INTERFACE)
target_link_libraries(wx INTERFACE wx_base ${wxWidgets_LIBRARIES})
