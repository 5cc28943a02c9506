# add_gauge_module(NAME SOURCES <files...> [RESOURCES <rc files...>])
#
# Builds one gauge module from the frame and its own gauge sources. Each module
# compiles the frame into its own copy, so two loaded modules share no state.
#   Windows: NAME.gau, a DLL that links no C runtime, imports only system DLLs
#            and exports Linkage and ImportTable.
#   Native:  NAME.so exporting the same two symbols, plus NAME_objects, an
#            object library that the tests link directly.
set(VALDANE_FRAME_SOURCES ${PROJECT_SOURCE_DIR}/frame/frame.cpp)
if(WIN32)
  list(APPEND VALDANE_FRAME_SOURCES ${PROJECT_SOURCE_DIR}/frame/platform_win32.cpp)
else()
  list(APPEND VALDANE_FRAME_SOURCES ${PROJECT_SOURCE_DIR}/frame/platform_native.cpp)
endif()

function(add_gauge_module NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;RESOURCES" ${ARGN})
  add_library(${NAME}_objects OBJECT ${VALDANE_FRAME_SOURCES} ${ARG_SOURCES})
  target_include_directories(${NAME}_objects PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${NAME}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON
                                                   CXX_VISIBILITY_PRESET hidden)
  if(WIN32)
    target_compile_options(${NAME}_objects PRIVATE -ffreestanding -fno-exceptions -fno-rtti
                           -fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics
                           -mno-stack-arg-probe)
    add_library(${NAME} SHARED $<TARGET_OBJECTS:${NAME}_objects> ${ARG_RESOURCES})
    set_target_properties(${NAME} PROPERTIES PREFIX "" SUFFIX ".gau" OUTPUT_NAME ${NAME})
    # No C runtime: the entry routine is our own and the only imports are
    # system DLLs; libgcc supplies the compiler's own helpers.
    target_link_options(${NAME} PRIVATE -nostdlib -nostartfiles -Wl,-e,_DllMain@12 -Wl,--enable-stdcall-fixup
                        -static-libgcc -s)
    target_link_libraries(${NAME} PRIVATE user32 kernel32 gcc)
  else()
    add_library(${NAME} SHARED $<TARGET_OBJECTS:${NAME}_objects> ${ARG_RESOURCES})
    set_target_properties(${NAME} PROPERTIES PREFIX "" OUTPUT_NAME ${NAME})
  endif()
endfunction()
