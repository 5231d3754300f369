# Tests of the host terminal's pure parts: the virtual mouse, the input
# pump's key handling and the terminal profile's decisions. (The tty itself
# is tested end to end in tests/e2e.)
quento_test(terminal_host_tests SOURCES terminal_host_test.cpp LIBS quento_host)
