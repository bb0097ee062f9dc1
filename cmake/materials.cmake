# Filament materials beside their module: each `NAME.mat` is compiled by
# matc at build time and embedded in the target, which then includes
# <materials/NAME.h> and calls `embedded::NAME()` for the compiled bytes.
#
#   varnholt_materials(my_target path/a.mat path/b.mat)
#
# Names must be unique across the program (they become function names).
find_program(VARNHOLT_MATC matc REQUIRED)
# A program to run matc through (as CMAKE_CXX_COMPILER_LAUNCHER runs the
# compiler), e.g. a cache of compiled materials; empty runs matc itself.
set(VARNHOLT_MATC_LAUNCHER "" CACHE STRING "program that runs matc, given matc and its arguments")
# The client draws through OpenGL unless VARNHOLT_BACKEND says otherwise, and
# a package per backend doubles the materials' build: the Vulkan packages
# are compiled only when asked for (the start-up refuses the Vulkan backend
# without them).
option(VARNHOLT_VULKAN_MATERIALS "compile the materials for the Vulkan backend as well as OpenGL" OFF)

if(NOT TARGET varnholt-embed)
  add_executable(varnholt-embed ${CMAKE_CURRENT_LIST_DIR}/embed.cpp)
endif()

function(varnholt_materials target)
  # Decided here, from the cache, since other folders call this too.
  set(backends -a opengl)
  if(VARNHOLT_VULKAN_MATERIALS)
    list(APPEND backends -a vulkan)
  endif()
  set(out_dir ${CMAKE_BINARY_DIR}/generated/materials)
  file(MAKE_DIRECTORY ${out_dir})
  foreach(mat ${ARGN})
    get_filename_component(abs ${mat} ABSOLUTE)
    get_filename_component(name ${mat} NAME_WE)
    set(filamat ${out_dir}/${name}.filamat)
    add_custom_command(
      OUTPUT ${filamat}
      COMMAND ${VARNHOLT_MATC_LAUNCHER} ${VARNHOLT_MATC} -p desktop ${backends} -o ${filamat} ${abs}
      DEPENDS ${abs} ${VARNHOLT_MATERIAL_INCLUDES}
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

# UI materials: a `.mat` whose material block holds @UI_MATERIAL_HEADER@
# after its name and @UI_PARAMETERS@ at the head of its parameter list, then
# @UI_VERTEX@, and whose fragment block starts with @UI_PRELUDE@ (the
# fragment's uv, size, position, time and clip: ui_fragment(), ui_output()).
# Its own parameters: `record` (float4[N]) and the sampler `image`.
# @VARNHOLT_SRC@ is the source folder, for includes of shared shader code:
#   #include "@VARNHOLT_SRC@/client/theme/patterns.glsl"
#
#   varnholt_ui_materials(my_target path/a.mat)
function(varnholt_ui_materials target)
  set(dir ${PROJECT_SOURCE_DIR}/src/ui/gpu/materials)
  file(READ ${dir}/ui_material_header.txt UI_MATERIAL_HEADER)
  file(READ ${dir}/ui_material_vertex.txt UI_VERTEX)
  file(READ ${dir}/ui_material_prelude.txt UI_PRELUDE)
  set(UI_PARAMETERS "{ type : float, name : ui_time },")
  set(VARNHOLT_SRC ${PROJECT_SOURCE_DIR}/src)
  # matc reads included files itself: a change to one recompiles them all.
  file(GLOB_RECURSE VARNHOLT_MATERIAL_INCLUDES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.glsl)
  set(out)
  foreach(mat ${ARGN})
    get_filename_component(abs ${mat} ABSOLUTE)
    get_filename_component(name ${mat} NAME)
    set(configured ${CMAKE_BINARY_DIR}/generated/ui_materials/${name})
    configure_file(${abs} ${configured} @ONLY)
    list(APPEND out ${configured})
  endforeach()
  varnholt_materials(${target} ${out})
endfunction()

# The standard material and the materials that extend it: a template
# compiled once per variant (shading lit or unlit; blending opaque, masked,
# transparent, add or premultiplied, the last Filament's transparent
# blending of a colour already premultiplied by its alpha; culling back,
# none or double, the last drawing and lighting both faces), since Filament
# fixes all three when a material is compiled. The template gets @NAME@
# (PREFIX_<shading>_<blending>_<culling>), @SHADING@, @BLENDING@,
# @CULLING@, @DOUBLE_SIDED@, @LIT@ and @PREMULTIPLY@, as
# render/materials/standard.mat.in does.
#
# A look whose bases can only have some of them names those (each list
# defaults to every value); <materials/PREFIX_variants.h> holds the table
# `embedded::PREFIX_variants` for render::variant_of, empty where a variant
# is left out.
#
#   varnholt_standard_variants(my_target path/look.mat.in look
#                              [SHADING lit ...] [BLENDING opaque ...] [CULLING back ...])
function(varnholt_standard_variants target template prefix)
  cmake_parse_arguments(PARSE_ARGV 3 pick "" "" "SHADING;BLENDING;CULLING")
  set(all_shading lit unlit)
  set(all_blending opaque masked transparent add premultiplied)
  set(all_culling back none double)
  foreach(axis shading blending culling)
    string(TOUPPER ${axis} key)
    if(NOT pick_${key})
      set(pick_${key} ${all_${axis}})
    endif()
    foreach(v ${pick_${key}})
      if(NOT v IN_LIST all_${axis})
        message(FATAL_ERROR "varnholt_standard_variants(${prefix}): no ${axis} '${v}' (one of ${all_${axis}})")
      endif()
    endforeach()
  endforeach()
  get_filename_component(abs ${template} ABSOLUTE)
  set(out)
  set(includes "")
  set(rows "")
  foreach(shading ${all_shading})
    set(row "")
    foreach(blending ${all_blending})
      set(cells "")
      foreach(culling ${all_culling})
        set(NAME ${prefix}_${shading}_${blending}_${culling})
        if(NOT shading IN_LIST pick_SHADING OR NOT blending IN_LIST pick_BLENDING OR NOT culling IN_LIST pick_CULLING)
          string(APPEND cells "nullptr, ")
          continue()
        endif()
        string(APPEND cells "${NAME}, ")
        string(APPEND includes "#include <materials/${NAME}.h>\n")
        set(SHADING ${shading})
        set(BLENDING ${blending})
        if(blending STREQUAL "premultiplied")
          set(BLENDING transparent)
        endif()
        if(culling STREQUAL "double")
          set(CULLING none)
          set(DOUBLE_SIDED "\n    doubleSided : true,")
        else()
          set(CULLING ${culling})
          set(DOUBLE_SIDED "")
        endif()
        if(shading STREQUAL "lit")
          set(LIT 1)
        else()
          set(LIT 0)
        endif()
        if(blending STREQUAL "transparent" OR blending STREQUAL "add")
          set(PREMULTIPLY 1)
        else()
          set(PREMULTIPLY 0)
        endif()
        set(configured ${CMAKE_BINARY_DIR}/generated/variant_materials/${NAME}.mat)
        configure_file(${abs} ${configured} @ONLY)
        list(APPEND out ${configured})
      endforeach()
      string(APPEND row "        {{${cells}}},\n")
    endforeach()
    string(APPEND rows "    {{\n${row}    }},\n")
  endforeach()
  varnholt_materials(${target} ${out})
  # Written only when its text changes, so a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/materials/${prefix}_variants.h
       CONTENT "// Generated; do not edit.\n#pragma once\n${includes}#include \"render/variants.h\"\n\nnamespace embedded {\n// [unlit][alpha mode][faces]\ninline constexpr render::VariantTable ${prefix}_variants = {{\n${rows}}};\n}  // namespace embedded\n")
endfunction()
