// Which program folders count as a portable copy that keeps its settings beside itself.
#include "link/paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Paths, OnlyWritableFoldersOutsideInstallationsArePortable) {
    struct Case {
        const char* dir;
        bool writable, portable;
    } cases[] = {
        {"/home/op/k4/build/bin", true, true},
        {"/home/op/k4/build/bin", false, false},
        {"/usr/bin", true, false},
        {"/usr/local/bin", true, false},
        {"/opt/kandelo4/bin", true, false},
        {"/usr", true, false},
        {"/usrdata/k4", true, true},
        {"/work/opt/k4", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPortableFolder(c.dir, c.writable), c.portable) << c.dir << " " << c.writable;
}

} // namespace
