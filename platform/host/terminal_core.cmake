# The terminal core: the key decoder, the code page 437 glyphs and the
# presenter. Pure code, no file descriptors.
target_sources(quento_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/terminal/key_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/detail/escape_sequences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/detail/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/cp437.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/colours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/detail/terminal_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/presenter.cpp)
