# Page values on Linux (included by tests/fuzz/CMakeLists.txt): the WebKitGTK engine's
# conversions of what pages post and return, in a real JavaScriptCore context. The engine's
# script file is compiled into the target (the windows are not built here).
if(TARGET tamsel::gtk)
  add_executable(fuzz_page_value ${CMAKE_CURRENT_LIST_DIR}/fuzz_page_value.cpp ${TAMSEL_ROOT}/web/gtk/BrowserScript.cpp
                                 ${TAMSEL_ROOT}/web/ScriptValue.cpp)
  target_link_libraries(fuzz_page_value PRIVATE tamsel_base tamsel::gtk)
  target_link_options(fuzz_page_value PRIVATE -fsanitize=fuzzer)
endif()
