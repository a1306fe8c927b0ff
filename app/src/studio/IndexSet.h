#pragma once
// A set of indices kept as one sorted vector without repeats. A marquee over
// a large song selects hundreds of thousands of notes on every mouse move;
// built in ascending order (the order every scan produces) and copied into
// the lanes, a flat vector costs one allocation where a tree set costs one
// per index. Reads and writes look like std::set's, so readers need not care.
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace mivodaw::studio
{
template <typename T>
class IndexSet
{
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    IndexSet() = default;
    IndexSet (std::initializer_list<T> values) : items (values) { tidy(); }
    template <typename It>
    IndexSet (It first, It last) : items (first, last)
    {
        tidy();
    }

    bool empty() const noexcept { return items.empty(); }
    size_t size() const noexcept { return items.size(); }
    const_iterator begin() const noexcept { return items.begin(); }
    const_iterator end() const noexcept { return items.end(); }
    const_reverse_iterator rbegin() const noexcept { return items.rbegin(); }
    const_reverse_iterator rend() const noexcept { return items.rend(); }
    void clear() noexcept { items.clear(); }
    void reserve (size_t n) { items.reserve (n); }
    const std::vector<T>& values() const noexcept { return items; }

    bool contains (T value) const noexcept { return std::binary_search (items.begin(), items.end(), value); }
    size_t count (T value) const noexcept { return contains (value) ? 1 : 0; }

    // Adds the value; appending in ascending order costs no search.
    std::pair<const_iterator, bool> insert (T value)
    {
        if (items.empty() || items.back() < value)
        {
            items.push_back (value);
            return { items.end() - 1, true };
        }
        auto at = std::lower_bound (items.begin(), items.end(), value);
        if (at != items.end() && *at == value)
            return { at, false };
        at = items.insert (at, value);
        return { at, true };
    }
    // std::set's hinted form (the hint is not needed).
    const_iterator insert (const_iterator, T value) { return insert (value).first; }

    size_t erase (T value)
    {
        auto at = std::lower_bound (items.begin(), items.end(), value);
        if (at == items.end() || *at != value)
            return 0;
        items.erase (at);
        return 1;
    }

    template <typename Predicate>
    size_t removeIf (Predicate&& p)
    {
        const auto before = items.size();
        items.erase (std::remove_if (items.begin(), items.end(), p), items.end());
        return before - items.size();
    }

    bool operator== (const IndexSet&) const = default;

private:
    void tidy()
    {
        std::sort (items.begin(), items.end());
        items.erase (std::unique (items.begin(), items.end()), items.end());
    }

    std::vector<T> items;
};

using NoteIndices = IndexSet<size_t>;
using ClipIndices = IndexSet<int>;
} // namespace mivodaw::studio
