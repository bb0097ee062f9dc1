# Links with mold where it is installed, else with lld, else with the
# compiler's default linker: mold and lld link the large test programs in a
# fraction of the time. VARNHOLT_LINKER names one (mold, lld or default).
set(VARNHOLT_LINKER "" CACHE STRING "linker: mold, lld or default (empty: the first of them that works)")
include(CheckCXXSourceCompiles)

function(varnholt_try_linker name result)
  # The flags every link gets (compressed debug information, the
  # sanitizers) must work with it too.
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${name} -gz ${ARGN})
  check_cxx_source_compiles("int main() { return 0; }" ${result})
  set(${result} ${${result}} PARENT_SCOPE)
endfunction()

if(VARNHOLT_LINKER)
  set(linker_choices ${VARNHOLT_LINKER})
else()
  set(linker_choices mold lld default)
endif()
set(linker_sanitizer_flags)
if(VARNHOLT_FUZZ OR VARNHOLT_SANITIZE)
  set(linker_sanitizer_flags -fsanitize=address,undefined)
endif()
set(VARNHOLT_LINKED_WITH default)
foreach(choice ${linker_choices})
  if(choice STREQUAL "default")
    break()
  endif()
  string(TOUPPER ${choice} upper)
  varnholt_try_linker(${choice} VARNHOLT_LINKER_${upper}_WORKS ${linker_sanitizer_flags})
  if(VARNHOLT_LINKER_${upper}_WORKS)
    add_link_options(-fuse-ld=${choice})
    set(VARNHOLT_LINKED_WITH ${choice})
    break()
  endif()
endforeach()
message(STATUS "Linker: ${VARNHOLT_LINKED_WITH}")

# A link of a large test program holds several gigabytes (mold: up to 5 GB
# for the client's, on all cores for a few seconds), where a compile holds at
# most about one: links run in a ninja pool of their own, as many at once as
# the machine's memory holds. VARNHOLT_LINK_JOBS sets the count (0: from the
# memory, one link per 6 GB, 1 to 4).
set(VARNHOLT_LINK_JOBS 0 CACHE STRING "links run at once (0: one per 6 GB of memory, 1 to 4)")
set(link_jobs ${VARNHOLT_LINK_JOBS})
if(NOT link_jobs GREATER 0)
  cmake_host_system_information(RESULT memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR link_jobs "${memory_mb} / 6144")
  if(link_jobs LESS 1)
    set(link_jobs 1)
  elseif(link_jobs GREATER 4)
    set(link_jobs 4)
  endif()
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS varnholt_link=${link_jobs})
set(CMAKE_JOB_POOL_LINK varnholt_link)
message(STATUS "Links at once: ${link_jobs}")
