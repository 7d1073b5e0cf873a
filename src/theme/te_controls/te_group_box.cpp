// The skinned group box.
#include "te_group_box.h"

#include <QEvent>

// Works out the caption, frame and client rectangles of a box. For a 100 by 90 box, margin 8 and a
// 40 by 16 caption without check box: Caption is 40 by 16 at (8, 0), Frame is {3, 9, 98, 88}, so
// its top line crosses the caption's middle, and Client is {12, 16, 88, 82}. A 20-high check box
// makes Caption 22 high, Frame top 11 and Client top 20. With an empty caption the client still
// starts at the height of "Tg", as if a caption line were there.
TTeGroupBoxGeometry GroupBoxGeometry(int width, int height, int captionMargin, QSize captionSize,
                                     int checkBoxHeight, bool emptyCaption, int tgHeight) {
  TTeGroupBoxGeometry g;
  const bool checkBox = checkBoxHeight > 0;
  g.Caption = Bounds(captionMargin, 0, captionSize.width(), captionSize.height() + (checkBox ? 6 : 0));
  const int h = checkBox ? checkBoxHeight : captionSize.height();
  g.Frame = NoNegativeSize({3, h / 2 + 1, width - 2, height - 2});
  const int top = checkBox ? checkBoxHeight : emptyCaption ? tgHeight : captionSize.height();
  g.Client = NoNegativeSize({12, top, width - 12, height - 8});
  return g;
}

// Starts at 100 by 90.
TTeGroupBox::TTeGroupBox(QWidget* parent) : TTeControl(parent) { resize(100, 90); }

// With the theme's group box, the font comes from the theme's normal or disabled group-box text by
// enabled state. Otherwise it is the widget's font with FontColor as its colour.
TFont TTeGroupBox::CaptionFont() const {
  if (ThemeHasGroupBox(0, ThemeObject(), ThemeLink()))
    return Theme()->Fonts().GetObjectFont(isEnabled() ? kfGroupBoxTextNormal : kfGroupBoxTextDisabled,
                                          ThemeObject());
  TFont f{font()};
  f.Color = ColorToRGB(FontColor());
  return f;
}

// The caption is measured on a 1 by 1 scratch canvas, so this works outside painting. DT_CALCRECT
// grows r to the text's extent.
TTeGroupBoxGeometry TTeGroupBox::Geometry() const {
  QImage scratch(1, 1, QImage::Format_ARGB32);
  TCanvas canvas(&scratch);
  // Measured in the normal font, whatever the state.
  if (ThemeHasGroupBox(0, ThemeObject(), ThemeLink())) {
    canvas.Font = Theme()->Fonts().GetObjectFont(kfGroupBoxTextNormal, ThemeObject());
  } else {
    canvas.Font = TFont{font()};
  }
  QSize caption(0, 0);
  if (!caption_.isEmpty()) {
    TRect r{0, 0, 0, 0};
    canvas.DrawText(caption_, r, DT_CALCRECT | DT_SINGLELINE);
    caption = QSize(r.Width(), r.Height());
  }
  // With the check box: as wide as the box, as high as the caption's text + 6.
  if (checkBox_) caption.setWidth(checkBox_->width());
  return GroupBoxGeometry(width(), height(), captionMargin_, caption, checkBox_ ? checkBox_->height() : 0,
                          caption_.isEmpty(), canvas.TextHeight(QStringLiteral("Tg")));
}

// Rebuilds the accelerator from the caption's mnemonic whenever the caption or the check box
// changes.
void TTeGroupBox::UpdateShortcut() {
  delete accel_;
  accel_ = nullptr;
  // With the check box its own accelerator applies.
  const QKeySequence key = QKeySequence::mnemonic(caption_);
  if (checkBox_ || key.isEmpty()) return;
  accel_ = new QShortcut(key, this);
  accel_->setContext(Qt::WindowShortcut);
  // Focus goes to the first direct child that is enabled, visible within the box and takes focus.
  // With none, nothing happens.
  connect(accel_, &QShortcut::activated, this, [this] {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isEnabled() && child->isVisibleTo(this) && child->focusPolicy() != Qt::NoFocus) {
        child->setFocus(Qt::ShortcutFocusReason);
        return;
      }
  });
}

// A new caption changes the measured caption size, so the client area and the contents margins are
// worked out again.
void TTeGroupBox::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  UpdateShortcut();
  if (checkBox_) checkBox_->SetCaption(caption);
  PlaceCheckBox();
  update();
}

void TTeGroupBox::SetCaptionMargin(int margin) {
  if (captionMargin_ == margin) return;
  captionMargin_ = margin;
  PlaceCheckBox();
  update();
}

void TTeGroupBox::SetTransparent(bool transparent) {
  if (transparent_ == transparent) return;
  transparent_ = transparent;
  update();
}

void TTeGroupBox::SetCheckBoxAlignment(TTeLeftRight alignment) {
  checkBoxAlignment_ = alignment;
  if (checkBox_) checkBox_->SetAlignment(alignment);
}

TTeCheckBox* TTeGroupBox::CreateCheckBox() { return new TTeCheckBox(this); }

// The check box takes over the caption and the checked state. Its clicks copy its state into
// checked_ and enable or disable the other direct children.
void TTeGroupBox::SetUseCheckBox(bool use) {
  if (use == (checkBox_ != nullptr)) return;
  if (!use) {
    // Once the box is gone, ApplyCheckedToChildren does nothing, so the children keep whatever
    // enabled state they had last.
    delete checkBox_;
    checkBox_ = nullptr;
    UpdateShortcut();
    update();
    return;
  }
  checkBox_ = CreateCheckBox();
  checkBox_->SetTransparent(true);
  checkBox_->SetAlignment(checkBoxAlignment_);
  checkBox_->SetChecked(checked_);
  checkBox_->SetCaption(caption_);
  checkBox_->SetAutoSize(true);
  checkBox_->OnClick = [this](TTeCheckBox& box) {
    checked_ = box.Checked();
    ApplyCheckedToChildren();
    if (OnCheckBoxClick) OnCheckBoxClick(*this);
  };
  checkBox_->show();
  UpdateShortcut();
  PlaceCheckBox();
  // Applied on creation as well, so an unchecked group disables its children at once.
  ApplyCheckedToChildren();
  update();
}

void TTeGroupBox::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  if (checkBox_) checkBox_->SetChecked(checked);  // runs the check box's OnClick
  else ApplyCheckedToChildren();
}

void TTeGroupBox::ApplyCheckedToChildren() {
  if (!checkBox_) return;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != checkBox_) child->setEnabled(checked_);
}

// The contents margins are the gaps between the client rectangle and the box's edges. With the 100
// by 90 example above they are 12, 16, 12 and 8.
void TTeGroupBox::PlaceCheckBox() {
  if (checkBox_) checkBox_->move(captionMargin_, 0);
  // A layout on the box keeps its children inside the client area.
  const TRect c = Geometry().Client;
  setContentsMargins(c.Left, c.Top, std::max(0, width() - c.Right), std::max(0, height() - c.Bottom));
}

void TTeGroupBox::changeEvent(QEvent* e) {
  // Qt passes a disabled state to the children itself; with the check box the group
  // stays enabled so that the box can turn them back on.
  if (e->type() == QEvent::EnabledChange && checkBox_ && !isEnabled()) setEnabled(true);
  // A new font changes the caption's measured height and so the client top.
  if (e->type() == QEvent::FontChange) PlaceCheckBox();
  TTeControl::changeEvent(e);
}

// A replaced, newly current or removed theme may measure the caption in another font, so the
// margins are recomputed. Every code except the changing and changed notices repaints.
void TTeGroupBox::ThemeChanged(int code, intptr_t) {
  if (code == ktcReplaced || code == ktcBecameCurrent || code == ktcRemoved) PlaceCheckBox();
  if (code != ktcChanging && code != ktcChanged) update();
}

// The frame and the caption rectangle come from Geometry, so painting and the contents margins
// agree.
void TTeGroupBox::PaintBackground(TCanvas& canvas) {
  const TRect whole{0, 0, width(), height()};
  const TTeGroupBoxGeometry g = Geometry();
  const uint32_t captionFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (ThemeHasGroupBox(0, ThemeObject(), ThemeLink())) {
    TteTheme* theme = Theme();
    if (theme->IsGroupBoxTransparent(0, ThemeObject())) DrawParentBackground(this, canvas);
    else FillRectColor(canvas, whole, ColorToRGB(Color()));
    const uint8_t state = isEnabled() ? kgdsNormal : kgdsDisabled;
    const TteGroupBoxInfo info = GroupBoxInfo(g.Frame, g.Caption, state);
    theme->PaintGroupBox(0, canvas, info, QStringLiteral("default"));
    // A check box draws the caption itself, so the group draws no text under it.
    if (checkBox_ || caption_.isEmpty()) return;
    canvas.Font = CaptionFont();
    canvas.Brush.Style = TBrushStyle::bsClear;
    theme->PaintGroupBoxText(0, canvas, info, TextInfo(g.Caption, caption_, captionFlags), ThemeObject());
    return;
  }
  if (transparent_) DrawParentBackground(this, canvas);
  else FillRectColor(canvas, whole, ColorToRGB(Color()));
  {
    // Etched: the highlight frame one pixel down-right, the shadow frame over it; the
    // caption's rectangle stays clear of both.
    const auto saved = canvas.SavedClip();
    // Clipping out the caption's rectangle breaks both frame lines behind the caption text.
    if (!g.Caption.IsEmpty()) canvas.ExcludeClipRect(g.Caption);
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = GetSysColor(COLOR_BTNHIGHLIGHT);
    canvas.FrameRect(g.Frame.Offset(1, 1));
    canvas.Brush.Color = GetSysColor(COLOR_BTNSHADOW);
    canvas.FrameRect(g.Frame);
    canvas.RestoreClip(saved);
  }
  if (checkBox_ || caption_.isEmpty()) return;
  canvas.Font = CaptionFont();
  canvas.Brush.Style = TBrushStyle::bsClear;
  DrawClassicText(canvas, caption_, g.Caption, captionFlags, isEnabled());
}
