#pragma once
// Pictures of windows for looking at: saved only when LUMATAFEL_PICTURES names a folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

namespace lumatafel::testing {

/// Saves `window` as drawn now under `name` in the folder LUMATAFEL_PICTURES names; nothing without it.
inline void SavePicture(QWidget& window, const char* name) {
  const char* folder = std::getenv("LUMATAFEL_PICTURES");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  QApplication::processEvents();
  EXPECT_TRUE(window.grab().save(QString::fromStdString((std::filesystem::path(folder) / name).string())));
}

}  // namespace lumatafel::testing
