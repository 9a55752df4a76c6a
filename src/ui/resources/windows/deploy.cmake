# Run by `cmake --install` on Windows, after velmora.exe is installed, so the
# install folder runs on a machine without Qt. Set before it:
#   VELMORA_PROGRAM      the installed velmora.exe
#   VELMORA_WINDEPLOYQT  Qt's windeployqt
#   VELMORA_DLL_FOLDERS  where Qt's and the compiler's DLLs are
get_filename_component(bin "${VELMORA_PROGRAM}" DIRECTORY)

# Qt's DLLs and plugins, and the compiler's runtime, beside the program.
execute_process(COMMAND "${VELMORA_WINDEPLOYQT}" "${VELMORA_PROGRAM}" COMMAND_ERROR_IS_FATAL ANY)

# What those need in turn: MSYS2 builds Qt against ICU, zstd, HarfBuzz and
# more, which windeployqt leaves out. Windows' own DLLs stay out.
file(GLOB_RECURSE deployed "${bin}/*.dll")
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${VELMORA_PROGRAM}"
  LIBRARIES ${deployed}
  DIRECTORIES ${VELMORA_DLL_FOLDERS}
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  POST_EXCLUDE_REGEXES "[/\\\\][Ww][Ii][Nn][Dd][Oo][Ww][Ss][/\\\\]"
  RESOLVED_DEPENDENCIES_VAR needed
  UNRESOLVED_DEPENDENCIES_VAR unresolved)
foreach(dll IN LISTS needed)
  get_filename_component(name "${dll}" NAME)
  if(NOT EXISTS "${bin}/${name}")
    file(INSTALL "${dll}" DESTINATION "${bin}")
  endif()
endforeach()
if(unresolved)
  message(WARNING "Not found, so not copied beside velmora.exe: ${unresolved}")
endif()
