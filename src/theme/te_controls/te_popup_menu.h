// Skinned pop-up menus: a tree of TTeItem, each open level a top-level
// TTePopupWindow that lays out, hit-tests and paints its items through the theme's
// menu operations and runs a loop of its own while it is open. A chosen item's
// command runs after the whole menu has closed, from the click handler.
#pragma once

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "te_bitmap.h"
#include "te_control_base.h"
#include "te_form_options.h"
#include "theme_types.h"

class QAction;
class QEventLoop;
class QMenu;
class TTePopupWindow;

// Shortcut values: a key code (the platform's virtual-key numbers) plus these flags.
enum TTeShortCutFlag : uint16_t { kscfShift = 0x2000, kscfCtrl = 0x4000, kscfAlt = 0x8000 };
// The shortcut of a Qt key with its modifiers; 0 for keys without a code.
uint16_t ShortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers);
// How a shortcut reads in a menu ("Ctrl+O"); empty for 0.
QString ShortCutText(uint16_t shortCut);

// The message a chosen item's command arrives with at the click handler.
inline const QEvent::Type kMenuClickEvent = QEvent::Type(QEvent::User + 0x8BA);
// Asks a level to open its hot item's submenu.
inline const QEvent::Type kMenuOpenSubmenuEvent = QEvent::Type(QEvent::User + 0x46F);

class TTeItem : public QObject {
  Q_OBJECT
 public:
  // Appended to parent's children when parent is given.
  explicit TTeItem(TTeItem* parent = nullptr);
  ~TTeItem() override;

  // "-" makes the item a separator; "&" marks the accelerator.
  QString Caption;
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  // Drawn with the radio dot rather than the check mark when checked.
  bool RadioItem = false;
  // Written in bold: what a double-click on the menu's owner would do.
  bool Default = false;
  int ImageIndex = -1;
  // The image list; the root's when unset.
  const TteImageList* Images = nullptr;
  // A picture of the item's own, used when there is no list image.
  QImage Image;
  uint16_t ShortCut = 0;
  // The shortcut as the menu writes it; ShortCutText(ShortCut) when empty.
  QString ShortCutCaption;
  QString Hint;
  int HelpContext = 0;
  bool Scrolled = false;
  int ScrollCount = 0;
  QString ThemeObject = QStringLiteral("default");
  std::function<void(TTeItem& sender)> OnClick;
  std::function<void(TTeItem& sender)> OnBeforeDropDown;

  // While linked, caption, checked, enabled, hint, shortcut, visible and the click
  // follow the action.
  void SetAction(QAction* action);
  QAction* Action() const { return action_; }
  void UpdateFromAction();

  int Count() const { return int(children_.size()); }
  TTeItem* Items(int index) const;
  TTeItem* Parent() const { return parent_; }
  int MenuIndex() const;
  TTeItem* Add(const QString& caption, std::function<void(TTeItem&)> onClick = {});
  TTeItem* AddSeparator() { return Add(QStringLiteral("-")); }
  // Frees the children.
  void Clear();
  bool IsSeparator() const { return Caption == QLatin1String("-"); }
  // Whether a level opened on this item would show anything.
  bool CanOpen() const;

  // Posts the command to the click handler; separators, disabled items and items
  // with children do nothing.
  void Click();
  // The command itself: OnClick when it is not the action's own, else the action.
  void Execute();
  // The first child whose caption carries "&" + c (without regard to case).
  TTeItem* FindAccelerator(QChar c) const;
  // The first item of this tree, depth first, with that shortcut.
  TTeItem* FindShortCut(uint16_t shortCut);
  // Clicks every item on the path to the item with that shortcut; whether one exists.
  bool DispatchShortCut(uint16_t shortCut);

  // One linked item for each action of menu, submenus as children.
  void AddActions(const QMenu& menu);

  // Given to the whole tree when a menu opens.
  void SetTreeThemeLink(TteCustomThemeLink* link);
  TteCustomThemeLink* ThemeLink() const { return themeLink_; }
  void SetTreeOptions(const TTePopupMenuOptions* options);
  const TTePopupMenuOptions* Options() const { return options_; }
  const TteImageList* EffectiveImages() const;

  // Where the item lies in the level that shows it (client coordinates).
  TRect ItemRect;
  // The first child shown when the level scrolls.
  int FirstVisible = 0;

 private:
  TTeItem* parent_ = nullptr;
  std::vector<TTeItem*> children_;  // owned
  QPointer<QAction> action_;
  TteCustomThemeLink* themeLink_ = nullptr;
  const TTePopupMenuOptions* options_ = nullptr;
};

// The shared state of one opened menu: its levels, and what closes them.
struct TTeMenuSession {
  std::vector<TTePopupWindow*> Levels;  // outermost first
  bool Closing = false;
  bool AutoLineReduction = true;
  QPointer<TTeItem> Chosen;
  // The window the menu was opened for: its first level is that window's transient child.
  QPointer<QWidget> Owner;
};

// One open level: the window, its frame and the view of the item's children.
class TTePopupWindow : public QWidget {
  Q_OBJECT
 public:
  TTePopupWindow(TTeItem* item, TTeMenuSession& session, TTePopupWindow* parentLevel);
  ~TTePopupWindow() override;

  TTeItem* Item() const { return item_; }
  TTePopupWindow* ParentLevel() const { return parentLevel_; }
  TTePopupWindow* ChildLevel() const { return childLevel_; }
  // The hot child's index; -1 for none.
  int Hot() const { return hot_; }
  void SetHot(int index);
  bool Tracking() const { return tracking_; }
  // While a submenu is being opened (its window not yet running).
  bool Opening() const { return opening_; }
  // The frame's margins and the content size; the window size is their sum, plus
  // the shadow band.
  TRect Margins() const;
  // The shadow band beside and below the frame: the options' shadow size while it
  // is on and the screen can be read, else 0.
  int ShadowBand() const;
  // Reads the screen under the level where it will show, when it has a shadow or
  // translucency.
  void CaptureUnder();
  const TteBitmap& Background() const { return background_; }
  QSize ContentSize() const { return content_; }
  // Lays the visible children out from the first visible one and sizes the window.
  void Layout();
  // Children shown now, in order.
  std::vector<int> ShownItems() const;
  int ItemAt(QPoint local) const;
  int ScrollButtonAt(QPoint local) const;  // 0 none, 1 up, 2 down

  // Runs the level until it closes.
  void Track();
  void EndLevel();
  void CloseAll();
  void NextItem();
  void PreviousItem();
  void OpenHotSubmenu();
  // Enter on the hot item: a submenu opens, an enabled item is chosen.
  void ChooseHot();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend void OpenSubmenu(TTeItem&, TTeMenuSession&, TTePopupWindow*, QPoint, const TRect&);
  void PaintFrame(TCanvas& canvas);
  void PaintItem(TCanvas& canvas, int index);
  void PaintScrollButton(TCanvas& canvas, int which);
  TteTheme* MenuTheme() const;
  TFont MenuFont(uint8_t state) const;
  void ScrollBy(int delta);
  void Rest();
  void MouseAt(QPoint global);
  void ClickAt(QPoint global);

  TTeItem* item_;
  TTeMenuSession& session_;
  TTePopupWindow* parentLevel_;
  TTePopupWindow* childLevel_ = nullptr;
  int hot_ = -1;
  bool tracking_ = false;
  bool submenuOpen_ = false;
  bool opening_ = false;
  int scrollButton_ = 0;
  QSize content_;
  int imageColumn_ = 22;  // the glyph column: 22, or a wide image + 6
  QTimer restTimer_;
  QTimer scrollTimer_;
  int restMs_ = 0;
  QPoint lastMouse_{-1, -1};
  bool mouseMoved_ = false;
  QEventLoop* loop_ = nullptr;
  TteBitmap background_;  // the screen under the level, for its shadow and translucency
};

// Shows item's children as one level at the screen point (x, y), kept out of
// exclusion when it is not empty, and runs it until it closes; null parent for a
// first level.
void OpenSubmenu(TTeItem& item, TTeMenuSession& session, TTePopupWindow* parent, QPoint at,
                 const TRect& exclusion = {});
// Where a level of size goes: at the point (or beside the exclusion rectangle), kept
// fully on the monitor area.
QPoint PlaceMenu(QSize size, QPoint at, const TRect& exclusion, bool horizontalParent, const QRect& monitor);

// The application's hint line: the hot menu item's Hint while a menu runs, empty once
// no item is hot. A status line that shows hints connects to Changed.
class TTeApplicationHint : public QObject {
  Q_OBJECT
 public:
  static TTeApplicationHint& Instance();
  QString Text() const { return text_; }
  void SetText(const QString& text);

 signals:
  void Changed(const QString& text);

 private:
  QString text_;
};

class TTePopupMenu : public QObject {
  Q_OBJECT
 public:
  explicit TTePopupMenu(QObject* owner = nullptr);
  ~TTePopupMenu() override;

  TTeItem& Items() { return *items_; }
  const TteImageList* Images() const { return items_->Images; }
  void SetImages(const TteImageList* images) { items_->Images = images; }
  TTePopupMenuOptions& PopupMenuOptions() { return options_; }
  TteCustomThemeLink* ThemeLink() const { return themeLink_; }
  void SetThemeLink(TteCustomThemeLink* link) { themeLink_ = link; }
  bool AutoLineReduction = true;
  std::function<void(TTePopupMenu& sender)> OnPopup;

  // Opens the tree at a screen point and returns when the menu has closed; the chosen
  // command follows from the click handler. The menu belongs to owner's window (by
  // default the component's owner's, else the active window).
  void Popup(int x, int y, QWidget* owner = nullptr);
  // The menu open now, if any.
  static TTePopupMenu* Current();
  // The first level while the menu is open.
  TTePopupWindow* FirstLevel() const;
  // Closes every open level.
  void CloseMenu();

 private:
  std::unique_ptr<TTeItem> items_;
  TTePopupMenuOptions options_;
  TteCustomThemeLink* themeLink_ = nullptr;
  TTeMenuSession* session_ = nullptr;
};
