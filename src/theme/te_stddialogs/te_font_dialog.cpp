// The skinned font dialog.
#include "te_font_dialog.h"

#include <QApplication>

#include "te_button.h"
#include "te_check_box.h"
#include "te_group_box.h"
#include "te_label.h"

namespace {

// The panel's fixed size. BuildDialog makes the client 80 pixels wider than this and puts the
// button column at x = kPanelWidth + 2, beside the size list.
constexpr int kPanelWidth = 340;
constexpr int kPanelHeight = 250;
// The order is load-bearing: an index's bit 0 means italic and bit 1 means bold, so "Bold Italic"
// is index 3 = 1 | 2. SetPanelFont and PanelFont both rely on this.
const QStringList kStyles = {QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                             QStringLiteral("Bold Italic")};

// A label placed at (x, y) whose accelerator moves focus to the given control.
TTeLabel* Caption(QWidget* parent, const QString& text, QWidget* focus, int x, int y) {
  auto* l = new TTeLabel(parent);
  l->SetCaption(text);
  l->SetFocusControl(focus);
  l->move(x, y);
  return l;
}

}  // namespace

// The limits apply only with fdLimitSize, and a limit of 0 or less is ignored. For example, min 10
// and max 20 give 10, 11, 12, 14, 16, 18, 20. Limits that exclude every size give an empty list.
QList<int> FontDialogSizes(TFontDialogOptions options, int minSize, int maxSize) {
  static const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  QList<int> sizes;
  for (int s : kSizes) {
    if (options & fdLimitSize) {
      if (minSize > 0 && s < minSize) continue;
      if (maxSize > 0 && s > maxSize) continue;
    }
    sizes << s;
  }
  return sizes;
}

TTeFontPanel::TTeFontPanel(TFontDialogOptions options, int minSize, int maxSize, TTeFontDevice device, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TeFontPanel"));
  teFontNames = new TTeListBox(this);
  teFontNames->setObjectName(QStringLiteral("teFontNames"));
  teFontNames->SetFontDevice(device);
  // When both flags are set, fixed pitch takes precedence over TrueType.
  teFontNames->SetFontType(options & fdFixedPitchOnly ? ftFixedPitch : options & fdTrueTypeOnly ? ftTrueType : ftAll);
  teFontNames->SetListStyle(lbFonts);
  teFontNames->setGeometry(8, 24, 150, 120);
  teFontNames->setEnabled(!(options & fdNoFaceSel));
  teFontStyles = new TTeListBox(this);
  teFontStyles->setObjectName(QStringLiteral("teFontStyles"));
  teFontStyles->Items().Assign(kStyles);
  teFontStyles->setGeometry(166, 24, 100, 120);
  teFontStyles->setEnabled(!(options & fdNoStyleSel));
  teFontSizes = new TTeListBox(this);
  teFontSizes->setObjectName(QStringLiteral("teFontSizes"));
  // Sizes are stored as text and read back with toInt in SetPanelFont and PanelFont.
  for (int s : FontDialogSizes(options, minSize, maxSize)) teFontSizes->Items().Add(QString::number(s));
  teFontSizes->setGeometry(274, 24, 58, 120);
  teFontSizes->setEnabled(!(options & fdNoSizeSel));
  Caption(this, QStringLiteral("&Font:"), teFontNames, 8, 6);
  Caption(this, QStringLiteral("Font st&yle:"), teFontStyles, 166, 6);
  Caption(this, QStringLiteral("&Size:"), teFontSizes, 274, 6);

  EffectsGroup = new TTeGroupBox(this);
  EffectsGroup->SetCaption(QStringLiteral("Effects"));
  EffectsGroup->setGeometry(8, 152, 150, 90);
  StrikeOutCheck = new TTeCheckBox(EffectsGroup);
  StrikeOutCheck->setObjectName(QStringLiteral("StrikeOutCheck"));
  StrikeOutCheck->SetCaption(QStringLiteral("Stri&keout"));
  StrikeOutCheck->move(10, 24);
  UnderlineCheck = new TTeCheckBox(EffectsGroup);
  UnderlineCheck->setObjectName(QStringLiteral("UnderlineCheck"));
  UnderlineCheck->SetCaption(QStringLiteral("&Underline"));
  UnderlineCheck->move(10, 50);
  // Only the group is hidden. SetPanelFont still sets the checks, and PanelFont still reads them,
  // so the given font's strikeout and underline pass through unchanged.
  EffectsGroup->setVisible(options & fdEffects);

  auto* sampleGroup = new TTeGroupBox(this);
  sampleGroup->SetCaption(QStringLiteral("Sample"));
  sampleGroup->setGeometry(166, 152, 166, 90);
  Sample = new TTeLabel(sampleGroup);
  Sample->setObjectName(QStringLiteral("Sample"));
  Sample->SetAutoSize(false);
  Sample->SetAlignment(taCenter);
  Sample->SetLayout(tlCenter);
  Sample->SetCaption(QStringLiteral("AaBbYyZz"));
  Sample->setGeometry(6, 18, 154, 64);

  for (TTeListBox* list : {teFontNames, teFontStyles, teFontSizes})
    list->OnClick = [this](TTeListBox&) { UpdateSample(); };
  for (TTeCheckBox* check : {StrikeOutCheck, UnderlineCheck})
    QObject::connect(check, &QAbstractButton::toggled, this, [this] { UpdateSample(); });
  resize(kPanelWidth, kPanelHeight);
}

// base_ keeps everything the lists cannot show, such as Color. PanelFont starts from it.
void TTeFontPanel::SetPanelFont(const TFont& font) {
  base_ = font;
  // First tries the family the font actually resolves to, then the requested family. If neither is
  // listed, ItemIndex stays negative and PanelFont keeps base_'s family.
  teFontNames->SetItemIndex(teFontNames->Items().IndexOf(QFontInfo(font).family()));
  if (teFontNames->ItemIndex() < 0) teFontNames->SetItemIndex(teFontNames->Items().IndexOf(font.family()));
  teFontStyles->SetItemIndex((font.italic() ? 1 : 0) + (font.bold() ? 2 : 0));
  // pointSize() is -1 for pixel-sized fonts, so the resolved point size is used instead.
  const int size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
  int best = -1;
  // Picks the nearest listed size. The strict < keeps the earlier entry on a tie, so 13 picks 12,
  // not 14. With an empty list, best stays -1 and nothing is selected.
  for (int i = 0; i < teFontSizes->Items().Count(); ++i)
    if (best < 0 || std::abs(teFontSizes->Items().Get(i).toInt() - size) <
                        std::abs(teFontSizes->Items().Get(best).toInt() - size))
      best = i;
  teFontSizes->SetItemIndex(best);
  StrikeOutCheck->setChecked(font.strikeOut());
  UnderlineCheck->setChecked(font.underline());
  UpdateSample();
}

TFont TTeFontPanel::PanelFont() const {
  TFont f = base_;
  if (teFontNames->ItemIndex() >= 0) f.setFamily(teFontNames->Items().Get(teFontNames->ItemIndex()));
  // No style selected counts as Regular.
  const int style = std::max(0, teFontStyles->ItemIndex());
  f.setItalic(style & 1);
  f.setBold(style & 2);
  // With no size selected, base_'s size is kept.
  if (teFontSizes->ItemIndex() >= 0) f.setPointSize(teFontSizes->Items().Get(teFontSizes->ItemIndex()).toInt());
  f.setStrikeOut(StrikeOutCheck->isChecked());
  f.setUnderline(UnderlineCheck->isChecked());
  return f;
}

void TTeFontPanel::UpdateSample() {
  const TFont f = PanelFont();
  Sample->setFont(f);
  // Color is a TFont field outside QFont, so setFont alone does not carry it.
  Sample->SetFontColor(f.Color);
  Sample->update();
}

TTeFontDialog::TTeFontDialog(QObject* owner) : TTeCustomDialog(owner) {
  // Assigns only the QFont part, so Font's own extra fields keep their values.
  static_cast<QFont&>(Font) = QApplication::font();
}

void TTeFontDialog::BuildDialog(QDialog& window, TTeForm& frame) {
  const QMargins m = window.contentsMargins();
  // The panel is rebuilt on every open, so changes to Options, the size limits or Device take
  // effect at the next open.
  panel_ = new TTeFontPanel(Options, MinFontSize, MaxFontSize, Device, &window);
  panel_->move(m.left(), m.top());
  panel_->SetPanelFont(Font);
  window.setWindowTitle(QStringLiteral("Font"));
  frame.Dragging().Sizeable = false;
  const QSize client(kPanelWidth + 80, kPanelHeight);
  frame.SetClientMinimumSize(client);
  window.setFixedSize(client.width() + m.left() + m.right(), client.height() + m.top() + m.bottom());
  const int x = m.left() + kPanelWidth + 2;
  // The buttons stack in the column right of the panel, 32 pixels apart, starting level with the
  // lists at y 24. Apply, when present, comes third at 88.
  AddButton(window, true, x, m.top() + 24);
  AddButton(window, false, x, m.top() + 56);
  if (Options & fdApplyButton) {
    auto* apply = new TTeButton(&window);
    apply->setObjectName(QStringLiteral("ApplyButton"));
    apply->SetCaption(QStringLiteral("&Apply"));
    apply->setGeometry(x, m.top() + 88, 70, 25);
    // Apply updates Font without closing and then notifies. The null check covers a click after
    // DialogClosed has dropped the panel.
    apply->OnClick = [this](TTeButton&) {
      if (!panel_) return;
      Font = panel_->PanelFont();
      if (OnApply) OnApply(*this);
    };
  }
  panel_->teFontNames->setFocus(Qt::OtherFocusReason);
}

void TTeFontDialog::AcceptDialog() {
  // Font changes only here or through Apply, so a cancelled dialog leaves it as it was.
  if (panel_) Font = panel_->PanelFont();
}

// The panel is a child of the window, so the pointer is dropped once the window closes. Panel()
// then returns null.
void TTeFontDialog::DialogClosed(QDialog&) { panel_ = nullptr; }
