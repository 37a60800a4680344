# Third-party libraries as imported targets tamsel::<name>. The client reads JSON with simdjson;
# jsoncpp is for the tools and tests only.
# Linux: Debian's -dev packages through pkg-config. The client speaks HTTP through libsoup 3 (the
# page engine's own stack); libcurl, when present, only serves the query benchmark's floor.
# Windows: static libraries cross-built by scripts/build-win-deps.sh into the prefix the
# toolchain file puts on CMAKE_FIND_ROOT_PATH.

if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  foreach(spec "zlib:zlib" "minizip:minizip" "png:libpng" "simdjson:simdjson" "jsoncpp:jsoncpp"
               "sodium:libsodium" "md:libmd" "soup:libsoup-3.0")
    string(REPLACE ":" ";" parts "${spec}")
    list(GET parts 0 name)
    list(GET parts 1 module)
    pkg_check_modules(TAMSEL_PC_${name} REQUIRED IMPORTED_TARGET ${module})
    add_library(tamsel::${name} ALIAS PkgConfig::TAMSEL_PC_${name})
  endforeach()
  pkg_check_modules(TAMSEL_PC_curl IMPORTED_TARGET libcurl)
  if(TAMSEL_PC_curl_FOUND)
    add_library(tamsel::curl ALIAS PkgConfig::TAMSEL_PC_curl)
  endif()
  pkg_check_modules(TAMSEL_PC_gtk IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 x11)
  if(TAMSEL_PC_gtk_FOUND)
    add_library(tamsel::gtk ALIAS PkgConfig::TAMSEL_PC_gtk)
  endif()
  find_path(SIMPLEINI_INCLUDE_DIR SimpleIni.h REQUIRED)
else()
  # Static archives only: libz-mingw-w64-dev also puts an import library on the default path,
  # and a DLL dependency would break the one-file executable.
  foreach(spec "zlib:libz.a" "minizip:libminizip.a" "png:libpng16.a" "simdjson:libsimdjson.a"
               "jsoncpp:libjsoncpp.a" "sodium:libsodium.a")
    string(REPLACE ":" ";" parts "${spec}")
    list(GET parts 0 name)
    list(GET parts 1 file)
    find_library(TAMSEL_LIB_${name} NAMES ${file} REQUIRED PATHS ${TAMSEL_DEPS_PREFIX}/lib
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    add_library(tamsel::${name} STATIC IMPORTED)
    set_target_properties(tamsel::${name} PROPERTIES IMPORTED_LOCATION ${TAMSEL_LIB_${name}})
  endforeach()
  find_path(TAMSEL_DEPS_INCLUDE zlib.h REQUIRED PATHS ${TAMSEL_DEPS_PREFIX}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_path(SIMPLEINI_INCLUDE_DIR SimpleIni.h REQUIRED PATHS ${TAMSEL_DEPS_PREFIX}/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  foreach(name zlib minizip png simdjson jsoncpp sodium)
    set_target_properties(tamsel::${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TAMSEL_DEPS_INCLUDE})
  endforeach()
  set_property(TARGET tamsel::minizip APPEND PROPERTY INTERFACE_LINK_LIBRARIES tamsel::zlib)
  set_property(TARGET tamsel::png APPEND PROPERTY INTERFACE_LINK_LIBRARIES tamsel::zlib)
  set_property(TARGET tamsel::sodium APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
  # One file for players: no libgcc/libstdc++/winpthread DLLs next to the executable.
  # Stripped: a COFF symbol table would sit after the last section, where the package goes.
  add_link_options(-static -static-libgcc -static-libstdc++ -s)
endif()

# SimpleIni: header only with our defines (Debian's copy wants ConvertUTF.h otherwise; our
# text is single-byte code page 936 anyway).
add_library(tamsel::simpleini INTERFACE IMPORTED)
set_target_properties(tamsel::simpleini PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${SIMPLEINI_INCLUDE_DIR}
  INTERFACE_COMPILE_DEFINITIONS "SI_IMPLEMENTATION;SI_NO_CONVERSION")

# GoogleTest from Debian's sources, built with our flags (sanitizers, MinGW).
if(TAMSEL_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
