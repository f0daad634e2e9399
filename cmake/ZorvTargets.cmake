# Every library collects the sources of its folders; every folder holding a header is on its
# include path, so a class header is included by its own name.
function(zorv_collect out_sources out_includes)
  set(sources "")
  set(includes "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc")
    list(APPEND sources ${found})
    foreach(f IN LISTS found)
      if(f MATCHES "\\.h$")
        get_filename_component(d "${f}" DIRECTORY)
        list(APPEND includes "${d}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES includes)
  set(${out_sources} "${sources}" PARENT_SCOPE)
  set(${out_includes} "${includes}" PARENT_SCOPE)
endfunction()

# AUTOMOC runs again only when a file it read changes, and the listfiles of the target's folder are among
# them. A list of the target's headers, rewritten only when the set changes and read as a listfile, makes
# it run again when a header joins, so no build needs a rescan step of its own.
function(zorv_watch_headers target)
  get_target_property(files ${target} SOURCES)
  list(FILTER files INCLUDE REGEX "\\.h$")
  list(SORT files)
  list(TRANSFORM files PREPEND "# ")
  list(JOIN files "\n" text)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_headers.cmake")
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "# The headers of ${target} (generated).\n${text}\n")
  include("${list_file}")
endfunction()

# A static library of the folders' sources. Its headers and LIBS are public (its headers include theirs);
# PRIVATE_LIBS are used by its sources alone.
function(zorv_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;PRIVATE_LIBS" ${ARGN})
  zorv_collect(sources includes ${ARG_DIRS})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  zorv_watch_headers(${name})
endfunction()

# A module of the program, loaded on first use (platform/core/ZorvModule): the sources of <DIR>/engine
# become the plugin <target> in build/plugins (installed beside the program), linking LIBS; the rest of <DIR> (the interface and the
# class that loads it) joins the platform library, and CONSUMER, that class's source, gets the plugin's
# file name and built path as <PREFIX>_PLUGIN_NAME and <PREFIX>_PLUGIN_FILE.
function(zorv_module target)
  cmake_parse_arguments(ARG "" "DIR;CONSUMER;PREFIX" "LIBS" ${ARGN})
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}")
  file(GLOB engine_sources CONFIGURE_DEPENDS "${dir}/engine/*.cpp" "${dir}/engine/*.h")
  add_library(${target} MODULE ${engine_sources})
  target_include_directories(${target} PRIVATE "${dir}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/plugins")
  install(TARGETS ${target} LIBRARY DESTINATION "${CMAKE_INSTALL_BINDIR}")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  target_sources(platform PRIVATE ${sources})
  target_include_directories(platform PUBLIC "${dir}")
  set_source_files_properties("${dir}/${ARG_CONSUMER}" PROPERTIES COMPILE_DEFINITIONS
    "${ARG_PREFIX}_PLUGIN_NAME=\"$<TARGET_FILE_NAME:${target}>\";${ARG_PREFIX}_PLUGIN_FILE=\"$<TARGET_FILE:${target}>\"")
  add_dependencies(platform ${target})
  set_property(GLOBAL APPEND PROPERTY ZORV_MODULES ${target})
endfunction()
