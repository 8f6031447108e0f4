# Debian packages of orvand by CPack, one per install component (see the
# install() calls of the top-level CMakeLists.txt).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvand)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "orvand developers <orvand@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
# dpkg-shlibdeps declares what the programs link: the C and C++ runtimes, and
# Debian's GDAL library (libgdal32) for orvand-vector alone.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENTS_ALL orvand dev)
set(CPACK_DEBIAN_ORVAND_PACKAGE_NAME orvand)
set(CPACK_COMPONENT_ORVAND_DESCRIPTION
    "Geodesy of SK-42, SK-95, PZ-90, WGS-84 and ITRF-93: the library orvand.so and its programs")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME orvand-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION "orvand: the C header, the pkg-config file and the CMake package files")
set(CPACK_COMPONENT_DEV_DEPENDS orvand)
if(TARGET Kelmot)
  list(APPEND CPACK_COMPONENTS_ALL kelmot)
  set(CPACK_DEBIAN_KELMOT_PACKAGE_NAME kelmot)
  set(CPACK_COMPONENT_KELMOT_DESCRIPTION "Kelmot: desktop calculator of every orvand result for two points")
  set(CPACK_COMPONENT_KELMOT_DEPENDS orvand)
endif()
if(TARGET orvand_vector)
  list(APPEND CPACK_COMPONENTS_ALL vector)
  set(CPACK_DEBIAN_VECTOR_PACKAGE_NAME orvand-vector)
  set(CPACK_COMPONENT_VECTOR_DESCRIPTION
      "orvand: vector files (GeoPackage, Shapefile, MapInfo, DXF, GeoJSON, KML) for the orvand tool, through GDAL")
  set(CPACK_COMPONENT_VECTOR_DEPENDS orvand)
endif()

include(CPack)
