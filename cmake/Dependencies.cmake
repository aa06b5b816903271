# drowsel_require(<package> DEBIAN <debian package> [find_package arguments...]):
# find_package that stops the configure, naming the Debian package to install,
# instead of leaving out what needs it.
macro(drowsel_require package)
  cmake_parse_arguments(_req "" "DEBIAN" "" ${ARGN})
  find_package(${package} ${_req_UNPARSED_ARGUMENTS} QUIET)
  if(NOT ${package}_FOUND)
    message(FATAL_ERROR "${package} was not found: install the Debian package ${_req_DEBIAN} "
                        "(scripts/setup.sh installs every package the build needs).")
  endif()
endmacro()

# drowsel_require_pkg(<prefix> DEBIAN <debian package> <pkg-config modules...>):
# the same for pkg-config modules, as an imported target PkgConfig::<prefix>.
macro(drowsel_require_pkg prefix)
  cmake_parse_arguments(_req "" "DEBIAN" "" ${ARGN})
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${_req_UNPARSED_ARGUMENTS})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "${_req_UNPARSED_ARGUMENTS} not found: install the Debian package ${_req_DEBIAN} "
                        "(scripts/setup.sh installs every package the build needs).")
  endif()
endmacro()

# drowsel_check_all_folders_added(<globs>... [EXCEPT <folders>...]): stops the
# configure when a folder matching a glob has a CMakeLists.txt that no
# add_subdirectory of this directory names, so a folder cannot drop out of the
# build unnoticed. EXCEPT names folders that another directory adds.
function(drowsel_check_all_folders_added)
  cmake_parse_arguments(C "" "" "EXCEPT" ${ARGN})
  get_property(added DIRECTORY PROPERTY SUBDIRECTORIES)
  file(GLOB lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${C_UNPARSED_ARGUMENTS})
  foreach(list ${lists})
    get_filename_component(folder ${list} DIRECTORY)
    if(NOT ${CMAKE_CURRENT_SOURCE_DIR}/${folder} IN_LIST added AND NOT folder IN_LIST C_EXCEPT)
      message(FATAL_ERROR "${folder} has a CMakeLists.txt but ${CMAKE_CURRENT_LIST_FILE} does not add it")
    endif()
  endforeach()
endfunction()
