add_executable(k4_ui_unit_tests ui_test.cpp)
target_link_libraries(k4_ui_unit_tests PRIVATE k4_tool GTest::gtest_main)
add_test(NAME ui_unit COMMAND k4_ui_unit_tests)
set_tests_properties(ui_unit PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
