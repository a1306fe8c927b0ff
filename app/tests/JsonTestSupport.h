/*
 * Walks two trees in step, depth first, and stops at the first difference. The result is a gtest
 * assertion result, so a failing test prints the path to the differing node and what each side
 * held there. The public entry starts the recursion with an empty path, and each level adds an
 * index or a key to it.
 */
#pragma once
// Compares two juce::var trees exactly: the same kinds (int, int64, double,
// bool, string, void, array, object), the same values (doubles bit for bit,
// so -0.0 differs from 0.0) and the same keys in the same order.
#include <juce_core/juce_core.h>
#include <gtest/gtest.h>
#include <cstring>

namespace mivodaw::test
{
inline juce::String kindOf (const juce::var& v)
{
    return v.isVoid() ? "void" : v.isUndefined() ? "undefined" : v.isBool() ? "bool" : v.isInt() ? "int"
         : v.isInt64() ? "int64" : v.isDouble() ? "double" : v.isString() ? "string" : v.isArray() ? "array"
         : v.isObject() ? "object" : "other";
}

inline ::testing::AssertionResult sameTreeAt (const juce::var& a, const juce::var& b, const juce::String& path)
{
    const auto where = [&] { return (path.isEmpty() ? juce::String ("(top)") : path).toStdString(); };
    // Kinds are compared before values, so 1 against 1.0 fails as "int against double". The
    // branches below test only a and rely on b being of the same kind.
    if (kindOf (a) != kindOf (b))
        return ::testing::AssertionFailure() << where() << ": " << kindOf (a) << " against " << kindOf (b);

    if (a.isDouble())
    {
        // Comparing bytes also lets a NaN match a NaN with the same bits, which == would refuse.
        const double x = a, y = b;
        if (std::memcmp (&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << where() << ": " << x << " against " << y;
    }
    else if (a.isArray())
    {
        const auto& x = *a.getArray();
        const auto& y = *b.getArray();
        // The loop runs to x's size and indexes y with it, so the sizes must match first.
        if (x.size() != y.size())
            return ::testing::AssertionFailure() << where() << ": " << x.size() << " elements against " << y.size();
        // Paths grow like ".notes[2].pitch".
        for (int i = 0; i < x.size(); ++i)
            if (auto r = sameTreeAt (x.getReference (i), y.getReference (i), path + "[" + juce::String (i) + "]"); ! r)
                return r;
    }
    else if (a.isObject())
    {
        const auto& x = a.getDynamicObject()->getProperties();
        const auto& y = b.getDynamicObject()->getProperties();
        if (x.size() != y.size())
            return ::testing::AssertionFailure() << where() << ": " << x.size() << " keys against " << y.size();
        for (int i = 0; i < x.size(); ++i)
        {
            // Keys are matched by position: {a, b} against {b, a} fails at key 0.
            if (x.getName (i) != y.getName (i))
                return ::testing::AssertionFailure() << where() << ": key " << i << " is " << x.getName (i).toString()
                                                     << " against " << y.getName (i).toString();
            if (auto r = sameTreeAt (x.getValueAt (i), y.getValueAt (i), path + "." + x.getName (i).toString()); ! r)
                return r;
        }
    }
    else if (! a.isVoid() && ! a.isUndefined() && a != b)
    {
        return ::testing::AssertionFailure() << where() << ": " << a.toString() << " against " << b.toString();
    }
    else if ((a.isInt() || a.isInt64()) && (juce::int64) a != (juce::int64) b)
    {
        return ::testing::AssertionFailure() << where() << ": " << a.toString() << " against " << b.toString();
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameTree (const juce::var& a, const juce::var& b) { return sameTreeAt (a, b, {}); }
} // namespace mivodaw::test
