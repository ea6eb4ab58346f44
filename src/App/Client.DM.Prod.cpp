/*
 * Builds the product artwork once, when the singleton is first created: the embedded resources are
 * registered, then each product's collection is drawn from SVG files into transparent pixmaps of
 * fixed sizes, one per entry of the image table and in its order. Lookups return pointers into
 * those collections, and nullptr for an unknown type or an index out of range. The overloads
 * without a type always use ptVantora.
 */
#include "Client.DM.Prod.h"

#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE has to be used outside any namespace, so it sits in this free function; the
// constructor calls it before any resource path is opened.
static void InitProdDMResources() { Q_INIT_RESOURCE(ProdDM); }

namespace vantora {

namespace {

struct TImageDef {
  const char* File;
  const char* Place;
  int Width;
  int Height;
};

// An item's index in a collection is its position here: GetImage index 0 is the login picture and
// index 1 the main window's logo.
const TImageDef kImages[] = {
    {"login_376x73", "PC_LoginTopRight", 376, 73},
    {"logo_114x29", "PC_MainTopLeft", 114, 29},
    {"mobile_424x52", "Mobile_Login", 424, 52},
};

// The drawings are SVG; the collections hold them as pictures of their item size.
TProdImageCollection LoadCollection(const char* AKey, const char* AProductName) {
  TProdImageCollection out;
  int idx = 0;
  for (const TImageDef& d : kImages) {
    // For key "orvane" and the first entry this gives ":/prod/images/orvane_0_login_376x73.svg".
    const QString file = QStringLiteral(":/prod/images/%1_%2_%3.svg")
                             .arg(QLatin1String(AKey))
                             .arg(idx)
                             .arg(QLatin1String(d.File));
    QPixmap pm(d.Width, d.Height);
    pm.fill(Qt::transparent);
    QSvgRenderer svg(file);
    // A missing or invalid file leaves the pixmap fully transparent at its item size, so every
    // collection still holds one picture per table entry.
    if (svg.isValid()) {
      QPainter p(&pm);
      svg.render(&p);
    }
    std::string name = std::to_string(idx) + "_";
    // An empty product name adds no segment: the second entry of the first collection is named
    // "1_PC_MainTopLeft_114x29".
    if (*AProductName) name += std::string(AProductName) + "_";
    name += std::string(d.Place) + "_" + std::to_string(d.Width) + "x" + std::to_string(d.Height);
    out.push_back({std::move(name), std::move(pm)});
    ++idx;
  }
  return out;
}

}  // namespace

TProdDM::TProdDM() {
  InitProdDMResources();
  FOrvane = LoadCollection("orvane", "");
  FVantora = LoadCollection("vantora", "반토라");
}

const TProdImageCollection* TProdDM::GetImageCollection(TProdType AProdAppType) const {
  switch (AProdAppType) {
    case TProdType::ptOrvane:
      return &FOrvane;
    case TProdType::ptVantora:
      return &FVantora;
  }
  return nullptr;
}

const TProdImageCollection* TProdDM::GetImageCollection() const {
  return GetImageCollection(TProdType::ptVantora);
}

const QPixmap* TProdDM::GetImage(TProdType AProdAppType, int AImageIdx) const {
  const TProdImageCollection* c = GetImageCollection(AProdAppType);
  if (!c || AImageIdx < 0 || AImageIdx >= static_cast<int>(c->size())) return nullptr;
  return &(*c)[static_cast<size_t>(AImageIdx)].Image;
}

const QPixmap* TProdDM::GetImage(int AImageIdx) const {
  return GetImage(TProdType::ptVantora, AImageIdx);
}

}  // namespace vantora
