// Skinned hints: TTeHint takes over the application's tool tips (an application-wide
// event filter on the tool-tip events), TTeHintWindow is the top-level tool-tip
// window that shows one, and TTeHintForm, a borderless frame hooked on it, paints
// the hint through the theme (or the plain look) with the shadow, translucency and
// show transition of the hint's options.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "canvas.h"
#include "te_form.h"
#include "te_form_options.h"

class TTeHint;
class TTeHintWindow;

// What the show-hint handler may change about one hint.
struct TTeHintInfo {
  QWidget* HintControl = nullptr;  // the control whose hint it is
  QPoint CursorPos;                // global pointer position
  QRect CursorRect;                // global; the hint closes when the pointer leaves it
  QPoint HintPos;                  // global top-left of the hint
  int HintMaxWidth = 0;            // offered, not used by the measuring
  int HideTimeout = 0;             // ms; 0 or less keeps the hint until a closing event
  TTeHint* HintData = nullptr;     // the TTeHint in charge, set by its handler
};

// The process-wide hint font: the platform's status-bar font, in the hint text colour.
const TFont& HintFont();

// The events that close an open hint: key, mouse-button and wheel events and the
// application's activation changes; plain mouse moves do not.
bool IsHintClosingEvent(QEvent::Type type);

// Where a hint asked for at r is shown: moved up and to the left until it lies on
// the monitor that holds it (the one with r's top-left, else the one nearest to
// it), then right and down onto that monitor's top-left edge.
// Monitors are in global (virtual desktop) coordinates and may start anywhere.
QRect ClampHintRect(QRect r, const QList<QRect>& monitors);

class TTeHint : public QObject {
  Q_OBJECT
 public:
  explicit TTeHint(QObject* owner = nullptr);
  ~TTeHint() override;

  bool Active() const { return active_; }
  // Installing: this hint's handler takes over the application's hints and every
  // other active TTeHint of the same main window turns inactive. Clearing only
  // stores the flag.
  void SetActive(bool active);

  TTeAnimation& Animation() { return animation_; }
  TTeBlending& Blending() { return blending_; }
  TTeShadow& Shadow() { return shadow_; }
  const TTeAnimation& Animation() const { return animation_; }
  const TTeBlending& Blending() const { return blending_; }
  const TTeShadow& Shadow() const { return shadow_; }
  void SetAnimation(const TTeAnimation& value) { animation_.Assign(value); }
  void SetBlending(const TTeBlending& value) { blending_.Assign(value); }
  void SetShadow(const TTeShadow& value) { shadow_.Assign(value); }
  QString ThemeObject() const { return themeObject_; }
  void SetThemeObject(const QString& name) { themeObject_ = name; }

  // Called for each hint before it is measured: text, can-show flag and record may change.
  std::function<void(QString& hintStr, bool& canShow, TTeHintInfo& info)> OnShowHint;

  // The application's show-hint handler while this hint is installed.
  void ShowHint(QString& hintStr, bool& canShow, TTeHintInfo& info);
  // The hint's size for text, in pixels from (0, 0): the text's word-wrapped extent
  // plus the theme's margins (or 6), plus the shadow band when the shadow is on.
  TRect CalcHintRect(const QString& text) const;
  // Whether the theme in force paints hints (for ThemeObject, falling back to "default").
  bool ThemeHasHintNow() const;

  // The most recently created TTeHint, if it still exists.
  static TTeHint* LastCreated();
  // The TTeHint whose handler is installed, if any.
  static TTeHint* Installed();
  // The application's hint window (while a TTeHint is installed).
  static TTeHintWindow* Window();

 private:
  bool active_ = false;
  bool installed_ = false;  // this hint's handler was installed at some point
  QPointer<TTeHint> previous_;
  TTeAnimation animation_;
  TTeBlending blending_;
  TTeShadow shadow_;
  QString themeObject_ = QStringLiteral("default");
};

class TTeHintForm : public TTeDefaultForm {
  Q_OBJECT
 public:
  explicit TTeHintForm(TTeHintWindow* window);

  QSize GetMinTrackSize() const override { return {5, 5}; }
  std::optional<QRegion> CreateRegion() const override;
  // The hint body, without the shadow band: (0, 0, frame width, frame height).
  TRect BodyRect() const;
  // The band beside and below the body is painted (there is a background to paint it over).
  bool ShadowShown() const;
  void PaintClientBackground(TCanvas& canvas, const TRect& rect) override;
  // Paints the hint body and its text into canvas over the body rectangle.
  void PaintHintBody(TCanvas& canvas, const TRect& body) const;

  // The screen under the window, taken before it shows (nothing where the screen
  // cannot be read).
  void CaptureUnder(const QRect& global);
  const TteBitmap& Background() const { return background_; }

 protected:
  // The hint paints its own shadow band and translucency (docs/effects.md).
  bool FrameComposes() const override { return false; }

 private:
  TTeHintWindow* window_;
  TteBitmap background_;
  TRect backgroundRect_;
};

class TTeHintWindow : public QWidget {
  Q_OBJECT
 public:
  TTeHintWindow();
  ~TTeHintWindow() override;

  TTeHintForm& Form() { return *form_; }
  TTeHint* HintInCharge() const { return hint_; }
  QString Text() const { return text_; }
  // Outside activation the window takes the text's size plus 30 by 20.
  void SetText(const QString& text);

  // The hint's rectangle from (0, 0); without a TTeHint in charge, rect unchanged.
  TRect CalcHintRect(int maxWidth, const QString& text, TTeHint* data, TRect rect = {}) const;
  // Places the window at r (held on its monitor) with text and shows it without
  // activating it; data becomes the TTeHint in charge when it is one.
  void ActivateHint(QRect r, const QString& text, TTeHint* data);
  bool Activating() const { return activating_; }

 private:
  std::unique_ptr<TTeHintForm> form_;
  QPointer<TTeHint> hint_;
  QString text_;
  bool activating_ = false;
};
