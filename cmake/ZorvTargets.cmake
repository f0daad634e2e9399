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

function(zorv_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  zorv_collect(sources includes ${ARG_DIRS})
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
