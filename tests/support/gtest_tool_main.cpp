// Test main for executables that drive the tool offscreen.
#include "tool_fixture.h"

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    FailTestOnUnheldExchange();
    return RUN_ALL_TESTS();
}
