# Tests of the host DOS view and the host memory service.
quento_test(dos_view_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dos_view_names_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_view_search_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_view_paths_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_view_memory_test.cpp
  LIBS quento_host)
