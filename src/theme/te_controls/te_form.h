// The skinned window frame. A frameless top-level widget keeps its ordinary
// client area; TTeDefaultForm, a hook on it, measures and paints the border,
// caption, caption buttons and system icon, answers where the pointer is on the
// frame, moves and sizes the window itself, and runs maximise, minimise,
// roll-up, minimise-to-tray, stay-on-top and the system menu. TTeForm asks the
// theme in force for all of it when the theme has a window; otherwise, and in
// the base, the frame has the classic look.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QRubberBand>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "te_bitmap.h"
#include "te_compose.h"
#include "te_control_base.h"
#include "te_form_options.h"
#include "te_hooks.h"

class TteTheme;

// Which caption buttons a form offers, by bit (1 << icon).
enum class TTeBorderIcon : uint8_t {
  kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize, kbiHelp, kbiRollup, kbiTray, kbiTop, kbiCustom,
};
using TTeBorderIcons = uint16_t;
constexpr TTeBorderIcons BorderIcon(TTeBorderIcon icon) { return TTeBorderIcons(1u << unsigned(icon)); }
inline constexpr TTeBorderIcons kDefaultBorderIcons =
    BorderIcon(TTeBorderIcon::kbiClose) | BorderIcon(TTeBorderIcon::kbiSystemMenu) |
    BorderIcon(TTeBorderIcon::kbiMinimize) | BorderIcon(TTeBorderIcon::kbiMaximize) |
    BorderIcon(TTeBorderIcon::kbiRollup) | BorderIcon(TTeBorderIcon::kbiTray);

enum class TTeBorderStyle : uint8_t { kbsNone, kbsBorder, kbsStandard, kbsDialog, kbsToolWindow };
enum TTeWindowState : uint8_t { kwsNormal = 0, kwsMaximized = 1, kwsMinimized = 2, kwsRollup = 3, kwsTray = 4 };
enum TTeFormPerformance : uint8_t {
  ksfpNoBuffer = 0, ksfpSharedBuffer = 1, ksfpPersistentBuffer = 2, ksfpDoubleBuffer = 3,
};

// The window kind the theme is asked about for a border style.
uint8_t WindowKindOf(TTeBorderStyle style);
// The caption buttons shown (bits of the theme's window buttons) for a border
// style, the icons asked for and the window state.
uint16_t FormButtonsShown(TTeBorderStyle style, TTeBorderIcons icons, TTeWindowState state);

// The frame's own messages, as events sent or posted to the form.
inline const QEvent::Type kFormTrayEvent = QEvent::Type(QEvent::User + 0x56C);
inline const QEvent::Type kFormRestoreCaptionEvent = QEvent::Type(QEvent::User + 0x56D);
inline const QEvent::Type kFormMaximizeEvent = QEvent::Type(QEvent::User + 0x56E);
inline const QEvent::Type kFormApplyStateEvent = QEvent::Type(QEvent::User + 0x56F);
inline const QEvent::Type kFormQueryTrayEvent = QEvent::Type(QEvent::User + 0x4514);
inline const QEvent::Type kFormRenderEvent = QEvent::Type(QEvent::User + 0xB1C8);

// 0x56F: apply a pending window state (1 maximise, 2 minimise, 3 roll up, 4 to tray).
class TTeFormStateEvent : public QEvent {
 public:
  explicit TTeFormStateEvent(int state) : QEvent(kFormApplyStateEvent), State(state) {}
  int State;
};
// 0x4514, sent to the form before it goes to the tray: an answer of 1 vetoes.
class TTeFormQueryTrayEvent : public QEvent {
 public:
  TTeFormQueryTrayEvent() : QEvent(kFormQueryTrayEvent) {}
  int Answer = 0;
};
// 0xB1C8: paint the frame and then the client background into a surface, the
// form's (0, 0) at Offset.
class TTeFormRenderEvent : public QEvent {
 public:
  TTeFormRenderEvent(TteBitmap* surface, QPoint offset) : QEvent(kFormRenderEvent), Surface(surface), Offset(offset) {}
  TteBitmap* Surface;
  QPoint Offset;
};

class TTePopupMenu;


class TTeDefaultForm : public TTeHook {
  Q_OBJECT
 public:
  // Hooks the form, which becomes frameless; its contents margins are the frame.
  explicit TTeDefaultForm(QWidget* form);
  ~TTeDefaultForm() override;

  QWidget* Form() const { return form_; }

  TTeAnimation& Animation() { return animation_; }
  TTeBlending& Blending() { return blending_; }
  TTeShadow& Shadow() { return shadow_; }
  const TTeAnimation& Animation() const { return animation_; }
  const TTeBlending& Blending() const { return blending_; }
  const TTeShadow& Shadow() const { return shadow_; }
  TTeGravitation& Gravitation() { return gravitation_; }
  TTeDragging& Dragging() { return dragging_; }
  TTePopupMenuOptions& SystemMenuOptions() { return systemMenuOptions_; }
  TTePopupMenuOptions& TrayMenuOptions() { return trayMenuOptions_; }

  TTeBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TTeBorderIcons icons);
  bool HasIcon(TTeBorderIcon icon) const { return (borderIcons_ & BorderIcon(icon)) != 0; }
  TTeBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TTeBorderStyle style);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  bool MinimizeApplication() const { return minimizeApplication_; }
  void SetMinimizeApplication(bool on) { minimizeApplication_ = on; }
  TTeFormPerformance Performance() const { return performance_; }
  void SetPerformance(TTeFormPerformance performance) { performance_ = performance; }
  bool StayOnTop() const { return stayOnTop_; }
  void SetStayOnTop(bool on);
  bool StretchBackground() const { return stretchBackground_; }
  void SetStretchBackground(bool on) { stretchBackground_ = on; }
  bool DisabledNCArea() const { return disabledNCArea_; }
  void SetDisabledNCArea(bool on);
  TTeWindowState WindowState() const { return state_; }
  // Before the form is shown: the state it is shown in (applied once shown).
  void SetWindowState(TTeWindowState state);
  // The smallest client area the form may have (the frame is added to it).
  QSize ClientMinimumSize() const { return clientMinimum_; }
  void SetClientMinimumSize(QSize size);

  // Called before an action; clearing allow cancels it.
  using TActionEvent = std::function<void(TTeDefaultForm& sender, bool& allow)>;
  TActionEvent OnClose, OnMinimize, OnMaximize, OnRollup, OnMinToTray;
  std::function<void(TTeDefaultForm& sender)> OnResize;
  // After the form first shows (its frame applied, before a pending state is applied),
  // and each time it has shown.
  std::function<void(TTeDefaultForm& sender)> OnCreate, OnFormShown;
  // Paints the client background in place of the frame's own (the canvas is the
  // form's, clipped to rect).
  std::function<void(TTeDefaultForm& sender, TCanvas& canvas, const TRect& rect)> OnPaint;
  // With DisabledNCArea: paints the background under the client (also where the
  // controls ask for their parent's background).
  std::function<void(TTeDefaultForm& sender, TCanvas& canvas, const TRect& rect)> OnPaintBackground;
  // The menu shown for the tray icon in place of the built-in one.
  TTePopupMenu* TrayMenuLink() const;
  void SetTrayMenuLink(TTePopupMenu* menu);
  // Lets the owner add entries of its own to the system menu as it opens.
  std::function<void(QMenu& menu)> OnSystemMenu;

  // Window commands.
  void Close();
  void Restore();
  void Maximize();  // a toggle: on a maximised window it restores
  void Minimize();
  void Rollup();          // toggle
  void MinimizeToTray();  // toggle
  void Help();
  // Opens the system menu with its top-left at the global point.
  void ShowSystemMenu(QPoint global);
  // The system menu as it would open now (for tests); the caller owns it.
  std::unique_ptr<QMenu> BuildSystemMenu();

  // Geometry, in form coordinates.
  virtual TRect GetFrameClientRect() const;
  // Button index: 0 close, 1 system icon, 2 minimise, 3 maximise, 4 help, 5 roll-up, 6 tray.
  virtual TRect GetButtonRect(int index) const;
  virtual TRect GetCaptionRect() const;
  virtual QRect GetRollupRect() const;
  // Where an owned window that does not minimise the application goes when it
  // minimises: a caption-high strip at the left of the bottom of its owner's client
  // area (of the work area for a window without owner).
  virtual QRect GetMinimizedRect() const;
  virtual QRect GetMaximizedRect() const;
  virtual QSize GetMaxTrackSize() const;
  virtual QSize GetMinTrackSize() const;
  virtual TRect GetSizeGripRect() const;
  // The frame-area code at a form point (0 client .. 17 system icon).
  virtual int HitTest(int x, int y) const;
  virtual std::optional<QRegion> CreateRegion() const;
  virtual void PaintFrame(TCanvas& canvas);
  virtual void PaintClientBackground(TCanvas& canvas, const TRect& rect);
  virtual void PaintSizeGrip(TCanvas& canvas);

  // Plays the show transition of Animation from the screen under the window to
  // the painted window, on a surface over the window's place, before the window
  // itself appears (a window not placed yet is centred on its screen first).
  // False, and nothing done, when it is off or the screen cannot be read.
  bool ShowAnimation();
  bool Animating() const { return animating_; }

  // The shadow band beside and below the frame, in pixels: Shadow.Size while the
  // shadow is on, the window is not maximised and the screen can be read, else 0.
  int ShadowBand() const;
  // The window less the shadow band.
  QSize FrameSize() const;
  // Takes a copy of the screen under the global rectangle (reading only what the
  // previous copy did not cover) while blending or a shadow is on.
  void CaptureBackgroundAt(const QRect& global);
  const TteBitmap& CapturedBackground() const { return background_; }

  // Re-measures the frame, re-shapes the window and repaints the frame.
  void ApplyFrame();
  virtual void UpdateRegion();
  // The window's shape: CreateRegion joined with its copy offset by the shadow band
  // while a shadow shows; nothing for a plain rectangle.
  std::optional<QRegion> WindowShape() const;
  int HotArea() const { return hot_; }
  int PressedArea() const { return pressed_; }
  bool FormActive() const { return active_; }
  QSystemTrayIcon* TrayIcon() const { return tray_.get(); }
  // The bounds the window returns to from maximised, rolled up or minimised.
  QRect NormalBounds() const { return normalBounds_; }
  TTeWindowState PreviousState() const { return prevState_; }

 protected:
  void HandleMessage(QEvent* event) override;
  // Turned off, the window has the platform's frame again; turned on, this one.
  void ActiveChanged() override;
  // Whether the frame composes its shadow and translucency itself (a hint form
  // composes its own).
  virtual bool FrameComposes() const { return true; }
  // The theme that measures and paints the frame; the classic look's when none has a window.
  virtual TteTheme* FrameTheme() const;
  virtual QString FrameObject() const { return QStringLiteral("default"); }
  // The link the system and tray menus are painted through.
  virtual TteCustomThemeLink* MenuThemeLink() const { return nullptr; }
  // Whether the desktop has a tray to hold the window's icon.
  virtual bool TrayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }
  TteWindowInfo WindowInfoNow() const;
  // The frame is the classic look's (no theme has a window for it).
  bool Classic() const;
  // The classic look leaves a window without border or with a plain border all client.
  bool AllClient() const;
  // Caption-button kind for a button index in the current state.
  uint8_t ButtonKind(int index) const;
  QImage IconImage() const;
  // The bottom-right corner where a size grip (the frame's or a status bar's) is.
  int SizeGripHit(int x, int y) const;

 private:
  // The frame area a mouse press at p acts on.
  int MouseArea(QPoint p) const;
  bool MousePress(QMouseEvent* e);
  bool MouseMove(QMouseEvent* e);
  bool MouseRelease(QMouseEvent* e);
  bool MouseDoubleClick(QMouseEvent* e);
  void SetHot(int area);
  void UpdateCursor(int area);
  void PaintEvent(QPaintEvent* e);
  // The frame and the client within region (window coordinates) into canvas.
  void PaintParts(TCanvas& canvas, const QRegion& region, const TRect& client, QSize frame);
  // The client background: OnPaintBackground (with DisabledNCArea), OnPaint or PaintClientBackground.
  void PaintClient(TCanvas& canvas, const TRect& client);
  void Render(TTeFormRenderEvent* e);
  void RunButton(int area);
  void ApplyGeometry(const QRect& r);
  // The proposed rectangle of a caption drag, snapped to the screen's edges and the
  // other forms; forms this one owns move along.
  QRect SnapDrag(const QRect& proposed);
  void ApplyState(int state);
  void StartRollup();
  void EndRollup();
  void RestoreTo(TTeWindowState state);
  // Minimises or shows normal through the platform, without taking it for the desktop's doing.
  void SetMinimized(bool minimized);
  // A minimised window shows normal, a window in the tray shows again (with the
  // application's windows that went with it) and its icon goes.
  void ShowFromHiding();
  // Going to target: the bounds of a normal window and the state left are remembered.
  void Leave(TTeWindowState target);
  // From minimised or the tray back to the state before: maximised, rolled up or normal.
  void ReturnFromHiding();
  void ReturnToNormal();
  void HotTimer();
  // Forgets the captured background and reads the screen under the window again.
  void CaptureAfresh();
  bool Wayland() const;

  bool MinimizesInPlace() const;

  QPointer<QWidget> form_;
  QPointer<TTePopupMenu> trayMenuLink_;
  bool created_ = false;
  TTeAnimation animation_;
  TTeBlending blending_;
  TTeShadow shadow_;
  TTeGravitation gravitation_;
  TTeDragging dragging_;
  TTePopupMenuOptions systemMenuOptions_, trayMenuOptions_;
  TTeBorderIcons borderIcons_ = kDefaultBorderIcons;
  TTeBorderStyle borderStyle_ = TTeBorderStyle::kbsStandard;
  QString caption_;
  bool minimizeApplication_ = true;
  TTeFormPerformance performance_ = ksfpNoBuffer;
  bool stayOnTop_ = false;
  bool stretchBackground_ = false;
  bool disabledNCArea_ = false;
  QSize clientMinimum_;

  TTeWindowState state_ = kwsNormal;
  TTeWindowState prevState_ = kwsNormal;
  TTeWindowState maximizedFrom_ = kwsNormal;  // what a maximised window restores to
  // What the state a minimised or tray window returns to had itself come from.
  TTeWindowState returnPrev_ = kwsNormal;
  std::optional<TTeWindowState> pending_;
  bool ownStateChange_ = false;
  bool rolledUp_ = false;
  std::vector<QPointer<QWidget>> hiddenWithTray_;
  bool applyingState_ = false;
  QRect normalBounds_;
  QSize minimumBeforeRollup_;
  bool active_ = false;
  int hot_ = 0;
  int pressed_ = 0;
  bool dragging_now_ = false;
  QPoint anchor_;     // global position of the press
  QRect startBounds_;  // the window's bounds at the press
  std::unique_ptr<QRubberBand> outline_;
  QTimer hotTimer_;
  // A click on the system icon opens the menu once it is clear that no
  // double-click (which closes) follows.
  QTimer systemMenuTimer_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  // The open (or last) system menu: its actions and the skinned menu showing them.
  // Both live until the next one is built, so a chosen command finds its item.
  std::unique_ptr<QMenu> systemActions_;
  std::unique_ptr<TTePopupMenu> systemMenu_;
  std::unique_ptr<TteTheme> classic_;
  TteBitmap buffer_;  // the composed window (shadow, translucency), kept while the size stays
  bool animating_ = false;
  bool applyingOptions_ = false;
  TteBitmap background_;  // the screen under the window, in window coordinates
  TRect backgroundRect_;  // where it was read, global
};

class TTeForm : public TTeDefaultForm, public TteThemeClient {
  Q_OBJECT
 public:
  explicit TTeForm(QWidget* form);
  ~TTeForm() override;

  TteCustomThemeLink* ThemeLink() const { return link_; }
  void SetThemeLink(TteCustomThemeLink* link);
  QString ThemeObject() const { return object_; }
  void SetThemeObject(const QString& name);
  // Whether the theme in force paints this frame (else the classic look does).
  bool Themed() const;

  void ThemeMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;
  int HitTest(int x, int y) const override;
  std::optional<QRegion> CreateRegion() const override;
  // The theme's gripper, where the frame has a size grip.
  void PaintSizeGrip(TCanvas& canvas) override;

 protected:
  TteTheme* FrameTheme() const override;
  QString FrameObject() const override { return object_; }
  TteCustomThemeLink* MenuThemeLink() const override { return link_; }

 private:
  TteCustomThemeLink* link_ = nullptr;
  QString object_ = QStringLiteral("default");
};
