# add_gauge_module(NAME SOURCES <files...> [RESOURCES <rc files...>] [BITMAPS <dir>])
#
# Builds one gauge module from the frame and its own gauge sources. Each module
# compiles the frame into its own copy, so two loaded modules share no state.
#   Windows: NAME.gau, a DLL that links no C runtime, imports only system DLLs
#            and exports Linkage and ImportTable; its RESOURCES scripts embed
#            the .bmp files of BITMAPS (and are rebuilt when one or the version changes).
#   Native:  NAME.so exporting the same two symbols and the same bitmaps as a
#            table (frame/native_resources.h) instead of RESOURCES, plus NAME_objects, an object
#            library that the tests and the painter link directly.
#   WebAssembly: NAME.so, an emscripten side module with the same exports and
#            table, that the page's host opens with dlopen.
set(VALDANE_FRAME_SOURCES ${PROJECT_SOURCE_DIR}/frame/frame.cpp)
if(WIN32)
  list(APPEND VALDANE_FRAME_SOURCES ${PROJECT_SOURCE_DIR}/frame/platform_win32.cpp)
else()
  list(APPEND VALDANE_FRAME_SOURCES ${PROJECT_SOURCE_DIR}/frame/platform_native.cpp)
endif()

function(add_gauge_module NAME)
  cmake_parse_arguments(ARG "" "BITMAPS" "SOURCES;RESOURCES" ${ARGN})
  set(bitmaps "")
  if(ARG_BITMAPS)
    file(GLOB bitmaps CONFIGURE_DEPENDS "${ARG_BITMAPS}/*.bmp")
  endif()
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
    # system DLLs; libgcc supplies the compiler's own helpers. Marked for
    # the GUI subsystem, as DLLs loaded by a windowed program are.
    target_link_options(${NAME} PRIVATE -nostdlib -nostartfiles -Wl,-e,_DllMain@12 -Wl,--enable-stdcall-fixup
                        -Wl,--subsystem,windows -static-libgcc -s)
    target_link_libraries(${NAME} PRIVATE user32 kernel32 gcc)
    if(ARG_RESOURCES)
      set_source_files_properties(${ARG_RESOURCES} PROPERTIES OBJECT_DEPENDS "${bitmaps};${VALDANE_VERSION_RC_DEPENDS}")
    endif()
  else()
    set(native_bitmaps "")
    if(bitmaps)
      set(native_bitmaps ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_bitmaps.cpp)
      add_custom_command(
        OUTPUT ${native_bitmaps}
        COMMAND ${CMAKE_COMMAND} -DBITMAP_DIR=${ARG_BITMAPS} -DPREFIX=${NAME} -DOUTPUT=${native_bitmaps}
                -DARRAYS=${EMSCRIPTEN}
                -P ${PROJECT_SOURCE_DIR}/cmake/NativeBitmaps.cmake
        DEPENDS ${bitmaps} ${PROJECT_SOURCE_DIR}/cmake/NativeBitmaps.cmake
        COMMENT "Embedding the bitmaps of ${NAME}")
      # .incbin reads the files as the object is assembled.
      set_source_files_properties(${native_bitmaps} PROPERTIES OBJECT_DEPENDS "${bitmaps}")
    endif()
    if(EMSCRIPTEN)
      # emscripten builds no shared library through CMake: a side module is
      # linked as a program. -Bsymbolic binds the module's own names (its
      # ImportTable above all) to itself, not to the first module loaded.
      target_compile_options(${NAME}_objects PRIVATE -fPIC)
      add_executable(${NAME} $<TARGET_OBJECTS:${NAME}_objects> ${native_bitmaps})
      target_compile_options(${NAME} PRIVATE -fPIC)
      target_link_options(${NAME} PRIVATE -sSIDE_MODULE=1 -Wl,-Bsymbolic)
      set_target_properties(${NAME} PROPERTIES SUFFIX ".so" OUTPUT_NAME ${NAME})
    else()
      add_library(${NAME} SHARED $<TARGET_OBJECTS:${NAME}_objects> ${native_bitmaps})
      set_target_properties(${NAME} PROPERTIES PREFIX "" OUTPUT_NAME ${NAME})
    endif()
    target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
