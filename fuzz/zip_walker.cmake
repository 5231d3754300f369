quento_fuzz_target(zip_walker
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_walker_fuzz.cpp
  LIBS quento_listing)
