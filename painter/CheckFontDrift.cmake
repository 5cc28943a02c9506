# cmake -DBAKER=<font_baker> -DCOMMITTED=<render/font_data.cpp> -DSCRATCH=<dir> -P CheckFontDrift.cmake
#
# Bakes the font into a scratch file and fails when the committed source
# differs from it, byte for byte.
file(MAKE_DIRECTORY "${SCRATCH}")
set(fresh "${SCRATCH}/font_data.cpp")
file(REMOVE "${fresh}")
execute_process(COMMAND "${BAKER}" "${fresh}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BAKER} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${fresh}" "${COMMITTED}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} differs from what the font baker bakes (bake again with `make paint`)")
endif()
message(STATUS "The committed font is what the font baker bakes.")
