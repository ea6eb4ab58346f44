#pragma once
// The composition of the client's windows: each window folder's views go into the view
// registry here, the only place that knows them all.

namespace vantora {

// Registers every window of the client that exists so far, and the chart placeholder.
void RegisterClientViews();

}  // namespace vantora
