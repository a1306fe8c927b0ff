/*
 * Turns a design name into a new Faust instance by walking a fixed, ordered list of design tables.
 * The list holds functions that return rows, so a table is fetched while a lookup runs. Creation
 * by name and the listing of names share that list, and both lookup overloads use one row matcher.
 * The only state kept here is the list itself, built on first use and alive until the program
 * ends, so spans over it stay valid.
 */
#include "FaustDesignRegistry.h"
#include "faust/drums/DrumDesigns.h"
#include "faust/effects/EffectDesigns.h"
#include "faust/keys/KeysDesigns.h"
#include "faust/strings/StringDesigns.h"
#include "faust/synths/SynthDesigns.h"
#include "faust/winds/WindDesigns.h"
#include <cstring>

namespace mivodaw
{
namespace faust
{
    namespace
    {
        // Every built-in design family, one line each, in lookup order.
        const std::vector<DesignFamily>& familyList()
        {
            static const std::vector<DesignFamily> families {
                &synthDesigns,
                &effectDesigns,
                &drumDesigns,
                &keysDesigns,
                &windDesigns,
                &stringDesigns,
            };
            return families;
        }

        ::dsp* findIn (std::span<const DesignEntry> rows, const std::string& name)
        {
            // Lengths are compared before bytes, so a name with a zero byte inside cannot match on
            // its first part: four bytes "ab", zero, "c" differ from the two of row "ab". Rows
            // without a name or creator are passed over.
            for (const auto& row : rows)
                if (row.name != nullptr && row.create != nullptr && std::strlen (row.name) == name.size()
                    && std::memcmp (row.name, name.data(), name.size()) == 0)
                    return row.create();
            return nullptr;
        }
    } // namespace

    std::span<const DesignFamily> builtInDesignFamilies() { return familyList(); }

    ::dsp* createDesignFrom (std::span<const DesignFamily> families, const std::string& name)
    {
        if (name.empty())
            return nullptr;
        // A null result, from no match or from a creator that returned null, moves the search on
        // to the next family.
        for (auto family : families)
            if (family != nullptr)
                if (auto* d = findIn (family(), name))
                    return d;
        return nullptr;
    }

    ::dsp* createDesignFrom (std::span<const std::span<const DesignEntry>> families, const std::string& name)
    {
        if (name.empty())
            return nullptr;
        for (const auto& rows : families)
            if (auto* d = findIn (rows, name))
                return d;
        return nullptr;
    }

    std::vector<std::string> builtInDesignNames()
    {
        std::vector<std::string> names;
        for (auto family : builtInDesignFamilies())
            if (family != nullptr)
                for (const auto& row : family())
                    if (row.name != nullptr)
                        names.emplace_back (row.name);
        return names;
    }
} // namespace faust

::dsp* createBuiltInDsp (const std::string& name)
{
    return faust::createDesignFrom (faust::builtInDesignFamilies(), name);
}
} // namespace mivodaw
