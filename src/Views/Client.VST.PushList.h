#pragma once
// The notice history grid: one row per received push notice (title, time, body), in the
// order of the account service's reply. A click on a row with a time shows that notice.

#include <boost/json/object.hpp>
#include <functional>
#include <string>
#include <vector>

#include "Module.VST.Base.h"

namespace vantora {

// One row's texts: 0 title, 1 time, 2 body.
using TPushListStrArr = std::vector<std::string>;
using TPushListVSTClick = std::function<void(const std::string& ATitle, const std::string& AText)>;

class TPushListVST : public TVSTBase {
  Q_OBJECT

 public:
  static constexpr int ColTitle = 0, ColTime = 1, ColText = 2;

  explicit TPushListVST(QObject* AParent = nullptr);

  // Fills the grid from the reply object's array under "+" (created empty when missing).
  // A null element is skipped; an element that is neither an object nor null raises
  // EJsonException after the rows before it were added. The update bracket always ends.
  void LoadFromJO(boost::json::object& ARecvPushListJO);
  const TPushListStrArr& Row(int ARow) const;
  // A click on a row: fires FOnItemClick with its title and body when its time is not blank.
  void DoVSTClick(int AFocusedRow);
  // Rows keep the reply's order: a header click does nothing.
  void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;

  static int ColumnWidth(int AColumn);
  static bool ColumnVisible(int AColumn);

  TPushListVSTClick FOnItemClick;

 private:
  int FNextKey = 0;
};

}  // namespace vantora
