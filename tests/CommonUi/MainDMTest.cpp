/*
 * Checks the TMainDM singleton. It is one shared instance, and each of its image lists holds the
 * expected number of square pixmaps of a fixed size, each with at least one visible pixel.
 * Out-of-range indices give null pixmaps. Form state is saved to an ini file and restored after
 * the singleton is freed and rebuilt.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "Client.DM.Main.h"
#include "Platform.BaseFolder.h"
#include "TestSupport.h"

using namespace vantora;

namespace {

class MainDM : public test::TVantoraTest {};

// Returns true at the first pixel with non-zero alpha, so a fully transparent or empty image gives
// false.
bool HasInk(const QPixmap& APixmap) {
  const QImage img = APixmap.toImage();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > 0) return true;
  return false;
}

}  // namespace

TEST_F(MainDM, OneModuleWithEveryPictureDrawn) {
  auto& dm = TMainDM::Instance();
  EXPECT_EQ(&TMainDM::Instance(), &dm);
  // Each entry names a list, its expected picture count and the edge length of every picture.
  struct Expect {
    const TImageList* List;
    int Count, Size;
  } lists[] = {
      {&dm.MultiMediaImageList, 5, 16}, {&dm.MenuImageList, 4, 24},
      {&dm.MainImageList, 6, 16},       {&dm.OpenCloseImageList, 10, 16},
      {&dm.NoticeImageList, 3, 30},     {&dm.WatchStockPngImageList, 2, 32},
      {&dm.WatchStockImageList, 6, 16}, {&dm.ImageCollection, 1, 64},
      {&dm.TradingImageList, 5, 16},    {&dm.LoginPngImageList, 1, 24},
  };
  for (const auto& l : lists) {
    // ASSERT stops this test on a wrong count, before the loop indexes past the list.
    ASSERT_EQ(l.List->Count(), l.Count);
    for (int i = 0; i < l.Count; ++i) {
      const QPixmap pm = l.List->Pixmap(i);
      // The resource name is printed so a failing picture can be identified.
      ASSERT_FALSE(pm.isNull()) << l.List->Resource(i).toStdString();
      EXPECT_EQ(pm.size(), QSize(l.Size, l.Size));
      EXPECT_TRUE(HasInk(pm)) << l.List->Resource(i).toStdString();
      EXPECT_FALSE(l.List->Icon(i).isNull());
    }
    // Both the index equal to the count and -1 fall outside the list and give null pixmaps.
    EXPECT_TRUE(l.List->Pixmap(l.Count).isNull());
    EXPECT_TRUE(l.List->Pixmap(-1).isNull());
  }
  EXPECT_TRUE(HasInk(dm.BlankStockImage()));
  // The watch-stock stars differ: grey for "not watched", yellow for "watched".
  EXPECT_NE(dm.WatchStockPngImageList.Pixmap(0).toImage(),
            dm.WatchStockPngImageList.Pixmap(1).toImage());
}

TEST_F(MainDM, FormStateSurvivesARestart) {
  QWidget w;
  w.move(40, 30);
  w.resize(320, 240);
  {
    auto& store = TMainDM::Instance().RzRegIniFile();
    EXPECT_FALSE(store.RestoreFormState(&w, "PushListForm"));  // nothing stored yet
    store.SaveFormState(&w, "PushListForm");
    // Sync reports whether the state was written out.
    EXPECT_TRUE(store.Sync());
    // The file lives in the Base() folder and is named after the executable plus ".formstate.ini".
    EXPECT_EQ(store.FileName().toStdString(),
              (Base() / (ExecutableName() + ".formstate.ini")).string());
  }
  // Freeing the singleton means the restore below runs on a newly built instance.
  TSingleton<TMainDM>::FreeInstance();
  QWidget again;
  again.resize(100, 100);
  EXPECT_TRUE(TMainDM::Instance().RzRegIniFile().RestoreFormState(&again, "PushListForm"));
  EXPECT_EQ(again.size(), QSize(320, 240));
  // A null widget cannot be restored and gives false.
  EXPECT_FALSE(TMainDM::Instance().RzRegIniFile().RestoreFormState(nullptr, "PushListForm"));
}
