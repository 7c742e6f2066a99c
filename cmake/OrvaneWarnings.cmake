# cmake/OrvaneWarnings.cmake: the warning set of library code; an error when OV_WERROR is on (CI).
set(OV_WARNINGS -Wall -Wextra -Wformat=2 -Wvla -Wimplicit-fallthrough -Wno-unused-parameter
    -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND OV_WARNINGS -Wno-stringop-overflow)
endif()
if(OV_WERROR)
  list(APPEND OV_WARNINGS -Werror)
endif()
