/*
 * Exercises TFormSizePos, which keeps window placement as "left,top,right,bottom" text in a JSON
 * object keyed by a name. Loading checks that the stored rectangle lies near the desktop, and
 * SetFormSizePos centres the widget when its text cannot be applied. Control heights and widths,
 * and a tree view's sort column and direction, are stored as numbers. Their keys are built from
 * the form's and the control's object names.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>
#include <boost/json.hpp>

#include "Utils.FormSizePos.h"
#include "Utils.FormSizePosUi.h"

using namespace vantora;
namespace json = boost::json;

TEST(FormSizePos, SaveAndLoadWindowPlacement) {
  QWidget w;
  w.setObjectName("TestForm");
  w.move(10, 20);
  w.resize(300, 200);
  json::object forms;
  EXPECT_TRUE(TFormSizePos::SaveFormSizePos(&w, "TestForm", &forms));
  // The right and bottom values are left plus width and top plus height: 10+300=310 and
  // 20+200=220.
  EXPECT_EQ(forms.at("TestForm"), "10,20,310,220");
  // A null widget, an empty name or a null store each make the save fail.
  EXPECT_FALSE(TFormSizePos::SaveFormSizePos(nullptr, "TestForm", &forms));
  EXPECT_FALSE(TFormSizePos::SaveFormSizePos(&w, "", &forms));
  EXPECT_FALSE(TFormSizePos::SaveFormSizePos(&w, "TestForm", nullptr));
  EXPECT_EQ(TFormSizePos::GetFormSizePosText(nullptr), "");

  QWidget other;
  other.move(0, 0);
  other.resize(100, 100);
  EXPECT_TRUE(TFormSizePos::LoadFormSizePos(&other, "TestForm", &forms));
  // Both position and size are copied from the stored text.
  EXPECT_EQ(TFormSizePos::GetFormSizePosText(&other), "10,20,310,220");

  // Far off the desktop: not applied. Just off its corner: applied (10 pixels of slack).
  forms["Far"] = "5000,5000,5300,5200";
  // A rejected load returns false and leaves the widget where it was.
  EXPECT_FALSE(TFormSizePos::LoadFormSizePos(&other, "Far", &forms));
  EXPECT_EQ(TFormSizePos::GetFormSizePosText(&other), "10,20,310,220");
  forms["Edge"] = "-5,-5,295,195";
  other.resize(100, 100);
  // With the trailing true only the position is taken, so the size stays 100x100 and the right
  // edge reads -5+100=95.
  EXPECT_TRUE(TFormSizePos::LoadFormSizePos(&other, "Edge", &forms, true));
  EXPECT_EQ(TFormSizePos::GetFormSizePosText(&other), "-5,-5,95,95");  // position only
  EXPECT_FALSE(TFormSizePos::LoadFormSizePos(&other, "Edge", nullptr));
}

TEST(FormSizePos, SetFormSizePosCentresWhatItCannotApply) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QWidget w;
  w.resize(200, 100);
  w.move(1, 1);
  // This text is refused, and the widget is centred on the primary screen at its own 200x100 size.
  // On a 1920x1080 screen at the origin that gives (860, 490).
  EXPECT_FALSE(TFormSizePos::SetFormSizePos(&w, "0,0,50,50"));
  EXPECT_EQ(w.pos(), QPoint(screen.left() + (screen.width() - 200) / 2,
                            screen.top() + (screen.height() - 100) / 2));
  EXPECT_EQ(w.size(), QSize(200, 100));
  // Size comes from the corner difference: 110-10=100 wide and 90-20=70 high.
  EXPECT_TRUE(TFormSizePos::SetFormSizePos(&w, "10,20,110,90"));
  EXPECT_EQ(w.pos(), QPoint(10, 20));
  EXPECT_EQ(w.size(), QSize(100, 70));
  // A window as large as its screen stays where it is.
  QWidget big;
  big.resize(screen.size());
  big.move(3, 4);
  // A window that already fills the screen is not moved by centring.
  TFormSizePos::SetFormCenter(&big);
  EXPECT_EQ(big.pos(), QPoint(3, 4));
}

TEST(FormSizePos, ControlSizesAndGridSortState) {
  QWidget form;
  form.setObjectName("F");
  auto* panel = new QWidget(&form);
  panel->setObjectName("Panel");
  panel->resize(150, 80);
  json::object controls;
  // The key is form name, underscore, control name ("F_Panel"), and the width key adds "_width".
  TFormSizePos::SaveControlHeight(&form, panel, &controls);
  TFormSizePos::SaveControlWidth(&form, panel, &controls);
  // With no form, the explicit last argument is used as the whole key.
  TFormSizePos::SaveControlHeight(nullptr, panel, &controls, "Alias");
  EXPECT_EQ(controls.at("F_Panel"), 80);
  EXPECT_EQ(controls.at("F_Panel_width"), 150);
  EXPECT_EQ(controls.at("Alias"), 80);
  panel->resize(10, 10);
  // Loading a height changes only the height; the width stays 10 until the width is loaded.
  TFormSizePos::LoadControlHeight(&form, panel, &controls);
  EXPECT_EQ(panel->size(), QSize(10, 80));
  TFormSizePos::LoadControlWidth(&form, panel, &controls);
  EXPECT_EQ(panel->size(), QSize(150, 80));
  TFormSizePos::LoadControlWidth(&form, panel, &controls, "Missing");  // no key: unchanged
  EXPECT_EQ(panel->size(), QSize(150, 80));

  QStandardItemModel model(3, 4);
  auto* grid = new QTreeView(&form);
  grid->setObjectName("VST");
  grid->setModel(&model);
  grid->header()->setSortIndicatorShown(true);
  grid->header()->setSortIndicator(2, Qt::DescendingOrder);
  json::object jo;
  // "_SC" holds the sort column and "_SD" holds 1 for descending order.
  TFormSizePos::SaveVST(&form, grid, &jo);
  EXPECT_EQ(jo.at("F_VST_SC"), 2);
  EXPECT_EQ(jo.at("F_VST_SD"), 1);
  grid->header()->setSortIndicator(0, Qt::AscendingOrder);
  TFormSizePos::LoadVST(&form, grid, &jo);
  EXPECT_EQ(grid->header()->sortIndicatorSection(), 2);
  EXPECT_EQ(grid->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  // A non-numeric column hides the sort indicator, and saving afterwards writes -1 for the column.
  jo["F_VST_SC"] = "none";
  TFormSizePos::LoadVST(&form, grid, &jo);
  EXPECT_FALSE(grid->header()->isSortIndicatorShown());
  TFormSizePos::SaveVST(&form, grid, &jo);
  EXPECT_EQ(jo.at("F_VST_SC"), -1);
}
