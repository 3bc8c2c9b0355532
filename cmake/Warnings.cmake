# Every target of ours compiles with the same strict warnings; warnings are errors.
add_library(ovdb_options INTERFACE)
target_compile_options(ovdb_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Wnull-dereference -Werror
  # Trace lines name our own files relative to the source tree.
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
target_include_directories(ovdb_options INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)

if(OVDB_SANITIZE)
  target_compile_options(ovdb_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=all)
  target_link_options(ovdb_options INTERFACE -fsanitize=address,undefined)
endif()
