# The DOS view of the host file system and the host memory service.
target_sources(quento_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dos_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/directory_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/dos_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/dos_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/dos_pattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/entry_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/host_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/table_cache.cpp)
