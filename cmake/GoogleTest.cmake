# GoogleTest is built from the sources that Debian ships, so that the Windows build has it too.
set(OVDB_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${OVDB_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${OVDB_GTEST_SOURCE}; run ./dev setup")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${OVDB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(OVDB_SANITIZE)
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -fsanitize=address,undefined)
  endforeach()
endif()
if(OVDB_SANITIZE_THREADS)
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -fsanitize=thread)
  endforeach()
endif()

# One test program per folder of tests; under Wine when cross-compiled (CMake's emulator).
# GERMAN_LOCALE runs a Windows program a second time as a German user, whose locale writes "12,34":
# numbers that the driver reads or writes must not follow it. Wine takes the user's locale from LANG
# when the system has that locale installed, and without it only from LC_ALL; both are set.
function(ovdb_add_test_program name)
  cmake_parse_arguments(ARG "GERMAN_LOCALE" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main ovdb_options)
  if(NOT WIN32)
    # The ODBC drivers load unixODBC's installer library, and the driver manager unloads it with them,
    # leaving what it keeps of the configuration files unreachable: a leak to LeakSanitizer. Loaded
    # with the program (the sanitizers' builds link every library named), it stays to the end.
    target_link_libraries(${name} PRIVATE ${OVDB_ODBCINST_LIBRARY})
  endif()
  set(environment "OVDB_TEST_BIN=set:${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "${environment}")
  if(ARG_GERMAN_LOCALE AND WIN32)
    add_test(NAME ${name}_german COMMAND ${name} --gtest_brief=1)
    # The two runs make the same tables on the test databases, so they take turns.
    set_tests_properties(${name}_german PROPERTIES ENVIRONMENT_MODIFICATION
                         "${environment};LANG=set:de_DE.UTF-8;LC_ALL=set:de_DE.UTF-8")
    set_tests_properties(${name} ${name}_german PROPERTIES RESOURCE_LOCK ${name})
  endif()
endfunction()
