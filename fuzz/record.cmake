# The reader and the writer's format are compiled into the target so they carry the instrumentation.
add_executable(k4_record_fuzz record_fuzz.cpp ${CMAKE_SOURCE_DIR}/src/core/record_reader.cpp
                              ${CMAKE_SOURCE_DIR}/src/core/record_file.cpp)
target_include_directories(k4_record_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(k4_record_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
target_link_options(k4_record_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
