#include "QZCoreUITest.h"

#include "platform/appkit/Display.h"

namespace {

class FlagProgress final : public QZDockIconProgress {
public:
    bool flag = false;
    int imagesMade = 0;
    [[nodiscard]] bool providesCustomIconEvenWithNoProgress() const override { return flag; }
    Image createProgressImage() override {
        ++imagesMade;
        return QZDockIconProgress::createProgressImage();
    }
};

using QZDockIconProgressTest = QZCoreUITest;

TEST_F(QZDockIconProgressTest, ShowsACustomImageOnlyWhileProgressIsStrictlyBetweenZeroAndOne) {
    struct Case {
        double progress;
        bool custom;
    };
    for (const auto& c : std::vector<Case>{
             {0.5, true}, {0.0, false}, {1.0, false}, {1.3, false}, {-0.2, false}, {0.001, true}}) {
        QZDockTile::resetSharedForTesting();
        QZDockIconProgress progress;
        progress.setProgressValue(0.25); // from a value that differs, so each case redraws
        progress.setProgressValue(c.progress);
        EXPECT_EQ(QZDockTile::shared().contentImage() != nullptr, c.custom) << "progress " << c.progress;
    }
}

TEST_F(QZDockIconProgressTest, ACustomIconWithoutProgressKeepsTheSubclassImage) {
    FlagProgress progress;
    progress.flag = true;
    progress.updateDockIcon();
    EXPECT_NE(QZDockTile::shared().contentImage(), nullptr);
    EXPECT_EQ(progress.imagesMade, 1);
    progress.flag = false;
    progress.updateDockIcon();
    EXPECT_EQ(QZDockTile::shared().contentImage(), nullptr);
}

TEST_F(QZDockIconProgressTest, SettingTheSameValueDoesNotRedrawAndRedrawsReachTheDisplay) {
    auto display = std::make_shared<appkit::HeadlessDisplay>();
    appkit::Application::shared()->setDisplay(display);
    QZDockIconProgress progress;
    progress.setProgressValue(0.4);
    int drawn = QZDockTile::shared().displayCount();
    progress.setProgressValue(0.4);
    EXPECT_EQ(QZDockTile::shared().displayCount(), drawn);
    progress.setProgressValue(0.6);
    EXPECT_EQ(QZDockTile::shared().displayCount(), drawn + 1);
    EXPECT_TRUE(display->isPending(nullptr)) << "the tile is the application's own surface";
}

TEST_F(QZDockIconProgressTest, TheDefaultImageDrawsTheIconAndABarOfTheProgress) {
    QZDockIconProgress progress;
    progress.setProgressValue(0.5);
    auto image = QZDockTile::shared().contentImage();
    ASSERT_NE(image, nullptr);
    auto ops = image->operations();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, appkit::GraphicsOperation::Kind::drawImage);
    EXPECT_EQ(ops[0].imageName, QZDockIconProgress::kApplicationIconName);
    EXPECT_DOUBLE_EQ(ops[2].rect.width(), (ops[1].rect.width() - 4) * 0.5);
}

TEST(QZDrawnImageTest, RunsItsHandlerAtEachDrawing) {
    int state = 1;
    auto image = QZDrawnImage::make({10, 20}, true, [&](appkit::GraphicsContext& context, appkit::Rect rect) {
        context.fillRect(rect, appkit::Color::white().withAlphaComponent(state / 10.0));
        return true;
    });
    EXPECT_TRUE(image->isFlipped());
    EXPECT_EQ(image->operations().at(0).rect, (appkit::Rect{0, 0, 10, 20}));
    state = 5;
    EXPECT_DOUBLE_EQ(image->operations().at(0).color.alpha(), 0.5)
        << "a drawing sees the state of its moment";
}

} // namespace
