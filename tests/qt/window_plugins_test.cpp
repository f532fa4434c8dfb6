// Building the window loads no image format plugin (the menu bar's own icon
// would load all of them), and pictures of the formats that only plugins read
// still load afterwards. A program of its own: elsewhere an earlier picture
// has loaded the plugins already.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "qt/application.h"
#include "qt/form1_window.h"
#include "tests/chart/bitmap_forms.h"
#include "tests/qt/window_test_support.h"

using namespace vantora;

namespace {

bool ImagePluginMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return true;
  return maps.readAll().contains("/imageformats/");
}

}  // namespace

class WindowPluginsTest : public QObject {
  Q_OBJECT

 private slots:
  void windowLoadsNoImagePluginAndLeavesThemAvailable() {
    const auto dir = test::NewFolder("program");
    QVERIFY(test::WriteBytes(dir / "hatter.bmp", test::PlainBitmap(0xFFFFFF)));
    QVERIFY(!ImagePluginMapped());
    Form1Window form(test::OptionsIn(dir));
    QVERIFY(!ImagePluginMapped());

    // The sign of a menu wider than the window carries the style's icon.
    auto* sign = form.MainMenu1->findChild<QToolButton*>();
    QVERIFY(sign != nullptr);
    const QIcon expected = form.style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton,
                                                      nullptr, form.MainMenu1);
    QVERIFY(!sign->icon().isNull());
    QCOMPARE(sign->icon().pixmap(QSize(16, 16)).toImage(),
             expected.pixmap(QSize(16, 16)).toImage());

    QImage written(16, 16, QImage::Format_ARGB32);
    written.fill(qRgba(10, 200, 30, 255));
    QBuffer ico;
    ico.open(QIODevice::WriteOnly);
    QVERIFY(written.save(&ico, "ICO"));
    QImage read;
    QVERIFY(read.loadFromData(ico.data(), "ICO"));
    QCOMPARE(read.pixel(3, 3), written.pixel(3, 3));
    QVERIFY(ImagePluginMapped());
  }
};

VANTORA_WINDOW_TEST_MAIN(WindowPluginsTest)
#include "window_plugins_test.moc"
