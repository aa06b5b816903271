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
