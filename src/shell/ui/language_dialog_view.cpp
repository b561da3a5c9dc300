#include "shell/ui/language_dialog_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "shell/ui/dialog_placement.h"

namespace lumatafel {

namespace {
constexpr int kVisibleRows = 8;
}

LanguageDialogView::LanguageDialogView(LanguageDialog& model, QWidget* parent) : QDialog(parent), m_model(model) {
  setObjectName(QString::fromLatin1(kLanguageDialogForm.data(), int(kLanguageDialogForm.size())));
  setWindowTitle(ToQString(model.Caption()));
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  m_prompt = new QLabel(ToQString(model.Prompt()), this);
  m_list = new QListWidget(this);
  for (const std::string& name : model.Languages()) m_list->addItem(ToQString(name));
  // Every language in view up to a handful; more scroll.
  const int rows = std::clamp(m_list->count(), 1, kVisibleRows);
  m_list->setFixedHeight(rows * std::max(m_list->sizeHintForRow(0), m_list->fontMetrics().height()) +
                         2 * m_list->frameWidth() + 4);
  m_asDefault = new QCheckBox(ToQString(model.DefaultText()), this);
  m_take = new QPushButton(this);
  m_take->setDefault(true);
  m_take->setMinimumHeight(2 * m_take->fontMetrics().height() + 12);  // the name and "als Standardsprache ..."
  layout->addWidget(m_prompt);
  layout->addWidget(m_list);
  layout->addWidget(m_asDefault);
  layout->addWidget(m_take);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // A language is chosen by a click or the arrow keys, not by the list taking the focus.
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    m_model.Select(m_list->row(selected.front()));
    Refresh();
  });
  connect(m_take, &QPushButton::clicked, this, [this] {
    if (!m_model.Take(m_asDefault->isChecked())) return;
    m_model.place().SaveIfMoved(DialogPlacement(*this));
    accept();
  });
  Refresh();
  adjustSize();
  PlaceDialog(*this, parent, m_model.place());
}

void LanguageDialogView::Refresh() {
  m_take->setText(ToQString(m_model.ButtonText()));
  m_take->setEnabled(m_model.CanTake());
}

void LanguageDialogView::closeEvent(QCloseEvent* event) {
  // Only the button closes the dialog: the program cannot go on without a language.
  if (!m_model.Closed()) event->ignore();
}

}  // namespace lumatafel
