#pragma once
// The one reader for JSON that comes from outside the program: songs from
// other machines and the agent, settings, crash guard files, kits, the list
// of installed instruments, capture notes, agent events, key maps.
//
// It reads RFC 8259 strictly, without recursion, within limits the caller
// states, and builds the same juce::var shapes as juce::JSON::parse does for
// every document both accept, so code that walks the tree is unchanged:
//  - objects are juce::DynamicObjects with their keys in document order; a key
//    given twice keeps its first place and its last value; an empty key is
//    refused (a juce::Identifier cannot be empty);
//  - integers that fit in 32 bits are ints, those that fit in 64 bits int64s,
//    larger ones doubles; every other number is a double, correctly rounded
//    (a number beyond the largest double reads as the largest double, one
//    below the smallest as zero, both with their sign);
//  - strings are UTF-8; \u escapes of surrogate pairs are combined, a lone
//    surrogate, \u0000 and bytes that are not UTF-8 become U+FFFD;
//  - null is a void var.
// Beyond RFC 8259 only one thing is read: the escape \a (U+0007), which
// juce::JSON writes and which the program's own files may therefore hold.
// Comments, single quotes, NaN, Infinity, leading zeros, a lone minus, a
// trailing comma and anything but white space after the document are errors.
#include <cstdint>
#include <juce_core/juce_core.h>
#include <cstddef>

namespace mivodaw::base
{
struct JsonLimits
{
    std::size_t maxBytes = std::size_t (64) << 20; // longest text read, in UTF-8 bytes
    int maxDepth = 256;                            // deepest nesting of arrays and objects
    int maxDistinctKeys = 100000;                  // different object keys in one document
};

// Parses one document. On failure the result says why ("line 3, column 14:
// expected ':'") and the value is void; a document refused by a limit (or by
// running out of memory) has a message that begins with "refused: ".
juce::var parseJson (const juce::String& text, const JsonLimits& limits, juce::Result& result);
juce::var parseJson (const juce::String& text, const JsonLimits& limits = {});

// The same for UTF-8 bytes that need not end in a zero (a leading byte-order
// mark is skipped).
juce::var parseJson (const char* utf8, std::size_t numBytes, const JsonLimits& limits, juce::Result& result);

// Reads a file and parses it. A file over maxBytes is refused before it is
// read; so is anything but a regular file (a named pipe, a device), without
// blocking; a missing or unreadable file fails. Text that is not UTF-8 is read the
// way juce::File::loadFileAsString reads it (UTF-16 with a byte-order mark,
// else Windows-1252).
juce::var parseJsonFile (const juce::File& file, const JsonLimits& limits, juce::Result& result);
juce::var parseJsonFile (const juce::File& file, const JsonLimits& limits = {});

// The same for a file the window reads from the project root, opened through
// ProducerFile::openInRoot: a link that leads out of `root` is refused (the
// result says so, and the opener says it once on the transcript), so is a
// pipe, a device or a folder. With no root (an empty file) the plain reader.
juce::var parseJsonFile (const juce::File& file, const juce::File& root, const JsonLimits& limits, juce::Result& result);
juce::var parseJsonFile (const juce::File& file, const juce::File& root, const JsonLimits& limits = {});

// parseJsonFile's two halves, for a reader that looks at the bytes before
// they are parsed: the file's bytes with the same refusals (false, the result
// saying why), and their parse as a file's text.
bool readJsonFileBytes (const juce::File& file, const juce::File& root, const JsonLimits& limits, juce::MemoryBlock& bytes,
                        juce::Result& result);
juce::var parseJsonFileBytes (const void* bytes, std::size_t numBytes, const juce::String& path, const JsonLimits& limits,
                              juce::Result& result);

// True when a failed result came from a limit, not from the grammar.
bool isJsonRefusal (const juce::Result& result);

// Appends a property that the object does not hold yet. juce::DynamicObject's
// own setProperty looks the name up first, so building an object of n keys
// that way costs n squared; code that copies keys it knows to be distinct (the
// keys of another object) appends them here instead. A name the object
// already holds would be held twice: the caller makes sure it is new.
void appendNewProperty (juce::DynamicObject& object, const juce::Identifier& name, const juce::var& value);

// A JSON number (not a string that happens to convert to one).
inline bool isJsonNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }
// A JSON number as the text writes it, scanned once for the generic reader
// and the song's note reader alike: the grammar checked, the integer part
// gathered (tooLong once it passes 64 bits) and where its parts end.
struct JsonNumberText
{
    enum class Fault
    {
        none,
        noDigits,         // a minus sign (or nothing) where a value's digits belong
        noFractionDigits, // a decimal point with no digit after it
        noExponentDigits  // an exponent with no digit
    };
    Fault fault = Fault::none;
    bool negative = false, integer = true, tooLong = false;
    std::uint64_t magnitude = 0;
    long long exponent = 0; // saturates far beyond any double
    const unsigned char* start = nullptr;
    const unsigned char* digits = nullptr;
    const unsigned char* integerEnd = nullptr;
    const unsigned char* fractionEnd = nullptr;
    const unsigned char* end = nullptr;
};

// Scans the number at p and moves p past it (on a fault, to where it was found).
JsonNumberText scanJsonNumber (const unsigned char*& p, const unsigned char* end);

// A scanned number's value as a double; one too large or too small for a
// double saturates at the double's end or at zero. False when the text does
// not read as a whole.
bool jsonNumberAsDouble (const JsonNumberText& n, double& out);

} // namespace mivodaw::base
