#pragma once
// The product artwork: one image collection per product type, each holding the login
// window's top-right picture, the main window's logo and the mobile login picture.

#include <QPixmap>
#include <string>
#include <vector>

#include "Platform.Singletons.h"

namespace vantora {

enum class TProdType { ptOrvane = 0, ptVantora = 1 };

struct TProdImageItem {
  std::string Name;  // "index_product_platform_place_size"
  QPixmap Image;
};

using TProdImageCollection = std::vector<TProdImageItem>;

class TProdDM {
  friend class TSingleton<TProdDM>;

 public:
  static TProdDM& Instance() { return TSingleton<TProdDM>::Instance(); }

  const TProdImageCollection& OrvaneImageCollection() const { return FOrvane; }
  const TProdImageCollection& VantoraImageCollection() const { return FVantora; }

  // nullptr for a type outside the two products.
  const TProdImageCollection* GetImageCollection(TProdType AProdAppType) const;
  const TProdImageCollection* GetImageCollection() const;
  // The image of that item, owned by the collection; nullptr without a collection or for an
  // index outside it.
  const QPixmap* GetImage(TProdType AProdAppType, int AImageIdx) const;
  const QPixmap* GetImage(int AImageIdx) const;

 private:
  TProdDM();
  TProdImageCollection FOrvane;
  TProdImageCollection FVantora;
};

}  // namespace vantora
