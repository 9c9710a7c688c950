/*
 * Exercises reading and writing of property lists in XML and binary form through the plist
 * functions. One sample value holding many kinds is written and read back to show that nothing
 * changes, and hand-built XML and binary input then checks parsing independently of the writer.
 * The rest is refusal: malformed, hostile, oversized or unrepresentable input must end in an
 * Error, whose code errorCode extracts for comparison. The small lambdas and helpers that assemble
 * raw bytes let a test place one exact defect in an otherwise well-formed file.
 */
#include "platform/foundation/PropertyList.h"

#include "tests/support/HostilePropertyLists.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::Error;
using foundation::Value;
namespace plist = foundation::plist;

namespace {

// Several entries are picked to expose lossy conversion. 9007199254740993 is 2^53 + 1, which a
// double cannot hold, so an integer that passed through floating point would come back changed.
// 0.1 + 0.2 is not the double nearest to 0.3, so a writer that prints too few digits is caught as
// well. Empty containers and the empty string cover zero lengths.
Value sample() {
    return Value(Dictionary{
        {"yes", Value(true)},
        {"no", Value(false)},
        {"one", Value(1)},
        {"zero", Value(0)},
        {"negative", Value(-42)},
        {"large", Value(9007199254740993LL)},
        {"real", Value(0.1 + 0.2)},
        {"wholeReal", Value(2.0)},
        {"text", Value("a<b>&\"c\" é 日本")},
        {"empty", Value("")},
        {"data", Value(Data{0, 1, 2, 0xFF})},
        {"date", Value(Date(1800000000))},
        {"list", Value(Array{Value(1), Value("two"), Value(Array{}), Value(Dictionary{})})},
        {"nested", Value(Dictionary{{"inner", Value(Dictionary{{"k", Value(true)}})}})},
    });
}

// Runs the body and hands back the code of the Error it throws, so that a refusal can be compared
// in a single expression. When nothing is thrown the test is marked as failed and 0 is returned,
// so a missing error is reported even where the caller expects only some non-zero code. Exceptions
// of other types pass through to the test framework.
template <typename Body> long errorCode(Body body) {
    try {
        body();
    } catch (const Error& e) {
        EXPECT_FALSE(e.description.empty());
        return e.code;
    }
    ADD_FAILURE() << "no error thrown";
    return 0;
}

} // namespace

TEST(PropertyList, BothFormatsRoundTripKindsExactly) {
    const Value original = sample();
    plist::Format format{};
    // The format argument is an output: read reports which of the two encodings it detected, and
    // the same variable is overwritten by the binary pass below.
    const Value fromXML = plist::read(plist::writeXML(original), &format);
    EXPECT_EQ(format, plist::Format::xml);
    EXPECT_EQ(fromXML, original);
    const Value fromBinary = plist::read(plist::writeBinary(original), &format);
    EXPECT_EQ(format, plist::Format::binary);
    EXPECT_EQ(fromBinary, original);

    // Booleans never turn into numbers, nor whole reals into integers.
    for (const Value* v : {&fromXML, &fromBinary}) {
        // Asking for the kind directly keeps these checks independent of how equality compares a
        // boolean with a number or an integer with a real.
        EXPECT_TRUE((*v)["yes"].isBool());
        EXPECT_TRUE((*v)["no"].isBool());
        EXPECT_TRUE((*v)["one"].isInteger());
        EXPECT_TRUE((*v)["zero"].isInteger());
        EXPECT_TRUE((*v)["wholeReal"].isReal());
        EXPECT_TRUE((*v)["date"].isDate());
        EXPECT_TRUE((*v)["data"].isData());
    }
}

TEST(PropertyList, ReadsHandWrittenXML) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>URL</key><string>https://example.com/?a=1&amp;b=2</string>
    <key>Count</key><integer>-3</integer>
    <key>Ratio</key><real>1.5</real>
    <key>On</key><true/>
    <key>When</key><date>2024-01-02T03:04:05Z</date>
    <key>Blob</key><data>AAEC</data>
    <key>Children</key><array><dict><key>Title</key><string>com.apple.ReadingList</string></dict></array>
</dict>
</plist>)";
    const Value v = plist::read(xml);
    // The entity &amp; in the source must arrive as a plain ampersand.
    EXPECT_EQ(v["URL"], Value("https://example.com/?a=1&b=2"));
    EXPECT_EQ(v["Count"], Value(-3));
    EXPECT_EQ(v["Ratio"], Value(1.5));
    EXPECT_EQ(v["On"], Value(true));
    // 2024-01-02 begins at 1704153600 seconds since 1970, and 03:04:05 adds 11045, which gives
    // 1704164645. A reader that applied the local time zone would miss this by the zone's offset.
    EXPECT_EQ(v["When"], Value(Date(1704164645)));
    // AAEC is base64 for the three bytes 0, 1 and 2.
    EXPECT_EQ(v["Blob"], Value(Data{0, 1, 2}));
    ASSERT_TRUE(v["Children"].isArray());
    EXPECT_EQ((*v["Children"].array())[0]["Title"], Value("com.apple.ReadingList"));
}

TEST(PropertyList, XMLOutputIsAPlatformPropertyList) {
    const std::string xml = plist::writeXML(Value(Dictionary{{"k", Value(true)}}));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; find would also accept a declaration further in.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_NE(xml.find("<key>k</key>"), std::string::npos);
    EXPECT_NE(xml.find("<true/>"), std::string::npos);
    const Data binary = plist::writeBinary(Value(1));
    EXPECT_EQ(std::string(binary.begin(), binary.begin() + 8), "bplist00");
}

TEST(PropertyList, RefusesWhatIsNotAPropertyList) {
    // Opens 100,000 arrays and closes none, so the text is both very deep and incomplete. A parser
    // that recursed for each element could run out of stack before it noticed the missing end.
    const std::string deepXML = [] {
        std::string s = "<plist>";
        for (int i = 0; i < 100000; ++i) {
            s += "<array >";
        }
        return s;
    }();
    // The last entry passes its length, 35, explicitly: built from a plain literal, the string
    // would end at the embedded NUL and the test would see a merely truncated document. Other
    // entries cover a key without a value, two roots, and element text that does not parse as its
    // declared type.
    const std::string cases[] = {
        "",
        "garbage",
        "<plist><dict><key>a</key></dict>",
        "<plist><integer>1</integer>",
        "bplist00",
        "bplist00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17"
        "\x18"
        "\x19\x1a\x1b\x1c\x1d\x1e\x1f\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29",
        deepXML,
        "<plist><dict><key>a</key><true/><key>b</key></dict></plist>",
        "<plist><true/><false/></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><data>!!</data></plist>",
        "<plist><unknown/></plist>",
        std::string("<plist><string>a\0b</string></plist>", 35),
    };
    for (const auto& bytes : cases) {
        // The failure message is cut to 60 bytes because the deep document is about 800,000 bytes
        // long.
        EXPECT_EQ(errorCode([&] { (void)plist::read(bytes); }), 3840) << bytes.substr(0, 60);
    }
}

TEST(PropertyList, HostileBinaryInputFailsCleanly) {
    // Arrays nested through references, a reference cycle, and a key string
    // with a NUL in it: each must be refused, not crash or recurse forever.
    auto bigEndian = [](std::string& s, std::uint64_t v, int width) {
        for (int i = width - 1; i >= 0; --i) {
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    // Builds a complete binary file by hand. Object i is a one-element array (0xA1) that refers to
    // object i + 1 with a four-byte reference, and the last object is either an empty array (0xA0)
    // or, for a cycle, an array that refers back to object 0. With three objects and a cycle the
    // chain runs 0, 1, 2, 0.
    auto nestedArrays = [&](int count, bool cycle) {
        std::string s = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (int i = 0; i < count; ++i) {
            // The offset has to be noted before the object is appended. As each linking object
            // takes five bytes after the eight-byte header, the offsets run 8, 13, 18 and so on.
            offsets.push_back(s.size());
            if (i == count - 1 && !cycle) {
                s.push_back(static_cast<char>(0xA0));
            } else {
                s.push_back(static_cast<char>(0xA1));
                bigEndian(s, i == count - 1 ? 0 : i + 1, 4);
            }
        }
        const std::uint64_t table = s.size();
        for (auto o : offsets) {
            bigEndian(s, o, 8);
        }
        // The trailer must be exactly 32 bytes, because a reader finds it by counting back from
        // the end: six zero bytes, the offset width 8, the reference width 4, then the object
        // count, the root's index 0 and the position of the offset table, eight bytes each.
        s.append(6, '\0');
        s.push_back(8);
        s.push_back(4);
        bigEndian(s, static_cast<std::uint64_t>(count), 8);
        bigEndian(s, 0, 8);
        bigEndian(s, table, 8);
        return s;
    };
    // Control case: ten levels are accepted, which shows that the builder's layout is valid and
    // that the refusals below come from depth or from the cycle.
    EXPECT_NO_THROW((void)plist::read(nestedArrays(10, false)));
    EXPECT_EQ(errorCode([&] { (void)plist::read(nestedArrays(100000, false)); }), 3840);
    EXPECT_EQ(errorCode([&] { (void)plist::read(nestedArrays(1, true)); }), 3840);
    EXPECT_EQ(errorCode([&] { (void)plist::read(nestedArrays(3, true)); }), 3840);

    const Data valid = plist::writeBinary(Value(Dictionary{{"abc", Value(1)}}));
    // Overwrites the b of the stored key in place. No length or offset changes, so the NUL is the
    // only thing wrong with the file.
    std::string withNUL(valid.begin(), valid.end());
    const auto at = withNUL.find("abc");
    ASSERT_NE(at, std::string::npos);
    withNUL[at + 1] = '\0';
    EXPECT_EQ(errorCode([&] { (void)plist::read(withNUL); }), 3840);
}

namespace {

using testsupport::binaryPlist;
using testsupport::wideLength;

// Takes ints so that values such as 0xD1 can be listed without a narrowing error where char is
// signed.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

} // namespace

TEST(PropertyList, BinaryInputWithWideLengthsNULsAndDeepNestingIsRefusedOrReadExactly) {
    // A dictionary whose UTF-16 key holds a NUL, its length written as a
    // 16-byte integer: once an abort inside the reader.
    EXPECT_EQ(errorCode([&] { (void)plist::read(testsupport::binaryPlistWithNULKey()); }), 3840);
    // 0xD1, 1, 2 is a dictionary with one entry whose key is object 1 and whose value is object 2.
    // The key is a plain k here, so the refusal has to come from the NUL in the value.
    const std::string nulValue =
        binaryPlist({bytes({0xD1, 1, 2}), bytes({0x51, 'k'}), wideLength(0x50, 3) + std::string("a\0b", 3)});
    EXPECT_EQ(errorCode([&] { (void)plist::read(nulValue); }), 3840);

    // The same lengths written wide but holding plain text read as usual.
    const std::string wide = binaryPlist(
        {bytes({0xD1, 1, 2}), wideLength(0x60, 2) + bytes({0, 'U', 0, 'R'}), wideLength(0x50, 4) + "http"});
    // For the 0x60 kind the length counts 16-bit units, not bytes: 2 covers the four bytes 0, U,
    // 0, R. For the 0x50 kind it counts single bytes.
    EXPECT_EQ(plist::read(wide), Value(Dictionary{{"UR", Value("http")}}));

    // 120,000 arrays nested through wide counts: once a stack overflow.
    EXPECT_EQ(errorCode([&] { (void)plist::read(testsupport::binaryPlistNestedTooDeeply()); }), 3840);

    // Lengths past the end, references to nowhere, sixteen-byte integers
    // that do not fit, and a container shared so often it would explode.
    std::vector<std::string> laughs;
    for (int i = 0; i < 40; ++i) {
        // Array i refers four times to object i + 1, and object 40 is the integer 1. Nothing is
        // cyclic and the nesting is only 40 deep, yet copying out each reference would produce
        // 4^40 leaves from about 200 bytes of objects.
        laughs.push_back(bytes({0xA4, i + 1, i + 1, i + 1, i + 1}));
    }
    laughs.push_back(bytes({0x10, 1}));
    // In order: data claiming 2^40 bytes, a reference to object 7 in a file of one object, a
    // 16-byte integer with a bit set in its upper half, a dictionary whose key is an integer, a
    // null object, a high surrogate followed by an ordinary letter, and the shared arrays from
    // above.
    const std::string cases[] = {
        binaryPlist({wideLength(0x40, 1ull << 40)}),
        binaryPlist({bytes({0xA1, 7})}),
        binaryPlist({bytes({0x14, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})}),
        binaryPlist({bytes({0xD1, 1, 1}), bytes({0x10, 1})}),
        binaryPlist({bytes({0x00})}),
        binaryPlist({bytes({0x62, 0xD8, 0x00, 0, 'a'})}),
        binaryPlist(laughs),
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorCode([&] { (void)plist::read(c); }), 3840);
    }

    // What the format can say and other writers write: a 16-byte integer
    // beyond int64 keeps its bits, UTF-16 with a surrogate pair, a float.
    const std::string written =
        binaryPlist({bytes({0xA3, 1, 2, 3}),
                     bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}),
                     bytes({0x62, 0xD8, 0x3D, 0xDE, 0x00}), bytes({0x22, 0x3F, 0xC0, 0x00, 0x00})});
    // The integer's upper eight bytes are zero and its lower eight are FF…FE, so the low 64 bits
    // read as signed give -2. The units D83D DE00 combine to U+1F600, which is F0 9F 98 80 in
    // UTF-8, and the four-byte float 3FC00000 is 1.5.
    EXPECT_EQ(plist::read(written), Value(Array{Value(-2), Value("\xF0\x9F\x98\x80"), Value(1.5)}));
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreRefused) {
    // A null is refused at the root as well as inside a container. Strings must be valid UTF-8
    // without a NUL, and the rule covers dictionary keys too: C3 opens a two-byte sequence that
    // never ends.
    const Value cases[] = {
        Value(),
        Value(Array{Value(1), Value()}),
        Value(Dictionary{{"k", Value()}}),
        Value(std::string("a\0b", 3)),
        Value(std::string("\xFF\xFE")),
        Value(Dictionary{{std::string("\xC3"), Value(1)}}),
    };
    for (const auto& v : cases) {
        EXPECT_EQ(errorCode([&] { (void)plist::writeXML(v); }), 3851);
        EXPECT_EQ(errorCode([&] { (void)plist::writeBinary(v); }), 3851);
    }
}

TEST(PropertyList, ReadFileHonoursTheSizeCap) {
    testsupport::TemporaryFolder folder;
    const auto file = folder / "a.plist";
    testsupport::writeFile(file, plist::writeXML(sample()));
    EXPECT_EQ(plist::readFile(file), sample());
    const auto size = std::filesystem::file_size(file);
    // The cap is inclusive: a file of exactly the allowed size is read, and one byte less of
    // allowance gives the too-large code 263.
    EXPECT_EQ(plist::readFile(file, size), sample());
    EXPECT_EQ(errorCode([&] { (void)plist::readFile(file, size - 1); }), 263);
    EXPECT_EQ(errorCode([&] { (void)plist::readFile(folder / "missing.plist"); }), 260);
    // Reading a folder must fail, but the test leaves open which code it gives.
    EXPECT_NE(errorCode([&] { (void)plist::readFile(folder.path()); }), 0);
}
