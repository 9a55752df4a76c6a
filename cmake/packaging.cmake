# Packages made by cpack from the install rules: the Debian package on
# Linux, the zip on Windows (the package presets in CMakePresets.json).

# The texts that go with the programs. Debian keeps a package's licence as
# "copyright" beside its README; on Windows they get CR LF line ends, and
# the licence a name that opens with a double click.
if(WIN32)
  foreach(text README.md LICENSE)
    set(source ${PROJECT_SOURCE_DIR}/${text})
    file(READ ${source} content)
    string(REGEX REPLACE "\r?\n" "\r\n" content "${content}")
    string(REGEX REPLACE "^LICENSE$" "LICENSE.txt" name ${text})
    file(WRITE ${PROJECT_BINARY_DIR}/package/${name} "${content}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  endforeach()
  install(FILES ${PROJECT_BINARY_DIR}/package/README.md ${PROJECT_BINARY_DIR}/package/LICENSE.txt
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Binary IPL files of GTA San Andreas to text and back")
set(CPACK_PACKAGE_DESCRIPTION [[
Velmora shows the instances and parked cars of a binary item-placement
file (IPL) of GTA San Andreas as lines of the game's text IPL format,
saves them as text and converts text IPL files back into binary ones.
Its command-line companion, velmora-cli, converts files and the stream
IPLs inside IMG archives both ways, and checks the LOD links of a map
and what the game will make of a whole game folder.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The packages go to dist/, the staging beside them to the build folder.
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
# The programs without their symbol tables and debugging sections: the
# Windows build keeps line tables, which make velmora-cli.exe six times the
# size.
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME velmora-windows-x64)
  # The programs and their texts at the top of the zip, not in a folder.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # The libraries the programs link, with the versions Debian's packages
  # give them (dpkg-shlibdeps, from dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(VELMORA_BUILD_UI)
    # Qt loads its platform plugins at run time, so no link names them; the
    # window needs one to open at all.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  endif()
endif()

include(CPack)
