# Shared compile settings and the helpers every folder uses.

add_library(kx_options INTERFACE)
target_compile_options(kx_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  # Game logic must give the same numbers everywhere: no contraction, no fast-math.
  -ffp-contract=off -fno-fast-math)
target_include_directories(kx_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(KX_SANITIZE)
  target_compile_options(kx_options INTERFACE -fsanitize=${KX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(kx_options INTERFACE -fsanitize=${KX_SANITIZE})
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# kx_library(NAME DEPS a b ... [PKG pkgconfig-names...] [SUBDIRS x y ...])
# Builds every .cpp of the current folder (main.cpp excepted), or of the listed sub-folders, into the
# static library kx_NAME.
function(kx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG;SUBDIRS" ${ARGN})
  if(ARG_SUBDIRS)
    set(srcs "")
    foreach(sub IN LISTS ARG_SUBDIRS)
      file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
      list(APPEND srcs ${sub_srcs})
    endforeach()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    add_library(kx_${name} STATIC ${srcs})
    target_link_libraries(kx_${name} PUBLIC kx_options)
    foreach(d IN LISTS ARG_DEPS)
      target_link_libraries(kx_${name} PUBLIC kx_${d})
    endforeach()
    foreach(p IN LISTS ARG_PKG)
      pkg_check_modules(PKG_${p} REQUIRED IMPORTED_TARGET ${p})
      target_link_libraries(kx_${name} PRIVATE PkgConfig::PKG_${p})
    endforeach()
  else()
    add_library(kx_${name} INTERFACE)
    target_link_libraries(kx_${name} INTERFACE kx_options)
    foreach(d IN LISTS ARG_DEPS)
      target_link_libraries(kx_${name} INTERFACE kx_${d})
    endforeach()
  endif()
endfunction()

# kx_link_check(NAME): links all of kx_NAME, every member whether anything asks for it or not, with
# only the libraries kx_NAME itself links, into a program that does nothing. A call from kx_NAME into a
# library it does not link (one above it) is then an undefined reference, and the build stops there.
function(kx_link_check name)
  add_executable(kx_link_check_${name} ${PROJECT_SOURCE_DIR}/cmake/link_check_main.cpp)
  target_link_libraries(kx_link_check_${name} PRIVATE kx_options "$<LINK_LIBRARY:WHOLE_ARCHIVE,kx_${name}>")
  set_target_properties(kx_link_check_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link-check)
endfunction()

# kx_test(NAME DEPS a b ... [SOURCES f.cpp ...] [EXCLUDE f.cpp ...] [SHARDS n] [ALONE regex]): one
# GoogleTest binary from every .cpp of the current folder but those in EXCLUDE, or from the listed
# SOURCES alone. ctest runs each of its tests as an entry of its own; with KX_TEST_SHARDED it runs the
# binary as SHARDS entries instead (cmake/KxShardTests.cmake), the tests matching ALONE each on its own.
function(kx_test name)
  cmake_parse_arguments(ARG "" "SHARDS;ALONE" "DEPS;SOURCES;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE srcs)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(TRANSFORM ARG_EXCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM srcs ${ARG_EXCLUDE})
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE kx_options GTest::gtest GTest::gmock GTest::gtest_main)
  # A test's own code is glue around the code under test, which keeps the build's optimisation; without
  # optimisation the tests compile in half the time.
  target_compile_options(${name} PRIVATE -O0)
  foreach(d IN LISTS ARG_DEPS)
    target_link_libraries(${name} PRIVATE kx_${d})
  endforeach()
  target_compile_definitions(${name} PRIVATE KX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # KX_TEST_HAS_<LIB> for every library the binary links, so that tests/support/test_world.h resets
  # exactly those.
  set(queue "")
  foreach(d IN LISTS ARG_DEPS)
    list(APPEND queue kx_${d})
  endforeach()
  set(seen "")
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen OR NOT lib MATCHES "^kx_" OR lib STREQUAL "kx_options" OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    string(REGEX REPLACE "^kx_" "" short ${lib})
    string(TOUPPER ${short} upper)
    target_compile_definitions(${name} PRIVATE KX_TEST_HAS_${upper}=1)
    get_target_property(libs ${lib} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  if(KX_SANITIZE MATCHES "address")
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/leak_suppressions.cpp)
  endif()
  if(KX_SANITIZE MATCHES "thread")
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/race_suppressions.cpp)
  endif()
  if(NOT KX_TEST_SHARDED)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_shards.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D BIN=$<TARGET_FILE:${name}> -D NAME=${name} -D SHARDS=${ARG_SHARDS}
            "-D ALONE=${ARG_ALONE}" -D XML_DIR=${CMAKE_BINARY_DIR}/test-xml -D OUT=${out} -D TIMEOUT=900 -D ALONE_TIMEOUT=300
            -P ${PROJECT_SOURCE_DIR}/cmake/KxShardTests.cmake
    VERBATIM)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include} "if(EXISTS [=[${out}]=])\n  include([=[${out}]=])\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# kx_fuzzer(NAME LIB): the libFuzzer target fuzz/NAME.cpp over the library LIB (clang with
# -DKX_FUZZ=ON; scripts/fuzz.sh builds and runs them).
function(kx_fuzzer name lib)
  if(KX_FUZZ)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${lib})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
