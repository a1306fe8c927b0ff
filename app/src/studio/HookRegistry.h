#pragma once
// Every panel hook filled by a binding, by name, with the operation it runs
// and a way to call it with neutral arguments: one test walks the table and
// fires each hook to see it reach its operation and change what it should.
// Whoever binds a panel's hooks binds them here (bind()), so a hook filled
// anywhere is one row of the same table. Message thread.
#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

namespace mivodaw::studio
{
class HookRegistry
{
public:
    struct Binding
    {
        juce::String hook, operation; // operation empty: the binder answers itself
        std::function<bool()> fire;   // false while the hook is empty
    };

    // Fills the hook with the closure and lists it; `neutral` are the
    // arguments the table's test calls it with. The hook must outlive the
    // registry's use of it (the registry keeps a reference to it).
    template <typename Hook, typename Closure, typename... Neutral>
    void bind (const char* hook, const char* operation, Hook& slot, Closure&& closure, Neutral... neutral)
    {
        slot = std::forward<Closure> (closure);
        add ({ hook, operation, [&slot, neutral...]
               {
                   if (! slot)
                       return false;
                   slot (neutral...);
                   return true;
               } });
    }

    // A row for a hook bound its own way (its closure fires it).
    void add (Binding binding) { rows.push_back (std::move (binding)); }

    // Forgets every row (the hooks keep what they were filled with).
    void clear() { rows.clear(); }

    const std::vector<Binding>& bindings() const noexcept { return rows; }

private:
    std::vector<Binding> rows;
};
} // namespace mivodaw::studio
