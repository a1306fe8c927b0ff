#pragma once
// Counts the files the calling thread opens while a FileOpenWatch lives: the
// test binary that includes FileOpens.cpp puts its own open, openat and fopen
// (and their 64-bit names) in front of the C library's, which note the path
// and hand on. Other threads are not counted.
#include <string>
#include <vector>

namespace mivodaw::test
{
struct FileOpenWatch
{
    FileOpenWatch();
    ~FileOpenWatch();
    // The paths opened so far, in order.
    std::vector<std::string> paths() const;
};
} // namespace mivodaw::test
