/*
 * Pins down how the converter bridge behaves on a machine without the converter. Lookups through
 * the object from shared() come back empty or false, and a conversion ends in a thrown error. The
 * preset menu still comes back as a menu, with one disabled entry, and descriptions need no
 * converter.
 */
#include "interfaces/KestroCore/QZMorphelIntegration.h"

#include <gtest/gtest.h>

TEST(QZMorphelIntegration, NoConverterIsInstalledOnThisSystem) {
    auto morphel = QZMorphelIntegration::shared();
    EXPECT_EQ(morphel, QZMorphelIntegration::shared());
    EXPECT_FALSE(morphel->isUsable);
    EXPECT_FALSE(morphel->isInstalled());
    EXPECT_TRUE(morphel->availableInstallations().empty());
    EXPECT_TRUE(morphel->availablePresets().empty());
    EXPECT_FALSE(morphel->integrableVersion());
    EXPECT_EQ(QZMorphelIntegration::allowedMorphelBundleIdentifiers().size(), 3u);

    QZMorphelPreset preset{"Audio Only", QZMorphelPreset::audio};
    try {
        morphel->convertFile(foundation::URL::fileURL("/tmp/clip.mp4"), preset);
        // Reached only if convertFile returns normally. An exception of another type passes the
        // catch below and also fails the test.
        FAIL() << "a conversion cannot succeed without the converter";
    } catch (const foundation::Error& error) {
        EXPECT_EQ(error.description, "Morphel is not installed on this system.");
    }

    QZMorphelIntegration::IntegrationUI::UIElements elements;
    QZMorphelIntegration::IntegrationUI::fillAvailabilityInformation(elements);
    EXPECT_EQ(elements.statusText, "Morphel is not installed.");
}

TEST(QZMorphelIntegration, PresetMenuWithoutPresetsIsADisabledPlaceholder) {
    int chosen = 0;
    auto menu = QZMorphelIntegration::shared()->presetMenu(
        [&](const QZMorphelPreset&) { ++chosen; },
        "changePreset:", QZMorphelPreset{"Gone", QZMorphelPreset::video});
    EXPECT_FALSE(menu.isEnabled);
    // Asserted, not expected, because the next lines index items[0] and an empty vector would make
    // that undefined.
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_FALSE(menu.items[0].isEnabled);
    EXPECT_FALSE(menu.items[0].preset);
    EXPECT_EQ(menu.actionName, "changePreset:");
    EXPECT_EQ(chosen, 0);
}

TEST(QZMorphelIntegration, PresetsDescribeTheirKind) {
    EXPECT_EQ((QZMorphelPreset{"Phone", QZMorphelPreset::audio}).description(), "Phone (audio)");
    EXPECT_EQ((QZMorphelPreset{"TV", QZMorphelPreset::video}).description(), "TV (video)");
    // A kind other than audio or video is printed as its number, so 7 gives "(kind 7)".
    EXPECT_EQ((QZMorphelPreset{"Odd", 7}).description(), "Odd (kind 7)");
    EXPECT_EQ(QZMorphelIntegration::caseName(QZMorphelIntegration::InstallationType::website), "website");
}
