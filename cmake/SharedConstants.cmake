# Generates the C++ header of the constants shared with the front end from constants/*.json,
# so that the native validator and the front end can never disagree.
set(RX20_SUFFIX_JSON ${CMAKE_CURRENT_SOURCE_DIR}/constants/confirmation_suffix.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RX20_SUFFIX_JSON})
file(READ ${RX20_SUFFIX_JSON} rx20_suffix_text)

function(rx20_suffix_array key out)
  string(JSON count LENGTH "${rx20_suffix_text}" ${key})
  math(EXPR last "${count} - 1")
  set(items "")
  foreach(i RANGE ${last})
    string(JSON byte GET "${rx20_suffix_text}" ${key} ${i})
    list(APPEND items "${byte}")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
  set(${out}_COUNT ${count} PARENT_SCOPE)
endfunction()

rx20_suffix_array(loadKeys RX20_SUFFIX_LOAD_KEYS)
rx20_suffix_array(setAddress RX20_SUFFIX_SET_ADDRESS)
rx20_suffix_array(setAutoMode RX20_SUFFIX_SET_AUTO_MODE)
foreach(pair "RX20_SUFFIX_LOAD_KEYS;6" "RX20_SUFFIX_SET_ADDRESS;3" "RX20_SUFFIX_SET_AUTO_MODE;3")
  list(GET pair 0 name)
  list(GET pair 1 expected)
  if(NOT ${name}_COUNT EQUAL expected)
    message(FATAL_ERROR "${RX20_SUFFIX_JSON}: ${name} must hold ${expected} bytes")
  endif()
endforeach()

set(RX20_GENERATED_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/generated/include)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/confirmation_suffix.hpp.in
               ${RX20_GENERATED_INCLUDE}/rx20/generated/confirmation_suffix.hpp @ONLY)
