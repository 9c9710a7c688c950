# Helpers shared by every CMakeLists.txt of the tree.

# Adds DIR itself when it has a CMakeLists.txt, else every subfolder of DIR
# (recursively) that has one.
function(kestro_add_subdirectories dir)
  set(abs ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(NOT IS_DIRECTORY ${abs})
    return()
  endif()
  if(EXISTS ${abs}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children RELATIVE ${abs} ${abs}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${abs}/${child})
      kestro_add_subdirectories(${dir}/${child})
    endif()
  endforeach()
endfunction()

# kestro_library(<target> ALIAS <alias> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose public headers live beside its sources; dependents
# include them as "<folder>/<Header>.h" relative to the repository root.
function(kestro_library target)
  cmake_parse_arguments(ARG "" "ALIAS" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${target})
  endif()
endfunction()

# kestro_test(<target> SOURCES ... LIBS ... [LAUNCHER program] [TIMEOUT seconds])
# One GoogleTest executable; each test case becomes its own CTest test, run
# with a private HOME and XDG folders (see tests/support), for at most TIMEOUT
# seconds (120 unless given). A LAUNCHER runs the executable (listing and
# every test) through a program that prepares its surroundings, such as a
# private X server.
function(kestro_test target)
  cmake_parse_arguments(ARG "" "LAUNCHER;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} kestro::testsupport GTest::gmock)
  if(ARG_LAUNCHER)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${ARG_LAUNCHER})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# kestro_collect_programs(<out-var>)
# The executables of every folder added so far (call it before the tests and
# benchmarks are added): the programs a user runs or installs.
function(kestro_collect_programs out)
  set(programs)
  get_property(pending DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  while(pending)
    list(POP_FRONT pending dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        list(APPEND programs ${target})
      endif()
    endforeach()
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${children})
  endwhile()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()
