# cmake/OrvaneLibrary.cmake: one shared library per deliverable, its sources gathered from its
# directories. Library code: no exceptions, no RTTI, hidden visibility, only OV_API exported.
find_package(Threads REQUIRED)

# Calls between the library's own exported functions bind inside the library (no PLT hop, no
# interposition by the application), which matters on short-message hot paths.
set(OV_LIBRARY_FLAGS -fno-exceptions -fno-rtti -fvisibility=hidden -fvisibility-inlines-hidden
    -fno-semantic-interposition)

function(ov_add_shared_library name)
  cmake_parse_arguments(ARG "" "" "DIRS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.c")
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name}
    PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${OV_WARNINGS}
    $<$<COMPILE_LANGUAGE:CXX>:${OV_LIBRARY_FLAGS}> $<$<COMPILE_LANGUAGE:C>:-fvisibility=hidden>)
  target_compile_definitions(${name} PRIVATE OV_BUILDING_LIBRARY=1)
  # Every symbol resolved at link time (sanitizer runtimes are resolved by the executable).
  if(NOT OV_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
  target_link_options(${name} PRIVATE -Wl,--as-needed -Wl,-Bsymbolic-functions)
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION}
    OUTPUT_NAME ${name} EXPORT_NAME ${name})
  add_library(Orvane::${name} ALIAS ${name})
  install(TARGETS ${name} EXPORT OrvaneTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
