// lumatafel-grab: a picture of the whole desktop of the display it runs on, for the README's
// pictures (scripts/readme-pictures.sh runs it inside the virtual X server the program shows on).
//   lumatafel-grab FILE.png [--width N] [--area X,Y,W,H]
//     N: scale the picture down to N pixels wide; the area: only that part of the desktop (one window)

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  std::string file;
  int width = 0;
  QRect area;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--width" && i + 1 < argc) {
      width = std::atoi(argv[++i]);
    } else if (arg == "--area" && i + 1 < argc) {
      int x = 0, y = 0, w = 0, h = 0;
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0) {
        std::fprintf(stderr, "lumatafel-grab: --area X,Y,W,H\n");
        return 2;
      }
      area = QRect(x, y, w, h);
    } else if (file.empty() && arg.rfind("--", 0) != 0) {
      file = arg;
    } else {
      std::fprintf(stderr, "usage: lumatafel-grab FILE.png [--width N] [--area X,Y,W,H]\n");
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: lumatafel-grab FILE.png [--width N] [--area X,Y,W,H]\n");
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) {
    std::fprintf(stderr, "lumatafel-grab: no screen\n");
    return 1;
  }
  QImage picture = area.isNull() ? screen->grabWindow(0).toImage()
                                 : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  if (picture.isNull()) {
    std::fprintf(stderr, "lumatafel-grab: the desktop cannot be read\n");
    return 1;
  }
  if (width > 0 && width < picture.width()) picture = picture.scaledToWidth(width, Qt::SmoothTransformation);
  if (!picture.save(QString::fromStdString(file), "PNG")) {
    std::fprintf(stderr, "lumatafel-grab: %s cannot be written\n", file.c_str());
    return 1;
  }
  return 0;
}
