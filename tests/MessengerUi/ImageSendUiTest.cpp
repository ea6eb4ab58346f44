// The working copy of a picture to send, made through Qt's image readers and writers: large
// pictures scaled to 4,096 pixels in their own format, others copied as they stand, files
// that are no picture or too large to decode refused with the reason.

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <fstream>

#include "Messenger.ImageSend.h"
#include "Messenger.ImageSendUi.h"
#include "Platform.Types.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ImageSendUiTest : public TVantoraTest {
 protected:
  // A picture of the size given: left half red, right half blue.
  fs::path MakePicture(const std::string& AName, int AW, int AH, const char* AFormat) {
    QImage img(AW, AH, QImage::Format_RGB32);
    img.fill(QColor(220, 30, 30));
    for (int y = 0; y < AH; ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = AW / 2; x < AW; ++x) line[x] = qRgb(30, 30, 220);
    }
    const fs::path file = Base() / AName;
    EXPECT_TRUE(img.save(QString::fromStdString(file.string()), AFormat));
    return file;
  }
  // A JPEG whose header claims AW x AH (the picture behind it is tiny).
  fs::path ClaimedJpeg(const std::string& AName, int AW, int AH) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, "JPEG"));
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    bytes[sof + 5] = char(AH >> 8), bytes[sof + 6] = char(AH & 0xFF);
    bytes[sof + 7] = char(AW >> 8), bytes[sof + 8] = char(AW & 0xFF);
    const fs::path file = Base() / AName;
    std::ofstream(file, std::ios::binary) << bytes.toStdString();
    return file;
  }
};

TEST_F(ImageSendUiTest, WorkingCopiesScaledInTheirOwnFormatOrCopied) {
  const struct {
    const char* Name;
    int W, H;
    const char* Format;
    int OutW, OutH;
    bool Copied;
  } cases[] = {{"wide.png", 5000, 3000, "PNG", 4096, 2457, false},
               {"tall.jpg", 3000, 5000, "JPEG", 2457, 4096, false},
               {"edge.png", 4096, 4096, "PNG", 4096, 4096, true},
               {"small.jpeg", 640, 480, "JPEG", 640, 480, true},
               {"sliver.png", 20000, 20, "PNG", 4096, 4, false},
               {"thread.jpeg", 20000, 1, "JPEG", 4096, 1, false}};
  for (const auto& c : cases) {
    const fs::path src = MakePicture(c.Name, c.W, c.H, c.Format);
    EXPECT_EQ(msgimage::PictureProblem(src.string()), "") << c.Name;
    const fs::path dst = Base() / "_temp" / c.Name;
    msgimage::ResizeImageFile(src.string(), dst.string(), msgimage::MaxImageSide);
    QImageReader reader(QString::fromStdString(dst.string()));
    EXPECT_EQ(reader.format(), QByteArray(c.Format).toLower()) << c.Name;
    const QImage out = reader.read();
    ASSERT_FALSE(out.isNull()) << c.Name;
    EXPECT_EQ(out.size(), QSize(c.OutW, c.OutH)) << c.Name;
    EXPECT_EQ(ReadAll(dst) == ReadAll(src), c.Copied) << c.Name;
    // The picture survived the scaling: red on the left, blue on the right.
    const QColor left = out.pixelColor(out.width() / 8, out.height() / 2);
    const QColor right = out.pixelColor(out.width() * 7 / 8, out.height() / 2);
    EXPECT_GT(left.red(), 180) << c.Name;
    EXPECT_GT(right.blue(), 180) << c.Name;
    fs::remove(src);
    fs::remove(dst);
  }
}

TEST_F(ImageSendUiTest, FilesThatAreNoPictureOrTooLargeAreRefused) {
  const fs::path fake = Base() / "fake.png";
  std::ofstream(fake, std::ios::binary) << "<html>not a picture</html>";
  const fs::path huge = ClaimedJpeg("huge.jpg", 20000, 20000);
  const fs::path empty = Base() / "empty.jpg";
  std::ofstream(empty, std::ios::binary).flush();
  const struct {
    fs::path File;
    const char* Problem;
  } cases[] = {{fake, "이미지 파일을 읽을 수 없습니다."},
               {huge, "이미지가 너무 큽니다."},
               {empty, "이미지 파일을 읽을 수 없습니다."},
               {Base() / "missing.png", "이미지 파일을 읽을 수 없습니다."}};
  for (const auto& c : cases) {
    EXPECT_EQ(msgimage::PictureProblem(c.File.string()), c.Problem) << c.File;
    if (fs::exists(c.File)) {
      EXPECT_THROW(
          msgimage::ResizeImageFile(c.File.string(), (Base() / "_temp" / "out.jpg").string(),
                                    msgimage::MaxImageSide),
          EInOutError)
          << c.File;
    }
  }
  EXPECT_FALSE(fs::exists(Base() / "_temp" / "out.jpg"));
  // Nothing to scale.
  EXPECT_TRUE(msgimage::ResampleBitmap(QImage(), 4096).isNull());
}

}  // namespace
}  // namespace vantora::test
