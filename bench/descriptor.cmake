add_executable(descriptor_bench ${CMAKE_CURRENT_LIST_DIR}/descriptor_bench.cpp)
target_link_libraries(descriptor_bench PRIVATE quento_warnings)
target_compile_definitions(descriptor_bench PRIVATE QUENTO_BINARY="$<TARGET_FILE:quento>")
add_dependencies(descriptor_bench quento)
