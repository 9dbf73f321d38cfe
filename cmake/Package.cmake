# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh does it all).
# Runtime libraries come from dpkg-shlibdeps; what the game opens at run time without linking
# it (the GL driver, the fonts) is named here.
set(CPACK_PACKAGE_NAME vorrelund)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vorrelund developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Animated 2D hidden-object game")
set(CPACK_PACKAGE_DESCRIPTION
    "Each level is one large drawing full of inhabitants who walk, swim and dance, vehicles "
    "that queue, and machines and objects that react to taps. Pan and zoom over the drawing, "
    "tap things to make them react, and hunt for the targets listed along the screen edge.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

set(VL_PACKAGE_MAINTAINER "The Vorrelund developers" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, fonts-noto-core")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
