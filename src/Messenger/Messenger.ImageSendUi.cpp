/*
 * Checks, decodes, scales and re-encodes pictures with Qt, raising EInOutError on failure.
 * PictureProblem judges a file from the size in its header alone. ResizeImageFile copies a file
 * byte for byte when it already fits. Otherwise it checks the decode limit before decoding and
 * scales through ResampleBitmap. ResampleBitmap converts to premultiplied ARGB32, so
 * LanczosResample gets the B, G, R, A bytes it expects. The result is encoded by the destination's
 * extension.
 */
#include "Messenger.ImageSendUi.h"

#include <QImageReader>
#include <QImageWriter>
#include <filesystem>

#include "Messenger.ImageSend.h"
#include "Messenger.Resample.h"
#include "Platform.Files.h"
#include "Platform.Text.h"
#include "Platform.Types.h"

namespace vantora::msgimage {

namespace {

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

}  // namespace

std::string PictureProblem(const std::string& AFile) {
  QImageReader reader(Q(AFile));
  const QSize size = reader.size();
  // size() comes from the header; an unknown format or a damaged header yields an invalid size.
  if (!reader.canRead() || !size.isValid()) return "이미지 파일을 읽을 수 없습니다.";
  if (!FitsDecodeLimit(size.width(), size.height())) return "이미지가 너무 큽니다.";
  return {};
}

QImage ResampleBitmap(const QImage& ASource, int ALimit) {
  if (ASource.isNull()) return {};
  const auto [w, h] = ScaledSize(ASource.width(), ASource.height(), ALimit);
  // copy() hands back an image of its own, so the caller gets a separate image both when it is
  // scaled and when it is not.
  if (w == ASource.width() && h == ASource.height()) return ASource.copy();
  // A sliver wider than the limit many times over still keeps one line.
  QImage src = ASource.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // A 10000 x 1 strip at limit 4096 scales to height 4096 * 1 / 10000 = 0, kept here at 1.
  QImage dst(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
  // A failed conversion or allocation yields a null QImage rather than an exception.
  if (src.isNull() || dst.isNull()) throw EInOutError("Cannot scale the picture: out of memory");
  LanczosResample({src.bits(), src.width(), src.height(), src.bytesPerLine()},
                  {dst.bits(), dst.width(), dst.height(), dst.bytesPerLine()});
  return dst;
}

void ResizeImageFile(const std::string& ASource, const std::string& ADest, int ALimit) {
  namespace fs = std::filesystem;
  if (!fs::exists(ASource)) return;
  std::string error;
  if (!ForceDirectories(fs::path(ADest).parent_path(), &error)) throw EInOutError(error);
  QImageReader reader(Q(ASource));
  const QSize size = reader.size();
  if (!size.isValid()) throw EInOutError("Cannot read the picture: " + ASource);
  // Pictures within the limit, GIFs included, are never decoded or re-encoded, so their bytes and
  // format reach the server unchanged.
  if (size.width() <= ALimit && size.height() <= ALimit) {
    std::error_code ec;
    fs::copy_file(ASource, ADest, fs::copy_options::overwrite_existing, ec);
    if (ec) throw EInOutError("Cannot copy " + ASource + ": " + ec.message());
    return;
  }
  // Checked before read(), so an oversized picture is refused from its header without allocating
  // the decoded copy.
  if (!FitsDecodeLimit(size.width(), size.height()))
    throw EInOutError("Picture too large to decode: " + ASource);
  const QImage picture = reader.read();
  if (picture.isNull())
    throw EInOutError("Cannot read the picture " + ASource + ": " +
                      reader.errorString().toStdString());
  QImage scaled = ResampleBitmap(picture, ALimit);
  // The destination's extension names the format (only scalable files come here).
  const bool jpeg = text::Lower(fs::path(ADest).extension().string()) != ".png";
  QImageWriter writer(Q(ADest), jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
  if (jpeg) {
    writer.setQuality(90);
    scaled = scaled.convertToFormat(QImage::Format_RGB32);  // JPEG keeps no alpha
  }
  if (!writer.write(scaled))
    throw EInOutError("Cannot write " + ADest + ": " + writer.errorString().toStdString());
}

}  // namespace vantora::msgimage
