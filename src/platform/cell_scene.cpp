#include "platform/cell_scene.h"

#include <algorithm>
#include <stdexcept>

namespace lumatafel {

CellId CellScene::Add(CellKind kind, CellId parent) {
  if (parent != kNoCell && Used(parent).cell.kind != CellKind::Frame)
    throw std::logic_error("cell parent is not a frame");
  CellId id;
  if (!m_free.empty()) {
    id = m_free.back();
    m_free.pop_back();
  } else {
    id = CellId(m_slots.size());
    m_slots.emplace_back();
  }
  Slot& slot = m_slots[size_t(id)];
  slot = Slot{};
  slot.used = true;
  slot.cell.kind = kind;
  slot.cell.parent = parent;
  SiblingsOf(parent).push_back(id);
  return id;
}

void CellScene::Remove(CellId id) {
  if (!Exists(id)) return;
  Touch(id);
  // Children first; copy, as removing edits the list.
  const std::vector<CellId> children = m_slots[size_t(id)].children;
  for (CellId child : children) Remove(child);
  auto& siblings = SiblingsOf(m_slots[size_t(id)].cell.parent);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
  m_slots[size_t(id)] = Slot{};
  m_free.push_back(id);
}

bool CellScene::Exists(CellId id) const {
  return id >= 0 && size_t(id) < m_slots.size() && m_slots[size_t(id)].used;
}

const Cell& CellScene::At(CellId id) const {
  return Used(id).cell;
}

size_t CellScene::CellCount() const {
  return m_slots.size() - m_free.size();
}

CellScene::Slot& CellScene::Used(CellId id) {
  if (!Exists(id)) throw std::out_of_range("no such cell");
  return m_slots[size_t(id)];
}

const CellScene::Slot& CellScene::Used(CellId id) const {
  if (!Exists(id)) throw std::out_of_range("no such cell");
  return m_slots[size_t(id)];
}

std::vector<CellId>& CellScene::SiblingsOf(CellId parent) {
  return parent == kNoCell ? m_top : Used(parent).children;
}

const std::vector<CellId>& CellScene::Children(CellId parent) const {
  return parent == kNoCell ? m_top : Used(parent).children;
}

TwipsRect CellScene::WindowRect(CellId id) const {
  TwipsRect rect = At(id).rect;
  for (CellId p = At(id).parent; p != kNoCell; p = At(p).parent) {
    rect.left += At(p).rect.left;
    rect.top += At(p).rect.top;
  }
  return rect;
}

bool CellScene::IsShown(CellId id) const {
  for (CellId c = id; c != kNoCell; c = At(c).parent)
    if (!At(c).visible) return false;
  return true;
}

void CellScene::TouchRect(const TwipsRect& windowRect) {
  if (m_listener && !windowRect.Empty()) m_listener(windowRect);
}

void CellScene::Touch(CellId id) {
  // Hidden cells paint nothing, so changing them costs no repaint.
  if (m_listener && IsShown(id)) TouchRect(WindowRect(id));
}

void CellScene::SetRect(CellId id, const TwipsRect& rect) {
  Cell& cell = Used(id).cell;
  if (cell.rect == rect) return;
  Touch(id);
  cell.rect = rect;
  Touch(id);
}

void CellScene::SetVisible(CellId id, bool visible) {
  Cell& cell = Used(id).cell;
  if (cell.visible == visible) return;
  if (!visible) Touch(id);
  cell.visible = visible;
  if (visible) Touch(id);
}

namespace {
template <typename T>
bool Assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void CellScene::SetText(CellId id, std::string_view text) {
  Cell& cell = Used(id).cell;
  if (cell.text == text) return;
  cell.text.assign(text);
  Touch(id);
}

void CellScene::SetFont(CellId id, const CellFont& font) {
  if (Assign(Used(id).cell.font, font)) Touch(id);
}

void CellScene::SetForeColor(CellId id, Rgb color) {
  if (Assign(Used(id).cell.foreColor, color)) Touch(id);
}

void CellScene::SetBackColor(CellId id, std::optional<Rgb> color) {
  if (Assign(Used(id).cell.backColor, color)) Touch(id);
}

void CellScene::SetAlign(CellId id, CellAlign align) {
  if (Assign(Used(id).cell.align, align)) Touch(id);
}

void CellScene::BringToFront(CellId id) {
  auto& siblings = SiblingsOf(Used(id).cell.parent);
  if (!siblings.empty() && siblings.back() == id) return;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
  siblings.push_back(id);
  Touch(id);
}

void CellScene::SendToBack(CellId id) {
  auto& siblings = SiblingsOf(Used(id).cell.parent);
  if (!siblings.empty() && siblings.front() == id) return;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
  siblings.insert(siblings.begin(), id);
  Touch(id);
}

void CellScene::SetParent(CellId id, CellId parent) {
  Cell& cell = Used(id).cell;
  if (cell.parent == parent) return;
  if (parent != kNoCell && Used(parent).cell.kind != CellKind::Frame)
    throw std::logic_error("cell parent is not a frame");
  for (CellId p = parent; p != kNoCell; p = At(p).parent)
    if (p == id) throw std::logic_error("a frame cannot sit inside itself");
  Touch(id);
  auto& oldSiblings = SiblingsOf(cell.parent);
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), id), oldSiblings.end());
  cell.parent = parent;
  SiblingsOf(parent).push_back(id);
  Touch(id);
}

void CellScene::SetImage(CellId id, std::string_view path, const TwipsRect& rect) {
  Cell& cell = Used(id).cell;
  if (cell.imagePath == path && (path.empty() || cell.imageRect == rect)) return;
  cell.imagePath.assign(path);
  cell.imageRect = path.empty() ? TwipsRect{} : rect;
  Touch(id);
}

void CellScene::SetPictureText(CellId id, std::string_view text, int32_t left) {
  Cell& cell = Used(id).cell;
  if (cell.pictureText == text && cell.pictureTextLeft == left) return;
  cell.pictureText.assign(text);
  cell.pictureTextLeft = left;
  Touch(id);
}

void CellScene::ClearPicture(CellId id) {
  Cell& cell = Used(id).cell;
  if (cell.imagePath.empty() && cell.pictureText.empty()) return;
  cell.imagePath.clear();
  cell.imageRect = {};
  cell.pictureText.clear();
  cell.pictureTextLeft = 0;
  Touch(id);
}

void CellScene::SetBackground(Rgb color) {
  if (m_background == color) return;
  m_background = color;
  if (m_listener) m_listener(TwipsRect{0, 0, INT32_MAX / 2, INT32_MAX / 2});
}

}  // namespace lumatafel
