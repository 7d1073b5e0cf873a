// Skinned pop-up menus: items, levels with their own loops, and the click handler.
#include "te_popup_menu.h"
#include "te_transient.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <algorithm>

#include "menu_glyphs.h"
#include "te_compose.h"
#include "te_theme.h"

// ---- shortcuts

namespace {

// One row of the key table: the Qt key, the one-byte code that a shortcut keeps in its low byte,
// and the name that ShortCutText shows for it.
struct KeyName {
  int Qt;
  uint8_t Code;
  const char* Text;
};
// ShortCutFromKey searches this table by Qt key and ShortCutText by code. Return and Enter share
// one code, so the reverse search stops at the first of the two rows and both show as "Enter".
constexpr KeyName kKeys[] = {
    {Qt::Key_Backspace, 0x08, "Backspace"}, {Qt::Key_Tab, 0x09, "Tab"},     {Qt::Key_Return, 0x0D, "Enter"},
    {Qt::Key_Enter, 0x0D, "Enter"},         {Qt::Key_Escape, 0x1B, "Esc"},  {Qt::Key_Space, 0x20, "Space"},
    {Qt::Key_PageUp, 0x21, "PgUp"},         {Qt::Key_PageDown, 0x22, "PgDn"}, {Qt::Key_End, 0x23, "End"},
    {Qt::Key_Home, 0x24, "Home"},           {Qt::Key_Left, 0x25, "Left"},   {Qt::Key_Up, 0x26, "Up"},
    {Qt::Key_Right, 0x27, "Right"},         {Qt::Key_Down, 0x28, "Down"},   {Qt::Key_Insert, 0x2D, "Ins"},
    {Qt::Key_Delete, 0x2E, "Del"},
};

}  // namespace

// Packs a key and its modifiers into one value: the key code in the low byte, Shift, Ctrl and Alt
// as the kscf flag bits. Letters and digits keep their Qt key value, which is their upper-case
// character, so Ctrl+S gives 'S' | kscfCtrl. F1 to F24 count up from 0x70, so F5 gives 0x74. Table
// keys take their table code.
uint16_t ShortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  uint16_t code = 0;
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) code = uint16_t(qtKey);
  else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) code = uint16_t(0x70 + (qtKey - Qt::Key_F1));
  else
    for (const KeyName& k : kKeys)
      if (k.Qt == qtKey) code = k.Code;
  // Any other key gives 0, and 0 means "no shortcut" (FindShortCut ignores it). Modifiers are
  // added only once a key is known, so a modifier pressed alone yields 0.
  if (code == 0) return 0;
  if (modifiers & Qt::ShiftModifier) code |= kscfShift;
  if (modifiers & Qt::ControlModifier) code |= kscfCtrl;
  if (modifiers & Qt::AltModifier) code |= kscfAlt;
  return code;
}

// The inverse of ShortCutFromKey, read from the low byte. An F key turns back into its number, for
// example 0x74 - 0x6F = 5, which shows as "F5".
QString ShortCutText(uint16_t shortCut) {
  const int code = shortCut & 0xFF;
  if (code == 0) return {};
  QString key;
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) key = QChar(code);
  else if (code >= 0x70 && code <= 0x87) key = QStringLiteral("F%1").arg(code - 0x6F);
  else
    for (const KeyName& k : kKeys)
      if (k.Code == code) {
        key = QString::fromLatin1(k.Text);
        break;
      }
  // A code with no name gives an empty text even when modifier bits are set.
  if (key.isEmpty()) return {};
  // The prefixes always come in the order Shift, Ctrl, Alt, for example "Shift+Ctrl+F5".
  QString text;
  if (shortCut & kscfShift) text += QStringLiteral("Shift+");
  if (shortCut & kscfCtrl) text += QStringLiteral("Ctrl+");
  if (shortCut & kscfAlt) text += QStringLiteral("Alt+");
  return text + key;
}

// ---- the click handler

namespace {

// Posted to the click handler by TTeItem::Click, so the command runs from the event loop after the
// event that chose it has finished.
class TMenuClickEvent : public QEvent {
 public:
  explicit TMenuClickEvent(TTeItem* item) : QEvent(kMenuClickEvent), Item(item) {}
  // The item may be gone (a menu rebuilt meanwhile): then the command is dropped.
  QPointer<TTeItem> Item;
};

class TTeClickHandler : public QObject {
 public:
  TTeClickHandler() { setObjectName(QStringLiteral("ClickHandle_567823434")); }
  // Events other than clicks go to QObject. A click counts as handled even when its item is
  // already gone.
  bool event(QEvent* e) override {
    if (e->type() != kMenuClickEvent) return QObject::event(e);
    TTeItem* item = static_cast<TMenuClickEvent*>(e)->Item.data();
    // A command that throws is reported by the application's handler.
    if (item) {
      // Execute may run any code through OnClick or the action. It runs inside GuardEvent, so that
      // code does not unwind through event delivery.
      GuardEvent([item] {
        item->Execute();
        return true;
      });
    }
    return true;
  }
};

// Made on first use and never deleted, so a posted click always has a live receiver.
TTeClickHandler& ClickHandler() {
  static auto* handler = new TTeClickHandler();  // lives as long as the program
  return *handler;
}

// The TTePopupMenu whose session is open. Popup sets it and clears it again, and so does the
// destructor. A second Popup closes the menu held here first.
TTePopupMenu*& CurrentMenu() {
  static TTePopupMenu* current = nullptr;
  return current;
}

}  // namespace

// ---- items

TTeItem::TTeItem(TTeItem* parent) : parent_(parent) {
  // A child puts itself in its parent's list, and the parent then owns it. It starts with the
  // parent's theme link and options; later changes reach it only through SetTreeThemeLink and
  // SetTreeOptions.
  if (parent) {
    parent->children_.push_back(this);
    themeLink_ = parent->themeLink_;
    options_ = parent->options_;
  }
}

TTeItem::~TTeItem() {
  // Children go first. Each child's destructor then takes itself out of this item's list, after
  // which this item leaves its own parent's list.
  Clear();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

TTeItem* TTeItem::Items(int index) const {
  // Bounds-checked, so an index of -1 ("nothing hot") or one past the end gives null. SetHot,
  // ChooseHot and PaintItem rely on this.
  return index >= 0 && index < Count() ? children_[size_t(index)] : nullptr;
}

int TTeItem::MenuIndex() const {
  // The position counts every sibling, hidden ones included, so it fits Items() and hot_. The root
  // has no parent and gives -1.
  if (!parent_) return -1;
  const auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

TTeItem* TTeItem::Add(const QString& caption, std::function<void(TTeItem&)> onClick) {
  // The new item is owned by this one through the constructor's registration. Clear or this item's
  // destructor deletes it.
  auto* item = new TTeItem(this);
  item->Caption = caption;
  item->OnClick = std::move(onClick);
  return item;
}

void TTeItem::Clear() {
  while (!children_.empty()) delete children_.back();
}

bool TTeItem::CanOpen() const {
  // An item opens only if it is visible, enabled and has at least one visible child. An item whose
  // children were all hidden, for example by TidySeparators, opens nothing.
  if (!Visible || !Enabled) return false;
  return std::any_of(children_.begin(), children_.end(), [](const TTeItem* c) { return c->Visible; });
}

void TTeItem::SetAction(QAction* action) {
  // Setting an action copies its state into the item at once. OpenSubmenu and Execute copy it
  // again later, so the item follows later changes to the action.
  action_ = action;
  UpdateFromAction();
}

void TTeItem::UpdateFromAction() {
  QAction* a = action_.data();
  if (!a) return;
  // A separator action is turned into the caption "-".
  Caption = a->isSeparator() ? QStringLiteral("-") : a->text();
  Checked = a->isChecked();
  // An item is treated as a radio item only when its action can be checked and sits in an
  // exclusive group; otherwise a checked item draws a check mark.
  RadioItem = a->isCheckable() && a->actionGroup() && a->actionGroup()->isExclusive();
  Enabled = a->isEnabled();
  Visible = a->isVisible();
  Hint = a->statusTip();
  const QKeySequence keys = a->shortcut();
  // Only the first key of the sequence goes into the packed ShortCut. The caption, however, shows
  // the whole sequence in the platform's notation.
  ShortCut = keys.isEmpty() ? 0 : ShortCutFromKey(keys[0].key(), keys[0].keyboardModifiers());
  ShortCutCaption = keys.isEmpty() ? QString() : keys.toString(QKeySequence::NativeText);
  // A null icon leaves any image set earlier in place.
  if (!a->icon().isNull()) Image = a->icon().pixmap(16, 16).toImage();
}

void TTeItem::Click() {
  // Separators, disabled items and items with children do nothing. For a leaf the command is
  // posted, not run here, so it runs after the menu code on the stack has returned.
  if (IsSeparator() || !Enabled || Count() > 0) return;
  QCoreApplication::postEvent(&ClickHandler(), new TMenuClickEvent(this));
}

void TTeItem::Execute() {
  // OnClick wins over the action: the action is triggered only when no OnClick is set. The refresh
  // comes first, so Enabled and Checked are current when the handler reads them.
  UpdateFromAction();
  if (OnClick) {
    OnClick(*this);
    return;
  }
  if (QAction* a = action_.data()) a->trigger();
}

TTeItem* TTeItem::FindAccelerator(QChar c) const {
  // Looks for '&' followed by the letter, with both sides upper-cased. Pressing 'o' gives the
  // needle "&O", which matches "&Open". Only visible children are searched and the first match
  // wins. A disabled match can still come back; ChooseHot then does nothing with it.
  const QString needle = QStringLiteral("&") + c.toUpper();
  for (TTeItem* child : children_)
    if (child->Visible && child->Caption.toUpper().contains(needle)) return child;
  return nullptr;
}

TTeItem* TTeItem::FindShortCut(uint16_t shortCut) {
  // A depth-first search in which each child is tested before its own subtree, and the first match
  // in that order wins. Visible and Enabled are not checked here.
  if (shortCut == 0) return nullptr;
  for (TTeItem* child : children_) {
    if (child->ShortCut == shortCut) return child;
    if (TTeItem* found = child->FindShortCut(shortCut)) return found;
  }
  return nullptr;
}

// Clicks every item from the top-level child down to the found one. Click ignores items that have
// children, so only the found leaf posts a command. The result is true whenever an item has the
// shortcut, even if its Click does nothing.
bool TTeItem::DispatchShortCut(uint16_t shortCut) {
  TTeItem* found = FindShortCut(shortCut);
  if (!found) return false;
  std::vector<TTeItem*> path;
  for (TTeItem* i = found; i && i != this; i = i->Parent()) path.insert(path.begin(), i);
  for (TTeItem* i : path) i->Click();
  return true;
}

void TTeItem::AddActions(const QMenu& menu) {
  // Mirrors a QMenu recursively: one child item per action, and a sub-menu's actions under that
  // action's item.
  for (QAction* a : menu.actions()) {
    auto* item = new TTeItem(this);
    item->SetAction(a);
    if (QMenu* sub = a->menu()) item->AddActions(*sub);
  }
}

void TTeItem::SetTreeThemeLink(TteCustomThemeLink* link) {
  // Sets the link on the whole subtree. Popup calls this before each opening, so items added later
  // pick up the menu's link.
  themeLink_ = link;
  for (TTeItem* c : children_) c->SetTreeThemeLink(link);
}

void TTeItem::SetTreeOptions(const TTePopupMenuOptions* options) {
  // The subtree shares one options object. Popup points it at the menu's options_, which must
  // outlive the items while they use it.
  options_ = options;
  for (TTeItem* c : children_) c->SetTreeOptions(options);
}

const TteImageList* TTeItem::EffectiveImages() const {
  // The nearest image list on the path from this item up to the root, or null when there is none.
  for (const TTeItem* i = this; i; i = i->parent_)
    if (i->Images) return i->Images;
  return nullptr;
}

// ---- placing a level

QPoint PlaceMenu(QSize size, QPoint at, const TRect& exclusion, bool horizontalParent, const QRect& m) {
  // With no exclusion the menu opens at the point and flips left or up when it would pass the
  // right or bottom edge. For example, a 200-wide menu at x 900 on a monitor ending at 1024 flips
  // to x 700. Below a horizontal parent, the menu goes under the parent item. Beside a vertical
  // parent, it goes to the right of the item, or to its left when it does not fit.
  const int w = size.width(), h = size.height();
  int x = at.x(), y = at.y();
  const int right = m.x() + m.width(), bottom = m.y() + m.height();
  if (exclusion.IsEmpty()) {
    if (x + w > right) x -= w;
    if (y + h > bottom) y -= h;
  } else if (horizontalParent) {
    x = exclusion.Left;
    y = exclusion.Bottom;
    if (x + w > right) x = exclusion.Right - w;
    // When the space above the item would go below 0, the menu goes to the monitor's top instead.
    if (y + h > bottom) y = exclusion.Top - h < 0 ? m.y() : exclusion.Top - h;
  } else {
    x = exclusion.Right;
    y = exclusion.Top;
    if (x + w > right) x = exclusion.Left - w;
    if (y + h > bottom) y = exclusion.Bottom - h;
  }
  // Kept fully on the monitor that holds the point, at every edge (a menu opened
  // by a point near the left or top edge used to hang off it).
  x = std::max(m.x(), std::min(x, right - w));
  // The clamp runs last. A menu taller than the monitor therefore ends up with its top on the
  // monitor's top edge, because max is applied after min.
  y = std::max(m.y(), std::min(y, bottom - h));
  return {x, y};
}

// ---- levels

namespace {

// kImageColumn is the glyph column's default width in pixels. kScrollButton is the height of each
// scroll strip, one above and one below the items of a scrolled level.
constexpr int kImageColumn = 22;
constexpr int kScrollButton = 10;

QRect MonitorAt(QPoint p) {
  // The screen that holds the point, else the primary screen, else a fixed rectangle when there is
  // no screen at all.
  QScreen* s = QGuiApplication::screenAt(p);
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Separators that would stand first, last or next to another are hidden.
void TidySeparators(TTeItem& item) {
  // Every separator is first made visible again, so hiding from an earlier opening does not stick.
  // Example: sep, A, sep, sep, B, sep ends as A, sep, B. The first separator has nothing visible
  // before it, the fourth follows a visible separator, and the last is hidden after the loop.
  const int n = item.Count();
  for (int i = 0; i < n; ++i)
    if (item.Items(i)->IsSeparator()) item.Items(i)->Visible = true;
  bool visibleBefore = false;
  TTeItem* lastVisible = nullptr;
  for (int i = 0; i < n; ++i) {
    TTeItem* c = item.Items(i);
    if (c->IsSeparator()) {
      if (!visibleBefore || (lastVisible && lastVisible->IsSeparator())) c->Visible = false;
    }
    if (c->Visible) {
      visibleBefore = true;
      lastVisible = c;
    }
  }
  if (lastVisible && lastVisible->IsSeparator()) lastVisible->Visible = false;
}

}  // namespace

TTePopupWindow::TTePopupWindow(TTeItem* item, TTeMenuSession& session, TTePopupWindow* parentLevel)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      item_(item), session_(session), parentLevel_(parentLevel) {
  // Opaque painting and no activation: the level paints every pixel itself and does not take
  // activation when it is shown. Mouse tracking lets moves arrive with no button held, which
  // MouseAt and the rest timer need.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // The rest timer ticks every 50 ms for Rest. The scroll timer repeats a one-line scroll every
  // 100 ms while a scroll strip is under the mouse.
  restTimer_.setInterval(50);
  connect(&restTimer_, &QTimer::timeout, this, &TTePopupWindow::Rest);
  scrollTimer_.setInterval(100);
  connect(&scrollTimer_, &QTimer::timeout, this, [this] {
    if (scrollButton_ == 1) ScrollBy(-1);
    else if (scrollButton_ == 2) ScrollBy(1);
  });
  // Levels fill up outermost first, because each inner level is built while its parent's loop is
  // running. MouseAt and ClickAt depend on this order.
  session_.Levels.push_back(this);
  if (parentLevel_) parentLevel_->childLevel_ = this;
}

TTePopupWindow::~TTePopupWindow() {
  // Taking the level out of the list and unlinking it from its parent keeps the session from
  // pointing at a deleted window.
  auto& levels = session_.Levels;
  levels.erase(std::remove(levels.begin(), levels.end(), this), levels.end());
  if (parentLevel_ && parentLevel_->childLevel_ == this) parentLevel_->childLevel_ = nullptr;
}

TteTheme* TTePopupWindow::MenuTheme() const {
  // Null unless a theme is linked and it has a popup menu for this item's ThemeObject. Every
  // painting and metric method falls back to system colours when it is null.
  TteTheme* theme = GetLinkTheme(item_->ThemeLink());
  return theme && theme->HasMenu(kmkPopup, item_->ThemeObject) ? theme : nullptr;
}

TFont TTePopupWindow::MenuFont(uint8_t state) const {
  if (TteTheme* theme = MenuTheme()) {
    // A themed font is picked by state, and the theme's font colour comes with it.
    const int index = state == kmisDisabled ? kfPopupMenuItemTextDisabled
                      : state == kmisSelected ? kfPopupMenuItemTextSelected
                      : state == kmisHot      ? kfPopupMenuItemTextHot
                                              : kfPopupMenuItemTextNormal;
    return theme->Fonts().GetObjectFont(index, item_->ThemeObject);
  }
  // Classic look: the application's QMenu font, with a system colour chosen by state. Hot and
  // selected share the highlight text colour.
  TFont font{QApplication::font("QMenu")};
  font.Color = GetSysColor(state == kmisSelected || state == kmisHot ? COLOR_HIGHLIGHTTEXT
                           : state == kmisDisabled                  ? COLOR_GRAYTEXT
                                                                    : COLOR_MENUTEXT);
  return font;
}

TRect TTePopupWindow::Margins() const {
  // Border widths are found by asking the theme for the content rectangle of a 1000 by 1000 frame.
  // For example, content {4, 4, 996, 996} gives 4 on every side. Without a theme each border is 3.
  const TRect big{0, 0, 1000, 1000};
  if (TteTheme* theme = MenuTheme()) {
    const TRect c = theme->MenuContentRect(kmkPopup, big, item_->ThemeObject);
    return {c.Left, c.Top, 1000 - c.Right, 1000 - c.Bottom};
  }
  return {3, 3, 3, 3};
}

int TTePopupWindow::ShadowBand() const {
  // Extra pixels on the right and bottom held for the shadow. The band is 0 when there are no
  // options, shadows are off, or the screen cannot be captured, so then no space is held.
  const TTePopupMenuOptions* options = item_->Options();
  if (!options || !options->Shadow().Enabled() || !ScreenCaptureAvailable()) return 0;
  return options->Shadow().Size();
}

void TTePopupWindow::CaptureUnder() {
  // Grabs the screen under the window before it shows. paintEvent composes the shadow and blending
  // only when this picture matches the window's size, so a level that is resized later paints
  // without them.
  background_.Clear();
  const TTePopupMenuOptions* options = item_->Options();
  if (!options || !(options->Shadow().Enabled() || options->Blending().Enabled())) return;
  GrabScreen(TRect::FromQRect(geometry()), background_);
}

std::vector<int> TTePopupWindow::ShownItems() const {
  // Indices of the visible children. In a scrolled level only ScrollCount of them are returned,
  // starting at FirstVisible.
  std::vector<int> shown;
  for (int i = 0; i < item_->Count(); ++i)
    if (item_->Items(i)->Visible) shown.push_back(i);
  if (item_->Scrolled && item_->ScrollCount > 0) {
    // The clamp is stored back, so FirstVisible never points past the last full page. Example: 10
    // visible items, ScrollCount 4 and FirstVisible 8 give 6, and items 6 to 9 are shown. ScrollBy
    // relies on this write-back.
    const int first = std::clamp(item_->FirstVisible, 0, std::max(0, int(shown.size()) - item_->ScrollCount));
    item_->FirstVisible = first;
    const auto begin = shown.begin() + std::min<size_t>(size_t(first), shown.size());
    return std::vector<int>(begin, std::min(begin + item_->ScrollCount, shown.end()));
  }
  return shown;
}

void TTePopupWindow::Layout() {
  const TFont font = MenuFont(kmisNormal);
  const QFontMetrics fm(font);
  const TteImageList* images = item_->EffectiveImages();
  // Rows are at least 18 pixels high, or the text height plus 5. A font 16 high gives 21. A taller
  // image strip makes the rows 4 pixels taller than the strip and widens the column.
  const int defaultHeight = std::max(18, fm.height() + 5);
  int imageWidth = kImageColumn, itemHeight = defaultHeight;
  if (images && images->Strip) {
    const int iw = images->Width > 0 ? images->Width : images->Strip->height();
    if (iw > defaultHeight) imageWidth = iw + 6;
    if (images->Strip->height() > defaultHeight) itemHeight = images->Strip->height() + 4;
  }
  imageColumn_ = imageWidth;
  int width = 0;
  for (int i = 0; i < item_->Count(); ++i) {
    const TTeItem* c = item_->Items(i);
    if (!c->Visible) continue;
    QFont f = font;
    f.setBold(c->Default);
    // The width is that of the widest visible caption, bold for the default item, plus the glyph
    // column, 42 pixels and the shortcut text.
    int w = QFontMetrics(f).horizontalAdvance(c->Caption) + imageWidth + 42;
    const QString shortcut = c->ShortCutCaption.isEmpty() ? ShortCutText(c->ShortCut) : c->ShortCutCaption;
    if (!shortcut.isEmpty()) w += fm.horizontalAdvance(shortcut);
    width = std::max(width, w);
  }
  const bool scrolling = item_->Scrolled && item_->ScrollCount > 0;
  int y = scrolling ? kScrollButton : 0;
  // Items outside the scroll window, hidden ones included, get an empty rectangle. PaintItem skips
  // them because of it.
  for (int i = 0; i < item_->Count(); ++i) item_->Items(i)->ItemRect = {};
  for (int i : ShownItems()) {
    TTeItem* c = item_->Items(i);
    // Separators are always 15 pixels high, whatever the font.
    const int h = c->IsSeparator() ? 15 : itemHeight;
    c->ItemRect = {0, y, width, y + h};
    y += h;
  }
  if (scrolling) y += kScrollButton;
  content_ = QSize(width, y);
  const TRect m = Margins();
  const int band = ShadowBand();
  // The window covers the content, the borders and the shadow band.
  resize(width + m.Left + m.Right + band, y + m.Top + m.Bottom + band);
}

int TTePopupWindow::ItemAt(QPoint local) const {
  // Takes window coordinates, removes the margins and tests only the shown items. Borders and
  // scroll strips give -1.
  const TRect m = Margins();
  const QPoint p = local - QPoint(m.Left, m.Top);
  for (int i : ShownItems())
    if (item_->Items(i)->ItemRect.Contains(p.x(), p.y())) return i;
  return -1;
}

int TTePopupWindow::ScrollButtonAt(QPoint local) const {
  // Gives 1 for the top strip, 2 for the bottom strip, and 0 elsewhere or when the level does not
  // scroll.
  if (!item_->Scrolled || item_->ScrollCount <= 0) return 0;
  const TRect m = Margins();
  const QPoint p = local - QPoint(m.Left, m.Top);
  if (p.x() < 0 || p.x() >= content_.width()) return 0;
  if (p.y() >= 0 && p.y() < kScrollButton) return 1;
  if (p.y() >= content_.height() - kScrollButton && p.y() < content_.height()) return 2;
  return 0;
}

void TTePopupWindow::SetHot(int index) {
  // Also sets the application hint to the hot item's Hint. An index of -1 clears it.
  if (hot_ == index) return;
  hot_ = index;
  TTeItem* c = item_->Items(index);
  TTeApplicationHint::Instance().SetText(c ? c->Hint : QString());
  update();
}

void TTePopupWindow::ScrollBy(int delta) {
  // Layout clamps FirstVisible through ShownItems. If the value did not change, the list is
  // already at its end and the repeating scroll stops.
  const int before = item_->FirstVisible;
  item_->FirstVisible += delta;
  Layout();
  if (item_->FirstVisible == before) scrollTimer_.stop();
  update();
}

namespace {

bool Selectable(const TTeItem* c) { return c && c->Visible && !c->IsSeparator(); }

}  // namespace

// Walks forward with wrap-around for at most n steps. With nothing hot it starts at index 0. When
// no item can be selected, nothing changes.
void TTePopupWindow::NextItem() {
  const int n = item_->Count();
  if (n == 0) return;
  int i = hot_;
  for (int step = 0; step < n; ++step) {
    i = (i + 1) % n;
    if (Selectable(item_->Items(i))) break;
  }
  if (!Selectable(item_->Items(i))) return;
  if (item_->Scrolled && item_->ScrollCount > 0) {
    // Keep the new hot item inside the scroll window.
    std::vector<int> all;
    for (int k = 0; k < n; ++k)
      if (item_->Items(k)->Visible) all.push_back(k);
    // The position among the visible items decides the scroll. Example: ScrollCount 5 and
    // FirstVisible 0 with the new item at position 5 gives FirstVisible 1, putting it on the last
    // shown row.
    const int pos = int(std::find(all.begin(), all.end(), i) - all.begin());
    if (pos < item_->FirstVisible) item_->FirstVisible = pos;
    else if (pos >= item_->FirstVisible + item_->ScrollCount) item_->FirstVisible = pos - item_->ScrollCount + 1;
    Layout();
  }
  // If this level's submenu was marked open, the new hot item's submenu opens in its place.
  const bool reopen = submenuOpen_;
  SetHot(i);
  if (reopen) OpenHotSubmenu();
}

void TTePopupWindow::PreviousItem() {
  const int n = item_->Count();
  if (n == 0) return;
  // With nothing hot the walk starts at n, so the first step lands on the last item.
  int i = hot_ < 0 ? n : hot_;
  for (int step = 0; step < n; ++step) {
    i = (i - 1 + n) % n;
    if (Selectable(item_->Items(i))) break;
  }
  if (!Selectable(item_->Items(i))) return;
  if (item_->Scrolled && item_->ScrollCount > 0) {
    std::vector<int> all;
    for (int k = 0; k < n; ++k)
      if (item_->Items(k)->Visible) all.push_back(k);
    const int pos = int(std::find(all.begin(), all.end(), i) - all.begin());
    if (pos < item_->FirstVisible) item_->FirstVisible = pos;
    else if (pos >= item_->FirstVisible + item_->ScrollCount) item_->FirstVisible = pos - item_->ScrollCount + 1;
    Layout();
  }
  const bool reopen = submenuOpen_;
  SetHot(i);
  if (reopen) OpenHotSubmenu();
}

void TTePopupWindow::OpenHotSubmenu() {
  TTeItem* c = item_->Items(hot_);
  // Nothing opens while a scroll strip is hot or a child level already exists, so one level has at
  // most one open child.
  if (!c || !c->Enabled || c->Count() == 0 || scrollButton_ != 0 || childLevel_) return;
  const TRect m = Margins();
  const TRect r = c->ItemRect.Offset(m.Left, m.Top);
  const QPoint topLeft = mapToGlobal(QPoint(r.Left, r.Top));
  // The hot item's rectangle in screen coordinates. The submenu is placed beside it, to the right,
  // or to the left when there is no room.
  const TRect exclusion = Bounds(topLeft.x(), topLeft.y(), r.Width(), r.Height());
  submenuOpen_ = true;
  opening_ = true;
  // This call blocks: the child runs its own loop and returns only after that level has closed.
  OpenSubmenu(*c, session_, this, QPoint(exclusion.Right, exclusion.Top), exclusion);
  opening_ = false;
  // Escape in the submenu leaves this level open with its item hot.
  if (session_.Closing) EndLevel();
  else if (!isHidden()) update();
}

void TTePopupWindow::ChooseHot() {
  // An item with children opens its submenu instead of being chosen. An enabled leaf becomes the
  // session's Chosen and every level ends. Popup runs the command after that.
  TTeItem* c = item_->Items(hot_);
  if (!c) return;
  if (c->Count() > 0) {
    OpenHotSubmenu();
    return;
  }
  if (c->Enabled && !c->IsSeparator()) {
    session_.Chosen = c;
    CloseAll();
  }
}

void TTePopupWindow::Track() {
  // Each level runs its own nested event loop, and the call returns when EndLevel quits it. If the
  // session was closed meanwhile, for example during the opening transition, the loop never
  // starts.
  tracking_ = true;
  restMs_ = 0;
  restTimer_.start();
  // The first item is hot at once, then the one under the mouse, if any.
  for (int i : ShownItems())
    if (Selectable(item_->Items(i))) {
      SetHot(i);
      break;
    }
  const QPoint local = mapFromGlobal(QCursor::pos());
  if (rect().contains(local) && ItemAt(local) >= 0) SetHot(ItemAt(local));
  lastMouse_ = QCursor::pos();
  QEventLoop loop;
  loop_ = &loop;
  if (!session_.Closing) loop.exec();
  loop_ = nullptr;
  restTimer_.stop();
  scrollTimer_.stop();
  tracking_ = false;
  // The parent repaints once this level is gone, so its hot item is drawn again.
  if (parentLevel_) parentLevel_->update();
}

void TTePopupWindow::EndLevel() {
  // This ends only this level's loop. Loops are nested, so an outer level's loop returns only
  // after every inner loop has exited.
  tracking_ = false;
  if (loop_) loop_->quit();
}

void TTePopupWindow::CloseAll() {
  // Closing also stops OpenSubmenu and Track from starting new levels while the loops unwind.
  session_.Closing = true;
  for (TTePopupWindow* level : session_.Levels) level->EndLevel();
}

void TTePopupWindow::Rest() {
  // Any move resets the count. After 500 ms without moving (10 ticks) over this window, a hot item
  // with children opens. The opening is posted, so it runs from event delivery and not inside this
  // timer slot.
  restMs_ = mouseMoved_ ? 0 : restMs_ + 50;
  mouseMoved_ = false;
  if (restMs_ >= 500 && rect().contains(mapFromGlobal(QCursor::pos()))) {
    restMs_ = 0;
    TTeItem* c = item_->Items(hot_);
    if (c && c->Count() > 0 && !childLevel_) QCoreApplication::postEvent(this, new QEvent(kMenuOpenSubmenuEvent));
  }
}

void TTePopupWindow::MouseAt(QPoint global) {
  mouseMoved_ = true;
  // A repeat of the same position still counts as movement but changes nothing.
  if (global == lastMouse_) return;
  lastMouse_ = global;
  const QPoint local = mapFromGlobal(global);
  if (rect().contains(local)) {
    const int button = ScrollButtonAt(local);
    if (button != scrollButton_) {
      scrollButton_ = button;
      if (button) scrollTimer_.start();
      else scrollTimer_.stop();
      update();
    }
    const int at = ItemAt(local);
    if (at >= 0) SetHot(at);
    return;
  }
  // Over an outer level: the item there becomes hot, and the levels inside it close.
  for (TTePopupWindow* level : session_.Levels) {
    if (level == this) break;
    const QPoint p = level->mapFromGlobal(global);
    if (!level->rect().contains(p)) continue;
    const int at = level->ItemAt(p);
    if (at < 0 || at == level->Hot()) continue;
    for (TTePopupWindow* inner = this; inner && inner != level; inner = inner->parentLevel_) inner->EndLevel();
    level->SetHot(at);
    level->submenuOpen_ = false;
    QCoreApplication::postEvent(level, new QEvent(kMenuOpenSubmenuEvent));
    return;
  }
}

void TTePopupWindow::ClickAt(QPoint global) {
  // A click on a level's hot item chooses it (in this level) or leaves the menu as it
  // is (an outer level's item, whose submenu is this one); a scroll button scrolls;
  // anywhere else, a level's frame and gaps included, the whole menu closes.
  for (TTePopupWindow* level : session_.Levels) {
    const QPoint p = level->mapFromGlobal(global);
    if (!level->rect().contains(p)) continue;
    if (level->ScrollButtonAt(p)) return;
    const int at = level->ItemAt(p);
    if (at >= 0 && at == level->Hot()) {
      if (level == this) ChooseHot();
      return;
    }
  }
  CloseAll();
}

void TTePopupWindow::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Either button: the hot item is chosen, a press off every hot item closes the
  // menu (and, outside every level, is left for its target).
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  // Running MouseAt first makes the item under a press hot even without a move before it, so
  // ClickAt can choose it.
  const QPoint global = event->globalPosition().toPoint();
  MouseAt(global);
  ClickAt(global);
  // When the press closed the menu and lies outside every level, each level's window is also
  // closed, not just its loop ended.
  if (session_.Closing) {
    bool inside = false;
    for (TTePopupWindow* level : session_.Levels)
      if (level->rect().contains(level->mapFromGlobal(global))) inside = true;
    if (!inside)
      for (TTePopupWindow* level : session_.Levels) level->close();
  }
}

void TTePopupWindow::mouseReleaseEvent(QMouseEvent* event) {
  // After a press that already chose or closed, Closing is set and the release does nothing. A
  // release after dragging from elsewhere chooses the item that the moves made hot.
  if (event->button() == Qt::LeftButton && !session_.Closing) ClickAt(event->globalPosition().toPoint());
  event->accept();
}

void TTePopupWindow::mouseMoveEvent(QMouseEvent* event) {
  // Moves with any button other than the left one held are ignored.
  if (event->buttons() & ~Qt::LeftButton) return;
  MouseAt(event->globalPosition().toPoint());
}

// Double clicks, wheel turns and context menu requests are accepted and go no further.
void TTePopupWindow::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void TTePopupWindow::wheelEvent(QWheelEvent* event) { event->accept(); }
void TTePopupWindow::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void TTePopupWindow::closeEvent(QCloseEvent* event) {
  // Closed from outside (the window system, Qt's popup handling): the whole menu ends.
  if (tracking_) CloseAll();
  QWidget::closeEvent(event);
}

bool TTePopupWindow::event(QEvent* e) {
  // Every event runs inside GuardEvent, and so does the posted request to open the hot submenu.
  return GuardEvent([&]() -> bool {
    if (e->type() == kMenuOpenSubmenuEvent) {
      OpenHotSubmenu();
      return true;
    }
    return QWidget::event(e);
  });
}

void TTePopupWindow::keyPressEvent(QKeyEvent* event) {
  // Keys are ignored while the left button is held.
  if (QApplication::mouseButtons() & Qt::LeftButton) return;
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ChooseHot();
      return;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_F10:
      CloseAll();
      return;
    // Escape ends only this level. The parent stays open with its item hot, and OpenHotSubmenu
    // repaints it.
    case Qt::Key_Escape:
      if (parentLevel_) parentLevel_->submenuOpen_ = false;
      SetHot(-1);
      EndLevel();
      return;
    case Qt::Key_Up:
      PreviousItem();
      return;
    case Qt::Key_Down:
      NextItem();
      return;
    // Left on the first level does nothing, because there is no parent to go back to.
    case Qt::Key_Left:
      if (parentLevel_) {
        parentLevel_->submenuOpen_ = false;
        EndLevel();
      }
      return;
    case Qt::Key_Right: {
      TTeItem* c = item_->Items(hot_);
      if (c && c->Count() > 0) {
        OpenHotSubmenu();
      } else if (parentLevel_) {
        // Escape: back to the level it came from, which no longer has a submenu open.
        parentLevel_->submenuOpen_ = false;
        SetHot(-1);
        EndLevel();
      }
      return;
    }
    default:
      break;
  }
  const QString text = event->text();
  // A printable character chooses the first visible child with that accelerator, which also opens
  // it when it has children.
  if (!text.isEmpty() && text[0].isPrint()) {
    if (TTeItem* c = item_->FindAccelerator(text[0])) {
      SetHot(c->MenuIndex());
      ChooseHot();
    }
  }
}

// ---- painting

void TTePopupWindow::PaintFrame(TCanvas& canvas) {
  // The frame leaves out the shadow band, so the shadow shows only to the right and below.
  const int band = ShadowBand();
  const TRect whole{0, 0, width() - band, height() - band};
  if (TteTheme* theme = MenuTheme()) {
    theme->PaintMenu(kmkPopup, canvas, whole, item_->ThemeObject);
    return;
  }
  DrawFrame3D(canvas, whole, GetSysColor(COLOR_BTNFACE), clBlack);
  DrawFrame3D(canvas, Inset(whole, 1), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  FillRectColor(canvas, Inset(whole, 2), GetSysColor(COLOR_MENU));
}

void TTePopupWindow::PaintScrollButton(TCanvas& canvas, int which) {
  const TRect m = Margins();
  // The strip covers the content's full width at its top or bottom, inside the margins.
  const TRect r = which == 1 ? TRect{0, 0, content_.width(), kScrollButton}
                             : TRect{0, content_.height() - kScrollButton, content_.width(), content_.height()};
  const TRect at = r.Offset(m.Left, m.Top);
  const bool hot = scrollButton_ == which;
  if (TteTheme* theme = MenuTheme()) {
    const uint8_t state = !item_->Enabled ? kmisDisabled : hot ? kmisSelected : kmisNormal;
    theme->PaintMenuItem(kmkPopup, canvas, MenuItemInfo(at, which == 1 ? kmikScrollUp : kmikScrollDown, state),
                         QStringLiteral("default"));
    return;
  }
  FillRectColor(canvas, at, GetSysColor(COLOR_MENU));
  if (hot) DrawFrame3D(canvas, at, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  const int cx = (at.Left + at.Right) / 2, cy = (at.Top + at.Bottom) / 2;
  // A four-row triangle whose row r is 2r + 1 pixels wide. The up arrow starts with its single
  // pixel at the top, and the down arrow is the same shape flipped.
  for (int row = 0; row < 4; ++row) {
    const int y = which == 1 ? cy - 2 + row : cy + 1 - row;
    FillRectColor(canvas, {cx - row - 0, y, cx + row + 1, y + 1}, GetSysColor(COLOR_MENUTEXT));
  }
}

void TTePopupWindow::PaintItem(TCanvas& canvas, int index) {
  TTeItem* c = item_->Items(index);
  if (!c || c->ItemRect.IsEmpty()) return;
  const TRect m = Margins();
  const TRect r = c->ItemRect.Offset(m.Left, m.Top);
  // Disabled items always use the disabled state. A hot item is selected while the level tracks
  // and hot otherwise.
  const uint8_t state = !c->Enabled ? kmisDisabled : index == hot_ ? (tracking_ ? kmisSelected : kmisHot) : kmisNormal;
  TteTheme* theme = MenuTheme();
  const QString& object = item_->ThemeObject;
  if (c->IsSeparator()) {
    if (theme) {
      theme->PaintMenuItem(kmkPopup, canvas, MenuItemInfo(r, kmikSeparator, state), object);
    } else {
      FillRectColor(canvas, r, GetSysColor(COLOR_MENU));
      FillRectColor(canvas, {r.Left + 2, r.Top + 7, r.Right - 2, r.Top + 8}, GetSysColor(COLOR_BTNSHADOW));
      FillRectColor(canvas, {r.Left + 2, r.Top + 8, r.Right - 2, r.Top + 9}, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    return;
  }
  const bool hot = index == hot_ && c->Enabled;
  const bool hotDisabled = index == hot_ && !c->Enabled;
  TFont font = MenuFont(state);
  font.setBold(c->Default);
  const TteMenuItemInfo info = MenuItemInfo(r, kmikItem, state);
  if (theme) {
    theme->PaintMenuItem(kmkPopup, canvas, info, object);
  } else {
    FillRectColor(canvas, r, GetSysColor(hot || hotDisabled ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (!c->Enabled) font.Color = GetSysColor(hotDisabled ? COLOR_BTNSHADOW : COLOR_GRAYTEXT);
  }
  canvas.Font = font;
  // The glyph column: the item's image, else the check mark or radio dot.
  const TRect column{r.Left, r.Top, r.Left + imageColumn_, r.Bottom};
  const TteImageList* images = c->EffectiveImages();
  TteBitmap picture;
  const TteBitmap* bitmap = nullptr;
  uint8_t glyphKind = c->RadioItem ? kgkRadio : kgkCheck;
  // An image-list index wins over the item's own Image. Only when neither is set does the column
  // show the check mark or radio dot, and only for checked items.
  if (images && images->Strip && c->ImageIndex >= 0) {
    const TteItemGlyphInfo g = ItemGlyphInfo(column, *images, c->ImageIndex, c->Enabled, state);
    bitmap = g.Bitmap;
    glyphKind = kgkImage;
  } else if (!c->Image.isNull()) {
    picture.Assign(c->Image);
    picture.Transparent = false;
    picture.AlphaBlend = true;
    bitmap = &picture;
    glyphKind = kgkImage;
  }
  if (bitmap || c->Checked) {
    if (!theme) {
      // The classic column: button face; checked and not hot a checkerboard in a
      // sunken edge, checked and hot the sunken edge, an image of a hot item raised.
      const TColor face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   shadow = GetSysColor(COLOR_BTNSHADOW);
      if (c->Checked && !hot) FillDither(canvas, column, face, light);
      else FillRectColor(canvas, column, face);
      if (c->Checked) DrawFrame3D(canvas, column, shadow, light);
      else if (hot) DrawFrame3D(canvas, column, light, shadow);
    }
    // An image is centred in the column. A check mark or dot gets the whole column.
    const TRect glyphRect = bitmap ? CenteredBox(column, bitmap->Width(), bitmap->Height()) : column;
    if (theme) {
      TteItemGlyphInfo g{glyphRect, bitmap, state, glyphKind};
      theme->PaintMenuItemGlyph(kmkPopup, canvas, info, g, object);
    } else if (bitmap) {
      bitmap->Draw(canvas, glyphRect.Left, glyphRect.Top);
    } else if (glyphKind == kgkCheck) {
      // Two polylines about the column's middle: black, then white.
      const int cx = (column.Left + column.Right) / 2, cy = (column.Top + column.Bottom) / 2;
      DrawCheckMarkLines(canvas, cx - 2, cy + 1, clBlack, clWhite);
    } else {
      PaintMenuMarkGlyph(canvas, column, glyphKind);
    }
    canvas.Font = font;
  }
  // The text starts 4 pixels after the glyph column and keeps 22 pixels free on the right for the
  // submenu arrow. The shortcut is right-aligned in the same rectangle.
  const TRect textRect{column.Right + 4, r.Top, r.Right - 22, r.Bottom};
  const uint32_t flags = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  const QString shortcut = c->ShortCutCaption.isEmpty() ? ShortCutText(c->ShortCut) : c->ShortCutCaption;
  canvas.Brush.Style = TBrushStyle::bsClear;
  if (theme) {
    theme->PaintMenuItemText(kmkPopup, canvas, info, TextInfo(textRect, c->Caption, flags), object);
    if (!shortcut.isEmpty())
      theme->PaintMenuItemText(kmkPopup, canvas, info,
                               TextInfo(textRect, shortcut, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX), object);
  } else {
    // A disabled item that is hot is drawn differently from one that is not, and passes true here.
    const bool embossed = !c->Enabled && !hotDisabled;
    DrawClassicText(canvas, c->Caption, textRect, flags, !embossed);
    if (!shortcut.isEmpty()) {
      canvas.Font = font;
      DrawClassicText(canvas, shortcut, textRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, !embossed);
    }
  }
  if (c->Count() > 0) {
    canvas.Font = font;
    // The arrow box is 22 by 20 pixels, centred vertically at the row's right end.
    const TRect arrow{r.Right - 24, r.Top + (r.Height() - 20) / 2, r.Right - 2, r.Top + (r.Height() - 20) / 2 + 20};
    if (theme) theme->PaintMenuItemGlyph(kmkPopup, canvas, info, TteItemGlyphInfo{arrow, nullptr, state, kgkSubMenu}, object);
    else PaintMenuMarkGlyph(canvas, arrow, kgkSubMenu);
  }
}

void TTePopupWindow::paintEvent(QPaintEvent* event) {
  // Everything is drawn into an off-screen bitmap of the whole window and then copied to the
  // painted area.
  const int w = width(), h = height();
  if (w <= 0 || h <= 0) return;
  TteBitmap buffer;
  buffer.SetSize(w, h);
  TCanvas& canvas = buffer.Canvas();
  canvas.SetOrigin({0, 0});
  canvas.ResetClip();
  const int band = ShadowBand();
  const int fw = w - band, fh = h - band;
  const TRect m = Margins();
  const TRect client{m.Left, m.Top, fw - m.Right, fh - m.Bottom};
  // Shadow and blending need the captured screen to match the window exactly, otherwise they are
  // skipped.
  const bool composed = background_.Width() == w && background_.Height() == h;
  // The shadow under everything; the frame covers it inside the frame's size.
  if (band > 0 && composed) PaintShadow(buffer, {w, h, fw, client, band}, background_);
  PaintFrame(canvas);
  if (item_->Scrolled && item_->ScrollCount > 0) {
    PaintScrollButton(canvas, 1);
    PaintScrollButton(canvas, 2);
  }
  for (int i : ShownItems()) PaintItem(canvas, i);
  // Blending mixes the frame and client area with the captured background, using the options'
  // value as alpha.
  if (const TTePopupMenuOptions* options = item_->Options(); options && options->Blending().Enabled() && composed) {
    const uint8_t value = uint8_t(options->Blending().Value());
    BlendFrame(buffer, fw, fh, client, value, background_);
    buffer.SetAlphaRect(value, client);
    buffer.DrawUnder(background_, client.Left, client.Top, client);
  }
  QPainter painter(this);
  DrawOpaque(painter, buffer, event->rect() & rect());
}

// ---- opening

void OpenSubmenu(TTeItem& item, TTeMenuSession& session, TTePopupWindow* parent, QPoint at, const TRect& exclusion) {
  // Before a level opens, its children are refreshed from their actions, separators are tidied
  // when enabled, and OnBeforeDropDown may change the items.
  if (item.Count() == 0 || !item.Visible || !item.Enabled) return;
  for (int i = 0; i < item.Count(); ++i) item.Items(i)->UpdateFromAction();
  if (session.AutoLineReduction) TidySeparators(item);
  if (!item.CanOpen()) return;
  if (item.OnBeforeDropDown) item.OnBeforeDropDown(item);
  QPointer<TTeItem> guard(&item);
  // Pending events other than user input are handled here. The guard catches the item being
  // deleted meanwhile, and a session closed meanwhile stops the opening too.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (!guard || session.Closing) return;

  auto* window = new TTePopupWindow(&item, session, parent);
  window->Layout();
  const QRect monitor = MonitorAt(at);
  // This always places the level as the submenu of a vertical level, using the exclusion when one
  // is given.
  window->move(PlaceMenu(window->size(), at, exclusion, false, monitor));
  window->CaptureUnder();
  // Only the first level of a menu shows with the transition; its submenus open at once.
  const TTePopupMenuOptions* options = item.Options();
  // The transition plays only for the first level. If it ends with the window deleted or the
  // session closing, nothing is shown; deleting a null pointer is harmless.
  if (!parent && options && options->Animation().Enabled()) {
    TteBitmap picture;
    RenderWindowPicture(*window, std::nullopt, picture);
    QPointer<TTePopupWindow> level(window);
    PlayShowTransition(*window, options->Animation().Rec(), picture);
    if (!level || session.Closing) {
      delete level;
      return;
    }
  }
  MakeTransientFor(*window, parent ? static_cast<QWidget*>(parent) : session.Owner.data());
  window->show();
  window->setFocus();
  if (parent) parent->opening_ = false;
  // This blocks until the level ends. Only then is the window hidden and deleted, so no level
  // outlives its loop.
  window->Track();
  window->hide();
  delete window;
  // The hint was the closed level's; the level it came from has its own hot item.
  TTeApplicationHint::Instance().SetText(parent && parent->Item()->Items(parent->Hot())
                                             ? parent->Item()->Items(parent->Hot())->Hint
                                             : QString());
}

TTeApplicationHint& TTeApplicationHint::Instance() {
  // Made on first use and never deleted.
  static auto* hint = new TTeApplicationHint;  // lives as long as the program
  return *hint;
}

void TTeApplicationHint::SetText(const QString& text) {
  // Changed is emitted only when the text really changes.
  if (text_ == text) return;
  text_ = text;
  emit Changed(text_);
}

// ---- the component

TTePopupMenu::TTePopupMenu(QObject* owner) : QObject(owner), items_(std::make_unique<TTeItem>()) {}

TTePopupMenu::~TTePopupMenu() {
  // Ends any open menu's loops. The Popup call still running on the stack notices the deletion
  // through its guard.
  CloseMenu();
  if (CurrentMenu() == this) CurrentMenu() = nullptr;
}

TTePopupMenu* TTePopupMenu::Current() { return CurrentMenu(); }

TTePopupWindow* TTePopupMenu::FirstLevel() const {
  // The outermost open level, or null when no menu is open.
  return session_ && !session_->Levels.empty() ? session_->Levels.front() : nullptr;
}

void TTePopupMenu::CloseMenu() {
  // Does what CloseAll does, but from outside the levels. It does nothing when no menu is open.
  if (!session_) return;
  session_->Closing = true;
  for (TTePopupWindow* level : session_->Levels) level->EndLevel();
}

void TTePopupMenu::Popup(int x, int y, QWidget* owner) {
  // Blocks until the menu closes. A second call while it is open returns at once.
  if (session_) return;  // already open
  items_->SetTreeThemeLink(themeLink_);
  // Another open menu is closed and pending events are handled before this one takes over.
  if (TTePopupMenu* other = CurrentMenu(); other && other != this) {
    other->CloseMenu();
    QCoreApplication::processEvents();
  }
  CurrentMenu() = this;
  items_->SetTreeOptions(&options_);
  if (OnPopup) OnPopup(*this);
  TTeMenuSession session;
  session.AutoLineReduction = AutoLineReduction;
  session.Owner = OwnerWindowOf(owner ? static_cast<QObject*>(owner) : parent());
  // The session lives on this call's stack. session_ points at it only while OpenSubmenu runs, and
  // the levels refer to it the whole time.
  session_ = &session;
  QPointer<TTePopupMenu> self(this);
  OpenSubmenu(*items_, session, nullptr, QPoint(x, y));
  // If the component was deleted while the menu was open, none of its members are touched again.
  if (!self) return;
  session_ = nullptr;
  // The chosen item is clicked only after the session ends and CurrentMenu is cleared, so its
  // posted command runs with every level gone.
  if (CurrentMenu() == this) CurrentMenu() = nullptr;
  // The command runs once every level is gone.
  if (TTeItem* chosen = session.Chosen.data()) chosen->Click();
}
