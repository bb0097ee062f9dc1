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
