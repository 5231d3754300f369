# Tests of the terminal core: the key decoder, the code page 437 glyphs and
# the presenter (checked through libvterm, a terminal emulator).
quento_test(key_decoder_tests SOURCES key_decoder_test.cpp LIBS quento_host)
quento_test(cp437_tests SOURCES cp437_test.cpp LIBS quento_host)
find_library(QUENTO_VTERM_LIBRARY vterm REQUIRED)
quento_test(presenter_tests SOURCES presenter_test.cpp LIBS quento_host ${QUENTO_VTERM_LIBRARY})
