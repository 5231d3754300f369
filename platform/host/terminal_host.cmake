# The host terminal: the tty in raw mode, its signals, the input loop, the
# mouse, the terminfo profile, and the host platform factory.
target_sources(quento_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/terminal/tty.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/host_mouse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/host_terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/detail/terminal_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_platform.cpp)

find_package(PkgConfig REQUIRED)
pkg_check_modules(QUENTO_TINFO REQUIRED IMPORTED_TARGET tinfo)
target_link_libraries(quento_host PRIVATE PkgConfig::QUENTO_TINFO)
