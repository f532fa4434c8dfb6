# Read by cpack for each generator: the installer is named as a setup
# program, apart from the zip of the same version.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-setup-${CPACK_SYSTEM_NAME}")
endif()
