#pragma once
// The picture half of sending an image from a briefing window: reading a picture through
// Qt's image readers (libjpeg-turbo and libpng behind them), the size check, scaling with
// the Lanczos resampler and writing the working copy in the format its name gives.
// Main thread.

#include <QImage>
#include <string>

namespace vantora::msgimage {

// Why a picture file cannot be sent ("" when it can): unreadable, or too large to decode.
// Reads the file's header only.
std::string PictureProblem(const std::string& AFile);

// The source scaled so that its longer side is at most ALimit (Lanczos); an unchanged copy
// when it fits. A null image stays null.
QImage ResampleBitmap(const QImage& ASource, int ALimit);

// The working copy: a picture larger than ALimit is scaled and written in the format of
// ADest's extension, any other is copied as it stands. The destination's folder is made.
// Raises EInOutError when the picture cannot be read, scaled or written.
void ResizeImageFile(const std::string& ASource, const std::string& ADest, int ALimit);

}  // namespace vantora::msgimage
