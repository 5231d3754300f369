# The key decoder meets the terminal's bytes. Its sources are compiled into
# the fuzz target itself, so that libFuzzer sees their coverage.
set(key_decoder_sources
  ${PROJECT_SOURCE_DIR}/platform/host/terminal/key_decoder.cpp
  ${PROJECT_SOURCE_DIR}/platform/host/terminal/detail/escape_sequences.cpp
  ${PROJECT_SOURCE_DIR}/platform/host/terminal/detail/utf8.cpp
  ${PROJECT_SOURCE_DIR}/platform/host/terminal/cp437.cpp)
quento_fuzz_target(key_decoder
  SOURCES key_decoder_fuzz.cpp ${key_decoder_sources}
  LIBS quento_platform)
