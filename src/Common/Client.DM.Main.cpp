/*
 * Builds the application's image lists from SVG resources and keeps window geometry in an INI
 * file. A TImageList holds only a size and resource paths and renders on each Pixmap or Icon call,
 * so the resources only need registering before the first drawing. TFormStateStore wraps one
 * INI-format QSettings with one group per window section.
 */
#include "Client.DM.Main.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include "Platform.BaseFolder.h"

// Resources of a static library are registered by hand; Q_INIT_RESOURCE must be called
// outside any namespace.
static void InitClientDMResources() { Q_INIT_RESOURCE(ClientDM); }

namespace vantora {

namespace {

// Maps bare names to resource paths, e.g. "play" becomes ":/dm/play.svg"; order is kept, so a
// name's position is its index.
QStringList Res(std::initializer_list<const char*> ANames) {
  QStringList out;
  for (const char* n : ANames) out << QStringLiteral(":/dm/%1.svg").arg(QLatin1String(n));
  return out;
}

}  // namespace

TImageList::TImageList(QSize ASize, QStringList AResources)
    : FSize(ASize), FResources(std::move(AResources)) {}

QString TImageList::Resource(int AIndex) const {
  // An index outside 0..Count()-1 gives an empty path, which makes the renderer in Pixmap invalid
  // and so yields a null pixmap.
  return AIndex >= 0 && AIndex < Count() ? FResources[AIndex] : QString();
}

QPixmap TImageList::Pixmap(int AIndex, qreal AScale) const {
  QSvgRenderer svg(Resource(AIndex));
  if (!svg.isValid()) return {};
  // A 16 x 16 list at scale 2 gives 32 x 32 device pixels with ratio 2, laid out as 16 x 16; the
  // transparent fill keeps empty SVG areas see-through.
  QPixmap pm(FSize * AScale);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  svg.render(&p);
  p.end();
  pm.setDevicePixelRatio(AScale);
  return pm;
}

QIcon TImageList::Icon(int AIndex) const {
  QIcon icon;
  // Both densities go in so QIcon can choose per screen; a bad index adds nothing and leaves the
  // icon empty.
  for (qreal scale : {1.0, 2.0}) {
    const QPixmap pm = Pixmap(AIndex, scale);
    if (!pm.isNull()) icon.addPixmap(pm);
  }
  return icon;
}

TFormStateStore::TFormStateStore(const QString& AFileName)
    : FSettings(std::make_unique<QSettings>(AFileName, QSettings::IniFormat)) {}

void TFormStateStore::SaveFormState(QWidget* AForm, const QString& ASection) {
  if (!AForm || ASection.isEmpty()) return;
  FSettings->beginGroup(ASection);
  FSettings->setValue("Geometry", AForm->saveGeometry());
  FSettings->setValue("Maximized", AForm->isMaximized());
  FSettings->endGroup();
}

bool TFormStateStore::RestoreFormState(QWidget* AForm, const QString& ASection) {
  if (!AForm || ASection.isEmpty()) return false;
  FSettings->beginGroup(ASection);
  const QByteArray geometry = FSettings->value("Geometry").toByteArray();
  const bool maximized = FSettings->value("Maximized", false).toBool();
  FSettings->endGroup();
  // Absent or rejected geometry returns false before the maximised flag is applied; the flag is
  // OR'ed in so other state flags stay.
  if (geometry.isEmpty() || !AForm->restoreGeometry(geometry)) return false;
  if (maximized) AForm->setWindowState(AForm->windowState() | Qt::WindowMaximized);
  return true;
}

bool TFormStateStore::Sync() {
  FSettings->sync();
  return FSettings->status() == QSettings::NoError;
}

TMainDM::TMainDM()
    : MultiMediaImageList(QSize(16, 16), Res({"play", "stop", "media_stop", "play_arrow", "stop"})),
      MenuImageList(QSize(24, 24), Res({"area_chart", "dashboard", "menu", "settings"})),
      MainImageList(QSize(16, 16), Res({"close", "find", "refresh", "search", "close", "delete"})),
      OpenCloseImageList(QSize(16, 16),
                         Res({"first", "last", "top", "bottom", "double_left", "double_right",
                              "download", "upload", "chevrons_left", "double_angle_right"})),
      NoticeImageList(QSize(30, 30), Res({"bell", "bell_outline", "bell_ring"})),
      WatchStockPngImageList(QSize(32, 32), Res({"star_grey", "star_yellow"})),
      WatchStockImageList(QSize(16, 16),
                          Res({"up", "down", "to_top", "to_bottom", "plus", "minus"})),
      ImageCollection(QSize(64, 64), Res({"blank_stock"})),
      TradingImageList(QSize(16, 16), Res({"reload", "x", "close", "delete", "close"})),
      LoginPngImageList(QSize(24, 24), Res({"telephone"})),
      FRzRegIniFile(std::make_unique<TFormStateStore>(QString::fromStdString(
          (BaseFolder() / (ExecutableName() + ".formstate.ini")).string()))) {
  // Registering after the lists are built is enough, since they hold only paths until something
  // draws.
  InitClientDMResources();
}

QPixmap TMainDM::BlankStockImage(QSize ASize) const {
  // Draws at ASize rather than the list's size, with no device pixel ratio set.
  QSvgRenderer svg(ImageCollection.Resource(0));
  QPixmap pm(ASize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  svg.render(&p);
  return pm;
}

}  // namespace vantora
