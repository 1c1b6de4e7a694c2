# Shared settings of the project's own targets.

# Warnings are errors in the project's presets and CI (CMAKE_COMPILE_WARNING_AS_ERROR);
# a plain build of any build type only shows them, since another compiler or
# optimisation level warns where ours does not (GCC 12 at -O3 inside the standard
# library, for one).
function(vesk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

if(VESK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VESK_FUZZ needs clang and its libFuzzer: configure with the fuzz preset")
  endif()
  # Coverage for the fuzzer and the sanitizers in every library; the fuzz programs add
  # libFuzzer's main. The function-type check is left out: with coroutines, clang 14
  # cannot place its data ("Cannot represent a difference across sections").
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VESK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The toolchain links with --as-needed, which would drop a layer whose only use is
# its static registrations (classes made by name, hooks a layer installs below it).
function(vesk_keep_layers target)
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
endfunction()

# One shared library per layer folder. Shared, so that the static registrations of
# classes and systems in every object file run when the program loads.
# Sources: every .cpp under the folder (new files need no edit here).
function(vesk_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} SHARED ${sources})
  add_library(vesk::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  vesk_keep_layers(${name})
  vesk_warnings(${name})
endfunction()

# One test program per layer: every *_test.cpp under tests/<layer>/.
function(vesk_layer_tests layer)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${layer}_tests ${sources})
  target_link_libraries(${layer}_tests PRIVATE ${ARG_DEPS} vesk_test_support GTest::gtest_main GTest::gmock Threads::Threads)
  vesk_keep_layers(${layer}_tests)
  vesk_warnings(${layer}_tests)
  # One variable per property: a list in ENVIRONMENT loses its second entry here.
  gtest_discover_tests(${layer}_tests DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "VESK_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "VESK_BINARY_DIR=set:${CMAKE_BINARY_DIR}")
endfunction()
