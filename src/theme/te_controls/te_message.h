// TTeMessage, the skinned message box: a text, the icon of its type and a row of
// standard buttons in a dialog whose frame is a TTeForm; TTeMessageForm is that
// dialog, built in code for each message.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <vector>

#include "canvas.h"
#include "te_button.h"
#include "te_form.h"
#include "te_form_options.h"

class TTeCheckBox;
class TTeEdit;
class TTeLabel;
class TTeSubScrollBar;
class QScrollArea;

enum class TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// The buttons in their bit and display order.
enum class TMsgDlgBtn : uint8_t {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
};
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons MsgButton(TMsgDlgBtn b) { return TMsgDlgButtons(1u << unsigned(b)); }
inline constexpr int kMsgButtonKinds = 11;

// Where a window goes when it is shown.
enum TPosition : uint8_t {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter,
};

// Modal results.
enum : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

struct TMsgButtonInfo {
  const char* Name;     // the button's object name
  const char* Caption;
  TBitBtnKind Kind;     // gives the picture
  int Result;
};
const TMsgButtonInfo& MsgButtonInfo(TMsgDlgBtn b);
// The caption of a message type ("Warning", ...; the application's name for custom).
QString MsgDlgCaption(TMsgDlgType type);
// The default button (Enter): OK, else Yes, else Retry. The cancel button (Escape):
// Cancel, else No, else OK. -1 where the set has none.
int MsgDefaultButton(TMsgDlgButtons buttons);
int MsgCancelButton(TMsgDlgButtons buttons);
// What Escape answers: the cancel button's result; without one, the only button's
// (Help aside); else Cancel. A box can always be left this way.
int MsgEscapeResult(TMsgDlgButtons buttons);

// Everything the box's arithmetic reads, measured beforehand.
struct TTeMessageLayoutInput {
  QSize DialogUnits;            // average character width (of the 52 letters) and height
  std::vector<int> CaptionWidths;  // the present buttons' caption widths, in display order
  QSize Text;                   // the word-wrapped text's extent
  bool Icon = false;
  bool TallButtons = false;     // 17 dialog units high instead of 14
  bool RightToLeft = false;
};
struct TTeMessageLayout {
  int HorzMargin = 0, VertMargin = 0, HorzSpacing = 0, VertSpacing = 0;
  int ButtonWidth = 0, ButtonHeight = 0, ButtonSpacing = 0;
  QSize Client;
  QRect Icon;                   // empty without an icon
  QRect Text;
  std::vector<QRect> Buttons;   // in display order
};
TTeMessageLayout MessageBoxLayout(const TTeMessageLayoutInput& in);

class TTeMessage;

// The box of one message. Its frame comes from the message component's CreateForm;
// leaving it through the frame answers Cancel.
class TTeMessageForm : public QDialog {
  Q_OBJECT
 public:
  TTeMessageForm(TTeMessage& message, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
  ~TTeMessageForm() override;

  const TTeMessageLayout& Layout() const { return layout_; }
  TTeForm* Frame() const { return frame_; }
  TTeLabel* Message() const { return label_; }
  // The buttons in display order.
  const std::vector<TTeButton*>& Buttons() const { return buttons_; }
  TTeButton* Button(TMsgDlgBtn b) const;
  // Non-null when the text is taller than the screen allows and scrolls.
  QScrollArea* TextScroller() const { return scroller_; }
  int HelpContext = 0;
  QString HelpFile;

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Build(TTeMessage& message, const QString& text, TMsgDlgType type);
  TTeForm* frame_ = nullptr;
  TTeLabel* label_ = nullptr;
  QScrollArea* scroller_ = nullptr;
  TTeSubScrollBar* scrollerBars_ = nullptr;
  std::vector<TTeButton*> buttons_;
  std::vector<TMsgDlgBtn> kinds_;
  TMsgDlgButtons set_ = 0;
  TTeMessageLayout layout_;
  bool escaping_ = false;
};

class TTeMessage : public QObject {
  Q_OBJECT
 public:
  explicit TTeMessage(QObject* owner = nullptr);
  ~TTeMessage() override;

  bool ShowButtonGlyph = true;
  bool ShowIconImage = true;
  // A box shown without a place of its own is centred on the screen, or with
  // poMainFormCenter / poOwnerFormCenter on the window that owns this component
  // while that window is visible.
  TPosition Position = poScreenCenter;
  TTeBorderIcons BorderIcons = BorderIcon(TTeBorderIcon::kbiClose) | BorderIcon(TTeBorderIcon::kbiSystemMenu);
  TFont MessageFont;
  TFont ButtonFont;
  // The buttons' hints are empty texts, so this shows nothing either way.
  bool ShowHints = false;
  bool StayOnTop = false;
  TTeAnimation& Animation() { return animation_; }
  TTeBlending& Blending() { return blending_; }
  TTeDragging& Dragging() { return dragging_; }
  TTeShadow& Shadow() { return shadow_; }
  void SetAnimation(const TTeAnimation& a) { animation_.Assign(a); }
  void SetBlending(const TTeBlending& b) { blending_.Assign(b); }
  void SetDragging(const TTeDragging& d) { dragging_ = d; }
  void SetShadow(const TTeShadow& s) { shadow_.Assign(s); }
  // A Global component is the shared default one.
  bool Global() const { return global_; }
  void SetGlobal(bool on);

  // A custom message with an OK button, centred.
  int Show(const QString& text);
  // Before a box is shown modally (tests answer it here); after it closed.
  std::function<void(TTeMessageForm&)> OnBoxShown;
  // The Help button of a box: the help file and context it names.
  std::function<void(const QString& helpFile, int helpContext)> OnHelp;

  // The controls a box is built of; a subclass may make others.
  virtual TTeButton* CreateButton(QWidget* parent);
  virtual TTeEdit* CreateEdit(QWidget* parent);
  virtual TTeForm* CreateForm(QWidget* box);
  virtual TTeLabel* CreateLabel(QWidget* parent);
  virtual TTeCheckBox* CreateCheckBox(QWidget* parent);

 private:
  TTeAnimation animation_;
  TTeBlending blending_;
  TTeDragging dragging_;
  TTeShadow shadow_;
  bool global_ = false;
};

// The shared default component, made on first need and owned by the application.
TTeMessage& DefaultMessage();

int TeMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
int TeMessageDlgPos(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext, int x, int y);
// Builds, places (x, y when not negative, else centred as the component's Position
// says) and shows the box modally;
// the pressed button's result, Cancel when the frame closed it. message null: the
// shared default component.
int TeMessageDlgPosHelp(TTeMessage* message, const QString& text, TMsgDlgType type, const QString& helpFile,
                        int x, int y, int helpContext, TMsgDlgButtons buttons);
