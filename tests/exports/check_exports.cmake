# Fails unless the built driver exports exactly the functions of the export list.
#   cmake -DLIBRARY=... -DEXPORT_LIST=... -DOBJDUMP=... -P check_exports.cmake
file(STRINGS ${EXPORT_LIST} expected REGEX "^[A-Za-z]")
list(SORT expected)

if(LIBRARY MATCHES "\\.dll$")
  # The export table of a DLL: the rows after "[Ordinal/Name Pointer] Table" end in the name.
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)" table "${dump}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\n" names "${CMAKE_MATCH_1}")
else()
  execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  # Only functions count: the symbol version node is an absolute symbol.
  string(REGEX MATCHALL " [TW] [A-Za-z_][A-Za-z0-9_]*" names "${dump}")
endif()
if(failed)
  message(FATAL_ERROR "cannot read the exports of ${LIBRARY}")
endif()

set(found)
foreach(name ${names})
  string(REGEX REPLACE "^ [TW] |\n$" "" name "${name}")
  list(APPEND found ${name})
endforeach()
list(SORT found)

if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exports differ from the list\n  expected: ${expected}\n  found:    ${found}")
endif()
message(STATUS "the exports match the list")
