#pragma once
// Every panel hook filled by a binding, by name, with the operation it runs
// and a way to call it with neutral arguments: one test walks the table and
// fires each hook to see it reach its operation and change what it should.
// Whoever binds a panel's hooks binds them here (bind()), so a hook filled
// anywhere is one row of the same table. Message thread.
#include <juce_core/juce_core.h>
#include <functional>
#include <source_location>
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
        juce::String folder {};       // the source folder whose code bound it ("mixer", "mainwindow")
    };

    // A hook's name as a binder writes it, with where the binder wrote it, so
    // the table can say which folder bound each hook.
    struct Named
    {
        Named (const char* hookName, std::source_location at = std::source_location::current()) : name (hookName), where (at) {}
        const char* name;
        std::source_location where;
    };

    // The folder under the sources a file lies in ("app/src/mixer/X.cpp" ->
    // "mixer"); "tests" for a test's own binding.
    static juce::String folderOf (const char* file)
    {
        const juce::String path = juce::String (file).replaceCharacter ('\\', '/');
        for (const char* root : { "/src/", "/tests/" })
            if (const int at = path.lastIndexOf (root); at >= 0)
                return juce::String (root) == "/tests/" ? juce::String ("tests")
                                                         : path.substring (at + 5).upToFirstOccurrenceOf ("/", false, false);
        return {};
    }

    // Fills the hook with the closure and lists it; `neutral` are the
    // arguments the table's test calls it with. The hook must outlive the
    // registry's use of it (the registry keeps a reference to it).
    template <typename Hook, typename Closure, typename... Neutral>
    void bind (Named hook, const char* operation, Hook& slot, Closure&& closure, Neutral... neutral)
    {
        slot = std::forward<Closure> (closure);
        rows.push_back ({ hook.name, operation, [&slot, neutral...]
                          {
                              if (! slot)
                                  return false;
                              slot (neutral...);
                              return true;
                          },
                          folderOf (hook.where.file_name()) });
    }

    // A row for a hook bound its own way (its closure fires it).
    void add (Binding binding, std::source_location at = std::source_location::current())
    {
        if (binding.folder.isEmpty())
            binding.folder = folderOf (at.file_name());
        rows.push_back (std::move (binding));
    }

    // Forgets every row (the hooks keep what they were filled with).
    void clear() { rows.clear(); }

    const std::vector<Binding>& bindings() const noexcept { return rows; }

private:
    std::vector<Binding> rows;
};
} // namespace mivodaw::studio
