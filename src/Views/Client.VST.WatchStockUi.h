#pragma once
// The window half of the watch-stock view: what a tree showing a watch list needs beyond the
// grid view (the watch-stocks window and the order window both use it).

namespace vantora {

class TVSTView;
class TWatchStockVST;

// Rows drag with moves only and drop onto rows (the model sends the move request and the tree
// moves nothing), separator rows span the tree, a confirmed move selects and focuses its row
// without reporting a click, a confirmed insert scrolls its row into view.
void AttachWatchStockView(TVSTView* AView, TWatchStockVST* AModel);

}  // namespace vantora
