# GoogleTest built here from the sources of Debian's googletest package, with
# the project's compiler: for a cross build, since libgtest-dev holds
# libraries for the build machine only, and on a machine that has the
# sources but not libgtest-dev. The project's warning options are kept away
# from it.
set(LISTVARS_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest sources, built where no installed GoogleTest fits")
if(NOT EXISTS ${LISTVARS_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  return()
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
get_directory_property(listvars_saved_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${LISTVARS_GOOGLETEST_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${listvars_saved_options}")

add_library(GTest::gtest ALIAS gtest)
add_library(GTest::gtest_main ALIAS gtest_main)
