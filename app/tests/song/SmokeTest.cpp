/*
 * Checks that the tests' scratch root is an existing directory.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
TEST (Smoke, ScratchIsSet) { EXPECT_TRUE (mivodaw::test::scratchRoot().isDirectory()); }
