# What differs between the Linux and the Windows build, beyond the sources of platform/.
if(WIN32)
  set(OVDB_PLATFORM windows)
  # The DLL and the test programs carry their C++ runtime inside: no MinGW DLL is needed.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  set(OVDB_ODBC_LIBRARIES odbc32)
else()
  set(OVDB_PLATFORM linux)
  find_library(OVDB_ODBC_LIBRARY odbc REQUIRED)
  set(OVDB_ODBC_LIBRARIES ${OVDB_ODBC_LIBRARY})
  find_library(OVDB_ODBCINST_LIBRARY odbcinst REQUIRED)
endif()

# A companion or driver module: no "lib" prefix, so that "x.dll" maps to "x.so" beside it.
function(ovdb_module_naming target)
  set_target_properties(${target} PROPERTIES PREFIX "")
endfunction()

# An object library of every .cpp in a folder (and, for platform code, of its system's subfolder).
function(ovdb_object_library name)
  cmake_parse_arguments(ARG "" "" "DIRECTORIES;LIBRARIES" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRECTORIES})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PUBLIC ovdb_options ${ARG_LIBRARIES})
  else()
    # A folder whose code is still to come.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ovdb_options ${ARG_LIBRARIES})
  endif()
endfunction()
