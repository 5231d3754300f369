# Bytes the presenter writes for a typical page (a plain main that prints
# its figures and the command).
add_executable(presenter_bench presenter_bench.cpp)
target_link_libraries(presenter_bench PRIVATE quento_host quento_warnings)
