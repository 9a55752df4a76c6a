# Included at the end of project(Velmora) by the windows preset. Debian's
# GoogleTest and CLI11 are built for the host: the compiled GoogleTest
# cannot link into a Windows program and adding the host's /usr/include to
# a MinGW build would bring in glibc's headers. So GoogleTest is built here
# from Debian's sources (package googletest) with the MinGW compiler, CLI11's
# headers are copied on their own, and find_package() finds both.
set(VELMORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources for the cross build")
set(VELMORA_CLI11_INCLUDE /usr/include CACHE PATH "The folder that holds CLI11's CLI/ headers")

if(NOT TARGET gtest AND EXISTS ${VELMORA_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VELMORA_GOOGLETEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/_deps/googletest
                   EXCLUDE_FROM_ALL)
  # No code under test: unoptimised, gtest-all.cc takes 12 instead of 19 s.
  target_compile_options(gtest PRIVATE -O0)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
       "# GoogleTest is built in this tree for the cross build.\n")
endif()

if(EXISTS ${VELMORA_CLI11_INCLUDE}/CLI/CLI.hpp)
  set(cli11_copy ${CMAKE_BINARY_DIR}/_deps/cli11/include)
  file(COPY ${VELMORA_CLI11_INCLUDE}/CLI DESTINATION ${cli11_copy})
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/cli11-config.cmake
       "if(NOT TARGET CLI11::CLI11)\n"
       "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
       "  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${cli11_copy}\")\n"
       "endif()\n")
  file(STRINGS ${VELMORA_CLI11_INCLUDE}/CLI/Version.hpp cli11_version_line
       REGEX "#define CLI11_VERSION \"")
  string(REGEX MATCH "[0-9]+\\.[0-9]+(\\.[0-9]+)?" cli11_version "${cli11_version_line}")
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/cli11-config-version.cmake
       "set(PACKAGE_VERSION \"${cli11_version}\")\n"
       "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n"
       "  set(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
       "else()\n"
       "  set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
       "endif()\n")
endif()
