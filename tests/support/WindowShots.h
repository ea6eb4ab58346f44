#pragma once
// What the window tests do with the picture they take under Xvfb: save it beside the test
// program (and say where), and check that the fonts draw every glyph of a text.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPixmap>
#include <QString>
#include <QTextLayout>
#include <cstdio>

namespace vantora::test {

// Saves AShot as AFileName in the test program's folder and prints its path; fails the
// test when it cannot be saved or is not larger than AMinBytes (a blank picture).
inline void SaveScreenshot(const QPixmap& AShot, const QString& AFileName, qint64 AMinBytes = 0) {
  ASSERT_FALSE(AShot.isNull());
  const QString file = QCoreApplication::applicationDirPath() + QLatin1Char('/') + AFileName;
  ASSERT_TRUE(AShot.save(file, "PNG")) << file.toStdString();
  if (AMinBytes > 0) {
    EXPECT_GT(QFileInfo(file).size(), AMinBytes);
  }
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
}

// How many glyphs of AText the font (with its fallbacks) draws as the missing glyph.
inline int MissingGlyphs(const QString& AText, const QFont& AFont) {
  QTextLayout layout(AText, AFont);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  int missing = 0;
  for (const QGlyphRun& run : layout.glyphRuns())
    for (quint32 g : run.glyphIndexes())
      if (g == 0) ++missing;
  return missing;
}

}  // namespace vantora::test
