# Filament materials beside their module: each `NAME.mat` is compiled by
# matc at build time and embedded in the target, which then includes
# <materials/NAME.h> and calls `embedded::NAME()` for the compiled bytes.
#
#   varnholt_materials(my_target path/a.mat path/b.mat)
#
# Names must be unique across the program (they become function names).
find_program(VARNHOLT_MATC matc REQUIRED)

if(NOT TARGET varnholt-embed)
  add_executable(varnholt-embed ${CMAKE_CURRENT_LIST_DIR}/embed.cpp)
endif()

function(varnholt_materials target)
  set(out_dir ${CMAKE_BINARY_DIR}/generated/materials)
  file(MAKE_DIRECTORY ${out_dir})
  foreach(mat ${ARGN})
    get_filename_component(abs ${mat} ABSOLUTE)
    get_filename_component(name ${mat} NAME_WE)
    set(filamat ${out_dir}/${name}.filamat)
    add_custom_command(
      OUTPUT ${filamat}
      COMMAND ${VARNHOLT_MATC} -p desktop -a opengl -a vulkan -o ${filamat} ${abs}
      DEPENDS ${abs}
      COMMENT "matc ${name}.mat"
      VERBATIM)
    add_custom_command(
      OUTPUT ${out_dir}/${name}.cpp ${out_dir}/${name}.h
      COMMAND varnholt-embed ${name} ${filamat} ${out_dir}/${name}.cpp ${out_dir}/${name}.h
      DEPENDS varnholt-embed ${filamat}
      VERBATIM)
    target_sources(${target} PRIVATE ${out_dir}/${name}.cpp ${out_dir}/${name}.h)
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
