# The engine's sources are compiled into the target so they carry the instrumentation.
set(K4_SIM_FUZZ_SOURCES model.cpp memory.cpp engine.cpp live.cpp control.cpp)
list(TRANSFORM K4_SIM_FUZZ_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/sim/)
add_executable(k4_sim_fuzz sim_fuzz.cpp ${K4_SIM_FUZZ_SOURCES} ${CMAKE_SOURCE_DIR}/src/core/frame.cpp)
target_include_directories(k4_sim_fuzz PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
target_compile_options(k4_sim_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
target_link_options(k4_sim_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
