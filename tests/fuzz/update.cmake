# The update server's answers (included by tests/fuzz/CMakeLists.txt): the version file and the
# signature file over arbitrary bytes, without HTTP.
add_executable(fuzz_update_release ${CMAKE_CURRENT_LIST_DIR}/fuzz_update_release.cpp ${TAMSEL_ROOT}/update/UpdateRules.cpp)
target_link_libraries(fuzz_update_release PRIVATE tamsel_base)
target_compile_options(fuzz_update_release PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_update_release PRIVATE -fsanitize=fuzzer,address,undefined)
