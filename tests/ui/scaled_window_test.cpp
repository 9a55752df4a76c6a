// The main window at 150 % scale, where drawing lands between pixels: the
// header list lies under the listing and must not show through anywhere.

#include <QApplication>
#include <QImage>
#include <QListView>
#include <gtest/gtest.h>

#include "Unit1.h"

namespace velmora {
namespace {

QImage Shown(QWidget& window) { return window.grab().toImage(); }

TEST(ScaledMainWindow, LooksTheSameWithoutTheCoveredList) {
    TForm1 form1;
    form1.show();
    auto* header = form1.findChild<QListView*>(QStringLiteral("ListBox1"));
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(form1.devicePixelRatio(), 1.5);
    const QImage with_header = Shown(form1);
    header->hide();
    const QImage without_header = Shown(form1);
    ASSERT_EQ(with_header.size(), without_header.size());
    int differing = 0;
    for (int y = 0; y < with_header.height(); ++y)
        for (int x = 0; x < with_header.width(); ++x)
            if (with_header.pixel(x, y) != without_header.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    // Set before the application exists: the scale is read once, at its start.
    qputenv("QT_SCALE_FACTOR", "1.5");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
