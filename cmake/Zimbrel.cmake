# Helpers shared by every folder's CMakeLists.txt.

set(ZIMBREL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wno-unused-parameter -Wno-missing-field-initializers)
if(ZIMBREL_WERROR)
  list(APPEND ZIMBREL_WARNINGS -Werror)
endif()

# Hardened code generation and linking for every binary we build. FORTIFY
# needs an optimising build and the sanitizers bring their own checks, so
# those builds leave it out (ZIMBREL_HARDENED tells the tests which it is).
option(ZIMBREL_HARDEN "Build with the stack protector, FORTIFY and full RELRO" ON)
set(ZIMBREL_HARDENED OFF)
if(ZIMBREL_HARDEN AND NOT ZIMBREL_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(ZIMBREL_HARDENED ON)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Wformat-security
      -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_compile_options(-fcf-protection)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# Debug sections are stored compressed: every test program links most of the
# tree, and uncompressed they fill a build machine's disk (a sanitizer build
# is several times the size of the normal one).
add_compile_options(-gz)
add_link_options(-gz)

if(ZIMBREL_SANITIZE)
  add_compile_options(-fsanitize=${ZIMBREL_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZIMBREL_SANITIZE})
  if(ZIMBREL_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

# Adds every direct or nested folder below each root that has a CMakeLists.txt,
# stopping at the first level that has one.
function(zimbrel_add_folders)
  foreach(root IN LISTS ARGN)
    set(base ${CMAKE_SOURCE_DIR}/${root})
    if(NOT IS_DIRECTORY ${base})
      continue()
    endif()
    if(EXISTS ${base}/CMakeLists.txt)
      add_subdirectory(${base})
      continue()
    endif()
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${base}/*/CMakeLists.txt)
    list(SORT lists)
    set(taken "")
    foreach(l IN LISTS lists)
      get_filename_component(dir ${l} DIRECTORY)
      set(nested FALSE)
      foreach(t IN LISTS taken)
        string(FIND "${dir}/" "${t}/" pos)
        if(pos EQUAL 0)
          set(nested TRUE)
        endif()
      endforeach()
      if(NOT nested)
        list(APPEND taken ${dir})
        add_subdirectory(${dir})
      endif()
    endforeach()
  endforeach()
endfunction()

# zimbrel_module(NAME <target> [DEPS ...] [PRIVATE_DEPS ...])
# One static library from every .cpp in the calling folder (not below).
# Include paths are rooted at the repository, so code includes "platform/core/Log.h".
function(zimbrel_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${M_NAME} PRIVATE ${ZIMBREL_WARNINGS})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
endfunction()

# zimbrel_test(NAME <exe> LABELS <labels...> DEPS <libs...>)
# One GoogleTest program from every .cpp in the calling folder.
# Label "threaded" marks tests that also run under ThreadSanitizer in CI.
function(zimbrel_test)
  cmake_parse_arguments(T "" "NAME" "DEPS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${T_NAME} ${srcs})
  target_compile_options(${T_NAME} PRIVATE ${ZIMBREL_WARNINGS})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} zimbrel_test_support GTest::gmock GTest::gtest)
  target_compile_definitions(${T_NAME} PRIVATE
      ZIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      ZIMBREL_BINARY_DIR="${CMAKE_BINARY_DIR}"
      ZIMBREL_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  include(GoogleTest)
  # Discovered tests take one label value, so several labels are joined with
  # '-' ("shell-threaded"); ctest -L matches by regular expression.
  string(REPLACE ";" "-" labels "${T_LABELS}")
  gtest_discover_tests(${T_NAME} PROPERTIES LABELS "${labels}"
      DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()

# zimbrel_bench(NAME <exe> DEPS <libs...>): one Google Benchmark program per folder.
function(zimbrel_bench)
  cmake_parse_arguments(B "" "NAME" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${B_NAME} ${srcs})
  target_compile_options(${B_NAME} PRIVATE ${ZIMBREL_WARNINGS})
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark)
  target_compile_definitions(${B_NAME} PRIVATE
      ZIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZIMBREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()
