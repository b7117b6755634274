# Run by `cmake --install` before the sample catalogue is installed as
# share/valve/Valve.sample.mdb: makes share/valve/Valve.mdb, the catalogue the
# programs read, from the sample where there is none yet or where it is still
# the sample installed last time, and otherwise leaves it alone and says so.
# KELBRIN_SAMPLE names the sample in the build tree, KELBRIN_CATALOGUE_DIR
# the folder under the prefix.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${KELBRIN_CATALOGUE_DIR}")
set(live "${dir}/Valve.mdb")
set(sample "${dir}/Valve.sample.mdb")

set(replace FALSE)
if(NOT EXISTS "${live}")
  set(replace TRUE)
else()
  # Installs made before the sample had a name of its own have no
  # Valve.sample.mdb: then only the new sample itself counts as unchanged.
  set(previous "${sample}")
  if(NOT EXISTS "${previous}")
    set(previous "${KELBRIN_SAMPLE}")
  endif()
  file(SHA256 "${live}" live_sum)
  file(SHA256 "${previous}" previous_sum)
  if(live_sum STREQUAL previous_sum)
    set(replace TRUE)
  endif()
endif()

if(replace)
  file(INSTALL DESTINATION "${dir}" TYPE FILE RENAME Valve.mdb FILES "${KELBRIN_SAMPLE}")
else()
  message(STATUS "Keeping your valve catalogue ${live}; the sample catalogue is ${sample}")
endif()
cmake_policy(POP)
