# `cpack` in a build tree makes a .deb for the architecture it was built for.

# What Debian wants beside the program: the manual page and the changelog
# compressed, the copyright file.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(autoprov_compressed ${CMAKE_BINARY_DIR}/autoprov.8.gz ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${autoprov_compressed}
  COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/docs/autoprov.8 > ${CMAKE_BINARY_DIR}/autoprov.8.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/docs/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/autoprov.8 ${PROJECT_SOURCE_DIR}/docs/changelog)
add_custom_target(autoprov_docs ALL DEPENDS ${autoprov_compressed})
install(FILES ${CMAKE_BINARY_DIR}/autoprov.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/docs/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/autoprov)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME autoprov)
set(CPACK_PACKAGE_VENDOR "autoprov")
set(CPACK_PACKAGE_CONTACT "autoprov maintainers <maintainers@autoprov.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "write the auto-provisioning profiles of an IP-PBX's desk phones
autoprov runs as root on the PBX after the admin has edited the phone list
(/etc/asterisk/phones.conf). It publishes one profile per phone into the
TFTP root /srv/tftpboot, in the format of the phone's manufacturer (talvo,
planet, dlink, Grandstream, Yealink, Escene, Qtech, Akuvox, Mocet, Cisco,
Htek, Lava telecom, Fanvil), each file whole by rename and on the storage
before it is visible, then removes what the list no longer gives; the
phones fetch the profiles over TFTP.
autoprov --check shows what a run would write, and what is wrong with the
phone list, before anything is touched.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()

# The C library version comes from the built binary itself, when cpack runs
# (dpkg-shlibdeps cannot read a cross-built binary without that
# architecture's libc installed): the newest GLIBC_x.y symbol version it needs.
set(AUTOPROV_PACKAGED_BINARY ${CMAKE_BINARY_DIR}/src/autoprov)
find_program(READELF_PROGRAM NAMES ${CMAKE_READELF} readelf)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/depends.cmake.in ${CMAKE_BINARY_DIR}/cpack-depends.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-depends.cmake)

include(CPack)
