/*
 * Moves, sizes and reads Qt widgets through the widget-free placement helpers. Loading parses the
 * stored "left,top,right,bottom" text over the window's current rectangle, checks it against the
 * union of all screens, then applies it. Control sizes and grid sort states are stored under keys
 * built from the form's and control's object names, so a value saved with one ANewName is found
 * again only with the same ANewName.
 */
#include "Utils.FormSizePosUi.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWidget>
#include <boost/json/object.hpp>

#include "Utils.FormSizePos.h"

namespace vantora {

namespace {

// Width and height are taken rather than right() and bottom(), which lie one pixel inside the
// edge; a QRect at 0,0 of 1920 x 1080 becomes {0,0,1920,1080}.
TWindowRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

// With APosOnly only the corner moves and the window keeps its size.
void Apply(QWidget* AForm, const TWindowRect& R, bool APosOnly) {
  // Position is the frame's corner, size the client's, as pos()/size() report them.
  AForm->move(R.Left, R.Top);
  if (!APosOnly) AForm->resize(R.Width, R.Height);
}

// Without a form the key falls back to ANewName or the control's own name; an empty key makes
// every caller below skip the value.
std::string KeyName(QWidget* AForm, QWidget* AControl, const std::string& ANewName) {
  std::optional<std::string> form;
  if (AForm) form = AForm->objectName().toStdString();
  return ControlKeyName(form, AControl->objectName().toStdString(), ANewName);
}

}  // namespace

// Screens at 0,0 of 1920 x 1080 and 1920,0 of 1280 x 1024 give {0,0,3200,1080}; with no screens
// every field is 0.
TWindowRect TFormSizePos::DesktopRect() {
  QRect all;
  for (QScreen* s : QGuiApplication::screens()) all = all.united(s->geometry());
  return FromQRect(all);
}

TWindowRect TFormSizePos::WindowRect(QWidget* AForm) {
  return {AForm->x(), AForm->y(), AForm->width(), AForm->height()};
}

std::string TFormSizePos::GetFormSizePosText(QWidget* AForm) {
  return AForm ? PlacementText(WindowRect(AForm)) : std::string();
}

bool TFormSizePos::SaveFormSizePos(QWidget* AForm, const std::string& AFormName,
                                   boost::json::object* AFormSizePosJO) {
  if (!AForm || AFormName.empty() || !AFormSizePosJO) return false;
  (*AFormSizePosJO)[AFormName] = GetFormSizePosText(AForm);
  return true;
}

// Only a string member counts, and its edges are parsed over the current rectangle, so a missing
// edge keeps the window's own. With nothing stored nothing is applied, and the result only tells
// whether the application has an active window.
bool TFormSizePos::LoadFormSizePos(QWidget* AForm, const std::string& AFormName,
                                   const boost::json::object* AJO, bool APosOnly, bool) {
  // Qt windows have no position mode to keep or restore: a window that is not placed
  // here stays where the window system puts it.
  if (!AForm || !AJO) return false;
  std::string text;
  if (const auto it = AJO->find(AFormName); it != AJO->end() && it->value().is_string())
    text = std::string(it->value().get_string());
  if (text.empty()) return QApplication::activeWindow() != nullptr;
  const TWindowRect r = ParsePlacementText(text, WindowRect(AForm));
  // Ten pixels of slack and any positive size; a rejected placement leaves the window untouched,
  // where SetFormSizePos would centre it.
  if (!PlacementFits(r, DesktopRect(), 10, 0)) return false;
  Apply(AForm, r, APosOnly);
  return true;
}

bool TFormSizePos::SetFormSizePos(QWidget* AForm, const std::string& AFormText, bool APosOnly) {
  if (!AForm) return false;
  if (!AFormText.empty()) {
    const TWindowRect r = ParsePlacementText(AFormText, WindowRect(AForm));
    // Stricter than loading: no slack around the desktop, and both sides must exceed 50 pixels.
    if (PlacementFits(r, DesktopRect(), 0, 50)) {
      Apply(AForm, r, APosOnly);
      return true;
    }
  }
  SetFormCenter(AForm);
  return false;
}

void TFormSizePos::SetFormCenter(QWidget* AForm) {
  if (!AForm) return;
  // The screen the window is on, else the primary one; when CenteredRect gives nothing, the window
  // stays where it is.
  QScreen* s = AForm->screen() ? AForm->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  if (const auto r = CenteredRect(WindowRect(AForm), FromQRect(s->geometry())))
    Apply(AForm, *r, false);
}

void TFormSizePos::SaveControlHeight(QWidget* AForm, QWidget* AWinControl, boost::json::object* AJO,
                                     const std::string& ANewName) {
  if (!AWinControl || !AJO) return;
  const std::string name = KeyName(AForm, AWinControl, ANewName);
  if (!name.empty()) (*AJO)[name] = AWinControl->height();
}

void TFormSizePos::LoadControlHeight(QWidget* AForm, QWidget* AWinControl,
                                     const boost::json::object* AJO, const std::string& ANewName) {
  if (!AWinControl || !AJO) return;
  const std::string name = KeyName(AForm, AWinControl, ANewName);
  if (name.empty()) return;
  if (const auto h = LoadIntValue(*AJO, name)) AWinControl->resize(AWinControl->width(), *h);
}

void TFormSizePos::SaveControlWidth(QWidget* AForm, QWidget* AWinControl, boost::json::object* AJO,
                                    const std::string& ANewName) {
  if (!AWinControl || !AJO) return;
  const std::string name = KeyName(AForm, AWinControl, ANewName);
  // The "_width" suffix keeps a control's width apart from its height, which is stored under the
  // bare key.
  if (!name.empty()) (*AJO)[name + "_width"] = AWinControl->width();
}

void TFormSizePos::LoadControlWidth(QWidget* AForm, QWidget* AWinControl,
                                    const boost::json::object* AJO, const std::string& ANewName) {
  if (!AWinControl || !AJO) return;
  const std::string name = KeyName(AForm, AWinControl, ANewName);
  if (name.empty()) return;
  if (const auto w = LoadIntValue(*AJO, name + "_width"))
    AWinControl->resize(*w, AWinControl->height());
}

void TFormSizePos::SaveVST(QWidget* AForm, QTreeView* AVST, boost::json::object* AJO,
                           const std::string& ANewName) {
  if (!AVST || !AJO) return;
  const std::string name = KeyName(AForm, AVST, ANewName);
  if (name.empty()) return;
  const QHeaderView* h = AVST->header();
  TSortState state;
  // A header without a visible indicator is saved as column -1, direction 0.
  if (h->isSortIndicatorShown()) {
    state.Column = h->sortIndicatorSection();
    state.Direction = h->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0;
  }
  SaveSortState(*AJO, name, state);
}

void TFormSizePos::LoadVST(QWidget* AForm, QTreeView* AVST, const boost::json::object* AJO,
                           const std::string& ANewName) {
  if (!AVST || !AJO) return;
  const std::string name = KeyName(AForm, AVST, ANewName);
  if (name.empty()) return;
  QHeaderView* h = AVST->header();
  // The grid's present state is the fallback, so a value missing from the object keeps what the
  // grid shows now.
  TSortState current;
  if (h->isSortIndicatorShown()) {
    current.Column = h->sortIndicatorSection();
    current.Direction = h->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0;
  }
  const TSortState s = LoadSortState(*AJO, name, current);
  // Column -1 hides the indicator; direction 1 maps to descending, any other value to ascending.
  h->setSortIndicatorShown(s.Column >= 0);
  h->setSortIndicator(s.Column, s.Direction == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

}  // namespace vantora
