/*
 * Checks how the Dock tile's progress icon is drawn and when it appears. A test sets a progress
 * value and the flag on a dock object, asks it for an image and reads back the recorded drawing
 * operations, so order, rectangles and text are compared without looking at pixels. The flag's
 * default comes from the locale and a stored preference, so the fixture clears the locale
 * variables before a test and puts them back afterwards. The application and the Dock tile are
 * shared objects and are reset first, or one test's icon would show up in the next.
 */
#include "app/src/ui/dock/QZKestroDockProgress.h"

#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCoreUI/QZDockTile.h"

#include "platform/appkit/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using Kind = appkit::GraphicsOperation::Kind;

namespace {

class DockProgressTest : public testing::Test {
protected:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        QZDockTile::resetSharedForTesting();
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            // getenv returns a pointer into the environment, which unsetenv may invalidate, so the
            // text is copied into saved before the variable is removed.
            const char* value = std::getenv(var);
            saved.emplace_back(var, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(var);
        }
    }
    void TearDown() override {
        for (const auto& [var, value] : saved) {
            // An empty optional means the variable did not exist. It is removed again rather than
            // set to an empty string, which would be a different environment.
            if (value) {
                setenv(var.c_str(), value->c_str(), 1);
            } else {
                unsetenv(var.c_str());
            }
        }
    }
    // Sets the flag explicitly, so tests that use this helper do not depend on the locale or the
    // stored preference.
    static std::shared_ptr<QZKestroDockProgress> make(bool flag) {
        auto dock = std::make_shared<QZKestroDockProgress>();
        dock->setShowFlag(flag);
        return dock;
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace

TEST_F(DockProgressTest, TheBarFillsTheArrowFromTheTopDown) {
    auto half = QZKestroDockProgress::progressBarRect(0.5);
    ASSERT_TRUE(half);
    // 112 wide and 56 high, its top 88 points below the image's top (y measured upwards).
    EXPECT_EQ(*half, (appkit::Rect{72, 256 - 88 - 56, 112, 56}));
    EXPECT_EQ(half->maxY(), 256 - 88);
    // The height is 112 times the progress: 0.9 gives 100.8, so the bar runs from y 168 down to
    // 67.2.
    auto most = QZKestroDockProgress::progressBarRect(0.9);
    EXPECT_EQ(most->maxY(), 256 - 88) << "the top stays put while the bar grows down";
    EXPECT_DOUBLE_EQ(most->height(), 0.9 * 112);
    // A bar exists only strictly between 0 and 1. Both ends and values outside the range give no
    // rectangle.
    for (double p : {0.0, 1.0, 1.3, -0.1}) {
        EXPECT_FALSE(QZKestroDockProgress::progressBarRect(p)) << p;
    }
}

TEST_F(DockProgressTest, TheProgressImageIsIconBarCutoutShadowAndFlag) {
    auto dock = make(false);
    dock->setProgressValue(0.5);
    auto image = dock->createProgressImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (appkit::Size{256, 256}));
    EXPECT_FALSE(image->isFlipped());
    auto ops = image->operations();
    // The order matters: the bar is a plain rectangle, and the cutout painted after it covers what
    // lies outside the arrow.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, Kind::drawImage);
    EXPECT_EQ(ops[0].imageName, QZDockIconProgress::kApplicationIconName);
    EXPECT_EQ(ops[0].rect, (appkit::Rect{0, 0, 256, 256}));
    EXPECT_EQ(ops[1].kind, Kind::fillRect);
    EXPECT_EQ(ops[1].color, appkit::Color::white());
    EXPECT_EQ(ops[1].rect, (appkit::Rect{72, 112, 112, 56}));
    EXPECT_EQ(ops[2].imageName, QZKestroDockProgress::kCutoutImageName);
    EXPECT_EQ(ops[3].imageName, QZKestroDockProgress::kArrowShadowImageName);

    for (double p : {0.0, 1.0, 1.5}) {
        dock->setProgressValue(p);
        auto plain = dock->createProgressImage()->operations();
        EXPECT_EQ(plain.size(), 3u) << "no bar at " << p;
    }
}

TEST_F(DockProgressTest, TheFlagIsReadWhenTheImageIsDrawn) {
    auto dock = make(false);
    dock->setProgressValue(0.25);
    auto image = dock->createProgressImage();
    dock->setShowFlag(true);
    // Reading the operations runs the drawing, so the flag switched on after the image was made
    // still adds a fifth operation on top of the other four.
    auto ops = image->operations();
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[4].kind, Kind::drawText);
    EXPECT_EQ(ops[4].text, QZKestroDockProgress::kFlag);
    EXPECT_EQ(ops[4].font, appkit::Font::systemFont(196));
    EXPECT_DOUBLE_EQ(ops[4].rect.midX(), 128);
    EXPECT_DOUBLE_EQ(ops[4].rect.midY(), 128);
}

TEST_F(DockProgressTest, WithTheFlagOnTheTileKeepsTheCustomIconWithoutProgress) {
    auto dock = make(true);
    EXPECT_TRUE(dock->providesCustomIconEvenWithNoProgress());
    // No progress value has been set here, so the flag alone has to make the tile take a custom
    // image.
    dock->updateDockIcon();
    ASSERT_TRUE(QZDockTile::shared().contentImage());
    EXPECT_EQ(QZDockTile::shared().contentImage()->operations().back().text, QZKestroDockProgress::kFlag);

    dock->setShowFlag(false);
    dock->updateDockIcon();
    EXPECT_FALSE(QZDockTile::shared().contentImage()) << "no flag, no progress: the plain icon";
    dock->setProgressValue(0.4);
    EXPECT_TRUE(QZDockTile::shared().contentImage());
}

TEST_F(DockProgressTest, TheFlagDefaultsToTheLocaleUntilThePreferenceIsSet) {
    struct Case {
        const char* lang;
        bool expected;
    };
    // Either part of the locale is enough: ru_UA matches by language, uk_RU by region. These cases
    // come before the preference is stored, because a stored value wins over the locale.
    for (const Case& c : {Case{"ru_RU.UTF-8", true}, Case{"ru_UA.UTF-8", true}, Case{"uk_RU.UTF-8", true},
                          Case{"de_DE.UTF-8", false}, Case{"C", false}}) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(QZKestroDockProgress().showFlag(), c.expected) << c.lang;
    }
    setenv("LANG", "ru_RU.UTF-8", 1);
    QZPreferences::shared()->setBoolean(false, QZKestroDockProgress::kShowFlagKey);
    EXPECT_FALSE(QZKestroDockProgress().showFlag());
    unsetenv("LANG");
    QZPreferences::shared()->setBoolean(true, QZKestroDockProgress::kShowFlagKey);
    EXPECT_TRUE(QZKestroDockProgress().showFlag());
}

TEST_F(DockProgressTest, TheCutoutClipsTheArrowOutOfTheWholeImage) {
    const auto& outline = QZKestroDockProgress::arrowClipOutline();
    // Point 7 repeats point 0, so eight points trace the arrow and the other six go on around the
    // frame. Read with y running down, as in the flipped cutout, the tip at 196 lies 60 above the
    // bottom, inside the bar's full range of 168 down to 56.
    ASSERT_EQ(outline.size(), 14u);
    EXPECT_EQ(outline.front(), (appkit::Point{76, 151.5}));
    EXPECT_EQ(outline[1], (appkit::Point{128, 196})) << "the arrow's tip";
    EXPECT_EQ(outline[7], outline.front()) << "the arrow closes before the frame";
    EXPECT_EQ(outline.back(), (appkit::Point{0, 151.5}));
    const auto& cutout = QZKestroDockProgress::applicationImageWithCutout();
    EXPECT_TRUE(cutout->isFlipped());
    EXPECT_EQ(cutout.get(), QZKestroDockProgress::applicationImageWithCutout().get()) << "made once";
}
