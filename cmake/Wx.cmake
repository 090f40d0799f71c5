# Debian ships no wxWidgetsConfig.cmake and CMake 3.25 has no imported target:
# find wx through wx-config and wrap what it reports in an interface target.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS html net core base)
add_library(wx INTERFACE)
target_include_directories(wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(wx INTERFACE ${wxWidgets_DEFINITIONS}
  # Our own _() in common/Translate.h converts the Russian keys from UTF-8.
  WXINTL_NO_GETTEXT_MACRO)
separate_arguments(_wx_cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(wx INTERFACE ${_wx_cxx_flags})
target_link_libraries(wx INTERFACE ${wxWidgets_LIBRARIES})
