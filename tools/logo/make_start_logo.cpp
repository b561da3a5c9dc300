// lumatafel-logo: draws the logo the program ships for its start screens and writes it as a GIF,
// the file name the start screen looks for by default ("startbild.gif" in the program folder).
//
//     build/lumatafel-logo data/startbild.gif
//
// Qt reads GIF but cannot write it; the few lines of LZW it takes are here.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

QImage DrawLogo() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  // Flat colours of the web palette, which the GIF's colour table holds exactly: only the
  // anti-aliased edges come out dithered.
  p.fillRect(image.rect(), QColor(0x00, 0x33, 0x66));

  // A sweeping track: a wide grey curve with a red and white kerb along its inner edge.
  QPainterPath track;
  track.moveTo(-40, 470);
  track.cubicTo(260, 330, 620, 560, 1000, 360);
  p.setPen(QPen(QColor(0x33, 0x33, 0x33), 70, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(track);
  p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(track.translated(0, -38));
  QPen kerb(QColor(0xCC, 0x00, 0x00), 10, Qt::CustomDashLine, Qt::FlatCap);
  kerb.setDashPattern({3, 3});
  p.setPen(kerb);
  p.drawPath(track.translated(0, -38));

  // The chequered flag.
  const int square = 22;
  const QPoint flag(700, 70);
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 8; ++column)
      p.fillRect(flag.x() + column * square, flag.y() + row * square + column * 3, square, square,
                 (row + column) % 2 ? Qt::white : Qt::black);
  p.fillRect(flag.x() - 8, flag.y() - 4, 8, 220, QColor(0xCC, 0xCC, 0xCC));

  // The name and what it is for.
  QFont name(QStringLiteral("Liberation Sans"));
  name.setBold(true);
  name.setPixelSize(118);
  p.setFont(name);
  p.setPen(QColor(0xFF, 0xCC, 0x00));
  p.drawText(QRect(40, 150, 880, 140), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumatafel"));
  QFont line(QStringLiteral("Liberation Sans"));
  line.setPixelSize(40);
  p.setFont(line);
  p.setPen(Qt::white);
  p.drawText(QRect(48, 280, 880, 60), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Live-Zeitnahme \u2022 Rennen \u2022 Training"));
  return image;
}

/// Bits of varying width, least significant first, cut into the GIF's sub-blocks of 255 bytes.
class CodeWriter {
 public:
  void Put(int code, int width) {
    m_bits |= uint32_t(code) << m_count;
    m_count += width;
    while (m_count >= 8) {
      m_bytes.push_back(char(m_bits & 0xFF));
      m_bits >>= 8;
      m_count -= 8;
    }
  }
  std::string Blocks() {
    if (m_count > 0) m_bytes.push_back(char(m_bits & 0xFF));
    m_count = 0;
    std::string out;
    for (size_t at = 0; at < m_bytes.size(); at += 255) {
      const size_t n = std::min<size_t>(255, m_bytes.size() - at);
      out += char(n);
      out.append(m_bytes, at, n);
    }
    return out + '\0';
  }

 private:
  uint32_t m_bits = 0;
  int m_count = 0;
  std::string m_bytes;
};

/// The pixels (palette indices) LZW-coded with a minimum code size of 8, in sub-blocks.
std::string Lzw(const std::vector<uint8_t>& pixels) {
  constexpr int kMinCodeSize = 8;
  constexpr int kClear = 1 << kMinCodeSize;
  constexpr int kEnd = kClear + 1;
  constexpr int kMaxCode = 4095;
  CodeWriter out;
  std::unordered_map<uint32_t, int> table;  // (prefix code << 8 | next index) -> code
  int codeSize = kMinCodeSize + 1;
  int maxCode = kEnd;
  out.Put(kClear, codeSize);
  int current = pixels.front();
  for (size_t i = 1; i < pixels.size(); ++i) {
    const uint32_t key = uint32_t(current) << 8 | pixels[i];
    if (const auto found = table.find(key); found != table.end()) {
      current = found->second;
      continue;
    }
    out.Put(current, codeSize);
    table.emplace(key, ++maxCode);
    if (maxCode >= (1 << codeSize)) ++codeSize;
    if (maxCode == kMaxCode) {
      // The table is full: start a new one, as every reader expects.
      out.Put(kClear, codeSize);
      table.clear();
      codeSize = kMinCodeSize + 1;
      maxCode = kEnd;
    }
    current = pixels[i];
  }
  out.Put(current, codeSize);
  out.Put(kEnd, codeSize);
  return out.Blocks();
}

void PutWord(std::string& out, int value) {
  out += char(value & 0xFF);
  out += char((value >> 8) & 0xFF);
}

std::string Gif(const QImage& indexed) {
  std::string gif = "GIF89a";
  PutWord(gif, indexed.width());
  PutWord(gif, indexed.height());
  gif += char(0xF7);  // a global table of 256 colours, 8 bits each
  gif += '\0';        // background colour
  gif += '\0';        // square pixels
  const QList<QRgb> colours = indexed.colorTable();
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < colours.size() ? colours[i] : qRgb(0, 0, 0);
    gif += char(qRed(c));
    gif += char(qGreen(c));
    gif += char(qBlue(c));
  }
  gif += ',';  // the image, the whole picture, not interlaced
  PutWord(gif, 0);
  PutWord(gif, 0);
  PutWord(gif, indexed.width());
  PutWord(gif, indexed.height());
  gif += '\0';
  gif += char(8);  // minimum code size
  std::vector<uint8_t> pixels;
  pixels.reserve(size_t(indexed.width()) * size_t(indexed.height()));
  for (int y = 0; y < indexed.height(); ++y) {
    const uchar* line = indexed.constScanLine(y);
    pixels.insert(pixels.end(), line, line + indexed.width());
  }
  gif += Lzw(pixels);
  gif += ';';  // trailer
  return gif;
}

}  // namespace

int main(int argc, char** argv) {
  // It draws and writes a file; it never shows a window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: lumatafel-logo FILE.gif\n");
    return 2;
  }
  const QImage indexed = DrawLogo().convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  const std::string gif = Gif(indexed);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(gif.data(), std::streamsize(gif.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "lumatafel-logo: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
