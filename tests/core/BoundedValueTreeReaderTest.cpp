// Bytes from a host must never make JUCE's value-tree reader allocate, loop or recurse on a claimed count.
#include "core/BoundedValueTreeReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using plugin_core::BoundedValueTreeReader;

namespace
{
// Copies exactly the bytes written so far into a vector the reader can be given as pointer and
// size.
std::vector<uint8_t> bytesOf (const juce::MemoryOutputStream& out)
{
    const auto* data = static_cast<const uint8_t*> (out.getData());
    return { data, data + out.getDataSize() };
}

// JUCE's own serialised form of a tree, the input every well-formed case is compared against.
std::vector<uint8_t> streamOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return bytesOf (out);
}

// A tree with a value of every kind JUCE writes, nested three deep.
juce::ValueTree richTree()
{
    juce::ValueTree root ("Root");
    root.setProperty ("int", 42, nullptr);
    root.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    root.setProperty ("double", 0.25, nullptr);
    root.setProperty ("yes", true, nullptr);
    root.setProperty ("no", false, nullptr);
    // Multibyte UTF-8 text, so valid non-ASCII strings must pass the reader's UTF-8 check.
    root.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("h\xc3\xa9llo")), nullptr);
    root.setProperty ("empty", juce::String(), nullptr);
    root.setProperty ("void", juce::var(), nullptr);
    // An array nested in an array, so nesting inside property values is exercised as well as
    // nested trees.
    root.setProperty ("array", juce::Array<juce::var> { 1, 2.5, juce::Array<juce::var> { "x", false } }, nullptr);
    const double table[] = { -1.0, 0.0, 1.0 };
    // A 24-byte binary block built from three doubles.
    root.setProperty ("binary", juce::var (juce::MemoryBlock (table, sizeof (table))), nullptr);

    juce::ValueTree child ("Child");
    juce::ValueTree grandChild ("GrandChild");
    grandChild.setProperty ("x", 1.5, nullptr);
    child.appendChild (grandChild, nullptr);
    root.appendChild (child, nullptr);
    root.appendChild (juce::ValueTree ("Leaf"), nullptr);
    return root;
}

// Hand-written stream pieces, for bytes JUCE's writer would never produce.
struct Bytes
{
    // Each builder appends to data and returns *this, so pieces chain in stream order; text adds a
    // zero terminator after the characters.
    Bytes& text (const std::string& s)
    {
        data.insert (data.end(), s.begin(), s.end());
        data.push_back (0);
        return *this;
    }
    // Uses JUCE's own writeCompressedInt, so counts and sizes are encoded just as JUCE would write
    // them, negative ones included.
    Bytes& compressed (int value)
    {
        juce::MemoryOutputStream out;
        out.writeCompressedInt (value);
        const auto b = bytesOf (out);
        data.insert (data.end(), b.begin(), b.end());
        return *this;
    }
    Bytes& raw (std::initializer_list<uint8_t> b)
    {
        data.insert (data.end(), b.begin(), b.end());
        return *this;
    }
    Bytes& doubleValue (double d)
    {
        // Declared size 9 covers the one marker byte plus the eight bytes of the double, copied in
        // this machine's byte order.
        compressed (9).raw ({ 4 });
        const auto* p = reinterpret_cast<const uint8_t*> (&d);
        data.insert (data.end(), p, p + 8);
        return *this;
    }
    std::vector<uint8_t> data;
};

// A tree of the given type with one property and no children.
std::vector<uint8_t> treeWithProperty (const std::function<void (Bytes&)>& value)
{
    // Type "T", a property count of 1, the name "p", the caller's value bytes, and then a child
    // count of 0.
    Bytes b;
    b.text ("T").compressed (1).text ("p");
    value (b);
    b.compressed (0);
    return b.data;
}

// Each level is type "N" with no properties and one child, except the last, which has none; depth
// 2 gives an N holding one N.
std::vector<uint8_t> nestedTrees (int depth)
{
    Bytes b;
    for (int level = 0; level < depth; ++level)
        b.text ("N").compressed (0).compressed (level + 1 < depth ? 1 : 0);
    return b.data;
}

std::vector<uint8_t> nestedArrays (int depth)
{
    // Each level: declared size, array marker, element count 1, then the next level.
    std::vector<uint8_t> value { 0 }; // innermost: a void var
    // Built from the inside out: each pass wraps the previous level's bytes in a new array, so the
    // last pass is the outermost.
    for (int level = 0; level < depth; ++level)
    {
        Bytes b;
        b.compressed ((int) value.size() + 2).raw ({ 7 }).compressed (1);
        b.data.insert (b.data.end(), value.begin(), value.end());
        value = b.data;
    }
    // The outermost array becomes the value of property "p" on a tree of type "T" with no
    // children.
    Bytes tree;
    tree.text ("T").compressed (1).text ("p");
    tree.data.insert (tree.data.end(), value.begin(), value.end());
    tree.compressed (0);
    return tree.data;
}

// True only when readAllTrees returns a value for the buffer; any refusal gives false.
bool accepted (const std::vector<uint8_t>& bytes)
{
    return BoundedValueTreeReader::readAllTrees (bytes.data(), bytes.size()).has_value();
}
} // namespace

// measureTree must report exactly the bytes JUCE wrote, no more and no less, and readAllTrees must
// rebuild an equivalent tree.
TEST (BoundedValueTreeReader, ReadsWhatJuceWroteExactly)
{
    const auto tree = richTree();
    const auto bytes = streamOf (tree);

    const auto length = BoundedValueTreeReader::measureTree (bytes.data(), bytes.size());
    ASSERT_TRUE (length.has_value());
    EXPECT_EQ (*length, bytes.size());

    const auto trees = BoundedValueTreeReader::readAllTrees (bytes.data(), bytes.size());
    ASSERT_TRUE (trees.has_value());
    ASSERT_EQ (trees->size(), 1u);
    EXPECT_TRUE ((*trees)[0].isEquivalentTo (tree));
}

TEST (BoundedValueTreeReader, ReadsTreesBackToBackInOrder)
{
    juce::MemoryOutputStream out;
    juce::ValueTree ("A").writeToStream (out);
    richTree().writeToStream (out);
    // setProperty returns the tree, so this writes a tree C with k set to 3.
    juce::ValueTree ("C").setProperty ("k", 3, nullptr).writeToStream (out);
    const auto bytes = bytesOf (out);

    // The trees must come back in writing order, with the rich tree intact between the two small
    // ones.
    const auto trees = BoundedValueTreeReader::readAllTrees (bytes.data(), bytes.size());
    ASSERT_TRUE (trees.has_value());
    ASSERT_EQ (trees->size(), 3u);
    EXPECT_TRUE ((*trees)[0].hasType ("A"));
    EXPECT_TRUE ((*trees)[1].isEquivalentTo (richTree()));
    EXPECT_EQ ((int) (*trees)[2]["k"], 3);
}

// Lengths from 0 up to one short of the whole are each refused; the length is streamed into the
// failure message to show which one passed.
TEST (BoundedValueTreeReader, RefusesEveryProperPrefix)
{
    const auto bytes = streamOf (richTree());
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE (BoundedValueTreeReader::measureTree (bytes.data(), length).has_value()) << length;
}

TEST (BoundedValueTreeReader, RefusesTrailingBytesThatAreNoTree)
{
    auto bytes = streamOf (richTree());
    // One stray byte after a whole tree makes readAllTrees fail as a whole rather than return the
    // first tree.
    bytes.push_back (0x41);
    EXPECT_FALSE (accepted (bytes));
}

TEST (BoundedValueTreeReader, LimitsNesting)
{
    // Exactly maxNestingDepth levels pass and one more fails; 100000 levels checks that a very
    // deep stream is refused rather than walked.
    EXPECT_TRUE (accepted (nestedTrees (BoundedValueTreeReader::maxNestingDepth)));
    EXPECT_FALSE (accepted (nestedTrees (BoundedValueTreeReader::maxNestingDepth + 1)));
    EXPECT_FALSE (accepted (nestedTrees (100000)));

    // A property sits one level below its tree.
    EXPECT_TRUE (accepted (nestedArrays (BoundedValueTreeReader::maxNestingDepth - 2)));
    EXPECT_FALSE (accepted (nestedArrays (BoundedValueTreeReader::maxNestingDepth)));
    EXPECT_FALSE (accepted (nestedArrays (50000)));
}

// One malformed stream and the name gtest reports it under.
struct MalformedCase
{
    // Becomes the test name suffix through the lambda at the end of the instantiation, so each
    // must be unique and use only letters, digits or underscores.
    const char* name;
    std::vector<uint8_t> bytes;
};

class MalformedStream : public ::testing::TestWithParam<MalformedCase>
{
};

// Checks only that no value comes back, not how far the reader got.
TEST_P (MalformedStream, IsRefusedWithoutReadingIt)
{
    const auto& bytes = GetParam().bytes;
    EXPECT_FALSE (BoundedValueTreeReader::readAllTrees (bytes.data(), bytes.size()).has_value());
}

// Cases cover empty input, counts and sizes that are huge, negative or past the end, bad UTF-8,
// unknown markers, non-finite doubles and arrays whose element count disagrees with their declared
// size.
INSTANTIATE_TEST_SUITE_P (
    Cases, MalformedStream,
    ::testing::Values (
        MalformedCase { "empty", {} },
        MalformedCase { "emptyType", { 0, 0, 0 } },
        MalformedCase { "unterminatedType", { 'T', 'r', 'e', 'e' } },
        MalformedCase { "typeNotUtf8", Bytes().raw ({ 0xff, 0xfe, 0 }).compressed (0).compressed (0).data },
        MalformedCase { "hugePropertyCount", Bytes().text ("T").compressed (0x7fffffff).data },
        MalformedCase { "negativePropertyCount", Bytes().text ("T").compressed (-1).compressed (0).data },
        MalformedCase { "hugeChildCount", Bytes().text ("T").compressed (0).compressed (0x7fffffff).data },
        MalformedCase { "childCountPastTheEnd",
                        Bytes().text ("T").compressed (0).compressed (2).text ("C").compressed (0).compressed (0).data },
        MalformedCase { "countWithFiveValueBytes", Bytes().text ("T").raw ({ 5, 1, 0, 0, 0, 0 }).compressed (0).data },
        MalformedCase { "emptyPropertyName", Bytes().text ("T").compressed (1).raw ({ 0 }).compressed (0).compressed (0).data },
        MalformedCase { "hugeBinary",
                        treeWithProperty ([] (Bytes& b) { b.compressed (0x7fffffff).raw ({ 8, 1, 2, 3 }); }) },
        MalformedCase { "binaryPastTheEnd",
                        treeWithProperty ([] (Bytes& b) { b.compressed (20).raw ({ 8, 1, 2, 3 }); }) },
        MalformedCase { "hugeString", treeWithProperty ([] (Bytes& b) { b.compressed (0x40000000).raw ({ 5, 'a', 0 }); }) },
        MalformedCase { "unterminatedString",
                        treeWithProperty ([] (Bytes& b) { b.compressed (3).raw ({ 5, 'a', 'b' }); }) },
        MalformedCase { "stringNotUtf8",
                        treeWithProperty ([] (Bytes& b) { b.compressed (4).raw ({ 5, 0xc3, 0x28, 0 }); }) },
        MalformedCase { "intOfWrongSize", treeWithProperty ([] (Bytes& b) { b.compressed (3).raw ({ 1, 7, 0 }); }) },
        MalformedCase { "boolWithPayload", treeWithProperty ([] (Bytes& b) { b.compressed (5).raw ({ 2, 0, 0, 0, 0 }); }) },
        MalformedCase { "negativeValueSize", treeWithProperty ([] (Bytes& b) { b.compressed (-5).raw ({ 1, 0, 0, 0, 0 }); }) },
        MalformedCase { "unknownMarker", treeWithProperty ([] (Bytes& b) { b.compressed (2).raw ({ 42, 0 }); }) },
        MalformedCase { "nanDouble",
                        treeWithProperty ([] (Bytes& b) { b.doubleValue (std::numeric_limits<double>::quiet_NaN()); }) },
        MalformedCase { "infiniteDouble",
                        treeWithProperty ([] (Bytes& b) { b.doubleValue (-std::numeric_limits<double>::infinity()); }) },
        MalformedCase { "hugeArrayCount",
                        treeWithProperty ([] (Bytes& b) { b.compressed (6).raw ({ 7 }).compressed (0x7fffffff); }) },
        MalformedCase { "arrayShorterThanDeclared",
                        treeWithProperty ([] (Bytes& b) { b.compressed (4).raw ({ 7 }).compressed (1).raw ({ 0, 0 }); }) },
        MalformedCase { "arrayLongerThanDeclared",
                        treeWithProperty ([] (Bytes& b) { b.compressed (3).raw ({ 7 }).compressed (2).raw ({ 0, 0 }); }) }),
    [] (const ::testing::TestParamInfo<MalformedCase>& info) { return std::string (info.param.name); });
