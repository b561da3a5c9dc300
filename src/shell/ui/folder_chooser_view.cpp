/*
 * A Qt window over a FolderChooser model: the model holds the places, folders, files and the
 * result, and the view mirrors them and passes on the operator's choices. ShowTree rebuilds the
 * tree from the current place down to the current folder. FillChildren reads sub folders only when
 * an item is expanded. ShowCurrent refreshes the file list, the new-folder button and the
 * shortened folder line. done() tells the model to accept or cancel and stores the window's place,
 * size and maximised state, which the constructor restores.
 */
#include "shell/ui/folder_chooser_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "shell/ui/dialog_placement.h"

namespace lumatafel {

namespace {

// Stored as a QByteArray so the std::string returns byte for byte in FolderOf, where itemOf and
// ShowTree compare it.
constexpr int kFolderRole = Qt::UserRole;      // the item's folder, ending with "/" (program text)
constexpr int kFilledRole = Qt::UserRole + 1;  // its sub folders have been read

// A null item gives an empty string.
std::string FolderOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kFolderRole).toByteArray().toStdString() : std::string();
}

}  // namespace

FolderChooserView::FolderChooserView(FolderChooser& model, QWidget* parent) : QDialog(parent), m_model(model) {
  const Translator& translator = model.translator();
  auto windowText = [&translator](const char* german) { return ToQString(translator.WindowText(german)); };
  setWindowTitle(ToQString(model.Caption()));
  setMinimumSize(TwipsToPixels(kFolderChooserMinWidthTwips), TwipsToPixels(kFolderChooserMinHeightTwips));

  auto* layout = new QVBoxLayout(this);
  m_places = new QComboBox(this);
  for (const FolderPlace& place : model.Places()) m_places->addItem(ToQString(place.label));
  layout->addWidget(m_places);

  m_tree = new QTreeWidget(this);
  m_tree->setHeaderHidden(true);
  m_tree->setColumnCount(1);
  m_tree->header()->setStretchLastSection(true);
  layout->addWidget(m_tree, 3);

  m_files = new QListWidget(this);
  m_files->setSelectionMode(QAbstractItemView::NoSelection);
  m_files->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(m_files, 2);

  m_line = new QLabel(this);
  // The line shortens itself to the window; it never makes the window wider.
  m_line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_line->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(m_line);

  m_newFolder = new QPushButton(windowText("&Neuen Ordner anlegen"), this);
  m_newFolder->setAutoDefault(false);
  layout->addWidget(m_newFolder);
  auto* buttons = new QHBoxLayout;
  m_ok = new QPushButton(windowText("&OK"), this);
  m_ok->setDefault(true);
  m_cancel = new QPushButton(windowText("&Abbrechen"), this);
  m_cancel->setAutoDefault(false);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);

  connect(m_places, &QComboBox::activated, this, &FolderChooserView::PlaceChosen);
  connect(m_tree, &QTreeWidget::itemExpanded, this, &FolderChooserView::FillChildren);
  connect(m_tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item, QTreeWidgetItem*) { FolderChosen(item); });
  connect(m_newFolder, &QPushButton::clicked, this, [this] {
    if (!m_model.NewFolder()) return;
    ShowTree();
    ShowCurrent();
  });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  ShowTree();
  ShowCurrent();

  // The window starts at the layout's preferred size, but no smaller than the minimum. A stored
  // size then overrides it, and the maximised state is applied last.
  resize(sizeHint().expandedTo(minimumSize()));
  const WindowPositionRecord placed = PlaceDialog(*this, parent, model.place());
  if (placed.hasSize) resize(TwipsToPixels(placed.widthTwips), TwipsToPixels(placed.heightTwips));
  if (StateToRestore(placed) == RestoredState::Maximised) setWindowState(Qt::WindowMaximized);
}

// Walks every item, collapsed ones included. Only folders whose parent has already been filled can
// be found.
QTreeWidgetItem* FolderChooserView::itemOf(const std::string& folder) const {
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    if (FolderOf(*it) == folder) return *it;
  return nullptr;
}

void FolderChooserView::FillChildren(QTreeWidgetItem* item) {
  // The item is marked before it is read, so expanding it again adds no duplicate children.
  if (!item || item->data(0, kFilledRole).toBool()) return;
  item->setData(0, kFilledRole, true);
  const std::string folder = FolderOf(item);
  for (const std::string& name : m_model.SubFolders(folder)) {
    auto* child = new QTreeWidgetItem(item, QStringList(ToQString(name)));
    // The child's folder is the parent's folder plus the name and "/": "/data/" and "race" give
    // "/data/race/".
    child->setData(0, kFolderRole, QByteArray::fromStdString(folder + name + "/"));
    // Whether it holds folders is found out when it is opened.
    child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  // With no sub folders, the expand arrow given to the item beforehand disappears.
  if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void FolderChooserView::ShowTree() {
  // Clearing and selecting below emit currentItemChanged; the flag keeps FolderChosen from opening
  // those folders in the model.
  m_showing = true;
  m_tree->clear();
  const int place = m_model.CurrentPlace();
  const std::vector<FolderPlace>& places = m_model.Places();
  // A place of -1 means the current folder lies under no place; the tree then starts at "/", which
  // is also its label.
  const std::string top = place >= 0 ? places[size_t(place)].folder : std::string(1, '/');
  auto* item = new QTreeWidgetItem(m_tree, QStringList(ToQString(place >= 0 ? places[size_t(place)].label : top)));
  item->setData(0, kFolderRole, QByteArray::fromStdString(top));
  // Down from the place to the current folder, opening each level on the way.
  const std::string& current = m_model.Current();
  // Each pass takes the next path level. With top "/data/" and current "/data/race/heat/", from
  // starts at 6; the slash at 10 gives "/data/race/", the slash at 15 gives "/data/race/heat/",
  // and from 16 equals the size, so the loop stops there.
  size_t from = top.size();
  while (item) {
    FillChildren(item);
    item->setExpanded(true);
    if (from >= current.size()) break;
    const size_t slash = current.find('/', from);
    const std::string next = current.substr(0, slash + 1);
    from = slash + 1;
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < item->childCount() && !found; ++i)
      if (FolderOf(item->child(i)) == next) found = item->child(i);
    // A level missing from the children ends the walk; the deepest item found becomes the selected
    // one.
    if (!found) break;
    item = found;
  }
  m_tree->setCurrentItem(item);
  m_tree->scrollToItem(item);
  // An index of -1 leaves the place list with no entry selected.
  m_places->setCurrentIndex(place);
  m_showing = false;
}

void FolderChooserView::ShowCurrent() {
  m_files->clear();
  for (const std::string& file : m_model.Files()) m_files->addItem(ToQString(file));
  m_newFolder->setEnabled(m_model.NewFolderOffered());
  FitLine();
}

void FolderChooserView::FitLine() {
  // As much of the folder as fits, shortened in the middle.
  const std::string& current = m_model.Current();
  // The margin is subtracted once for each side.
  const int width = m_line->contentsRect().width() - 2 * m_line->margin();
  const QFontMetrics metrics = m_line->fontMetrics();
  size_t chars = current.size();
  while (chars > 1 && width > 0 && metrics.horizontalAdvance(ToQString(m_model.ShownCurrent(chars))) > width) --chars;
  m_line->setText(ToQString(m_model.ShownCurrent(chars)));
  // The tooltip always carries the whole folder.
  m_line->setToolTip(ToQString(current));
}

void FolderChooserView::PlaceChosen(int index) {
  // A place that cannot be read: the list goes back to the place of the current folder.
  if (!m_model.SelectPlace(index)) {
    m_places->setCurrentIndex(m_model.CurrentPlace());
    return;
  }
  ShowTree();
  ShowCurrent();
}

void FolderChooserView::FolderChosen(QTreeWidgetItem* item) {
  // Selections made while the tree is rebuilt are not the operator's and are ignored.
  if (m_showing || !item) return;
  if (!m_model.Open(FolderOf(item))) {
    // Gone or locked meanwhile: the tree shows what is there now, once the tree has finished with
    // the item it is telling about.
    QMetaObject::invokeMethod(
        this,
        [this] {
          ShowTree();
          ShowCurrent();
        },
        Qt::QueuedConnection);
    return;
  }
  // On success the tree stays as it is; only the files, the button and the line follow the new
  // folder.
  ShowCurrent();
}

void FolderChooserView::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The line is shortened again at every new window size.
  FitLine();
}

void FolderChooserView::done(int result) {
  // The model learns the outcome before the window's place is stored and the dialog closes.
  if (result == QDialog::Accepted)
    m_model.Accept();
  else
    m_model.Cancel();
  WindowPositionRecord record = DialogPlacement(*this);
  // When maximised, the normal geometry is stored, so the window can open at its earlier size. The
  // position comes from the frame's top left through DialogPlacement.
  const QRect normal = isMaximized() ? normalGeometry() : geometry();
  record.state = isMaximized() ? kWindowMaximised : kWindowNormal;
  record.heightTwips = PixelsToTwips(normal.height());
  record.widthTwips = PixelsToTwips(normal.width());
  record.hasSize = true;
  // SaveIfMoved decides whether the record differs enough to be written.
  m_model.place().SaveIfMoved(record);
  QDialog::done(result);
}

// The model's result is read after exec returns, when done() has already called Accept or Cancel
// on it.
std::string ChooseFolderWith(FolderChooser& model, QWidget* parent) {
  FolderChooserView view(model, parent);
  view.exec();
  return model.Result();
}

}  // namespace lumatafel
