# The reader is compiled into the target so it carries the fuzzer's instrumentation.
add_executable(k4_ini_fuzz ini_fuzz.cpp ${CMAKE_SOURCE_DIR}/src/core/ini.cpp)
target_include_directories(k4_ini_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(k4_ini_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
target_link_options(k4_ini_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
