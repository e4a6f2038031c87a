# Installation and packages. On Linux, `cmake --install` puts listvars in
# bin and its manual page in man1, and `cpack -G DEB` builds a .deb. For
# Windows, the .zip holds listvars.exe and a README for its users.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME listvars)
set(CPACK_PACKAGE_VENDOR "listvars")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Lists which variables the translators of a listing use")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "listvars developers")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS listvars RUNTIME DESTINATION .)
  # Windows users read it with Notepad: CR LF line ends.
  file(READ ${CMAKE_CURRENT_LIST_DIR}/../packaging/README-windows.txt
       listvars_readme)
  string(REPLACE "\n" "\r\n" listvars_readme "${listvars_readme}")
  file(WRITE ${CMAKE_BINARY_DIR}/README.txt "${listvars_readme}")
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  install(TARGETS listvars RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/listvars.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "listvars developers")
  find_program(LISTVARS_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(LISTVARS_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()

include(CPack)
