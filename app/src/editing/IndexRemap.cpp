/*
 * Works out where a track index points once a track is removed, moved or copied, for one index or
 * a whole set, leaving its inputs unchanged.
 */
#include "editing/IndexRemap.h"

namespace mivodaw::editing
{
std::optional<int> remapIndex (int k, IndexChange c) noexcept
{
    const int i = c.index;
    switch (c.kind)
    {
        case IndexChange::Kind::removal:
            if (k == i)
                return std::nullopt;
            return k > i ? k - 1 : k;
        case IndexChange::Kind::move:
        {
            if (k == i)
                return c.destination;
            // Close the gap at i, then open one at the destination: moving 1 to 3, index 3 becomes
            // 2, while 4 becomes 3 and then 4 again.
            const int d = i < k ? k - 1 : k;
            return d >= c.destination ? d + 1 : d;
        }
        case IndexChange::Kind::copy:
            return k > i ? k + 1 : k;
    }
    return k;
}

std::set<int> remapIndices (const std::set<int>& in, IndexChange c)
{
    std::set<int> out;
    for (int k : in)
        if (const auto m = remapIndex (k, c))
            out.insert (*m);
    if (c.kind == IndexChange::Kind::copy && in.count (c.index) > 0)
        out.insert (c.index + 1);
    return out;
}
} // namespace mivodaw::editing
