# The Linux client as a Debian package, made by CPack from the release build:
#   cmake --build --preset release --target Launcher tamsel-pack tamsel-devserver
#   (cd build/release && cpack -G DEB)      -> build/release/tamsel-client_<version>_amd64.deb
# One package: the client (without a skin: operators pack theirs into it), the packer, the dev
# server, the sample skin and the dev server's pages. Its Depends come from the shared
# libraries the programs link (dpkg-shlibdeps), so installing it brings WebKitGTK, libsoup,
# simdjson and the rest; what no library links is named by hand: the Chinese font the client's
# texts need, and glib-networking, the GIO module that gives libsoup its TLS (https update
# checks and platform queries).
include(GNUInstallDirs)
install(TARGETS Launcher RUNTIME DESTINATION lib/tamsel)
install(TARGETS tamsel-pack tamsel-devserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TAMSEL_ROOT}/skins/sample DESTINATION ${CMAKE_INSTALL_DATADIR}/tamsel/skins)
install(DIRECTORY ${TAMSEL_ROOT}/tools/devserver/www/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tamsel/devserver/www)

# cpack installs only what is built: the three programs, not every benchmark of the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(TAMSEL_PACKAGE_VERSION "1.0.0" CACHE STRING "Version of the Linux package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamsel-client)
set(CPACK_PACKAGE_VERSION ${TAMSEL_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Tamsel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tamsel client: the skinned desktop shell of a browser game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tamsel developers <tamsel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, glib-networking")
# Link buttons open pages in the player's own browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
