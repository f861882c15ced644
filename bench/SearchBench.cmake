# The search keystroke figure (search_keystroke_vs_scan).
add_executable(zr_bench_search ${CMAKE_CURRENT_LIST_DIR}/SearchBench.cpp)
zr_use_fast_allocator(zr_bench_search)
target_include_directories(zr_bench_search PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zr_bench_search PRIVATE zr_core benchmark::benchmark zr_warnings)
add_dependencies(zr_benchmarks zr_bench_search)
