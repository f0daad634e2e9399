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
