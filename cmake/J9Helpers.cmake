# j9_library(NAME <target> [TYPE STATIC|SHARED] LIBS ...)
# Builds every .cpp/.h of the calling folder (and its sub-folders) into one target, so that
# adding a file needs no edit here.
function(j9_library)
  cmake_parse_arguments(A "" "NAME;TYPE" "LIBS;EXTRA_DIRS" ${ARGN})
  if(NOT A_TYPE)
    set(A_TYPE STATIC)
  endif()
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
            ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
  foreach(d ${A_EXTRA_DIRS})
    list(APPEND globs ${d}/*.cpp ${d}/*.h ${d}/*/*.cpp ${d}/*/*.h)
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${globs})
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    # An empty folder still gives a target, so that others can link it.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_empty.cpp)
    file(WRITE ${stub} "// intentionally empty\n")
    set(srcs ${stub})
  endif()
  add_library(${A_NAME} ${A_TYPE} ${srcs})
  target_include_directories(${A_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
endfunction()

# j9_isolated_test(<name> <command> [args...]): a CTest test that never sees the home of
# whoever runs the suite. HOME and the XDG folders point into test-homes/<name> of the build
# folder, which cmake/TestHome.sh makes afresh just before the command starts, so that what a
# test or a program it starts writes there (an autostart entry, settings, caches) stays there.
function(j9_isolated_test name)
  set(dir ${CMAKE_BINARY_DIR}/test-homes/${name})
  add_test(NAME ${name} COMMAND /bin/sh ${CMAKE_SOURCE_DIR}/cmake/TestHome.sh ${dir} ${ARGN})
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
               HOME=${dir}/home
               XDG_CONFIG_HOME=${dir}/home/.config
               XDG_DATA_HOME=${dir}/home/.local/share
               XDG_STATE_HOME=${dir}/home/.local/state
               XDG_CACHE_HOME=${dir}/home/.cache
               XDG_RUNTIME_DIR=${dir}/runtime)
endfunction()

# j9_test(<folder-name>): one executable per tst_*.cpp in the calling folder, each a CTest test.
function(j9_tests)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/helpers/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/helpers/*.h)
  foreach(t ${tests})
    get_filename_component(name ${t} NAME_WE)
    add_executable(${name} ${t} ${helpers})
    target_link_libraries(${name} PRIVATE Qt6::Test ${A_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE J9_SOURCE_DIR="${CMAKE_SOURCE_DIR}" J9_OUTPUT_DIR="${J9_OUTPUT_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    j9_isolated_test(${name} $<TARGET_FILE:${name}>)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT QT_QPA_PLATFORM=offscreen J9_TESTPATTERN=on)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
