// Texts at the window's edge: Windows-1250 pieces, file names, the dialog's filter.
#include <QTest>

#include "chart/qt/qt_text.h"
#include "journey/journey_texts.h"
#include "qt/application.h"
#include "qt/open_filter.h"
#include "tests/qt/window_test_support.h"

using namespace vantora;

namespace {
// The program hands its texts over in Windows-1250.
QByteArray Cp1250(const char* utf8) {
  return QByteArray::fromStdString(Utf8ToCp1250(utf8));
}
}  // namespace

class WindowTextTest : public QObject {
  Q_OBJECT

 private slots:
  void textPiecesDecodeByKind() {
    // "Győr" in Windows-1250, then a file name in the platform's UTF-8.
    Text text = Text("Gy\xF5r: ").Name("\xC3\xBAt/\xC5\x91.mra");
    // The same letter comes in two encodings: F5 from the literal is ő by the code page, C5 91
    // from the name is ő by UTF-8. One decoder for the whole text would garble one of them.
    QCOMPARE(ToQString(text), QStringLiteral("Győr: út/ő.mra"));
    // Bytes without a character in the code page.
    QCOMPARE(ToQString(Text("\x81\x98")), QString(2, QChar(0xFFFD)));
    // A1 is a caron in Windows-1250 but an inverted exclamation mark in Latin-1, so a Latin-1
    // decoder would fail here.
    QCOMPARE(ToQString(Text("Utols\xA1 adat")), QStringLiteral("Utolsˇ adat"));
    QCOMPARE(ToQString(Text()), QString());
  }

  void fileNamesKeepThePlatformsBytes() {
    const QString name = QStringLiteral("/tmp/Győr ő/út.mra");
    const std::filesystem::path path = PathFromQString(name);
    QCOMPARE(QByteArray::fromStdString(path.native()), name.toUtf8());
    QCOMPARE(NameToQString(NameBytes(path)), name);
  }

  void openFilter_data() {
    // openFilter fetches the columns by these names and types, and Qt Test runs it once for each
    // row.
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the program's own")
        << QByteArray(texts::kOpenFilter.c_str())
        << QStringList{QStringLiteral("Minden fájl (*)"),
                       QStringLiteral("Menet Regisztrálló Adat fájl (*.mra)")};
    QTest::newRow("several patterns")
        << Cp1250("Képek|*.bmp;*.png") << QStringList{QStringLiteral("Képek (*.bmp *.png)")};
    QTest::newRow("description without pattern")
        << Cp1250("A|*.a|B") << QStringList{QStringLiteral("A (*.a)")};
    // The empty pattern still takes its place in the pair: A is dropped with it, and B starts the
    // next pair instead of becoming A's pattern.
    QTest::newRow("empty pattern") << Cp1250("A||B|*.b") << QStringList{QStringLiteral("B (*.b)")};
    QTest::newRow("empty") << QByteArray() << QStringList{};
  }

  void openFilter() {
    QFETCH(QByteArray, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(NameFiltersFromPipeList(filter.toStdString()), expected);
  }
};

// The class is defined in a .cpp, so moc's code for its Q_OBJECT has to follow in the same file.
VANTORA_WINDOW_TEST_MAIN(WindowTextTest)
#include "window_text_test.moc"
