# Read by cpack for each package it makes. The library dependencies come from the programs as
# they were built: their NEEDED entries mapped to the packages that declare them.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(programs)
  foreach(p ${CPACK_POCKETRON_PROGRAMS})
    if(EXISTS ${p})
      list(APPEND programs ${p})
    endif()
  endforeach()
  execute_process(
    COMMAND bash ${CPACK_POCKETRON_SOURCE_DIR}/packaging/deb-depends.sh
            ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} "${CPACK_POCKETRON_SYSROOT}" ${programs}
    OUTPUT_VARIABLE libraries OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the library dependencies of ${programs} could not be worked out")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${libraries}, ${CPACK_POCKETRON_OTHER_DEPENDS}")
endif()
