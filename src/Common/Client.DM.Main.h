#pragma once
// The application's shared non-visual parts: the image lists the windows refer to by
// index, and the store that keeps the list windows' state (an INI file beside the settings).

#include <QIcon>
#include <QPixmap>
#include <QSettings>
#include <QSize>
#include <QStringList>
#include <memory>

#include "Platform.Singletons.h"

class QWidget;

namespace vantora {

// A fixed list of pictures of one size, drawn from SVG resources.
class TImageList {
 public:
  TImageList(QSize ASize, QStringList AResources);
  int Count() const { return static_cast<int>(FResources.size()); }
  QSize Size() const { return FSize; }
  // The picture at the list's size (twice that with AScale 2); empty for a bad index.
  QPixmap Pixmap(int AIndex, qreal AScale = 1) const;
  QIcon Icon(int AIndex) const;
  QString Resource(int AIndex) const;

 private:
  QSize FSize;
  QStringList FResources;
};

// Window state kept in an INI file through QSettings (written through a temporary file).
class TFormStateStore {
 public:
  explicit TFormStateStore(const QString& AFileName);
  // Stores the window's geometry and whether it is maximised under ASection.
  void SaveFormState(QWidget* AForm, const QString& ASection);
  // Restores what SaveFormState stored; false when nothing usable is there.
  bool RestoreFormState(QWidget* AForm, const QString& ASection);
  QSettings& Settings() { return *FSettings; }
  QString FileName() const { return FSettings->fileName(); }
  // Writes pending changes now; false when the file could not be written.
  bool Sync();

 private:
  std::unique_ptr<QSettings> FSettings;
};

class TMainDM {
  friend class TSingleton<TMainDM>;

 public:
  static TMainDM& Instance() { return TSingleton<TMainDM>::Instance(); }

  // The form-state store of the list windows: <base>/<exe>.formstate.ini.
  TFormStateStore& RzRegIniFile() { return *FRzRegIniFile; }

  // 16 x 16: 0 play, 1 stop, 2 stop (media), 3 play (arrow), 4 stop.
  const TImageList MultiMediaImageList;
  // 24 x 24: 0 area chart, 1 dashboard chart, 2 menu, 3 settings.
  const TImageList MenuImageList;
  // 16 x 16: 0 close, 1 find, 2 refresh, 3 search, 4 close, 5 delete.
  const TImageList MainImageList;
  // 16 x 16: 0 first, 1 last, 2 top, 3 bottom, 4 double left, 5 double right, 6 download,
  // 7 upload, 8 chevrons left, 9 double angle right.
  const TImageList OpenCloseImageList;
  // 30 x 30: 0 bell, 1 bell (outline), 2 bell (ringing).
  const TImageList NoticeImageList;
  // 32 x 32: 0 grey star (not a watch stock), 1 yellow star (a watch stock).
  const TImageList WatchStockPngImageList;
  // 16 x 16: 0 up, 1 down, 2 to top, 3 to bottom, 4 plus, 5 minus.
  const TImageList WatchStockImageList;
  // 0 BlankStockImage: the placeholder picture of a stock without an image.
  const TImageList ImageCollection;
  // 16 x 16: 0 reload, 1 X, 2 close, 3 delete (bin), 4 close.
  const TImageList TradingImageList;
  // 24 x 24: 0 telephone.
  const TImageList LoginPngImageList;

  QPixmap BlankStockImage(QSize ASize = QSize(64, 64)) const;

 private:
  TMainDM();
  std::unique_ptr<TFormStateStore> FRzRegIniFile;
};

}  // namespace vantora
