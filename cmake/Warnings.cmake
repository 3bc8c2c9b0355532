# Every target of ours compiles with the same strict warnings; warnings are errors.
add_library(ovdb_options INTERFACE)
target_compile_options(ovdb_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Wnull-dereference -Werror
  # GCC 12 reports overlapping copies inside std::basic_string at -O3 that cannot happen (its bug 105329).
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
  # Trace lines name our own files relative to the source tree.
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
target_include_directories(ovdb_options INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)

if(OVDB_SANITIZE)
  target_compile_options(ovdb_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=all)
  target_link_options(ovdb_options INTERFACE -fsanitize=address,undefined)
endif()

# The thread sanitizer cannot be combined with the address sanitizer; its build runs the threads test.
if(OVDB_SANITIZE_THREADS)
  target_compile_options(ovdb_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(ovdb_options INTERFACE -fsanitize=thread)
endif()
