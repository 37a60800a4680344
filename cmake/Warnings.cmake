# Warnings are errors everywhere; sanitizers for the native test build.
add_library(tamsel_warnings INTERFACE)
target_compile_options(tamsel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused
  -Woverloaded-virtual -Wformat=2 -Werror)

if(TAMSEL_SANITIZE)
  # No vptr check: libraries we load (JavaScriptCore) call libstdc++'s out-of-line shared_ptr
  # code through the instrumented copy in our executable, whose check cannot see their types and
  # aborts the client when a page's script context is released.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizer build checks the code's own contracts too (ui/UiThread.h), whatever its build type.
  add_compile_definitions(TAMSEL_SANITIZE)
endif()

if(TAMSEL_FUZZ)
  # Coverage for everything; the fuzzer's main is linked into the fuzz targets only. Undefined
  # behaviour stops the run (as in the test build), so the fuzzer reports it as a finding.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
