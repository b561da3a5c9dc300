#pragma once
// The screen arrangement dialog ("Einstellungen Bildschirm"): a scaled picture of the desktop in which
// output screen 1 is dragged (Ctrl: resized), sliders for its place and size, one button per monitor,
// "Seitenverhältnis beibehalten", "immer im Vordergrund" and the "Stoppuhr" frame with a preview of
// the clock window. Every rule lives in ScreenArrangement; this window shows it and passes clicks on.

#include <QDialog>
#include <array>
#include <vector>

#include "shell/screen_arrangement.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace lumatafel {

class DesktopPicture;

class ScreenArrangementDialog : public QDialog {
  Q_OBJECT

 public:
  /// `arrangement` and `translator` outlive the dialog. Show it with exec(): OK stores through
  /// ScreenArrangement::Accept; OK, "Abbrechen" and the close box keep the dialog's place.
  ScreenArrangementDialog(ScreenArrangement& arrangement, const Translator& translator, QWidget* parent = nullptr);

  QSlider* slider(Slider which) const { return m_sliders[size_t(which)]; }
  QLabel* sliderLabel(Slider which) const { return m_sliderLabels[size_t(which)]; }
  /// The button of monitor `index` (from 0); null beyond the buttons shown.
  QPushButton* monitorButton(int index) const;
  QCheckBox* keepAspectBox() const { return m_keepAspect; }
  QCheckBox* onTopBox() const { return m_onTop; }
  QRadioButton* clockPlaceButton(int place) const { return m_clockPlaces[size_t(place)]; }
  QCheckBox* halfWidthBox() const { return m_halfWidth; }
  QCheckBox* leftBox() const { return m_clockLeft; }
  QCheckBox* rightBox() const { return m_clockRight; }
  QWidget* picture() const;
  QGroupBox* sizeFrame() const { return m_sizeFrame; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

  void done(int result) override;

 private:
  /// Every control and the picture show what the arrangement holds now.
  void Refresh();
  void SliderMoved(Slider which, int value);

  ScreenArrangement& m_model;
  const Translator& m_translator;
  DesktopPicture* m_picture = nullptr;
  std::array<QSlider*, 4> m_sliders{};
  std::array<QLabel*, 4> m_sliderLabels{};
  std::vector<QPushButton*> m_monitorButtons;
  QGroupBox* m_sizeFrame = nullptr;
  QCheckBox* m_keepAspect = nullptr;
  QCheckBox* m_onTop = nullptr;
  std::array<QRadioButton*, 4> m_clockPlaces{};
  QCheckBox* m_halfWidth = nullptr;
  QCheckBox* m_clockLeft = nullptr;
  QCheckBox* m_clockRight = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_opened = false;  // slider changes count only once the dialog has been built
};

}  // namespace lumatafel
