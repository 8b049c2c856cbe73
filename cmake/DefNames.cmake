# vq_def_names(<file> <macro> <out>): the first argument of each "<macro>(name, ...)" line of a
# .def list (payload/Blocks.def, assets/Pictures.def), in order; a change of the list makes CMake
# run again.
function(vq_def_names file macro out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^${macro}\\(")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^${macro}\\(([A-Za-z0-9_]+),.*" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
