# CPU used by the program while it waits for a key (the demo program in a
# pseudo-terminal). Needs the end-to-end harness, built with the tests.
if(TARGET quento_pty_harness AND TARGET terminal_demo)
  add_executable(idle_cpu_bench ${CMAKE_CURRENT_LIST_DIR}/idle_cpu_bench.cpp)
  target_link_libraries(idle_cpu_bench PRIVATE quento_pty_harness quento_warnings)
  add_dependencies(idle_cpu_bench terminal_demo)
  target_compile_definitions(idle_cpu_bench PRIVATE
    QUENTO_TERMINAL_DEMO="$<TARGET_FILE:terminal_demo>")
endif()
