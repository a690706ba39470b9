# `cpack` in a build tree makes a .deb for the architecture it was built for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME autoprov)
set(CPACK_PACKAGE_VENDOR "autoprov")
set(CPACK_PACKAGE_CONTACT "autoprov maintainers <autoprov@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writes the auto-provisioning profiles of an IP-PBX's desk phones")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
# The generated scripts need bash and the usual text tools.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, bash, coreutils, sed, grep, gawk | mawk")

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()

include(CPack)
