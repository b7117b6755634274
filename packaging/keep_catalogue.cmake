# Makes share/valve/Valve.mdb, the catalogue the programs read, from the
# sample where there is none yet or where it is still the sample put there
# last time, and otherwise leaves it alone and says so. KELBRIN_SAMPLE names
# the sample just built.
#
# Run by `cmake --install` before the sample is installed as
# share/valve/Valve.sample.mdb (KELBRIN_CATALOGUE_DIR: the folder under the
# prefix), and by every build for the build tree's own share/valve/
# (KELBRIN_BUILD_CATALOGUE_DIR), where it also puts Valve.sample.mdb.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
if(DEFINED KELBRIN_BUILD_CATALOGUE_DIR)
  set(dir "${KELBRIN_BUILD_CATALOGUE_DIR}")
else()
  set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${KELBRIN_CATALOGUE_DIR}")
endif()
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
  # Sizes first: a folder, a FIFO or anything else that is not the sample is
  # kept without being opened (a FIFO would block the read).
  if(NOT IS_DIRECTORY "${live}")
    file(SIZE "${live}" live_size)
    file(SIZE "${previous}" previous_size)
    if(live_size EQUAL previous_size)
      file(SHA256 "${live}" live_sum)
      file(SHA256 "${previous}" previous_sum)
      if(live_sum STREQUAL previous_sum)
        set(replace TRUE)
      endif()
    endif()
  endif()
endif()

if(DEFINED KELBRIN_BUILD_CATALOGUE_DIR)
  file(MAKE_DIRECTORY "${dir}")
  file(SHA256 "${KELBRIN_SAMPLE}" sample_sum)
  if(replace AND NOT "${live_sum}" STREQUAL sample_sum)
    # Renamed into place, so that a running program reads the old file or the
    # new one, never half of each.
    file(COPY_FILE "${KELBRIN_SAMPLE}" "${live}.new")
    file(RENAME "${live}.new" "${live}")
  endif()
  file(COPY_FILE "${KELBRIN_SAMPLE}" "${sample}" ONLY_IF_DIFFERENT)
elseif(replace)
  file(INSTALL DESTINATION "${dir}" TYPE FILE RENAME Valve.mdb FILES "${KELBRIN_SAMPLE}")
endif()
if(NOT replace)
  message(STATUS "Keeping your valve catalogue ${live}; the sample catalogue is ${sample}")
endif()
cmake_policy(POP)
