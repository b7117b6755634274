cmake_minimum_required(VERSION 3.25)
# Checks what a target brings onto every link line that names it: LINKS is
# the list of libraries its link interface reaches, walked through every
# target it names (kelbrin_link_rule in CMakeLists.txt). Fails when one of
# them matches FORBIDDEN, and when the walk missed EXPECTED, so that a walk
# gone blind cannot pass.
string(REPLACE "|" ";" links "${LINKS}")
string(REPLACE "|" ";" expected "${EXPECTED}")
foreach(lib IN LISTS expected)
  if(NOT lib IN_LIST links)
    message(FATAL_ERROR "${TARGET} should link ${lib}; its link interface reaches: ${links}")
  endif()
endforeach()
set(bad)
foreach(lib IN LISTS links)
  if(lib MATCHES "${FORBIDDEN}")
    list(APPEND bad "${lib}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "${TARGET} links ${bad}; its link interface reaches: ${links}")
endif()
message(STATUS "${TARGET} reaches: ${links}")
