// A text made into one line for a status line or stderr.
#include "core/text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    const char* line;
};

const Case Cases[] = {
    {"NO ANSWER\r\nCHECK THE CABLE", "NO ANSWER CHECK THE CABLE"},
    {"TEACH VECTOR 1\nTEACH VECTOR 7\n", "TEACH VECTOR 1 TEACH VECTOR 7"},
    {"A  \t B\n\n\nC", "A B C"},
    {"  \r\n leading and trailing \n ", "leading and trailing"},
    {"", ""},
    {" \n\r\t ", ""},
};

TEST(OneLine, FoldsLineBreaksAndSqueezesBlanks) {
    for (const Case& c : Cases)
        EXPECT_EQ(OneLine(c.text), c.line) << '"' << c.text << '"';
}

} // namespace
