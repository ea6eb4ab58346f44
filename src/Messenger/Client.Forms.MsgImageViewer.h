#pragma once
// The image viewer: one posted picture at full size, shown by the image server's viewer
// page in the page host. A chat window opens a new one for every click on a picture.
// Main thread only.

#include <QWidget>
#include <string>

namespace vantora {

class TPageHost;

class TMsgImageViewerForm : public QWidget {
 public:
  explicit TMsgImageViewerForm(QWidget* AOwner = nullptr);
  ~TMsgImageViewerForm() override;

  // Keeps the link and the opening chat window's caption; brings a visible viewer to the
  // front, else shows it and navigates to the viewer page.
  void ShowForm(const std::string& AImageURL, const std::string& AFormTitle);
  // A new viewer (freed when closed) on that picture.
  static TMsgImageViewerForm* Open(const std::string& AImageURL, const std::string& AFormTitle);

  const std::string& ImageURL() const { return FImageURL; }
  TPageHost* Browser() const { return FBrowser; }
  // How many times the picture script ran (once per successful navigation).
  int ShowImageCount() const { return FShowImageCount; }

 private:
  std::string FImageURL;
  std::string FFormTitle;
  TPageHost* FBrowser = nullptr;
  int FShowImageCount = 0;
};

}  // namespace vantora
