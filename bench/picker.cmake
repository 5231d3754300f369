# The file picker: PickFile to the first page over 20,000 files (host DOS view
# against ls -l, and the in-memory file system), and SortAndShow on 32,767
# entries. A plain main that prints its figures and the command.
add_executable(picker_bench ${CMAKE_CURRENT_LIST_DIR}/picker_bench.cpp)
target_link_libraries(picker_bench PRIVATE quento_picker quento_host quento_warnings)
