add_executable(batch_bench ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp)
target_link_libraries(batch_bench PRIVATE quento_warnings)
target_compile_definitions(batch_bench PRIVATE QUENTO_BINARY="$<TARGET_FILE:quento>")
add_dependencies(batch_bench quento)
