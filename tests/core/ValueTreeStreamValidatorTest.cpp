/*
 * The tests run ValueTreeStreamValidator's measureTree and readTree against bytes from
 * juce::ValueTree::writeToStream and against hand-built byte sequences. A well-formed tree must
 * measure exactly its byte length and read back equivalent. Every truncation and every malformed
 * case must be refused. A flipped bit may still parse, but then the measured size must stay within
 * the buffer. The malformed cases are built from the same pieces as the real format
 * (zero-terminated names from appendString, counts from appendCompressedInt), so each differs from
 * a valid stream in one field. The depth tests use both defaultMaxDepth and an explicitly passed
 * limit.
 */
#include "core/ValueTreeStreamValidator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using plugin_core::ValueTreeStreamValidator;

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes toBytes (const juce::ValueTree& tree)
{
    // The stream's bytes are copied into a vector so tests can truncate, flip or concatenate them
    // freely.
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    const auto* p = static_cast<const uint8_t*> (out.getData());
    return Bytes (p, p + out.getDataSize());
}

// One tree holding every kind of value the binary form knows, nested two levels.
juce::ValueTree makeRichTree()
{
    juce::ValueTree root ("Root");
    root.setProperty ("int", 42, nullptr);
    // 1 << 40 does not fit in 32 bits, so this property is stored as a 64-bit value rather than an
    // int.
    root.setProperty ("int64", (juce::int64)1 << 40, nullptr);
    root.setProperty ("yes", true, nullptr);
    root.setProperty ("no", false, nullptr);
    root.setProperty ("double", 0.125, nullptr);
    root.setProperty ("text", "h\xc3\xa9llo", nullptr);
    // The blob contains a zero byte and a 255 byte, so reading it must go by its length and not
    // stop at a zero.
    const uint8_t blob[] = {1, 2, 3, 0, 255};
    root.setProperty ("blob", juce::var (juce::MemoryBlock (blob, sizeof (blob))), nullptr);
    juce::Array<juce::var> inner{1, "two"};
    // The list holds a double, a nested list and a void var, so array values nest one level.
    root.setProperty ("list", juce::Array<juce::var>{3.5, juce::var (inner), juce::var()}, nullptr);
    root.setProperty ("nothing", juce::var(), nullptr);
    // A void var and an undefined var are set as separate properties, so both kinds are encoded.
    root.setProperty ("undefined", juce::var::undefined(), nullptr);

    juce::ValueTree child ("Child");
    child.setProperty ("name", "kid", nullptr);
    child.appendChild (juce::ValueTree ("Grandchild"), nullptr);
    root.appendChild (child, nullptr);
    root.appendChild (juce::ValueTree ("Second"), nullptr);
    return root;
}

// A tree nested `levels` deep through children.
Bytes nestedChildren (int levels)
{
    juce::ValueTree root ("N");
    // leaf is a handle to the same shared tree as root, so appending to it grows root. After the
    // loop root heads a chain of levels + 1 nodes.
    auto leaf = root;
    for (int i = 0; i < levels; ++i)
    {
        juce::ValueTree next ("N");
        leaf.appendChild (next, nullptr);
        leaf = next;
    }
    return toBytes (root);
}

void appendCompressedInt (Bytes& b, int value)
{
    juce::MemoryOutputStream out;
    // JUCE's own encoder is used, so the bytes match what a real stream holds for the same number.
    out.writeCompressedInt (value);
    const auto* p = static_cast<const uint8_t*> (out.getData());
    b.insert (b.end(), p, p + out.getDataSize());
}

void appendString (Bytes& b, const char* s)
{
    // The characters are followed by a zero byte, the zero-terminated form names take in the
    // stream. An empty string becomes a single zero byte.
    for (; *s != 0; ++s)
        b.push_back ((uint8_t)*s);
    b.push_back (0);
}
} // namespace

TEST (ValueTreeStreamValidator, WellFormedTreeMeasuresItsExactSizeAndReadsBackEqual)
{
    const auto tree = makeRichTree();
    const auto bytes = toBytes (tree);

    const auto size = ValueTreeStreamValidator::measureTree (bytes.data(), bytes.size());
    ASSERT_TRUE (size.has_value());
    // The exact size is checked, not just success, because callers use it to step from one tree to
    // the next.
    EXPECT_EQ (*size, bytes.size());

    size_t used = 0;
    // used reports how many bytes the read consumed.
    const auto read = ValueTreeStreamValidator::readTree (bytes.data(), bytes.size(), &used);
    EXPECT_TRUE (read.isEquivalentTo (tree));
    EXPECT_EQ (used, bytes.size());
}

TEST (ValueTreeStreamValidator, TreesStoredOneAfterAnotherAreReadInTurn)
{
    const juce::ValueTree first ("First"), second ("Second");
    auto bytes = toBytes (first);
    const auto secondBytes = toBytes (second);
    bytes.insert (bytes.end(), secondBytes.begin(), secondBytes.end());

    size_t used = 0;
    EXPECT_TRUE (ValueTreeStreamValidator::readTree (bytes.data(), bytes.size(), &used).hasType ("First"));
    // The first read's used value is the offset of the second tree. It must equal the first tree's
    // own size, or the second read would start in the wrong place.
    ASSERT_EQ (used, toBytes (first).size());
    EXPECT_TRUE (ValueTreeStreamValidator::readTree (bytes.data() + used, bytes.size() - used).hasType ("Second"));
}

TEST (ValueTreeStreamValidator, EveryTruncationIsRefused)
{
    const auto bytes = toBytes (makeRichTree());
    // Every length from 0 up to one short of the full size must fail, because no prefix parses as
    // a whole tree.
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        EXPECT_FALSE (ValueTreeStreamValidator::measureTree (bytes.data(), n).has_value()) << "length " << n;
        // used starts at 99 so the check shows that readTree sets it to 0 on failure.
        size_t used = 99;
        EXPECT_FALSE (ValueTreeStreamValidator::readTree (bytes.data(), n, &used).isValid());
        EXPECT_EQ (used, 0u);
    }
    // A null pointer is refused even with a nonzero length.
    EXPECT_FALSE (ValueTreeStreamValidator::measureTree (nullptr, 10).has_value());
}

TEST (ValueTreeStreamValidator, EveryFlippedBitIsEitherRefusedOrReadSafely)
{
    const auto original = toBytes (makeRichTree());
    for (size_t byte = 0; byte < original.size(); ++byte)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            auto bytes = original;
            // Each of the 8 bits of each byte is flipped alone on a fresh copy, so every case
            // differs from the original in one bit.
            bytes[byte] ^= (uint8_t)(1u << bit);
            const auto size = ValueTreeStreamValidator::measureTree (bytes.data(), bytes.size());
            const auto tree = ValueTreeStreamValidator::readTree (bytes.data(), bytes.size());
            // A flip inside a value such as the double or the blob can still parse, so success is
            // allowed as long as the size stays within the buffer. When measuring refuses, reading
            // must refuse too.
            if (size.has_value())
                EXPECT_LE (*size, bytes.size());
            else
                EXPECT_FALSE (tree.isValid());
        }
    }
}

struct MalformedCase
{
    const char* name;
    Bytes bytes;
};

class ValueTreeStreamValidatorMalformed : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P (ValueTreeStreamValidatorMalformed, IsRefused)
{
    const auto& bytes = GetParam().bytes;
    // measureTree and readTree must agree on refusing each case.
    EXPECT_FALSE (ValueTreeStreamValidator::measureTree (bytes.data(), bytes.size()).has_value());
    EXPECT_FALSE (ValueTreeStreamValidator::readTree (bytes.data(), bytes.size()).isValid());
}

namespace
{
std::vector<MalformedCase> malformedCases()
{
    std::vector<MalformedCase> cases;

    {
        // Each case follows the stream layout: the type name, the property count, the properties
        // and then the child count.
        Bytes b;
        appendString (b, "T");
        appendCompressedInt (b, 0);
        appendCompressedInt (b, 1000000); // children that are not there
        cases.push_back ({"hugeChildCount", b});
    }
    {
        Bytes b;
        appendString (b, "T");
        // 0x7fffffff is the largest positive int, and no property bytes follow it.
        appendCompressedInt (b, 0x7fffffff);
        cases.push_back ({"hugePropertyCount", b});
    }
    {
        Bytes b;
        appendString (b, "T");
        // -1 is encoded as a valid compressed int, so only its sign makes the count wrong.
        appendCompressedInt (b, -1);
        cases.push_back ({"negativePropertyCount", b});
    }
    {
        Bytes b;
        appendString (b, "T");
        appendCompressedInt (b, 0);
        // The property count of zero is valid, so only the negative child count is wrong.
        appendCompressedInt (b, -3);
        cases.push_back ({"negativeChildCount", b});
    }
    {
        Bytes b;
        appendString (b, "T");
        appendCompressedInt (b, 1);
        appendString (b, "data");
        appendCompressedInt (b, 0x7ffffff0); // a binary block of nearly 2 GiB
        b.push_back (8);
        // Only 16 zero bytes follow where the declared size calls for far more.
        b.insert (b.end(), 16, 0);
        appendCompressedInt (b, 0);
        cases.push_back ({"hugeBinarySize", b});
    }
    {
        Bytes b;
        appendString (b, "T");
        appendCompressedInt (b, 1);
        appendString (b, "list");
        appendCompressedInt (b, 6);
        b.push_back (7);
        appendCompressedInt (b, 0x7fffffff); // array elements that are not there
        appendCompressedInt (b, 0);
        cases.push_back ({"hugeArrayCount", b});
    }
    {
        Bytes b;
        appendString (b, "T");
        b.push_back (0x05); // five magnitude bytes: not a compressed int
        // The five bytes are present, so the stream is not merely truncated; the length byte alone
        // makes it invalid.
        b.insert (b.end(), 5, 1);
        appendCompressedInt (b, 0);
        cases.push_back ({"overlongCompressedInt", b});
    }
    {
        Bytes b;
        appendString (b, "T");
        appendCompressedInt (b, 1);
        // Everything after the name is present, so only the empty property name makes this stream
        // wrong.
        appendString (b, "");
        appendCompressedInt (b, 0);
        appendCompressedInt (b, 0);
        cases.push_back ({"emptyPropertyName", b});
    }
    {
        Bytes b;
        appendString (b, "T");
        appendCompressedInt (b, 0);
        appendCompressedInt (b, 1);
        appendString (b, ""); // an empty child type
        appendCompressedInt (b, 0);
        appendCompressedInt (b, 0);
        cases.push_back ({"emptyChildType", b});
    }
    {
        Bytes b;
        // The counts after it are valid, so only the empty root type is refused.
        appendString (b, "");
        appendCompressedInt (b, 0);
        appendCompressedInt (b, 0);
        cases.push_back ({"emptyRootType", b});
    }
    {
        // Four characters with no zero byte, so the name never ends within the buffer.
        Bytes b{'T', 'r', 'e', 'e'}; // no terminator
        cases.push_back ({"unterminatedType", b});
    }
    // This is one level beyond defaultMaxDepth; NestingUpToTheLimitIsAccepted shows that
    // defaultMaxDepth levels pass.
    cases.push_back ({"childrenNestedTooDeep", nestedChildren (ValueTreeStreamValidator::defaultMaxDepth + 1)});
    {
        // Arrays nested inside one another, deeper than the limit.
        juce::var v (1);
        // Each pass wraps v in a one-element array, so after defaultMaxDepth + 1 passes the
        // integer sits that many arrays deep.
        for (int i = 0; i < ValueTreeStreamValidator::defaultMaxDepth + 1; ++i)
            v = juce::Array<juce::var>{v};
        juce::ValueTree t ("T");
        t.setProperty ("deep", v, nullptr);
        cases.push_back ({"arraysNestedTooDeep", toBytes (t)});
    }
    return cases;
}
} // namespace

// Tests are named after each case, so a failure reports a name such as hugeChildCount.
INSTANTIATE_TEST_SUITE_P (Cases, ValueTreeStreamValidatorMalformed, ::testing::ValuesIn (malformedCases()),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (ValueTreeStreamValidator, NestingUpToTheLimitIsAccepted)
{
    // A chain exactly defaultMaxDepth deep is accepted under the default limit.
    const auto bytes = nestedChildren (ValueTreeStreamValidator::defaultMaxDepth);
    EXPECT_TRUE (ValueTreeStreamValidator::measureTree (bytes.data(), bytes.size()).has_value());
    // The same bytes fail with an explicit limit of 4, which shows that the third argument
    // replaces the default limit.
    EXPECT_FALSE (ValueTreeStreamValidator::measureTree (bytes.data(), bytes.size(), 4).has_value());
}
