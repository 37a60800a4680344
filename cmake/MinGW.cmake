# Shared part of the MinGW-w64 toolchain files; TAMSEL_TRIPLET is set by the includer.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TAMSEL_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAMSEL_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAMSEL_TRIPLET}-windres)
get_filename_component(_tamsel_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# The dependency prefix goes on the find root path: a CMAKE_PREFIX_PATH would be re-rooted.
set(TAMSEL_DEPS_PREFIX "${_tamsel_root}/build/deps/${TAMSEL_TRIPLET}" CACHE PATH "")
set(CMAKE_FIND_ROOT_PATH "${TAMSEL_DEPS_PREFIX};/usr/${TAMSEL_TRIPLET}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
