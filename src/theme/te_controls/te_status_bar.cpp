// The skinned status bar.
#include "te_status_bar.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <numeric>

#include "te_accessibility.h"
#include "te_form.h"
#include "app_error.h"

std::vector<TTeStatusPanelPlace> LayoutStatusPanels(const std::vector<TTeStatusPanelMeasure>& panels,
                                                    const TRect& content) {
  // Panels with a ViewPriority of 0 or less are never candidates. They stay invisible with an
  // empty Rect.
  const int n = int(panels.size());
  const int avail = content.Width();
  std::vector<TTeStatusPanelPlace> out(static_cast<size_t>(n));
  std::vector<int> working(static_cast<size_t>(n), 0);
  std::vector<int> candidates;
  for (int i = 0; i < n; ++i)
    if (panels[i].ViewPriority > 0) {
      candidates.push_back(i);
      working[i] = panels[i].Width;
      out[i].Visible = true;
    }
  // total sums the working widths of the current candidates only. It is recomputed after each
  // drop.
  const auto total = [&] {
    int sum = 0;
    for (int i : candidates) sum += working[i];
    return sum;
  };
  if (total() > avail) {
    // The candidates are sorted by view priority, highest first. Equal priorities keep panel
    // order, so the back holds the lowest, latest panel.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](int a, int b) { return panels[a].ViewPriority > panels[b].ViewPriority; });
    // Panels are dropped from the back until the rest fit. At least one panel always stays, even
    // if it is too wide. A priority of 100 or more at the back stops the dropping, because
    // everything before it is at least as high. Example: avail 300, widths 100/150/100 with
    // priorities 100/50/30 total 350. Dropping the third leaves 250.
    while (total() > avail && candidates.size() >= 2) {
      const int last = candidates.back();
      if (panels[last].ViewPriority >= 100) break;
      out[last].Visible = false;
      candidates.pop_back();
    }
  }
  int left = avail - total();
  if (left > 0) {
    // Equal stretch priorities are served in the panels' own order.
    std::vector<int> stretchers;
    for (int i = 0; i < n; ++i)
      if (out[i].Visible && panels[i].StretchPriority > 0) stretchers.push_back(i);
    std::stable_sort(stretchers.begin(), stretchers.end(),
                     [&](int a, int b) { return panels[a].StretchPriority > panels[b].StretchPriority; });
    // Each stretcher grows by all the room left, capped at its MaxWidth, and any excess passes to
    // the next. With 50 left and a 150-wide panel capped at 400, it grows to 200 and 0 remains.
    for (int i : stretchers) {
      if (left <= 0) break;
      const int grown = working[i] + left;
      left = std::max(0, grown - panels[i].MaxWidth);
      working[i] = std::min(grown, panels[i].MaxWidth);
    }
  }
  int lastVisible = -1;
  for (int i = 0; i < n; ++i)
    if (out[i].Visible) lastVisible = i;
  int x = content.Left;
  for (int i = 0; i < n; ++i) {
    if (!out[i].Visible) continue;
    // A panel that would start at or past the content's right edge is hidden after all.
    if (x - content.Left >= avail) {
      out[i].Visible = false;
      continue;
    }
    const int w = std::min(working[i], panels[i].MaxWidth);
    TRect r{x, content.Top, x + w, content.Bottom};
    // A stretchable panel reaches content.Right if it is the last visible one, or if it already
    // overruns the edge.
    if ((i == lastVisible || r.Right >= content.Right) && panels[i].StretchPriority != 0)
      r.Right = content.Right;
    out[i].Rect = r;
    x += w;
  }
  return out;
}

TTeStatusPanelContent StatusPanelContent(const TRect& panel, int margin, int spacing, QSize image,
                                         int textWidth, int textHeight, TAlignment alignment,
                                         TTeStatusGliphLayout layout) {
  // Example: panel {0,0,200,20}, margin 2, spacing 4, a 16×16 image, text 50×13, centred. The
  // block is 70 wide and x = 2 + (196 − 70)/2 = 65. With the glyph on the left, the image sits at
  // 65 and the text at 85. The image y is 2 and the text y is 3.
  const int left = panel.Left + margin, right = panel.Right - margin;
  const int iw = image.isEmpty() ? 0 : image.width();
  // The spacing applies only when there is both an image and text.
  const int gap = iw > 0 && textWidth > 0 ? spacing : 0;
  // The text keeps its width (already shortened to the panel); halves of the room
  // round toward zero.
  const int tw = std::max(0, textWidth);
  const int block = iw + gap + tw;
  int x = left;
  if (alignment == taRightJustify) x = right - block;
  if (alignment == taCenter) x = left + (right - left - block) / 2;
  const int imageX = layout == sglGlyphLeft ? x : x + tw + gap;
  const int textX = layout == sglGlyphLeft ? x + iw + gap : x;
  TTeStatusPanelContent out;
  if (iw > 0)
    out.Image = Bounds(imageX, panel.Top + (panel.Height() - image.height()) / 2, iw, image.height());
  out.Text = Bounds(textX, panel.Top + (panel.Height() - textHeight) / 2, tw, textHeight);
  return out;
}

// ---- panels

void TTeStatusPanel::SetAlignment(TAlignment alignment) {
  // Appearance-only setters repaint. Setters that change the measures or the control's inset lay
  // the panels out again.
  alignment_ = alignment;
  bar_->update();
}
void TTeStatusPanel::SetFramed(bool framed) {
  framed_ = framed;
  bar_->LayoutPanels();
}
void TTeStatusPanel::SetText(const QString& text) {
  // Setting the same text again does nothing. New text also notifies accessibility of the new
  // name.
  if (text_ == text) return;
  text_ = text;
  bar_->update();
  NameChanged(bar_);
}
void TTeStatusPanel::SetStyle(TTeStatusPanelStyle style) {
  style_ = style;
  bar_->update();
}
void TTeStatusPanel::SetMargin(int margin) {
  margin_ = margin;
  bar_->update();
}
void TTeStatusPanel::SetSpacing(int spacing) {
  spacing_ = spacing;
  bar_->update();
}
void TTeStatusPanel::SetLayout(TTeStatusGliphLayout layout) {
  layout_ = layout;
  bar_->update();
}
void TTeStatusPanel::SetImageIndex(int index) {
  imageIndex_ = index;
  bar_->update();
}
void TTeStatusPanel::SetShowImage(bool show) {
  showImage_ = show;
  bar_->update();
}
void TTeStatusPanel::SetWidth(int width) {
  // The width is kept within [0, MaxWidth].
  m_.Width = std::clamp(width, 0, m_.MaxWidth);
  bar_->LayoutPanels();
}
void TTeStatusPanel::SetMaxWidth(int maxWidth) {
  // Lowering MaxWidth also shrinks a wider Width.
  m_.MaxWidth = std::max(0, maxWidth);
  m_.Width = std::min(m_.Width, m_.MaxWidth);
  bar_->LayoutPanels();
}
void TTeStatusPanel::SetViewPriority(int percent) {
  m_.ViewPriority = percent;
  bar_->LayoutPanels();
}
void TTeStatusPanel::SetStretchPriority(int percent) {
  m_.StretchPriority = percent;
  bar_->LayoutPanels();
}

void TTeStatusPanel::SetControl(QWidget* control) {
  if (control_ == control) return;
  if (control) {
    // The bar itself and any of its ancestors are refused, because parenting them under the bar
    // would make a cycle.
    for (QWidget* w = bar_; w; w = w->parentWidget())
      if (w == control) throw EAppError(QStringLiteral("Can't insert own parent"));
    // Any other panel holding this control lets go of it, so each control belongs to one panel.
    bar_->Unlink(control);
  }
  control_ = control;
  if (control) {
    TTeStatusBar* bar = bar_;
    if (control->parentWidget() != bar) {
      // embedding_ stops childEvent from giving the reparented control a panel of its own.
      bar->embedding_ = true;
      control->setParent(bar);
      bar->embedding_ = false;
    }
    // The old connection is dropped first so the connect does not stack a second one. The bar then
    // lays out again when the control is destroyed.
    QObject::disconnect(control, &QObject::destroyed, bar, nullptr);
    QObject::connect(control, &QObject::destroyed, bar, [bar] { bar->LayoutPanels(); });
  }
  bar_->LayoutPanels();
}

QString TTeStatusPanel::DisplayName() const {
  if (!text_.isEmpty()) return text_;
  // Without text, the name is the control's object name in brackets, with nothing between the
  // brackets when there is no control.
  return QStringLiteral("[ %1 ]").arg(control_ ? control_->objectName() : QString());
}

// ---- the bar

TTeStatusBar::TTeStatusBar(QWidget* parent) : TTeControl(parent) {
  SetPerformance(kspDoubleBuffer);
  setMouseTracking(true);  // the cursor over the size grip
  SetBevelInner(kbvSpace);
  SetBevelOuter(kbvRaised);
  SetBevelWidth(0);
  SetBorderWidth(2);
  resize(width(), 22);
}

TTeStatusBar::~TTeStatusBar() {
  // Qt frees the embedded controls after this body: they must not ask for a layout.
  for (auto& p : panels_)
    if (p->control_) QObject::disconnect(p->control_, &QObject::destroyed, this, nullptr);
}

// The hook may supply the panel class. When the hook is unset or returns null, a plain panel is
// used.
std::unique_ptr<TTeStatusPanel> TTeStatusBar::CreatePanel() {
  std::unique_ptr<TTeStatusPanel> panel = OnCreatePanelClass ? OnCreatePanelClass(*this) : nullptr;
  return panel ? std::move(panel) : std::make_unique<TTeStatusPanel>(this);
}

TTeStatusPanel* TTeStatusBar::AddPanel() {
  // The returned pointer is owned by panels_ and lives until the panel is removed.
  panels_.push_back(CreatePanel());
  LayoutPanels();
  return panels_.back().get();
}

void TTeStatusBar::RemovePanel(int index) {
  // An out-of-range index is ignored. The control is not deleted: it stays a child of the bar,
  // raised and shown, and no longer relays out the bar when destroyed.
  if (index < 0 || index >= PanelCount()) return;
  if (QWidget* c = panels_[size_t(index)]->control_) {
    QObject::disconnect(c, &QObject::destroyed, this, nullptr);
    c->raise();
    c->show();
  }
  // pressed_ is cleared so a later release cannot compare against a freed panel. Later panels
  // shift down one index.
  if (pressed_ == panels_[size_t(index)].get()) pressed_ = nullptr;
  panels_.erase(panels_.begin() + index);
  LayoutPanels();
}

TTeStatusPanel* TTeStatusBar::Panel(int index) const {
  return index >= 0 && index < PanelCount() ? panels_[size_t(index)].get() : nullptr;
}

void TTeStatusBar::Unlink(QWidget* control) {
  // Every panel holding the control drops it. The panels themselves stay.
  for (auto& p : panels_)
    if (p->control_ == control) p->control_ = nullptr;
}

TRect TTeStatusBar::ContentRect() const {
  if (Themed()) return Theme()->StatusBarContentRect(0, {0, 0, width(), height()}, ThemeObject());
  return GetFrameClientRect();
}

void TTeStatusBar::LayoutPanels() {
  std::vector<TTeStatusPanelMeasure> measures;
  for (const auto& p : panels_) measures.push_back(p->m_);
  // Each panel's measures are copied, so the layout works on values rather than on the panels.
  const std::vector<TTeStatusPanelPlace> places = LayoutStatusPanels(measures, ContentRect());
  for (size_t i = 0; i < panels_.size(); ++i) {
    TTeStatusPanel& p = *panels_[i];
    p.place_ = places[i];
    if (!p.control_) continue;
    // A framed panel's control sits 1 pixel inside the frame and 2 more short on the right:
    // {10,2,110,20} gives {11,3,107,19}. Controls are hidden along with their panels.
    TRect c = p.framed_ ? Inset(p.place_.Rect, 1) : p.place_.Rect;
    if (p.framed_) c.Right -= 2;
    p.control_->setGeometry(c.ToQRect());
    p.control_->setVisible(p.place_.Visible);
  }
  update();
}

TTeStatusPanel* TTeStatusBar::PanelAt(QPoint point) const {
  const TRect content = ContentRect();
  // Points outside the content rect hit nothing. Otherwise the first visible panel containing the
  // point wins.
  if (!content.Contains(point.x(), point.y())) return nullptr;
  for (const auto& p : panels_)
    if (p->place_.Visible && p->place_.Rect.Contains(point.x(), point.y())) return p.get();
  return nullptr;
}

TRect TTeStatusBar::GetPanelRect(int index) const {
  const TTeStatusPanel* p = Panel(index);
  // A hidden panel or a bad index gives an empty rect.
  return p && p->place_.Visible ? p->place_.Rect : TRect{};
}

void TTeStatusBar::SetImages(const TteImageList* images) {
  images_ = images;
  update();
}

void TTeStatusBar::SetSizeGrip(bool on) {
  if (sizeGrip_ == on) return;
  sizeGrip_ = on;
  update();
}

namespace {

// The skinned frame that hooks the window, if any.
TTeDefaultForm* SkinnedFrame(const QWidget* form) {
  return form->findChild<TTeDefaultForm*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

bool TTeStatusBar::SizeGripShown() const {
  const QWidget* form = window();
  // The grip is hidden when the bar is itself a top-level window, when the window is maximized,
  // minimized or full-screen, or when its size is fixed.
  if (!sizeGrip_ || form == this) return false;
  if (form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return false;
  if (form->minimumSize() == form->maximumSize()) return false;  // not sizeable
  if (TTeDefaultForm* frame = SkinnedFrame(form))
    if (frame->WindowState() != kwsNormal || !frame->Dragging().Sizeable) return false;
  // The client corner: a skinned frame keeps its borders in the window's contents margins.
  return mapTo(form, QPoint(width(), height())) == form->contentsRect().bottomRight() + QPoint(1, 1);
}

TRect TTeStatusBar::GetSizeGripRect() const {
  if (!SizeGripShown()) return {};
  const TRect c = ContentRect();
  // The grip is a square of the content height at the right end: content {2,2,300,20} gives
  // {282,2,300,20}.
  return {c.Right - c.Height(), c.Top, c.Right, c.Bottom};
}

void TTeStatusBar::ThemeChanged(int code, intptr_t) {
  // Replacement, becoming current or removal can change ContentRect, so the panels are laid out
  // again. A look change only repaints.
  if (code == ktcReplaced || code == ktcBecameCurrent || code == ktcRemoved) LayoutPanels();
  else if (code == ktcLookChanged) update();
}

void TTeStatusBar::PaintFrame(TCanvas& canvas) {
  // Also under a theme: what its status bar leaves see-through shows the frame.
  TTeControl::PaintFrame(canvas);
}

void TTeStatusBar::PaintBackground(TCanvas& canvas) {
  const TRect whole{0, 0, width(), height()};
  if (Themed()) Theme()->PaintStatusBar(0, canvas, whole, QStringLiteral("default"));
  else FillRectColor(canvas, GetFrameClientRect(), ColorToRGB(Color()));
  // The last visible panel is painted without a separator.
  int last = -1;
  for (int i = 0; i < PanelCount(); ++i)
    if (panels_[size_t(i)]->place_.Visible) last = i;
  for (int i = 0; i < PanelCount(); ++i)
    if (panels_[size_t(i)]->place_.Visible) PaintPanel(canvas, *panels_[size_t(i)], i == last);
  // The grip is painted last, over the panels.
  const TRect grip = GetSizeGripRect();
  if (grip.IsEmpty()) return;
  if (Themed())
    Theme()->PaintStatusPanel(0, canvas, StatusPanelInfo(grip, kspkSizeGrip), QStringLiteral("default"));
  else
    canvas.DrawFrameControl(grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void TTeStatusBar::PaintPanel(TCanvas& canvas, TTeStatusPanel& panel, bool last) {
  const TRect& r = panel.place_.Rect;
  const TteStatusPanelInfo info = StatusPanelInfo(r, last ? kspkPlain : kspkSeparated);
  TteTheme* theme = Themed() ? Theme() : nullptr;
  if (theme) {
    theme->PaintStatusPanel(0, canvas, info, QStringLiteral("default"));
  } else {
    FillRectColor(canvas, r, ColorToRGB(Color()));
    if (panel.framed_) DrawFrame3D(canvas, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  // An owner-drawn panel gets its background and frame here. The callback paints its content, and
  // nothing more is drawn when there is no callback.
  if (panel.style_ == psOwnerDraw) {
    if (OnDrawPanel) OnDrawPanel(*this, panel, r);
    return;
  }
  // The image, when the list has it.
  QSize imageSize;
  if (images_ && images_->Strip && panel.showImage_ && panel.imageIndex_ >= 0) {
    // With no image width set, the strip's height is used, which assumes square images. The index
    // must fall inside the strip: a 64-wide strip of 16-pixel images accepts indexes 0–3.
    const int iw = images_->Width > 0 ? images_->Width : images_->Strip->height();
    if (iw > 0 && panel.imageIndex_ < images_->Strip->width() / iw) imageSize = QSize(iw, images_->Strip->height());
  }
  if (panel.text_.isEmpty() && imageSize.isEmpty()) return;
  canvas.Font = theme ? theme->Fonts().GetObjectFont(isEnabled() ? kfStatusPanelTextNormal : kfStatusPanelTextDisabled,
                                                    ThemeObject())
                      : PaintFont();
  canvas.Brush.Style = TBrushStyle::bsClear;
  // The text is cut to the panel width minus 4, so the measured width already fits the panel.
  const QString text = EllipsizeText(canvas, panel.text_, r.Width() - 4);
  const int textWidth = text.isEmpty() ? 0 : canvas.TextWidth(text);
  const TTeStatusPanelContent place =
      StatusPanelContent(r, panel.margin_, panel.spacing_, imageSize, textWidth,
                         text.isEmpty() ? 0 : canvas.TextHeight(text), panel.alignment_, panel.layout_);
  if (!imageSize.isEmpty()) {
    const TteGlyphInfo glyph = GlyphInfo(place.Image, *images_, panel.imageIndex_, isEnabled() ? 0 : 3);
    if (theme) theme->PaintStatusPanelGlyph(0, canvas, info, glyph, QStringLiteral("default"));
    else if (glyph.Bitmap) glyph.Bitmap->Draw(canvas, place.Image.Left, place.Image.Top);
  }
  if (text.isEmpty()) return;
  // Left alignment is enough, because StatusPanelContent has already placed the text rect for the
  // panel's alignment.
  const uint32_t flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  if (theme) {
    theme->PaintStatusPanelText(0, canvas, info, TextInfo(place.Text, text, flags), QStringLiteral("default"));
  } else {
    TRect t = place.Text;
    canvas.DrawText(text, t, flags);
  }
}

void TTeStatusBar::childEvent(QChildEvent* e) {
  TTeControl::childEvent(e);
  QObject* child = e->child();
  if (embedding_ || !child->isWidgetType()) return;
  auto* widget = static_cast<QWidget*>(child);
  // Any widget child added outside SetControl gets a panel of its own. A widget already linked to
  // a panel is skipped.
  if (e->added()) {
    for (const auto& p : panels_)
      if (p->control_ == widget) return;
    // The child is still being built (this arrives from its QWidget constructor): link it
    // now and lay it out once the event loop runs.
    panels_.push_back(CreatePanel());
    panels_.back()->control_ = widget;
    connect(widget, &QObject::destroyed, this, [this] { LayoutPanels(); });
    // The layout is queued because the child's constructor has not finished yet.
    QMetaObject::invokeMethod(this, [this] { LayoutPanels(); }, Qt::QueuedConnection);
  } else if (e->removed()) {
    // A destroyed child's pointer is already cleared, so only a re-parented one matches.
    for (int i = 0; i < PanelCount(); ++i)
      if (panels_[size_t(i)]->control_ == widget) {
        QObject::disconnect(widget, &QObject::destroyed, this, nullptr);
        // control_ is cleared first so RemovePanel neither raises nor shows the departing widget.
        panels_[size_t(i)]->control_ = nullptr;
        RemovePanel(i);
        return;
      }
  }
}

void TTeStatusBar::ForwardToFrame(QMouseEvent* e) {
  QWidget* form = window();
  // The copy keeps the button, buttons, modifiers and global position, with the local position
  // mapped into the window. It is delivered synchronously.
  QMouseEvent copy(e->type(), QPointF(mapTo(form, e->position().toPoint())), e->globalPosition(), e->button(),
                   e->buttons(), e->modifiers());
  QApplication::sendEvent(form, &copy);
}

void TTeStatusBar::mouseMoveEvent(QMouseEvent* e) {
  // While a grip drag is being forwarded, moves go only to the frame.
  if (gripToFrame_) {
    ForwardToFrame(e);
    return;
  }
  const QPoint p = e->position().toPoint();
  setCursor(GetSizeGripRect().Contains(p.x(), p.y()) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
  TTeControl::mouseMoveEvent(e);
}

void TTeStatusBar::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::LeftButton && GetSizeGripRect().Contains(at.x(), at.y())) {
    // A left press on the grip starts a resize instead of selecting a panel.
    if (SkinnedFrame(window())) {
      // The skinned frame sizes from its bottom-right corner: the press, and the
      // drag that follows it, reach the window as if made on that corner.
      gripToFrame_ = true;
      ForwardToFrame(e);
      return;
    }
    // The window system sizes the window from its bottom-right corner.
    if (QWindow* w = window()->windowHandle()) w->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    return;
  }
  // The pressed panel is remembered so the release can tell whether this was a click.
  if (e->button() == Qt::LeftButton) pressed_ = PanelAt(e->position().toPoint());
  TTeControl::mousePressEvent(e);
}

void TTeStatusBar::mouseReleaseEvent(QMouseEvent* e) {
  if (gripToFrame_) {
    // Only the left button's release ends forwarding. The release itself is still passed on to the
    // frame.
    if (e->button() == Qt::LeftButton) gripToFrame_ = false;
    ForwardToFrame(e);
    return;
  }
  TTeStatusPanel* p = PanelAt(e->position().toPoint());
  // A click fires only when the left button is released over the same panel it was pressed on.
  // pressed_ is cleared on every release.
  if (e->button() == Qt::LeftButton && p && p == pressed_ && OnPanelClick) OnPanelClick(*this, *p);
  pressed_ = nullptr;
  TTeControl::mouseReleaseEvent(e);
}

void TTeStatusBar::mouseDoubleClickEvent(QMouseEvent* e) {
  // A double click fires for any button over a visible panel. No press is required.
  if (TTeStatusPanel* p = PanelAt(e->position().toPoint()); p && OnPanelDblClick) OnPanelDblClick(*this, *p);
  TTeControl::mouseDoubleClickEvent(e);
}
