# Compiles a one-line file that includes HEADER with the include folders that
# linking TARGET gives, and checks the outcome: EXPECT=found compiles cleanly,
# EXPECT=hidden fails because the header is not on the path at all.
file(WRITE ${WORK}/include_rule.cpp "#include \"${HEADER}\"\n")
string(REPLACE "|" ";" dirs "${DIRS}")
set(flags)
foreach(d IN LISTS dirs)
  list(APPEND flags "-I${d}")
endforeach()
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${WORK}/include_rule.cpp
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(EXPECT STREQUAL "found" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "${HEADER} should be reachable from ${TARGET}:\n${err}")
elseif(EXPECT STREQUAL "hidden")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} is reachable from ${TARGET}: an upward include compiles")
  elseif(NOT err MATCHES "No such file or directory")
    message(FATAL_ERROR "expected ${HEADER} to be missing, but the compiler said:\n${err}")
  endif()
endif()
