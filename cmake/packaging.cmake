# Installation and packages. On Linux, `cmake --install` puts listvars in
# bin, its compressed manual page in man1 and its copyright and changelog in
# share/doc/listvars, and `cpack -G DEB` builds a .deb that lintian accepts.
# For Windows, the .zip holds listvars.exe, a README for its users and the
# Windows manual, in French, as plain text, the texts with CR LF line ends.
include(GNUInstallDirs)
set(listvars_packaging ${CMAKE_CURRENT_LIST_DIR}/../packaging)

set(CPACK_PACKAGE_NAME listvars)
set(CPACK_PACKAGE_VENDOR "listvars")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Lists which variables the translators of a listing use")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "listvars developers")
set(CPACK_STRIP_FILES ON)

# The manual page takes the version from the project.
configure_file(${listvars_packaging}/listvars.1.in ${CMAKE_BINARY_DIR}/listvars.1
               @ONLY)

if(WIN32)
  install(TARGETS listvars RUNTIME DESTINATION .)
  # Windows users read the texts with Notepad: CR LF line ends. The
  # manual, in French, is UTF-8 with a byte order mark so that every
  # Notepad reads it as UTF-8; it takes the version from the project.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${listvars_packaging}/README-windows.txt)
  file(READ ${listvars_packaging}/README-windows.txt listvars_readme)
  string(REPLACE "\n" "\r\n" listvars_readme "${listvars_readme}")
  file(WRITE ${CMAKE_BINARY_DIR}/README.txt "${listvars_readme}")
  configure_file(${listvars_packaging}/MANUAL-windows.txt.in
                 ${CMAKE_BINARY_DIR}/MANUAL-windows.txt @ONLY)
  file(READ ${CMAKE_BINARY_DIR}/MANUAL-windows.txt listvars_manual)
  string(REPLACE "\n" "\r\n" listvars_manual "${listvars_manual}")
  string(ASCII 239 187 191 listvars_byte_order_mark)
  file(WRITE ${CMAKE_BINARY_DIR}/MANUAL.txt
       "${listvars_byte_order_mark}${listvars_manual}")
  install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/MANUAL.txt
          DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(LISTVARS_DEB_MAINTAINER
      "listvars maintainers <maintainers@users.noreply.c-seed-643d6a09.example>")
  set(LISTVARS_DEB_VERSION ${PROJECT_VERSION}-1)
  # Debian wants the manual page and the changelog compressed, with no name
  # or time stamp inside (-n), so that every build gives the same bytes.
  find_program(LISTVARS_GZIP gzip)
  if(NOT LISTVARS_GZIP)
    message(FATAL_ERROR "gzip is needed for the manual page and the package")
  endif()
  configure_file(${listvars_packaging}/changelog.Debian.in
                 ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
  set(listvars_compressed)
  foreach(source ${CMAKE_BINARY_DIR}/listvars.1
                 ${CMAKE_BINARY_DIR}/changelog.Debian)
    get_filename_component(name ${source} NAME)
    set(target ${CMAKE_BINARY_DIR}/${name}.gz)
    add_custom_command(
      OUTPUT ${target}
      COMMAND sh -c "'${LISTVARS_GZIP}' -9nc '${source}' >'${target}'"
      DEPENDS ${source}
      VERBATIM)
    list(APPEND listvars_compressed ${target})
  endforeach()
  add_custom_target(listvars_docs ALL DEPENDS ${listvars_compressed})

  install(TARGETS listvars RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_BINARY_DIR}/listvars.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # What only a Debian package holds: its copyright file and changelog, and
  # lintian's overrides, each with its reason, for what cannot be fixed.
  # `cmake --install` leaves them out; the .deb takes them as a component
  # of their own.
  install(FILES ${listvars_packaging}/copyright
                ${CMAKE_BINARY_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/listvars
          COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${listvars_packaging}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME listvars
          COMPONENT debian EXCLUDE_FROM_ALL)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CMAKE_BINARY_DIR};listvars;Unspecified;/"
      "${CMAKE_BINARY_DIR};listvars;debian;/")
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LISTVARS_DEB_MAINTAINER}")
  # The long description; CPack puts the summary line before it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "listvars reads a text listing exported by a line controller, finds every
translator in it and the variables that its rules and outgoing actions
use, and writes a report beside the listing: every variable with the
translators that use it, and every translator with its variables. It asks
for the listing's name in French, as the controller's own tools do.")
  find_program(LISTVARS_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(LISTVARS_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()

include(CPack)
