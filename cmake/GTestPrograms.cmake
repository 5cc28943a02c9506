# One ctest entry a GoogleTest program: its cases run in one process, as
# GoogleTest runs them, and write their results to one XML file, which the
# native test phase counts case by case (scripts/count-tests.py). A process
# a case would pay the sanitizers' start and the libraries' set-up over a
# thousand times, minutes of the phase.
#
# Each program also precompiles GoogleTest's header: it is most of what the
# compiler reads for a test file, seconds of every one.
set(VALDANE_GTEST_RESULTS ${PROJECT_BINARY_DIR}/test-results)

#   valdane_add_gtest(TARGET [TIMEOUT seconds] [ENVIRONMENT VAR=value...])
function(valdane_add_gtest target)
  cmake_parse_arguments(arg "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  add_test(NAME ${target} COMMAND ${target} --gtest_output=xml:${VALDANE_GTEST_RESULTS}/${target}.xml)
  if(arg_ENVIRONMENT)
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  if(arg_TIMEOUT)
    set_tests_properties(${target} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()
