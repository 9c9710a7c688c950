/*
 * Drives the share controller inside the test process, with item providers that finish only when
 * the test says so. share() attaches a request and loads the view, which starts the loads;
 * finish() then delivers one result, and sentLinks() decodes what the controller had the workspace
 * open. The workspace's record grows throughout a test unless it is cleared, so counts include
 * earlier shares.
 */
#include "share_plugin/ShareViewController.h"

#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using extensionkit::ExtensionContext;
using extensionkit::ExtensionItem;
using foundation::URL;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A provider the test finishes by hand, in the order it chooses.
class ScriptedProvider final : public extensionkit::ItemProvider {
public:
    // An empty object makes a provider whose load fails. The types only change the description,
    // not what is delivered.
    explicit ScriptedProvider(std::any object, std::string types = "public.url")
        : _object(std::move(object)), _types(std::move(types)) {}

    void loadObjectOfClass(extensionkit::ObjectClass objectClass, LoadCompletion completion) override {
        asked.push_back(objectClass);
        // Kept rather than called, which leaves the load pending until finish(). A second request
        // before that would replace the first completion.
        _completion = std::move(completion);
    }
    [[nodiscard]] std::string description() const override { return "<ScriptedProvider " + _types + ">"; }

    void finish() {
        // The controller must have asked for the object first. The fatal assertion returns here,
        // so an empty completion is never called.
        ASSERT_TRUE(_completion);
        if (_object.has_value()) {
            _completion(_object, std::nullopt);
        } else {
            // A failed load delivers an empty object together with an error, never an object and
            // an error at once.
            _completion({}, foundation::Error(foundation::kCocoaErrorDomain, 260, "Nothing to load."));
        }
        // Each load finishes once: a second finish() without a new request stops at the assertion
        // above. Clearing also releases whatever the completion had captured.
        _completion = nullptr;
    }

    std::vector<extensionkit::ObjectClass> asked;

private:
    std::any _object;
    std::string _types;
    LoadCompletion _completion;
};

// The text must parse as a URL, since the result of make() is dereferenced unchecked.
std::shared_ptr<ScriptedProvider> sharing(const std::string& url) {
    return std::make_shared<ScriptedProvider>(std::any(*URL::make(url)));
}

class ShareExtensionTest : public testing::Test {
protected:
    void SetUp() override { workspace = appkit::RecordingWorkspaceBackend::install(); }

    // Runs the share sheet's part: a new controller with this request, asked for its view.
    std::shared_ptr<ExtensionContext> share(std::vector<std::any> inputItems) {
        // Each share gets a new controller, because a view that is already loaded wouldn't be
        // loaded again. The fixture holds it so that it outlives this call while loads are
        // pending.
        controller = std::make_shared<ShareViewController>();
        auto context = std::make_shared<ExtensionContext>();
        context->inputItems = std::move(inputItems);
        // Must come before the view loads: without a context the controller does nothing.
        controller->setExtensionContext(context);
        controller->loadViewIfNeeded();
        return context;
    }
    // Puts all attachments into a single input item. Tests that need several input items, or
    // something else in their place, build the list themselves.
    static std::vector<std::any> items(std::vector<std::shared_ptr<extensionkit::ItemProvider>> attachments) {
        return {std::any(ExtensionItem{std::move(attachments)})};
    }

    // The "url" items of every opened URL, decoded.
    [[nodiscard]] std::vector<std::vector<std::string>> sentLinks() const {
        // One inner list per opened URL, each entry as "name=value". A link whose "&" wasn't
        // encoded would therefore show as an extra entry beside "url=...".
        std::vector<std::vector<std::string>> result;
        for (const auto& url : workspace->openedURLs()) {
            auto components = foundation::URLComponents::make(url);
            EXPECT_EQ(components.scheme, "kestro");
            EXPECT_EQ(components.host, "QZOpenURL");
            std::vector<std::string> values;
            for (const auto& item : components.queryItems.value_or(std::vector<foundation::URLQueryItem>{})) {
                values.push_back(item.name + "=" + item.value.value_or("<none>"));
            }
            result.push_back(values);
        }
        return result;
    }

    std::shared_ptr<appkit::RecordingWorkspaceBackend> workspace;
    // Present from the start so that a test can call the controller without going through share().
    std::shared_ptr<ShareViewController> controller = std::make_shared<ShareViewController>();
};

} // namespace

// Each link holds characters that have a meaning in a query. The "%2B" in the second one must
// leave as "%252B", so that decoding once gives back "%2B" and not "+".
TEST_F(ShareExtensionTest, TheSharedLinkIsOneQueryItemWhateverItHolds) {
    const std::vector<std::string> links{
        "https://www.example.com/watch?v=42&list=PL1",
        "https://www.example.com/a%20b/c?q=x+y&r=1%2B1#t=30",
        "https://www.example.com/caf%C3%A9/?name=J%C3%BCrgen&x==",
        "https://user:pw@www.example.com:8443/p;v?a=%26&b=%3D",
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link);
        // Without this the links of earlier rounds would still be counted below.
        workspace->clear();
        auto provider = sharing(link);
        share(items({provider}));
        provider->finish();
        ASSERT_EQ(workspace->openedURLs().size(), 1u);
        const std::string text = workspace->openedURLs()[0].absoluteString();
        EXPECT_TRUE(text.starts_with("kestro://QZOpenURL?url=")) << text;
        // The search starts after the prefix, which itself contains "/", "?" and "=".
        EXPECT_EQ(text.find_first_of("&=+#?/ ", std::string("kestro://QZOpenURL?url=").size()),
                  std::string::npos)
            << "only unreserved characters stay as they are: " << text;
        // Compared with the parsed link's own text, so a change that parsing makes to the spelling
        // doesn't count as a difference.
        EXPECT_THAT(sentLinks(), ElementsAre(ElementsAre("url=" + URL::make(link)->absoluteString())));
    }
}

// "-", "_", "." and "~" stay as they are, while ":" becomes %3A and "/" becomes %2F. A "%" already
// in the link is encoded again, which turns "%20" into "%2520".
TEST_F(ShareExtensionTest, EncodingIsTheUnreservedSetExactly) {
    EXPECT_EQ(ShareViewController::commandText(*URL::make("https://a.example/x-y_z.~?q=1&r=2#f")),
              "kestro://QZOpenURL?url=https%3A%2F%2Fa.example%2Fx-y_z.~%3Fq%3D1%26r%3D2%23f");
    EXPECT_EQ(ShareViewController::commandText(*URL::make("file:///home/u/My%20Clip.mp4")),
              "kestro://QZOpenURL?url=file%3A%2F%2F%2Fhome%2Fu%2FMy%2520Clip.mp4");
}

// The request completes as soon as the loads have been asked for, and nothing is opened until one
// finishes. Finishing the second provider first puts its link first, so attachment order plays no
// part.
TEST_F(ShareExtensionTest, LinksOpenInTheOrderTheirLoadsFinish) {
    auto first = sharing("https://one.example/");
    auto second = sharing("https://two.example/");
    auto context = share(items({first, second}));
    EXPECT_EQ(context->outcome(), ExtensionContext::Outcome::completed)
        << "completed before the loads finish";
    EXPECT_TRUE(workspace->openedURLs().empty());
    EXPECT_THAT(first->asked, ElementsAre(extensionkit::ObjectClass::url));

    second->finish();
    first->finish();
    EXPECT_THAT(sentLinks(), ElementsAre(ElementsAre("url=https://two.example/"),
                                         ElementsAre("url=https://one.example/")));
}

// One provider delivers a string instead of a URL and one fails; both are dropped without stopping
// the file URL that finishes after them.
TEST_F(ShareExtensionTest, OnlyURLsAreForwardedFileURLsIncluded) {
    auto text =
        std::make_shared<ScriptedProvider>(std::any(std::string("just some words")), "public.plain-text");
    auto failed = std::make_shared<ScriptedProvider>(std::any(), "public.url");
    auto file = std::make_shared<ScriptedProvider>(std::any(URL::fileURL("/home/u/Movies/clip.mp4")));
    share(items({text, failed, file}));
    text->finish();
    failed->finish();
    file->finish();
    EXPECT_THAT(sentLinks(), ElementsAre(ElementsAre("url=file:///home/u/Movies/clip.mp4")));
}

TEST_F(ShareExtensionTest, TheRequestAndTheLog) {
    foundation::log::Capture log;
    auto provider = sharing("https://one.example/");
    // Two input items with one attachment each: the log line names a single provider, that of the
    // first item.
    auto context = share(
        {std::any(ExtensionItem{{provider}}), std::any(ExtensionItem{{sharing("https://later.example/")}})});
    EXPECT_THAT(log.lines(), ElementsAre("Attachments = (<ScriptedProvider public.url>)"));
    EXPECT_EQ(context->outcome(), ExtensionContext::Outcome::completed);
    EXPECT_THAT(context->returnedItems(), IsEmpty());
    provider->finish();
    EXPECT_EQ(workspace->openedURLs().size(), 1u) << "later input items are ignored";

    log.clear();
    // An item without attachments is logged. The two requests further down, one holding something
    // that isn't an ExtensionItem and one holding nothing, complete without a log line.
    auto empty = share(items({}));
    EXPECT_THAT(log.lines(), ElementsAre("No Attachments"));
    EXPECT_EQ(empty->outcome(), ExtensionContext::Outcome::completed);

    log.clear();
    auto notAnItem = share({std::any(std::string("text"))});
    EXPECT_EQ(notAnItem->outcome(), ExtensionContext::Outcome::completed);
    auto nothing = share({});
    EXPECT_EQ(nothing->outcome(), ExtensionContext::Outcome::completed);
    EXPECT_THAT(log.lines(), IsEmpty());

    controller = std::make_shared<ShareViewController>();
    controller->loadViewIfNeeded(); // no extension context: nothing happens
    // Still the one link from the first request: none of the later requests opened anything.
    EXPECT_EQ(workspace->openedURLs().size(), 1u);
}

// send() returns one item without attachments, whereas loading the view completes the request with
// no items at all. cancel() ends the request with an error in the Cocoa domain.
TEST_F(ShareExtensionTest, SendAndCancel) {
    EXPECT_EQ(controller->nibName(), "ShareViewController");
    auto sent = std::make_shared<ExtensionContext>();
    controller->setExtensionContext(sent);
    controller->send();
    EXPECT_EQ(sent->outcome(), ExtensionContext::Outcome::completed);
    ASSERT_EQ(sent->returnedItems().size(), 1u);
    EXPECT_TRUE(sent->returnedItems()[0].attachments.empty());

    // A fresh context, because the first one already has its outcome.
    auto cancelled = std::make_shared<ExtensionContext>();
    controller->setExtensionContext(cancelled);
    controller->cancel();
    EXPECT_EQ(cancelled->outcome(), ExtensionContext::Outcome::cancelled);
    ASSERT_TRUE(cancelled->cancellationError());
    EXPECT_EQ(cancelled->cancellationError()->domain, foundation::kCocoaErrorDomain);
    EXPECT_EQ(cancelled->cancellationError()->code, 3072);
}
