// The skinned font dialog: family, style and size lists, effects and a sample, in a
// window with a TTeForm frame.
#pragma once

#include <functional>

#include "canvas.h"
#include "te_dialogs.h"
#include "te_list_box.h"

class TTeCheckBox;
class TTeGroupBox;

// Font dialog options, in their bit order.
enum TFontDialogOption : uint32_t {
  fdAnsiOnly = 1u << 0, fdTrueTypeOnly = 1u << 1, fdEffects = 1u << 2, fdFixedPitchOnly = 1u << 3,
  fdForceFontExist = 1u << 4, fdNoFaceSel = 1u << 5, fdNoOEMFonts = 1u << 6, fdNoSimulations = 1u << 7,
  fdNoSizeSel = 1u << 8, fdNoStyleSel = 1u << 9, fdNoVectorFonts = 1u << 10, fdShowHelp = 1u << 11,
  fdWysiwyg = 1u << 12, fdLimitSize = 1u << 13, fdScalableOnly = 1u << 14, fdApplyButton = 1u << 15,
};
using TFontDialogOptions = uint32_t;

// The point sizes the size list offers, within the limits when fdLimitSize is set
// (a limit of 0 does not limit).
QList<int> FontDialogSizes(TFontDialogOptions options, int minSize, int maxSize);

class TTeFontPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TTeFontPanel(TFontDialogOptions options, int minSize, int maxSize, TTeFontDevice device,
                        QWidget* parent = nullptr);
  TTeListBox* teFontNames = nullptr;
  TTeListBox* teFontStyles = nullptr;
  TTeListBox* teFontSizes = nullptr;
  TTeGroupBox* EffectsGroup = nullptr;
  TTeCheckBox* StrikeOutCheck = nullptr;
  TTeCheckBox* UnderlineCheck = nullptr;
  TTeLabel* Sample = nullptr;

  // Shows a font in the lists; the font the lists make.
  void SetPanelFont(const TFont& font);
  TFont PanelFont() const;

 private:
  void UpdateSample();
  TFont base_;
};

class TTeFontDialog : public TTeCustomDialog {
  Q_OBJECT
 public:
  explicit TTeFontDialog(QObject* owner = nullptr);
  TFont Font;
  TTeFontDevice Device = fdScreen;
  int MinFontSize = 0;
  int MaxFontSize = 0;
  TFontDialogOptions Options = fdEffects;
  std::function<void(TTeFontDialog& sender)> OnApply;
  TTeFontPanel* Panel() const { return panel_; }

 protected:
  void BuildDialog(QDialog& window, TTeForm& frame) override;
  void AcceptDialog() override;
  void DialogClosed(QDialog& window) override;

 private:
  TTeFontPanel* panel_ = nullptr;
};
