# Warnings for every target of the project (not for third-party code).
add_library(quento_warnings INTERFACE)
target_compile_options(quento_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion)

# quento_layer(name SOURCES... [DEPENDS ...]): a static library of one layer.
function(quento_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPENDS} PRIVATE quento_warnings)
endfunction()
