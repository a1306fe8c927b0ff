// The precompiled header of the test programs: the program's common headers
// plus GoogleTest.
#pragma once

#include <CommonHeaders.h>

#include <gtest/gtest.h>
