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

# kx_library(NAME DEPS a b ... [PKG pkgconfig-names...])
# Builds every .cpp of the current folder (main.cpp excepted) into the static library kx_NAME.
function(kx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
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

# kx_test(NAME DEPS a b ...): one GoogleTest binary from every .cpp of the current folder.
function(kx_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE kx_options GTest::gtest GTest::gmock GTest::gtest_main)
  foreach(d IN LISTS ARG_DEPS)
    target_link_libraries(${name} PRIVATE kx_${d})
  endforeach()
  target_compile_definitions(${name} PRIVATE KX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
