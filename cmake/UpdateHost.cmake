# The update server's setting, VARNICOTT_UPDATE_HOST: a host name or IPv4
# address, optionally followed by ":" and a port (1 to 65535; 80 when none
# is given), as in "updates.example.org" or "127.0.0.1:18756". The request
# and the links of the update dialog go to that host and port by plain HTTP.

# Splits VALUE into the host (into HOST_VAR) and the port (into PORT_VAR).
# ERROR_VAR is empty when VALUE is such a setting, otherwise it says why it
# is not (and the host and port are left empty).
function(varnicott_parse_update_host value host_var port_var error_var)
  set(${host_var} "" PARENT_SCOPE)
  set(${port_var} "" PARENT_SCOPE)
  # Letters, digits, dots and hyphens, neither first nor last a dot or a
  # hyphen: nothing that could change the address or the request's lines.
  if(NOT value MATCHES "^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?)(:([0-9]+))?$")
    set(${error_var} "\"${value}\" is not a host name or address with an optional :port" PARENT_SCOPE)
    return()
  endif()
  set(host "${CMAKE_MATCH_1}")
  set(port 80)
  if(NOT "${CMAKE_MATCH_3}" STREQUAL "")
    set(port "${CMAKE_MATCH_4}")
    string(LENGTH "${port}" digits)
    if(digits GREATER 5 OR port LESS 1 OR port GREATER 65535)
      set(${error_var} "the port of \"${value}\" is not from 1 to 65535" PARENT_SCOPE)
      return()
    endif()
    # Without leading zeros, as the program writes it back into addresses.
    math(EXPR port "${port}")
  endif()
  set(${host_var} "${host}" PARENT_SCOPE)
  set(${port_var} "${port}" PARENT_SCOPE)
  set(${error_var} "" PARENT_SCOPE)
endfunction()
