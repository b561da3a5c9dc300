#pragma once
// The folder chooser's window (frmNewDir): the places to start from, the folder tree, the files of the
// current folder, the current folder's line, "'&Neuen Ordner anlegen", "'&OK" and "'&Abbrechen"
// (Escape). Every rule lives in FolderChooser.

#include <QDialog>
#include <string>

#include "shell/folder_chooser.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumatafel {

class FolderChooserView : public QDialog {
  Q_OBJECT

 public:
  /// `model` outlives the window. It opens where and as large as it was last left, else in the middle
  /// of the monitor `parent` stands on.
  explicit FolderChooserView(FolderChooser& model, QWidget* parent = nullptr);

  QComboBox* placeList() const { return m_places; }
  QTreeWidget* folderTree() const { return m_tree; }
  QListWidget* fileList() const { return m_files; }
  QLabel* currentLine() const { return m_line; }
  QPushButton* newFolderButton() const { return m_newFolder; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }
  /// The tree's item of `folder` (ending with "/"), when it is shown.
  QTreeWidgetItem* itemOf(const std::string& folder) const;

  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  /// The tree from the current place down to the current folder, which is selected.
  void ShowTree();
  /// The files and the line of the current folder, and whether a new folder may be made there.
  void ShowCurrent();
  /// The current folder's line, shortened to the window's width.
  void FitLine();
  void FillChildren(QTreeWidgetItem* item);
  void PlaceChosen(int index);
  void FolderChosen(QTreeWidgetItem* item);

  FolderChooser& m_model;
  QComboBox* m_places = nullptr;
  QTreeWidget* m_tree = nullptr;
  QListWidget* m_files = nullptr;
  QLabel* m_line = nullptr;
  QPushButton* m_newFolder = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_showing = false;  // the tree is being filled: its selection is not the operator's
};

/// Shows the chooser modally and returns its result: the chosen folder ending with "/", or "".
std::string ChooseFolderWith(FolderChooser& model, QWidget* parent);

}  // namespace lumatafel
