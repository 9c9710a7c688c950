// The parsers that read what the outside world sends or a user opens, each
// as a fuzz target, with the invariants their results must keep.
#include "tests/fuzz/MutationFuzzer.h"

#include "app/src/ui/util/intake/QZDragOperationProcessor.h"
#include "app/src/ui/util/intake/QZLinkListParser.h"
#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/KestroCore/QZHTTPSupport.h"
#include "interfaces/KestroCore/QZPathUtilities.h"
#include "metadata_service/xpc/Message.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UTF8.h"
#include "platform/instance/InstanceMessage.h"

#include <cstdlib>
#include <fstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fuzz {

namespace {

// The file a target hands to a reader that takes a path.
const std::filesystem::path& scratch(const std::string& name) {
    // The initialiser runs once, on the first call, so the whole process shares one folder and the
    // log settings below are made before the first path is handed out.
    static const std::filesystem::path folder = [] {
        std::string templ = std::filesystem::temp_directory_path().string() + "/kestro-fuzz-XXXXXX";
        // mkdtemp overwrites the six X characters in place, which is why it gets the string's own
        // buffer. The path returned below is therefore the real folder name and not the template.
        if (::mkdtemp(templ.data()) == nullptr) {
            std::abort();
        }
        // The readers log what they refuse; thousands of lines a second are of no use.
        foundation::log::setFile("/dev/null");
        foundation::log::setEchoToStandardError(false);
        return std::filesystem::path(templ);
    }();
    // One object serves every call and is returned by reference, so a path is valid only until the
    // next call with another name. Copy it if two are needed at once.
    static std::filesystem::path path;
    path = folder / name;
    return path;
}

// Puts the input into the scratch file and returns its path. The reference is the one from
// scratch(), with the same short validity.
const std::filesystem::path& written(const std::string& name, std::string_view input) {
    const auto& path = scratch(name);
    // A new file each time: truncating the old one makes some file systems
    // flush it to disk on every close.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // The stream is a temporary, destroyed at the end of this statement. The file is thus flushed
    // and closed before the path goes to a reader.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(input.data(), static_cast<std::streamsize>(input.size()));
    return path;
}

// Only foundation::Error counts as a refusal. Anything else that is thrown passes both handlers
// and reaches the driver's terminate handler as a finding. The values read back are not compared;
// the round trip only has to end normally.
void propertyList(std::string_view input) {
    try {
        const auto value = foundation::plist::read(input);
        // What was read can be written again, or is refused with an Error.
        try {
            (void)foundation::plist::read(foundation::plist::writeBinary(value));
            (void)foundation::plist::read(foundation::plist::writeXML(value));
        } catch (const foundation::Error&) {
        }
    } catch (const foundation::Error&) {
    }
}

void customIntegrationDocument(std::string_view input) {
    try {
        const auto root = foundation::plist::read(input);
        // A property list may have an array or a plain value at its root. Such input ends here
        // without reaching the integration code.
        if (const auto* d = root.dictionary()) {
            if (auto integration = CustomIntegration::fromDictionary(*d)) {
                (void)integration->dictionaryRepresentation();
            }
        }
    } catch (const foundation::Error&) {
    }
}

// There is no try block here, unlike in the targets around it: a file without a usable link has to
// come back as an empty result, and an exception is a finding.
void webloc(std::string_view input) {
    const auto url =
        QZDragOperationProcessor()._urlInWebLoc(foundation::URL::fileURL(written("Saved.webloc", input)));
    check(!url || !url->absoluteString().empty(), "a webloc link is empty");
}

// The body shared by the CSV and the XML target. The flag picks the parser, and the name gives the
// file an extension that matches it. Building the parser is inside the try block too, so it may
// also refuse the file.
void linkList(std::string_view input, const char* name, bool csv) {
    const auto file = foundation::URL::fileURL(written(name, input));
    try {
        QZLinkListParser parser(file);
        const auto entries = csv ? parser._importsInCSV(file) : parser._importsInXML(file);
        for (const auto& entry : entries) {
            check(!entry.title.empty(), "an accepted entry has no title");
            (void)entry.destinationFolderURL();
        }
    } catch (const foundation::Error&) {
    }
}

// The accessors are called only to see that they return for whatever make() accepts; their results
// are dropped.
void url(std::string_view input) {
    const auto url = foundation::URL::make(input);
    if (!url) {
        return;
    }
    (void)url->absoluteString();
    (void)url->host();
    (void)url->lastPathComponent();
    (void)url->pathExtension();
    (void)url->query();
    // The base is parsed once and dereferenced unchecked, which holds as long as make() accepts
    // this literal. Only input that already parsed by itself is resolved against it.
    static const auto base = *foundation::URL::make("https://example.com/a/b?c=d");
    (void)foundation::URL::make(input, base);
}

// A name the engine gives a file: one visible component of real text.
void checkFileName(const std::string& name) {
    // size() counts bytes, not characters: 100 characters of three bytes each make 300 and break
    // the limit. As check() ends the process on failure, front() below never sees an empty string.
    check(!name.empty() && name.size() <= 255, "a file name is empty or too long");
    check(name.find('/') == std::string::npos && name.find('\0') == std::string::npos,
          "a file name has a slash");
    check(name.front() != '.' && name != "..", "a file name is hidden or a parent");
    check(foundation::isValidUTF8(name), "a file name is not UTF-8");
    // The loop variable is unsigned on purpose. As a signed char the UTF-8 byte 0xC3 would be -61,
    // fall below 0x20 and make every accented name fail.
    for (unsigned char c : name) {
        check(c >= 0x20 && c != 0x7F, "a file name holds a control character");
    }
}

void contentDisposition(std::string_view input) {
    const auto suggested = QZPathUtilities::fileNameFromContentDisposition(input);
    // A header that yields no name is passed on as an empty string, so safeFileName() has to
    // produce a valid name from nothing but the fallback.
    checkFileName(QZPathUtilities::safeFileName(suggested.value_or(""), "fallback.bin"));
    checkFileName(QZPathUtilities::safeFileName(input));
    // The limits of checkFileName() must also hold after availablePath() has dealt with attempt
    // numbers of one, two and four digits, even when the safe name is already as long as allowed.
    for (int attempt : {2, 10, 1000}) {
        const auto path =
            QZPathUtilities::availablePath("/folder", QZPathUtilities::safeFileName(input), attempt);
        checkFileName(path.filename().string());
    }
}

void contentRange(std::string_view input) {
    if (const auto range = qzhttp::parseContentRange(input)) {
        check(range->first >= 0 && range->last >= range->first, "a range ends before it starts");
        // The last position is inclusive, so the total must be greater: 0-499 of 500 passes, 0-499
        // of 499 does not. A negative total skips the comparison.
        check(range->total < 0 || range->total > range->last, "a range ends past its total");
    }
    if (const auto total = qzhttp::parseUnsatisfiedRangeTotal(input)) {
        check(*total >= 0, "a negative total");
    }
    // The same bytes as the lines of a response head.
    qzhttp::ResponseHead head;
    // Each line keeps its line feed. For "a\nb" the calls get "a\n" and then "b". Because the
    // condition is <=, input that is empty or ends in a line feed also delivers one empty line at
    // the end.
    std::size_t pos = 0;
    while (pos <= input.size()) {
        const auto end = input.find('\n', pos);
        (void)head.addLine(
            input.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos + 1));
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    check(head.contentLength() >= -1, "a length below -1");
    // A malformed length must read as -1, so that a caller who looks only at contentLength() never
    // gets a number taken from a bad header.
    check(!head.hasMalformedContentLength() || head.contentLength() == -1, "a malformed length is used");
}

// Sends the input through a real socket pair, so that the frame reader meets stream reads and an
// early end of file, then tries the body both as a request and as a reply.
void instanceFrame(std::string_view input) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return;
    }
    // Written while it is read: more than the socket holds would block.
    std::thread writer([&] {
        (void)instance::wire::writeAll(pair[1], input);
        ::shutdown(pair[1], SHUT_WR);
    });
    // The writer shuts down its sending side when it is done. A frame that promises more bytes
    // than the input has therefore meets the end of the stream instead of waiting for the rest.
    const auto frame = instance::wire::readFrame(pair[0], instance::kDefaultMaxMessageSize);
    ::shutdown(pair[0], SHUT_RDWR);
    // The reader may stop before it has taken all the input. The shutdown of its end just above
    // makes a write that is still blocked fail, so this join returns. The descriptors are closed
    // only afterwards, while no thread uses them.
    writer.join();
    ::close(pair[0]);
    ::close(pair[1]);
    if (frame.kind != instance::wire::ReadResult::Kind::body) {
        return;
    }
    try {
        const auto request = instance::InstanceRequest::fromJSON(frame.body);
        (void)instance::InstanceRequest::fromJSON(request.toJSON());
    } catch (const foundation::Error&) {
    }
    // A separate try block, so that a body refused as a request is still tried as a reply.
    try {
        (void)instance::InstanceReply::fromJSON(frame.body);
    } catch (const foundation::Error&) {
    }
}

void metadataFrame(std::string_view input) {
    // decodeLength() gets a bare pointer and no size, so the prefix must be known to be complete
    // before the call.
    if (input.size() < xpc::kLengthPrefixSize) {
        return;
    }
    const auto length = xpc::decodeLength(input.data());
    const auto body = input.substr(xpc::kLengthPrefixSize);
    // Mutations seldom leave the length prefix matching the body. The body is decoded even so, to
    // keep the decoder exercised, but only a consistent frame goes on to the round trip.
    if (length > xpc::kMaximumRequestLength || length != body.size()) {
        (void)xpc::decodeRequestBody(body);
        return;
    }
    if (const auto request = xpc::decodeRequestBody(body)) {
        check(request->fileURL.is_absolute(), "a media file path is not absolute");
        const auto again = xpc::encodeRequest(*request);
        // The encoded frame starts with its length prefix, which is cut off because
        // decodeRequestBody() takes the body alone. Testing has_value() first keeps the
        // dereference valid.
        check(again.has_value() && xpc::decodeRequestBody(again->substr(xpc::kLengthPrefixSize)) == request,
              "a request does not survive its frame");
    }
}

} // namespace

// Each row gives name, function, size limit and tokens. The name also selects the corpus subfolder
// and the --only choice, so renaming a row means renaming its seed folder. The vector is static
// because the driver keeps pointers to its elements.
const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"plist-binary", propertyList, 64 * 1024, {"bplist00", "\xD1", "\xAF\x14", "\x6F\x14", "\x5F\x10"}},
        {"plist-xml",
         propertyList,
         64 * 1024,
         {"<dict>", "</dict>", "<array>", "</array>", "<key>", "<string>", "<integer>", "<data>", "<date>",
          "&amp;", "<!DOCTYPE plist [<!ENTITY a \"b\">]>", "<![CDATA["}},
        {"kci",
         customIntegrationDocument,
         64 * 1024,
         {"<key>", "<string>", "urlRegex", "identifier", "(.*)*"}},
        {"webloc", webloc, 16 * 1024, {"<key>URL</key>", "<string>", "bplist00", "http://", "file:///"}},
        {"csv-list",
         [](std::string_view in) { linkList(in, "list.csv", true); },
         32 * 1024,
         {"url,title,path\n", "\"", "\"\"", ",", "\r\n", "/", "~/.ssh", "http://x/"}},
        {"xml-list",
         [](std::string_view in) { linkList(in, "list.xml", false); },
         32 * 1024,
         {"<downloads>", "<download>", "<url>", "<title>", "<path>", "</download>", "<!ENTITY", "&#0;"}},
        {"url", url, 4 * 1024, {"://", "%", "%00", "[", "]", "@", ":", "?", "#", "..", "xn--", "\xC3\xA9"}},
        {"content-disposition",
         contentDisposition,
         4 * 1024,
         {"attachment; ", "filename=", "filename*=UTF-8''", "iso-8859-1''", "\"", "%2F", "..", "\xE2\x80\xAE",
          "\xC2\x85"}},
        {"content-range",
         contentRange,
         4 * 1024,
         {"bytes ", "-", "/", "*", "Content-Length: ", "Content-Range: ", "HTTP/1.1 206 Partial\r\n",
          "\r\n"}},
        {"instance-frame",
         instanceFrame,
         64 * 1024,
         {"{\"v\":1,\"command\":\"open\",\"urls\":[", "\"id\":", "\"arguments\":", "\\u0000",
          "\"status\":\"ok\""}},
        {"metadata-frame", metadataFrame, 64 * 1024, {"\x01", "\x00", "\x01\x00\x00\x00\x01/"}},
    };
    return all;
}

} // namespace fuzz
