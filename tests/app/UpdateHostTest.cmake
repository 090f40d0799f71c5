# The update server's setting read as the build reads it (cmake/UpdateHost.cmake):
# a host with an optional port is taken apart, anything else is refused.
#   cmake -DSOURCE_DIR=<source folder> -P UpdateHostTest.cmake
include(${SOURCE_DIR}/cmake/UpdateHost.cmake)

set(failures 0)
# VALUE|HOST|PORT: taken as that host and port.
set(taken
  "www.varnicott.example|www.varnicott.example|80"
  "127.0.0.1:18756|127.0.0.1|18756"
  "localhost:80|localhost|80"
  "updates-2.example.org:65535|updates-2.example.org|65535"
  "a:1|a|1"
  "example.org:08080|example.org|8080")
foreach(case IN LISTS taken)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 value)
  list(GET parts 1 host)
  list(GET parts 2 port)
  varnicott_parse_update_host("${value}" got_host got_port error)
  if(error OR NOT got_host STREQUAL host OR NOT got_port STREQUAL port)
    message(SEND_ERROR "\"${value}\": got \"${got_host}\" port \"${got_port}\" (${error}), wanted \"${host}\" port ${port}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# Refused: no host, a scheme or path, a port out of range or missing after
# its colon, two ports, an IPv6 address, a user, blanks and line ends that
# would reach the request's lines.
set(refused
  ""
  "http://www.varnicott.example"
  "www.varnicott.example/update"
  "host:"
  "host:0"
  "host:65536"
  "host:123456"
  "host:80:81"
  "[::1]:80"
  "user@host"
  "-host"
  "host."
  "two words"
  "host\r\nX-Injected: 1")
foreach(value IN LISTS refused)
  varnicott_parse_update_host("${value}" got_host got_port error)
  if(NOT error OR NOT got_host STREQUAL "" OR NOT got_port STREQUAL "")
    message(SEND_ERROR "\"${value}\" was taken as \"${got_host}\" port \"${got_port}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} cases failed")
endif()
