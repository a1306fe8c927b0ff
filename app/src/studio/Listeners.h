#pragma once
// An ordered list of listeners to one kind of change, and the connection
// that keeps a listener in it for as long as the listener lives.
//
// - Delivery follows the order of connection.
// - A listener may drop itself or any other during a broadcast: one dropped
//   before its turn is not called, and nothing it holds is destroyed while a
//   broadcast is still inside it (the list is tidied once the outermost
//   broadcast ends).
// - A listener connected during a broadcast hears the next one, not that one.
// - The connection drops the listener when it is destroyed (or moved over);
//   a connection that outlives its list does nothing.
//
// A broadcast walks one vector and allocates nothing. Message thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mivodaw::studio
{
namespace detail
{
struct ListenerListState
{
    virtual ~ListenerListState() = default;
    virtual void drop (std::uint64_t id) noexcept = 0;
};
} // namespace detail

// One listener's place in a list; empty when default-made or moved from.
class [[nodiscard]] Connection
{
public:
    Connection() = default;
    Connection (std::weak_ptr<detail::ListenerListState> list, std::uint64_t id) : list (std::move (list)), id (id) {}
    Connection (Connection&& other) noexcept : list (std::move (other.list)), id (std::exchange (other.id, 0)) {}
    Connection& operator= (Connection&& other) noexcept
    {
        if (this != &other)
        {
            disconnect();
            list = std::move (other.list);
            id = std::exchange (other.id, 0);
        }
        return *this;
    }
    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() noexcept
    {
        if (auto l = list.lock(); l != nullptr && id != 0)
            l->drop (id);
        list.reset();
        id = 0;
    }
    bool connected() const noexcept { return id != 0 && ! list.expired(); }

private:
    std::weak_ptr<detail::ListenerListState> list;
    std::uint64_t id = 0;
};

template <typename Change>
class Listeners
{
public:
    using Listener = std::function<void (const Change&)>;

    Listeners() = default;
    Listeners (const Listeners&) = delete;
    Listeners& operator= (const Listeners&) = delete;

    Connection add (Listener listener)
    {
        auto entry = std::make_unique<Entry>();
        entry->id = ++state->lastId;
        entry->listener = std::move (listener);
        const auto id = entry->id;
        state->entries.push_back (std::move (entry));
        return Connection (state, id);
    }

    void broadcast (const Change& change) const
    {
        // Held for the walk: a listener that ends the list's owner leaves the walk its entries.
        const auto keep = state;
        auto& s = *keep;
        ++s.depth;
        const size_t count = s.entries.size(); // those connected meanwhile wait for the next broadcast
        for (size_t i = 0; i < count; ++i)
        {
            auto* entry = s.entries[i].get();
            if (! entry->dropped && entry->listener)
                entry->listener (change);
        }
        if (--s.depth == 0 && s.droppedSince)
            s.tidy();
    }

    size_t size() const noexcept
    {
        size_t n = 0;
        for (const auto& e : state->entries)
            n += e->dropped ? 0 : 1;
        return n;
    }
    bool empty() const noexcept { return size() == 0; }

private:
    struct Entry
    {
        std::uint64_t id = 0;
        bool dropped = false;
        Listener listener;
    };

    struct State : detail::ListenerListState
    {
        std::vector<std::unique_ptr<Entry>> entries;
        std::uint64_t lastId = 0;
        int depth = 0;
        bool droppedSince = false;

        void drop (std::uint64_t id) noexcept override
        {
            for (auto& e : entries)
                if (e->id == id)
                    e->dropped = true;
            droppedSince = true;
            if (depth == 0)
                tidy();
        }

        void tidy() noexcept
        {
            std::erase_if (entries, [] (const auto& e) { return e->dropped; });
            droppedSince = false;
        }
    };

    std::shared_ptr<State> state = std::make_shared<State>();
};
} // namespace mivodaw::studio
