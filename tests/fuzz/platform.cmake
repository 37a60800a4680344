# Platform answers (included by tests/fuzz/CMakeLists.txt): the JSON readers of the five query
# types over arbitrary bytes, without HTTP.
add_executable(fuzz_platform_answer ${CMAKE_CURRENT_LIST_DIR}/fuzz_platform_answer.cpp)
target_link_libraries(fuzz_platform_answer PRIVATE tamsel_platform)
target_compile_options(fuzz_platform_answer PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_platform_answer PRIVATE -fsanitize=fuzzer,address,undefined)

# The server key a game address hands the client and the signed query addresses built with it.
add_executable(fuzz_server_key ${CMAKE_CURRENT_LIST_DIR}/fuzz_server_key.cpp)
target_link_libraries(fuzz_server_key PRIVATE tamsel_platform)
target_link_options(fuzz_server_key PRIVATE -fsanitize=fuzzer)

# Differential: the client's simdjson readers against the jsoncpp readers they replaced.
add_executable(fuzz_platform_answer_diff ${CMAKE_CURRENT_LIST_DIR}/fuzz_platform_answer_diff.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/LegacyPlatformAnswer.cpp)
target_include_directories(fuzz_platform_answer_diff PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fuzz_platform_answer_diff PRIVATE tamsel_platform tamsel::jsoncpp)
target_compile_options(fuzz_platform_answer_diff PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_platform_answer_diff PRIVATE -fsanitize=fuzzer,address,undefined)
