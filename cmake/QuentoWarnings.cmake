# Warnings for every target of the project (not for third-party code).
add_library(quento_warnings INTERFACE)
target_compile_options(quento_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion)
