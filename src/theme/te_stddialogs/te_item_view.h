// What the dialogs' item views share, whatever Qt view they are: frame and colours from
// the theme's list or tree family (or the classic look), the skinned in-place bars over
// Qt's, and the item under the mouse.
#pragma once

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPersistentModelIndex>

#include "te_control_base.h"
#include "te_scroll_bar.h"
#include "te_theme.h"
#include "theme_types.h"

// Chooses whether the theme's list or tree object paints the frame and supplies the colours.
enum class TTeItemFamily : uint8_t { List, Tree };

// View must be a QAbstractItemView subclass: the code uses its viewport, indexAt, visualRect and
// frame settings.
template <class View>
class TTeSkinnedItemView : public View, public TTeControlBase {
 public:
  // Starts in classic window colours. ThemeChanged swaps in theme colours once a theme applies.
  TTeSkinnedItemView(TTeItemFamily family, QWidget* parent) : View(parent), TTeControlBase(this), family_(family) {
    this->setMouseTracking(true);
    this->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    this->setLineWidth(2);
    UseDesktopScrollBarExtent(*this);
    SetColor(SysColor(COLOR_WINDOW));
    SetFontColor(SysColor(COLOR_WINDOWTEXT));
    ApplyColors();
  }
  ~TTeSkinnedItemView() override {
    if (sub_) sub_->Detach();
  }

  // True only when a theme is set and it has a "default" list or tree object for this view's link.
  bool Themed() const {
    const QString object = QStringLiteral("default");
    return Theme() && (family_ == TTeItemFamily::Tree ? ThemeHasTree(0, object, ThemeLink())
                                                      : ThemeHasList(0, object, ThemeLink()));
  }
  // The item under the mouse, or an invalid index.
  QModelIndex HotIndex() const { return hot_; }
  // Created on first use, which event() triggers at the first Show or Polish. Scrolling through it
  // reports UserScrolled just as the wheel does.
  TTeSubScrollBar* SubScrollBar() {
    if (!sub_) {
      sub_ = new TTeSubScrollBar(this);
      sub_->SetThemeLink(ThemeLink());
      sub_->OnScrolled = [this](Qt::Orientation) { UserScrolled(); };
    }
    return sub_;
  }

  TRect GetFrameClientRect() const override { return TRect::FromQRect(this->contentsRect()); }
  // Themed views get the whole rect painted by the theme. Otherwise two bevels, shadow/highlight
  // and then dark shadow/face, form the 2-pixel sunken frame that matches setLineWidth(2).
  void PaintFrame(TCanvas& canvas) override {
    const TRect whole{0, 0, this->width(), this->height()};
    if (Themed()) {
      if (family_ == TTeItemFamily::Tree) Theme()->PaintTree(0, canvas, whole, QStringLiteral("default"));
      else Theme()->PaintList(0, canvas, whole, QStringLiteral("default"));
      return;
    }
    DrawFrame3D(canvas, whole, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawFrame3D(canvas, Inset(whole, 1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNFACE));
  }
  // What shows of the client beside the viewport and the bars: the corner between
  // two bars, in the button face.
  void PaintBackground(TCanvas& canvas) override {
    FillRectColor(canvas, GetFrameClientRect(), GetSysColor(COLOR_BTNFACE));
  }
  void ThemeChanged(int code, intptr_t) override {
    switch (code) {
      case ktcReplaced:
      case ktcBecameCurrent:
      case ktcRemoved:
        // On ktcRemoved, or when the new theme lacks the object, the view falls back to the
        // classic window colours.
        if (code != ktcRemoved && Themed()) {
          SetColor(Theme()->Colors().GetColor(family_ == TTeItemFamily::Tree ? kcTree : kcList));
          SetFontColor(Theme()->Fonts().GetObjectFont(kfListItemTextNormal, QStringLiteral("default")).Color);
        } else {
          SetColor(SysColor(COLOR_WINDOW));
          SetFontColor(SysColor(COLOR_WINDOWTEXT));
        }
        ApplyColors();
        break;
      case ktcLookChanged:
        ApplyColors();
        break;
      default:
        break;
    }
  }
  // A new link is re-evaluated as if its theme had just become current, and the bar follows the
  // link first.
  void ThemeLinkChanged() override {
    if (sub_) sub_->SetThemeLink(ThemeLink());
    ThemeChanged(ktcBecameCurrent, 0);
  }

 protected:
  // The user scrolled (bar or wheel).
  virtual void UserScrolled() {}

  // Paint events of the view itself (frame and corner) go wholly to PaintWidget. The viewport's
  // paints still reach View through viewportEvent.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      PaintWidget(static_cast<QPaintEvent*>(e));
      return true;
    }
    if (e->type() == QEvent::Show || e->type() == QEvent::Polish) SubScrollBar();
    return Dispatch(e, [this](QEvent* ev) { return View::event(ev); });
  }
  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::MouseMove) SetHot(this->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()));
    if (e->type() == QEvent::Leave) SetHot({});
    const bool result = View::viewportEvent(e);
    // Handled after View has scrolled, so the bar syncs to the new position.
    if (e->type() == QEvent::Wheel) {
      if (sub_) sub_->Synchronize();
      UserScrolled();
    }
    return result;
  }

 private:
  void ApplyColors() {
    QPalette pal = this->palette();
    const auto qcolor = [](TColor c) {
      const TColor rgb = ColorToRGB(c);
      return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    };
    pal.setColor(QPalette::Base, qcolor(Color()));
    pal.setColor(QPalette::Window, qcolor(Color()));
    pal.setColor(QPalette::Text, qcolor(FontColor()));
    this->setPalette(pal);
    this->viewport()->update();
    this->update();
  }
  // Repaints only the old and new hot items' rects. Because hot_ is a persistent index, it follows
  // row moves and becomes invalid if its row is removed.
  void SetHot(const QModelIndex& index) {
    if (hot_ == index) return;
    const QModelIndex old = hot_;
    hot_ = index;
    if (old.isValid()) this->viewport()->update(this->visualRect(old));
    if (index.isValid()) this->viewport()->update(this->visualRect(index));
  }

  TTeItemFamily family_;
  TTeSubScrollBar* sub_ = nullptr;
  QPersistentModelIndex hot_;
};
