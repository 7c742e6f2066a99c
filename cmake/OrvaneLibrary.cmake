# cmake/OrvaneLibrary.cmake: families and the libraries made of them.
# A family is one source directory compiled as an OBJECT library (ov_<name>); cryptcore and
# tlscore, shared and static, are linked from those object sets, so every build of a library
# holds the same objects. Library code: no exceptions, no RTTI, hidden visibility, only OV_API
# exported. The families themselves are declared in cmake/OrvaneFamilies.cmake.
find_package(Threads REQUIRED)

# Calls between the library's own exported functions bind inside the library (no PLT hop, no
# interposition by the application), which matters on short-message hot paths.
set(OV_LIBRARY_FLAGS -fno-exceptions -fno-rtti -fvisibility=hidden -fvisibility-inlines-hidden
    -fno-semantic-interposition)
# GCC gives inline variables STB_GNU_UNIQUE binding, which objcopy cannot make local in the
# static archive (see ov_add_static_library); plain weak hidden symbols behave the same inside
# a library.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND OV_LIBRARY_FLAGS -fno-gnu-unique)
endif()

# ov_family(<name> [DIR <dir>] [LIBRARY cryptcore|tlscore] [SHARED_HEADERS] [USES <family>...])
#   DIR defaults to crypto/<name>; every .cpp/.c below it is a source (for the runtime family
#   whose DIR is crypto itself, only the files directly in crypto/). Headers inside DIR are
#   private to the family unless SHARED_HEADERS. USES names the families whose code this one
#   calls or whose private headers it includes; tests/abi checks both against the objects and
#   the sources.
function(ov_family name)
  cmake_parse_arguments(ARG "SHARED_HEADERS" "DIR;LIBRARY" "USES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ov_family(${name}): unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  get_property(families GLOBAL PROPERTY OV_FAMILIES)
  if(name IN_LIST families)
    message(FATAL_ERROR "ov_family(${name}) is declared twice")
  endif()
  if(NOT ARG_DIR)
    set(ARG_DIR crypto/${name})
  endif()
  if(NOT ARG_LIBRARY)
    set(ARG_LIBRARY cryptcore)
  endif()
  if(NOT ARG_LIBRARY MATCHES "^(cryptcore|tlscore)$")
    message(FATAL_ERROR "ov_family(${name}): LIBRARY must be cryptcore or tlscore")
  endif()
  set(root ${PROJECT_SOURCE_DIR}/${ARG_DIR})
  if(NOT IS_DIRECTORY ${root})
    message(FATAL_ERROR "ov_family(${name}): directory ${ARG_DIR} does not exist")
  endif()
  if(ARG_DIR STREQUAL "crypto")
    file(GLOB sources CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
  endif()
  if(NOT sources)
    message(FATAL_ERROR "ov_family(${name}): no .cpp or .c files in ${ARG_DIR}")
  endif()
  add_library(ov_${name} OBJECT ${sources})
  target_include_directories(ov_${name} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
  target_compile_options(ov_${name} PRIVATE ${OV_WARNINGS}
    $<$<COMPILE_LANGUAGE:CXX>:${OV_LIBRARY_FLAGS}> $<$<COMPILE_LANGUAGE:C>:-fvisibility=hidden>)
  target_compile_definitions(ov_${name} PRIVATE OV_BUILDING_LIBRARY=1)
  set_property(GLOBAL APPEND PROPERTY OV_FAMILIES ${name})
  set_property(GLOBAL PROPERTY OV_FAMILY_${name}_DIR ${ARG_DIR})
  set_property(GLOBAL PROPERTY OV_FAMILY_${name}_LIBRARY ${ARG_LIBRARY})
  set_property(GLOBAL PROPERTY OV_FAMILY_${name}_USES ${ARG_USES})
  set_property(GLOBAL PROPERTY OV_FAMILY_${name}_SHARED ${ARG_SHARED_HEADERS})
endfunction()

# ov_shared_headers(<dir>...): header-only directories that every family may include.
function(ov_shared_headers)
  set_property(GLOBAL APPEND PROPERTY OV_SHARED_HEADER_DIRS ${ARGN})
endfunction()

# Checks the declarations as a whole: every directory under crypto/ is declared, every USES
# names a family, and nothing in cryptcore uses tlscore (which reaches cryptcore only through
# its exported functions). Writes the manifest that tests/abi/check_layering.py reads.
function(ov_check_families)
  get_property(families GLOBAL PROPERTY OV_FAMILIES)
  get_property(shared_dirs GLOBAL PROPERTY OV_SHARED_HEADER_DIRS)
  set(declared_dirs ${shared_dirs})
  foreach(f IN LISTS families)
    get_property(dir GLOBAL PROPERTY OV_FAMILY_${f}_DIR)
    list(APPEND declared_dirs ${dir})
  endforeach()
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/crypto/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${entry} AND NOT entry IN_LIST declared_dirs)
      get_filename_component(leaf ${entry} NAME)
      message(FATAL_ERROR "${entry} is not a declared family, so none of its files would be "
        "built: add `ov_family(${leaf} USES <families it calls>)` to cmake/OrvaneFamilies.cmake")
    endif()
  endforeach()
  set(manifest "# family<TAB>dir<TAB>library<TAB>shared-headers<TAB>uses<TAB>objects\n")
  foreach(dir IN LISTS shared_dirs)
    string(APPEND manifest "shared\t${dir}\n")
  endforeach()
  foreach(f IN LISTS families)
    get_property(dir GLOBAL PROPERTY OV_FAMILY_${f}_DIR)
    get_property(lib GLOBAL PROPERTY OV_FAMILY_${f}_LIBRARY)
    get_property(uses GLOBAL PROPERTY OV_FAMILY_${f}_USES)
    get_property(shared GLOBAL PROPERTY OV_FAMILY_${f}_SHARED)
    foreach(u IN LISTS uses)
      if(NOT u IN_LIST families)
        message(FATAL_ERROR "ov_family(${f}): USES ${u}, which is not a declared family")
      endif()
      if(u STREQUAL f)
        message(FATAL_ERROR "ov_family(${f}): a family does not list itself in USES")
      endif()
      get_property(ulib GLOBAL PROPERTY OV_FAMILY_${u}_LIBRARY)
      if(lib STREQUAL "cryptcore" AND ulib STREQUAL "tlscore")
        message(FATAL_ERROR "ov_family(${f}): cryptcore code may not use ${u}, part of tlscore")
      endif()
    endforeach()
    string(REPLACE ";" "," uses_text "${uses}")
    string(APPEND manifest "family\t${f}\t${dir}\t${lib}\t${shared}\t${uses_text}\t"
                           "$<JOIN:$<TARGET_OBJECTS:ov_${f}>,|>\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/ov_families.txt CONTENT "${manifest}")
endfunction()

# The object files of every family of one library, as a generator expression.
function(ov_library_objects lib out)
  get_property(families GLOBAL PROPERTY OV_FAMILIES)
  set(objects)
  foreach(f IN LISTS families)
    get_property(flib GLOBAL PROPERTY OV_FAMILY_${f}_LIBRARY)
    if(flib STREQUAL lib)
      list(APPEND objects $<TARGET_OBJECTS:ov_${f}>)
    endif()
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
endfunction()

# ov_add_library(<name>): the shared library <name> and the static <name>_static, both from the
# objects of the families declared with LIBRARY <name>.
function(ov_add_library name)
  ov_library_objects(${name} objects)
  add_library(${name} SHARED ${objects})
  target_include_directories(${name}
    PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # Every symbol resolved at link time (sanitizer runtimes are resolved by the executable).
  if(NOT OV_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
  target_link_options(${name} PRIVATE -Wl,--as-needed -Wl,-Bsymbolic-functions)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION}
    OUTPUT_NAME ${name} EXPORT_NAME ${name})
  install(TARGETS ${name} EXPORT OrvaneTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  ov_add_static_library(${name} "${objects}")
  if(DEFINED BUILD_SHARED_LIBS AND NOT BUILD_SHARED_LIBS)
    add_library(Orvane::${name} ALIAS ${name}_static)
  else()
    add_library(Orvane::${name} ALIAS ${name})
  endif()
  add_library(Orvane::${name}_static ALIAS ${name}_static)
endfunction()

# The archive holds one relocatable object linked from all the family objects, with every hidden
# symbol made local: only the OV_API functions stay global, as in the shared library, so the
# internals cannot clash with an application's names. One object also means that linking any
# function brings the load-time initialisers with it. Without objcopy the archive holds the
# family objects as they are (their internals then stay global).
function(ov_add_static_library name objects)
  set(static ${name}_static)
  if(CMAKE_OBJCOPY AND CMAKE_LINKER)
    set(prelinked ${PROJECT_BINARY_DIR}/CMakeFiles/${static}.dir/${name}.o)
    add_custom_command(OUTPUT ${prelinked}
      COMMAND ${CMAKE_LINKER} -r -o ${prelinked} ${objects}
      COMMAND ${CMAKE_OBJCOPY} --localize-hidden ${prelinked}
      DEPENDS ${objects}
      COMMAND_EXPAND_LISTS VERBATIM
      COMMENT "Linking the objects of ${static} into one")
    set_source_files_properties(${prelinked} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    add_library(${static} STATIC ${prelinked})
  else()
    add_library(${static} STATIC ${objects})
  endif()
  target_include_directories(${static}
    PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # C consumers link the archive with their own driver: library code needs no C++ runtime.
  set_target_properties(${static} PROPERTIES LINKER_LANGUAGE C OUTPUT_NAME ${name}
                                             EXPORT_NAME ${static})
  install(TARGETS ${static} EXPORT OrvaneTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
