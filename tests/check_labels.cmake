# Every test carries exactly one of the labels that `ctest -L <label>` runs a
# group by, so that no test falls out of every group, nor runs in two of them.
# Run as: cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -P check_labels.cmake
cmake_minimum_required(VERSION 3.25)
set(groups core window platform xvfb package)

# The names of the tests `ctest -N` lists with these extra arguments.
function(list_tests out)
  execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} -N ${ARGN}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ctest could not list the tests: ${errors}")
  endif()
  string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" lines "${listing}")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

list_tests(all)
foreach(group IN LISTS groups)
  list_tests(in_${group} -L "^${group}$")
endforeach()

set(faults)
set(checked 0)
foreach(name IN LISTS all)
  # A GoogleTest program not built yet stands in for its tests under this
  # name; it fails on its own when run, and its tests are labelled once built.
  if(name MATCHES "_NOT_BUILT$")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  set(found)
  foreach(group IN LISTS groups)
    if(name IN_LIST in_${group})
      list(APPEND found ${group})
    endif()
  endforeach()
  list(LENGTH found n)
  if(NOT n EQUAL 1)
    if(n EQUAL 0)
      set(found "none")
    endif()
    list(JOIN found ", " shown)
    list(APPEND faults "  ${name}: ${shown}")
  endif()
endforeach()

if(faults)
  list(JOIN groups ", " wanted)
  list(JOIN faults "\n" listed)
  message(FATAL_ERROR
          "Each test needs exactly one of the labels ${wanted}; these have another count:\n"
          "${listed}\n(set_tests_properties(<test> PROPERTIES LABELS <label>), or PROPERTIES "
          "LABELS <label> in gtest_discover_tests)")
endif()
message(STATUS "${checked} tests, each with one label")
