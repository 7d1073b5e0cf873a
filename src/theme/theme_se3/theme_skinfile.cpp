// The skin-file theme: element operations answered from skin objects.
#include "theme_skinfile.h"

#include <QBuffer>

#include "theme_manager.h"

// Cache entries: the standard root object of each family, found by name.
//   0 "Form", 1 its emptied client part, 2 and 3 copies of "Form" for caption-button
//   rectangles and for painting caption buttons, 4 a copy of the client part;
//   30-34 the same for "ToolWindow"; 5-29, 35, 36 the roots named in kRootEntries.
namespace {

enum : int {
  kForm = 0, kFormClient = 1, kFormButtons = 2, kFormButtonPaint = 3, kFormClientCopy = 4,
  kButton = 5, kCheckbox = 6, kRadioButton = 7, kGroupBox = 8, kScrollBar = 9,
  kProgressBar = 10, kEdit = 11, kComboBox = 12, kTrackBar = 13, kMenuBar = 14,
  kPopupMenu = 15, kHeader = 16, kStatusBar = 17, kTabs = 18, kContainer = 19, kFrame = 20,
  kScrollBoxFrame = 21, kSplitter = 22, kSpinButton = 23, kControlBar = 24, kGrid = 25,
  kListBox = 26, kHint = 27, kSpeedButton = 28, kToolBar = 29, kToolWindow = 30,
  kPanel = 35, kScrollBox = 36,
};

// RebuildCache looks up each name in the working copy and stores the result in the paired slot.
// "ScrollBox" appears twice, so kScrollBoxFrame and kScrollBox get the same object. A name the
// skin lacks leaves its slot as nullptr.
const std::pair<int, const char*> kRootEntries[] = {
    {kButton, "Button"},         {kCheckbox, "Checkbox"},     {kRadioButton, "RadioButton"},
    {kGroupBox, "GroupBox"},     {kScrollBar, "ScrollBar"},   {kProgressBar, "ProgressBar"},
    {kEdit, "Edit"},             {kComboBox, "ComboBox"},     {kTrackBar, "TrackBar"},
    {kMenuBar, "MenuBar"},       {kPopupMenu, "PopupMenu"},   {kHeader, "Header"},
    {kStatusBar, "StatusBar"},   {kTabs, "Tabs"},             {kContainer, "Container"},
    {kFrame, "Frame"},           {kScrollBoxFrame, "ScrollBox"}, {kSplitter, "Splitter"},
    {kSpinButton, "SpinButton"}, {kControlBar, "ControlBar"}, {kGrid, "Grid"},
    {kListBox, "ListBox"},       {kHint, "Hint"},             {kSpeedButton, "SpeedButton"},
    {kToolBar, "ToolBar"},       {kPanel, "Panel"},           {kScrollBox, "ScrollBox"},
};

// The record the theme manager uses for this theme kind: the class name followed by the static
// entry points for the kind name, the configuration, the stream test and the factory.
const TteThemeClass kSkinFileClass = {
    "TTeSkinFile", &TTeSkinFile::GetThemeKindName, &TTeSkinFile::GetThemeConfig,
    &TTeSkinFile::IsThemeStream, &TTeSkinFile::Create,
};

// The caption-button action for a window button (WindowButtonRect's numbering).
TSeAction ButtonAction(int button) {
  // The index is a window-button number. Both 4 and 6 map to sbaRestore. Numbers outside 0..9 give
  // sbaNone, and FindByAction is then asked for sbaNone.
  static constexpr TSeAction kActions[] = {sbaSysMenu, sbaClose, sbaHelp,   sbaMinimize, sbaRestore,
                                           sbaMaximize, sbaRestore, sbaRollUp, sbaRollDown, sbaTray};
  return button >= 0 && button < 10 ? kActions[button] : sbaNone;
}

// The two button classes each carry their own Action field, so each is tested in turn. Any other
// object gives sbaNone, which ActionHitCode turns into khtNowhere.
TSeAction ActionOf(const TSeSkinObject* o) {
  if (auto* b = dynamic_cast<const TSeSystemButton*>(o)) return b->Action;
  if (auto* b = dynamic_cast<const TSeSysButtonSkinObject*>(o)) return b->Action;
  return sbaNone;
}

// Every font an object stores, to be set for one paint and put back afterwards.
class TSeFontSlots : public TSePropertyVisitor {
 public:
  // Only Font visits record anything. The other property kinds are accepted and ignored, so a
  // whole object can be visited just to collect its font fields.
  void Int(const char*, int32_t&) override {}
  void Bool(const char*, bool&) override {}
  void Enum(const char*, uint8_t&, const TSeEnumNames&) override {}
  void Color(const char*, TColor&) override {}
  // Keeps a pointer to the object's font field together with its value at visit time. SetAll and
  // Restore write back through that pointer, so the visited object must still exist when they are
  // called.
  void Font(const char*, TSeFont& v) override { slots_.push_back({&v, v}); }
  void Image(const char*, TteBitmapLink&) override {}
  void String(const char*, QString&) override {}
  // Overwrites only name, height, color and style in every recorded slot. Any other TSeFont fields
  // keep their values for the paint.
  void SetAll(const TSeFont& font) {
    for (auto& [slot, saved] : slots_) {
      slot->Name = font.Name;
      slot->Height = font.Height;
      slot->Color = font.Color;
      slot->Style = font.Style;
    }
  }
  // Writes back the whole saved value, including fields SetAll left alone. After this the object's
  // fonts are as they were before VisitProperties.
  void Restore() {
    for (auto& [slot, saved] : slots_) *slot = saved;
  }

 private:
  std::vector<std::pair<TSeFont*, TSeFont>> slots_;
};

// The hit code of a caption button, by its action.
int ActionHitCode(TSeAction action) {
  // Restore and Maximize share khtMaximize, and roll up and roll down share khtRollUp. sbaNone and
  // any other action give khtNowhere, which WindowHitTest reads as "not a caption button".
  switch (action) {
    case sbaClose: return khtClose;
    case sbaHelp: return khtHelp;
    case sbaMinimize: return khtMinimize;
    case sbaMaximize: case sbaRestore: return khtMaximize;
    case sbaRollUp: case sbaRollDown: return khtRollUp;
    case sbaTray: return khtTray;
    case sbaSysMenu: return khtSysMenu;
    default: return khtNowhere;
  }
}

// Accepts a null object, so chains such as Child(Family(...), "Frame") simply yield nullptr when
// the family is missing from the skin.
TSeSkinObject* Child(TSeSkinObject* o, const char* name) {
  return o ? o->FindChild(QLatin1String(name)) : nullptr;
}

// The first of the named children that exists.
TSeSkinObject* FirstChild(TSeSkinObject* o, std::initializer_list<const char*> names) {
  // Earlier names win. For example, {"FrameVert", "Frame"} uses the generic "Frame" only when the
  // skin has no "FrameVert".
  for (const char* n : names)
    if (TSeSkinObject* c = Child(o, n)) return c;
  return nullptr;
}

// Null does nothing, so every painter built on this draws nothing for a part the skin lacks. State
// is set before bounds, and the paint is given an empty clip rectangle.
void PaintAt(TSeSkinObject* o, TCanvas& canvas, const TRect& rect, uint8_t state) {
  if (!o) return;
  o->SetState(state);
  o->SetBounds(rect);
  o->Paint(canvas, {});
}

// At the object's own size, centred in rect.
void PaintCentred(TSeSkinObject* o, TCanvas& canvas, const TRect& rect, uint8_t state) {
  // CenteredBox places a box of the object's own Width and Height in the middle of rect. The part
  // is not stretched, so a small check mark keeps its size in a large cell.
  if (o) PaintAt(o, canvas, CenteredBox(rect, o->Width, o->Height), state);
}

// The content of a framed part: the part gets the rectangle, and the content lies inside
// its margins; without the part the whole rectangle.
TRect InsideMargins(TSeSkinObject* part, const TRect& r) {
  // Sets the part's bounds as a side effect before reading its margins. Example: r = {0, 0, 100,
  // 50} with margins 3, 2, 3, 2 (left, top, right, bottom) gives {3, 2, 97, 48}.
  if (!part) return r;
  part->SetBounds(r);
  return {r.Left + part->MarginLeft, r.Top + part->MarginTop, r.Right - part->MarginRight,
          r.Bottom - part->MarginBottom};
}

// The common state mapping of the small parts: pressed/hot/disabled codes in the high
// byte of a state word (1 hot, 2 pressed, 3 disabled).
uint8_t HighByteState(uint8_t high) { return high == 3 ? 8 : high == 2 ? 6 : high == 1 ? 5 : 0; }

}  // namespace

TTeSkinFile::TTeSkinFile()
    : source_(std::make_unique<TSeSkinSource>()), work_(std::make_unique<TSeSkinSource>()) {}

// The copies are owned apart from the working copy, so they are released explicitly here.
TTeSkinFile::~TTeSkinFile() { FreeCacheCopies(); }

const TteThemeClass& TTeSkinFile::ThemeClass() { return kSkinFileClass; }
std::unique_ptr<TteTheme> TTeSkinFile::Create() { return std::make_unique<TTeSkinFile>(); }
QString TTeSkinFile::GetThemeKindName() { return QStringLiteral("ZozoRizozo 3 theme"); }

// This kind is not built in, can load and save, and offers the skin filter string with the "mskn"
// extension.
TteThemeConfig TTeSkinFile::GetThemeConfig() {
  TteThemeConfig config;
  config.BuiltIn = false;
  config.CanLoad = true;
  config.CanSave = true;
  config.Filter = SkinFilterString();
  config.Extension = QStringLiteral("mskn");
  return config;
}

bool TTeSkinFile::IsThemeStream(QIODevice& stream) {
  // A stream is accepted when any registered skin filter recognises it, or when it starts with the
  // given four-byte prefix.
  return FindSkinFilterByStream(stream) || StreamStartsWith(stream, QByteArrayLiteral("OVLZ"));
}

// ---- loading, saving, resetting

bool TTeSkinFile::LoadFromStream(QIODevice& stream) {
  // Reads into a fresh source, so a failed or empty load leaves the current skin and cache
  // untouched. An exception thrown while reading becomes false.
  auto fresh = std::make_unique<TSeSkinSource>();
  try {
    fresh->LoadFromStream(stream, TSeSkinFilterCompressed::Class());
  } catch (const std::exception&) {
    return false;
  }
  // A stream that yields no objects is rejected rather than replacing the current skin with an
  // empty one.
  if (fresh->ObjectCount() == 0) return false;
  // Only after a successful load is source_ swapped. ResetTheme then rebuilds work_ and the cache
  // from the new source.
  source_ = std::move(fresh);
  ResetTheme();
  return true;
}

// As LoadFromStream, except that LoadFromFile returning false also counts as failure. FileName is
// recorded only on success.
bool TTeSkinFile::LoadFromFile(const QString& fileName) {
  auto fresh = std::make_unique<TSeSkinSource>();
  try {
    if (!fresh->LoadFromFile(fileName)) return false;
  } catch (const std::exception&) {
    return false;
  }
  if (fresh->ObjectCount() == 0) return false;
  source_ = std::move(fresh);
  FileName = fileName;
  ResetTheme();
  return true;
}

bool TTeSkinFile::SaveToStream(QIODevice& stream) const {
  // The tables are saved as they are before the theme's hue and brightness shifts, so a
  // saved skin loads with the look it had.
  source_->Fonts.AssignUnshifted(Fonts());
  source_->Colors.AssignUnshifted(Colors());
  // Written through the maximum-compression filter class. True is returned without checking
  // anything the save reports.
  source_->SaveToStream(stream, TSeSkinFilterMaxCompression::Class());
  return true;
}

bool TTeSkinFile::SaveToFile(const QString& fileName) const {
  source_->Fonts.AssignUnshifted(Fonts());
  source_->Colors.AssignUnshifted(Colors());
  source_->SaveToFile(fileName, TSeSkinFilterMaxCompression::Class());
  return true;
}

// Base theme state is copied first. Skin data is copied only from another skin file that is not
// this one, so self-assignment never frees the cache and then copies the source onto itself.
void TTeSkinFile::Assign(const TteTheme& source) {
  TteTheme::Assign(source);
  const auto* other = dynamic_cast<const TTeSkinFile*>(&source);
  if (!other || other == this) return;
  FreeCacheCopies();
  // Copies are freed and every slot nulled before the source changes, so no cache entry outlives
  // the objects that Assign and ResetTheme replace.
  cache_.fill(nullptr);
  source_->Assign(*other->source_);
  ResetTheme();
}

// Without source_, only the base reset runs. With it, the cache is emptied before work_->Assign
// replaces the objects its entries point into.
void TTeSkinFile::ResetTheme() {
  if (source_) {
    // The cache points into the working copy: it goes first.
    FreeCacheCopies();
    cache_.fill(nullptr);
    work_->Assign(*source_);
    RebuildCache();
    // The theme's Name follows the skin's own SkinName on every reset.
    Name = source_->SkinName;
  }
  TteTheme::ResetTheme();
}

// The color tables start from the working copy and are then shifted by the theme's hue and
// brightness. SaveToStream stores them back through AssignUnshifted.
void TTeSkinFile::SetDefaultColors() {
  Colors().Assign(work_->Colors);
  SysColors().Assign(work_->SysColors);
  Colors().ApplyHue(DeltaHue());
  Colors().ApplyBrightness(DeltaBrightness());
}

// Fonts go the same way as colors: copied from the working copy, then hue- and brightness-shifted.
void TTeSkinFile::SetDefaultFonts() {
  Fonts().Assign(work_->Fonts);
  Fonts().ApplyHue(DeltaHue());
  Fonts().ApplyBrightness(DeltaBrightness());
}

// Cache slots that point into the released copies would dangle, so every caller also fills cache_
// with nullptr afterwards.
void TTeSkinFile::FreeCacheCopies() {
  for (auto& copy : copies_) copy.reset();
}

// Negative or out-of-range indexes give nullptr instead of reading past the array.
TSeSkinObject* TTeSkinFile::CacheEntry(int index) const {
  return index >= 0 && index < kCacheSize ? cache_[size_t(index)] : nullptr;
}

// Fills up to five slots starting at base. When the window is missing, only the base slot is set,
// to nullptr, and the others keep the nullptr RebuildCache gave them.
void TTeSkinFile::BuildWindowEntries(const char* name, int base) {
  TSeSkinObject* window = work_->FindObject(QLatin1String(name));
  cache_[size_t(base)] = window;
  if (!window) return;
  // Only a client that has a parent is swapped, because ReplaceChild goes through the parent.
  // Otherwise slots +1 and +4 stay empty, and WindowContentRect falls back to the base theme.
  if (TSeSkinObject* client = window->FindByKind(skClient); client && client->Parent()) {
    // The frame is painted around an empty, transparent client; the client's own look
    // is kept as a copy for PaintWindowClient.
    copies_[size_t(base + kFormClientCopy)] = client->Clone(nullptr);
    cache_[size_t(base + kFormClientCopy)] = copies_[size_t(base + kFormClientCopy)].get();
    auto empty = std::make_unique<TSeSkinObject>();
    // Named as the part it stands for, so that paths to the client still lead there.
    empty->Name = client->Name;
    empty->Color = clNone;
    empty->Kind = skClient;
    empty->Align = client->Align;
    empty->Bitmaps = client->Bitmaps;
    TSeSkinObject* emptied = empty.get();
    // ReplaceChild hands back the original client, and reset() destroys it. From here on the clone
    // stored in slot +4 is the only copy of the real client.
    client->Parent()->ReplaceChild(client, std::move(empty)).reset();
    cache_[size_t(base + kFormClient)] = emptied;
  }
  for (int offset : {kFormButtons, kFormButtonPaint}) {
    copies_[size_t(base + offset)] = window->Clone(nullptr);
    cache_[size_t(base + offset)] = copies_[size_t(base + offset)].get();
  }
  // The frame carries no caption buttons; PaintWindowButton draws them one by one.
  for (TSeAction a : {sbaSysMenu, sbaClose, sbaHelp, sbaMinimize, sbaMaximize, sbaRestore,
                      sbaRollUp, sbaRollDown, sbaTray})
    if (TSeSkinObject* button = window->FindByAction(a)) button->Visible = false;
}

// Hue and brightness are set on the working copy before the window clones are taken, so the clones
// carry the shifted look. Family roots are looked up afterwards, by name.
void TTeSkinFile::RebuildCache() {
  FreeCacheCopies();
  cache_.fill(nullptr);
  if (!work_ || work_->ObjectCount() == 0) return;
  work_->SetHue(DeltaHue());
  work_->SetBrightness(DeltaBrightness());
  BuildWindowEntries("Form", kForm);
  BuildWindowEntries("ToolWindow", kToolWindow);
  for (const auto& [entry, name] : kRootEntries) cache_[size_t(entry)] = work_->FindObject(QLatin1String(name));
}

// A name that IsDefaultObject accepts never resolves to a skin object, so callers fall through to
// the cached standard roots.
TSeSkinObject* TTeSkinFile::Named(const QString& objectName) const {
  return IsDefaultObject(objectName) ? nullptr : work_->FindObject(objectName);
}

// A named object takes precedence over the family root. The entry index is not range-checked here;
// callers pass the enum constants.
TSeSkinObject* TTeSkinFile::Family(const QString& objectName, int entry) const {
  if (TSeSkinObject* named = Named(objectName)) return named;
  return cache_[size_t(entry)];
}

// Kinds 0, 1, 2 and 4 use the Form family, kind 6 the ToolWindow family, and any other kind gets
// nullptr. A named object ignores offset, so one named tree serves frame, rectangles and painting
// alike.
TSeSkinObject* TTeSkinFile::WindowObject(uint8_t kind, const QString& objectName, int offset) const {
  if (TSeSkinObject* named = Named(objectName)) return named;
  if (kind == 0 || kind == 1 || kind == 2 || kind == 4) return cache_[size_t(kForm + offset)];
  if (kind == 6) return cache_[size_t(kToolWindow + offset)];
  return nullptr;
}

// ---- window

bool TTeSkinFile::HasWindow(uint8_t kind, const QString& objectName) {
  // Only kinds 0, 1 and 6 report a default window here, while WindowObject also serves kinds 2 and
  // 4.
  if (Named(objectName)) return true;
  if (kind == 0 || kind == 1) return cache_[kForm];
  if (kind == 6) return cache_[kToolWindow];
  return false;
}

// nullopt tells the caller that no skin object applies. Otherwise the frame is sized to rect and
// its region is returned.
std::optional<QRegion> TTeSkinFile::GetWindowRegion(uint8_t kind, const TRect& rect,
                                                    const QString& objectName) {
  TSeSkinObject* window = WindowObject(kind, objectName, 0);
  if (!window) return std::nullopt;
  window->SetBounds(rect);
  return window->Region();
}

TRect TTeSkinFile::WindowContentRect(uint8_t kind, const TteWindowInfo& info, const QString& objectName) {
  if (TSeSkinObject* named = Named(objectName)) {
    if (TSeSkinObject* client = named->FindByKind(skClient)) {
      named->SetBounds(info.Rect);
      named->AlignTree();
      return client->BoundsRect();
    }
  }
  const int base = kind == 6 ? kToolWindow : (kind == 0 || kind == 1 || kind == 2 || kind == 4) ? kForm : -1;
  if (base >= 0 && cache_[size_t(base)] && cache_[size_t(base + kFormClient)]) {
    cache_[size_t(base)]->SetBounds(info.Rect);
    return cache_[size_t(base + kFormClient)]->BoundsRect();
  }
  return TteTheme::WindowContentRect(kind, info, objectName);
}

// The caption is set on the title before its parent is re-aligned, so a layout that depends on the
// text sees it. The text is cleared afterwards so later paints do not carry it. kNullRect means
// the window has no title part.
TRect TTeSkinFile::WindowCaptionRect(uint8_t kind, const TteWindowInfo& info, const QString& objectName) {
  TSeSkinObject* window = WindowObject(kind, objectName, 0);
  if (!window) return TteTheme::WindowCaptionRect(kind, info, objectName);
  window->SetActive(info.Active);
  window->SetBounds(info.Rect);
  window->AlignTree();
  TSeSkinObject* title = window->FindByKind(skTitle);
  if (!title) return kNullRect;
  title->Text = info.Caption;
  if (title->Parent()) title->Parent()->AlignChildren();
  const TRect r = title->BoundsRect();
  title->Text.clear();
  return r;
}

// Window state codes: 0 normal, 2 restore, 3 restore-minimized, 4 roll-down. Later tests override
// earlier ones, so buttons with both the restore and roll-down bits end in state 4. The tree is
// then sized and aligned for that button set.
void TTeSkinFile::PrepareButtons(TSeSkinObject& o, const TteWindowInfo& info) {
  o.SetState(0);
  if (info.Buttons & WindowButtonBit(kbiRestore)) o.SetState(2);
  if (info.Buttons & WindowButtonBit(kbiRestoreMinimized)) o.SetState(3);
  if (info.Buttons & WindowButtonBit(kbiRollDown)) o.SetState(4);
  o.SetButtons(info.Buttons);
  o.SetBounds(info.Rect);
  o.AlignTree();
}

// Uses the kFormButtons copy, so laying out buttons never disturbs the frame painted from slot +0.
// A button whose bit is not in info.Buttons gives kNullRect even when the skin has it.
TRect TTeSkinFile::WindowButtonRect(uint8_t kind, const TteWindowInfo& info, int button,
                                    const QString& objectName) {
  TSeSkinObject* window = WindowObject(kind, objectName, kFormButtons);
  if (!window || button < 0 || button > 9) return kNullRect;
  PrepareButtons(*window, info);
  if (!(info.Buttons & WindowButtonBit(button))) return kNullRect;
  TSeSkinObject* found = window->FindByAction(ButtonAction(button));
  if (!found) return kNullRect;
  // The system-menu button's parent is aligned once more before its bounds are read.
  if (button == kbiSysMenu && found->Parent()) found->Parent()->AlignChildren();
  return found->BoundsRect();
}

// Checks go in order: caption-button actions, then caption or title parts, then the top edge. Side
// and bottom edges are read from the skin only when DisabledNCArea is set. Otherwise the base
// theme decides.
int TTeSkinFile::WindowHitTest(uint8_t kind, const TteWindowInfo& info, int x, int y,
                               const QString& objectName) {
  TSeSkinObject* window = WindowObject(kind, objectName, kFormButtons);
  if (!window) return TteTheme::WindowHitTest(kind, info, x, y, objectName);
  PrepareButtons(*window, info);
  TSeSkinObject* hit = window->HitTest({x, y});
  // Caption buttons answer by their action, the help and system-menu buttons included.
  if (hit) {
    if (const int code = ActionHitCode(ActionOf(hit)); code != khtNowhere) return code;
    if (hit->Kind == skCaption || hit->Kind == skTitle) return khtCaption;
    if (hit->Kind == skTop) return khtTop;
  }
  if (info.DisabledNCArea) {
    if (hit) {
      switch (hit->Kind) {
        case skLeft: return khtLeft;
        case skRight: return khtRight;
        case skBottom: return khtBottom;
        case skBottomRight: return khtBottomRight;
        case skBottomLeft: return khtBottomLeft;
        default: break;
      }
    }
    const int base = TteTheme::WindowHitTest(kind, info, x, y, objectName);
    // With the non-client area disabled, base edge codes in the range khtLeft..khtBottom become
    // khtNowhere. This relies on those constants lying in one range.
    return base >= khtLeft && base <= khtBottom ? khtNowhere : base;
  }
  return TteTheme::WindowHitTest(kind, info, x, y, objectName);
}

void TTeSkinFile::PaintWindow(uint8_t kind, TCanvas& canvas, const TteWindowInfo& info,
                              const QString& objectName) {
  // A named window's client part is hidden only for this paint and then set back to its earlier
  // visibility. The default frames already carry an empty client.
  TSeSkinObject* window = WindowObject(kind, objectName, 0);
  if (!window) return TteTheme::PaintWindow(kind, canvas, info, objectName);
  TSeSkinObject* hidden = Named(objectName) ? window->FindByKind(skClient) : nullptr;
  const bool wasVisible = hidden && hidden->Visible;
  if (hidden) hidden->Visible = false;
  window->SetActive(info.Active);
  window->SetBounds(info.Rect);
  window->Paint(canvas, info.ClipRect);
  if (hidden) hidden->Visible = wasVisible;
}

void TTeSkinFile::PaintWindowClient(uint8_t kind, TCanvas& canvas, const TRect& rect,
                                    const QString& objectName) {
  // The named window's client comes first, then the skin's real client kept in slot +4. Only kinds
  // 0, 1 and 6 have a default here, so other kinds paint nothing.
  TSeSkinObject* client = nullptr;
  if (TSeSkinObject* named = Named(objectName)) client = named->FindByKind(skClient);
  if (!client && (kind == 0 || kind == 1)) client = cache_[kFormClientCopy];
  if (!client && kind == 6) client = cache_[kToolWindow + kFormClientCopy];
  if (!client) return;
  client->SetBounds(rect);
  client->Paint(canvas, {});
}

void TTeSkinFile::PaintWindowCaption(uint8_t kind, TCanvas& canvas, const TteWindowInfo& info,
                                     const TRect& rect, const QString& objectName) {
  TSeSkinObject* window = WindowObject(kind, objectName, 0);
  if (!window) return TteTheme::PaintWindowCaption(kind, canvas, info, rect, objectName);
  TSeSkinObject* title = window->FindByKind(skTitle);
  if (!title) return;
  // A named title takes state 7 when active, else 0, and keeps its own fonts and that state
  // afterwards. A default title paints in state 0 with every font slot set to the theme's caption
  // font, and both are restored at the end.
  const bool named = Named(objectName) != nullptr;
  const uint8_t savedState = title->State;
  // The default frame's caption shows in the theme's caption font whichever of its fonts
  // the title would take in its state (an active bitmap title in an active window paints
  // its ActiveFont, not Font): every font slot of the title gets it for the paint.
  TSeFontSlots fonts;
  if (named) {
    title->SetState(info.Active ? 7 : 0);
  } else {
    const TFont& f = Fonts().GetFont(info.Active ? kfCaptionTextNormal : kfCaptionTextInactive);
    title->SetState(0);
    title->VisitProperties(fonts);
    TSeFont caption;
    caption.Name = f.family();
    caption.SetSize(FontSize(f));
    caption.Color = f.Color;
    // Style bits: bold 1, italic 2, underline 4, strike-out 8. For example, bold italic gives 3.
    caption.Style = (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
    fonts.SetAll(caption);
  }
  // The right text margin reaches from the leftmost caption button to rect.Right. Only buttons
  // starting right of the title's Left and left of rect.Right count, and their rectangles always
  // come from the default frame. Example: rect.Right 400, buttons at Left 330 and 360, gives edge
  // 330 and margin 70.
  if (title->TextMarginRightStretch) {
    int edge = rect.Right;
    for (int b = 0; b < kWindowButtonCount; ++b) {
      const TRect r = WindowButtonRect(kind, info, b, QStringLiteral("default"));
      if (!r.IsEmpty() && r.Left > title->Left && r.Left < rect.Right) edge = std::min(edge, r.Left);
    }
    title->TextMarginRight = rect.Right - edge;
  }
  title->Text = info.Caption;
  title->SetBounds(rect);
  // With a system-menu button and TextShiftSysIton, the text moves 20 px right for this paint
  // only. The margin is taken back afterwards, so repeated paints do not add up.
  const bool shift = (info.Buttons & WindowButtonBit(kbiSysMenu)) && title->TextShiftSysIton;
  if (shift) title->TextMarginLeft += 20;
  title->Paint(canvas, {});
  if (shift) title->TextMarginLeft -= 20;
  title->Text.clear();
  if (!named) {
    fonts.Restore();
    title->SetState(savedState);
  }
}

// Empty rectangles are skipped entirely, including the base icon paint. The kFormButtonPaint copy
// is used because its buttons were cloned before the frame's buttons were hidden.
void TTeSkinFile::PaintWindowButton(uint8_t kind, TCanvas& canvas, const TteWindowButtonInfo& info,
                                    const QString& objectName) {
  if (info.Rect.IsEmpty()) return;
  TSeSkinObject* window = WindowObject(kind, objectName, kFormButtonPaint);
  TSeSkinObject* button = window ? window->FindByAction(ButtonAction(info.Button)) : nullptr;
  if (button) {
    button->SetActive(info.State != kwbsInactive);
    // ButtonState is 2 for pressed, 1 for hot, 0 otherwise. The inactive state only switches
    // SetActive off.
    const uint8_t state = info.State == kwbsPressed ? 2 : info.State == kwbsHot ? 1 : 0;
    if (auto* b = dynamic_cast<TSeSystemButton*>(button)) b->ButtonState = state;
    if (auto* b = dynamic_cast<TSeSysButtonSkinObject*>(button)) b->ButtonState = state;
    button->SetBounds(info.Rect);
    button->Paint(canvas, {});
  }
  // The window icon is the base theme's.
  if (info.Button == kbiSysMenu) TteTheme::PaintWindowButton(kind, canvas, info, objectName);
}

// The client background is painted first, then the status bar's "Gripper" part on top. Without a
// status bar only the client is drawn.
void TTeSkinFile::PaintWindowGripper(uint8_t kind, TCanvas& canvas, const TteGripInfo& info,
                                     const QString& objectName) {
  PaintWindowClient(kind, canvas, info.Rect, objectName);
  if (TSeSkinObject* grip = Child(cache_[kStatusBar], "Gripper")) {
    grip->SetBounds(info.Rect);
    grip->Paint(canvas, {});
  }
}

// ---- hint, label, panel

bool TTeSkinFile::HasHint(uint8_t, const QString&) { return true; }

// A fixed inset, whatever the skin holds.
TRect TTeSkinFile::HintContentRect(uint8_t, const TRect& rect, const QString&) { return Inset(rect, 4, 3); }

// Without a "Hint" root, the hint is filled with system color 24 and framed in grey.
void TTeSkinFile::PaintHint(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  if (TSeSkinObject* hint = cache_[kHint]) return PaintAt(hint, canvas, rect, 0);
  FillRectColor(canvas, rect, SysColor(24));
  DrawRect(canvas, rect, 0x808080);
}

bool TTeSkinFile::HasLabel(uint8_t, const QString&) { return true; }

bool TTeSkinFile::HasPanel(uint8_t kind, const QString& objectName) {
  // A named object, or for kind 0 the Container root, counts as a panel.
  return Named(objectName) || (kind == 0 && cache_[kContainer]);
}

TRect TTeSkinFile::PanelContentRect(uint8_t, const TRect& rect, const QString& objectName) {
  // Content rectangle and paint both use the "Panel" child of the named object or of the Container
  // root.
  return InsideMargins(Child(Family(objectName, kContainer), "Panel"), rect);
}

void TTeSkinFile::PaintPanel(uint8_t, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  PaintAt(Child(Family(objectName, kContainer), "Panel"), canvas, rect, 0);
}

// ---- button, check box

namespace {
// Kind 0 uses the Button root, kinds 4 and 5 the SpinButton root, and kinds 6 and 7 the ScrollBar
// root. Any other kind gives -1 and nothing is painted.
int ButtonEntry(uint8_t kind) {
  if (kind == 0) return kButton;
  if (kind == 4 || kind == 5) return kSpinButton;
  if (kind == 6 || kind == 7) return kScrollBar;
  return -1;
}
}  // namespace

bool TTeSkinFile::HasButton(uint8_t kind, const QString& objectName) {
  if (Named(objectName)) return true;
  if (kind == 0) return cache_[kButton];
  if (kind == 4 || kind == 5) return cache_[kSpinButton];
  return false;
}

bool TTeSkinFile::IsButtonTransparent(uint8_t kind, const QString& objectName) {
  const int entry = ButtonEntry(kind);
  // Kinds 6 and 7 are excluded by kind > 5, so scroll-bar arrow buttons never report transparency.
  if (entry < 0 || kind > 5) return false;
  TSeSkinObject* face = Child(Family(objectName, entry), "Face");
  return face && face->Masked;
}

void TTeSkinFile::PaintButton(uint8_t kind, TCanvas& canvas, const TteButtonInfo& info,
                              const QString& objectName) {
  const int entry = ButtonEntry(kind);
  if (entry < 0) return;
  TSeSkinObject* family = Family(objectName, entry);
  if (!family) return;
  TSeSkinObject* face = Child(family, "Face");
  // The "Face" child is used when present, else the root. Kinds 6 and 7 then take its LeftButton
  // or RightButton child.
  TSeSkinObject* target = face ? face : family;
  if (kind == 6) target = Child(target, "LeftButton");
  if (kind == 7) target = Child(target, "RightButton");
  // Maps info.State 0..8 to skin states. States of 9 and above paint in state 0.
  static constexpr uint8_t kStates[] = {0, 5, 6, 8, 7, 5, 7, 5, 6};
  PaintAt(target, canvas, info.Rect, info.State < 9 ? kStates[info.State] : 0);
  // Kinds 4 to 7 draw an arrow over the face: index kind - 4 gives up, down, left, right. The
  // arrow moves 1 px when pressed.
  if (kind >= 4 && kind <= 7) {
    static constexpr uint32_t kArrows[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
    const TRect r = info.State == kbsPressed ? info.Rect.Offset(1, 1) : info.Rect;
    DrawMaskedFrameControl(canvas, r, DFC_SCROLL, kArrows[kind - 4], Colors().GetColor(kcBorder));
  }
}

void TTeSkinFile::PaintButtonText(uint8_t kind, TCanvas& canvas, const TteButtonInfo& info,
                                  const TteTextInfo& text, const QString& objectName) {
  (void)kind;
  (void)info;
  TteTextInfo t = text;
  // Only a named text object changes the alignment. TextAlign 0..8 reads row by row from top-left,
  // so 4 is centred and 6 bottom-left.
  if (auto* named = dynamic_cast<TSeTextObject*>(Named(objectName))) {
    static constexpr uint8_t kAlign[] = {ktaTopLeft,    ktaTopCenter,    ktaTopRight,
                                         ktaMiddleLeft, ktaCenter,       ktaMiddleRight,
                                         ktaBottomLeft, ktaBottomCenter, ktaBottomRight};
    if (named->TextAlign < 9) t.Alignment = kAlign[named->TextAlign];
  }
  PaintText(canvas, t);
}

bool TTeSkinFile::HasCheckBox(uint8_t kind, const QString& objectName) {
  if (Named(objectName)) return true;
  // Without a name, kind 0 needs the Checkbox root and kind 1 the RadioButton root.
  return (kind == 0 && cache_[kCheckbox]) || (kind == 1 && cache_[kRadioButton]);
}

bool TTeSkinFile::IsCheckBoxTransparent(uint8_t, const QString&) { return true; }

TPoint TTeSkinFile::CheckBoxSize(uint8_t kind, const QString& objectName) {
  TPoint size = TteTheme::CheckBoxSize(kind, objectName);
  if (kind > 1) return size;
  // The "Checked" part's own size replaces the base size. Kinds above 1 keep the base size.
  if (TSeSkinObject* checked = Child(Family(objectName, kind == 0 ? kCheckbox : kRadioButton), "Checked"))
    size = {checked->Width, checked->Height};
  return size;
}

void TTeSkinFile::PaintCheckBox(uint8_t kind, TCanvas& canvas, const TteCheckBoxInfo& info,
                                const QString& objectName) {
  if (kind > 1) return;
  TSeSkinObject* family = Family(objectName, kind == 0 ? kCheckbox : kRadioButton);
  if (!family) return;
  static constexpr uint8_t kStates[] = {0, 5, 6, 8};
  const char* child = nullptr;
  // States 0..3 use "Checked", 5..8 "Unchecked", and 10..13 "Mixed" (check box only). The state
  // minus its group's start indexes kStates. Example: State 7 gives Unchecked, sub 2, skin state
  // 6.
  if (info.State <= 3) child = "Checked";
  else if (info.State >= 5 && info.State <= 8) child = "Unchecked";
  else if (kind == 0 && info.State >= 10 && info.State <= 13) child = "Mixed";
  if (child) {
    const int sub = info.State <= 3 ? info.State : info.State <= 8 ? info.State - 5 : info.State - 10;
    PaintCentred(Child(family, child), canvas, info.Rect, kStates[sub]);
    return;
  }
  // States outside those groups, such as 4 or 9, and mixed states for a radio button, paint the
  // family root centred in state 0.
  PaintCentred(family, canvas, info.Rect, 0);
}

// ---- splitter, scroll bar, progress bar, track bar

bool TTeSkinFile::HasSplitter(uint8_t kind, const QString&) { return kind == 0 && cache_[kSplitter]; }

void TTeSkinFile::PaintSplitter(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  // Kind and name are ignored; only the Splitter root is used.
  PaintAt(cache_[kSplitter], canvas, rect, 0);
}

bool TTeSkinFile::HasScrollBar(uint8_t kind, const QString& objectName) {
  return Named(objectName) || (kind == 0 && cache_[kScrollBar]);
}

bool TTeSkinFile::IsScrollBarTransparent(uint8_t kind, const QString&) {
  // Only kind 0 can be transparent, and then only when the ScrollBar root is masked.
  return kind == 0 && cache_[kScrollBar] && cache_[kScrollBar]->Masked;
}

void TTeSkinFile::PaintScrollBar(uint8_t, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  // The bar's own root is not consulted: its "Frame" may be any part deep in its tree.
  TSeSkinObject* frame = Child(Named(objectName), "Frame");
  // Falls back to the "Frame" of the object found for "ScrollBox", not of the ScrollBar root.
  if (!frame) frame = Child(cache_[kScrollBoxFrame], "Frame");
  PaintAt(frame, canvas, rect, 0);
}

namespace {
uint8_t ScrollState(uint8_t state) {
  // Pressed maps to 6, hot to 5, disabled to 8, anything else to 0, the same numbering PaintAt is
  // given elsewhere.
  return state == kssPressed ? 6 : state == kssHot ? 5 : state == kssDisabled ? 8 : 0;
}
}  // namespace

void TTeSkinFile::PaintScrollBarPart(uint8_t, TCanvas& canvas, const TteScrollPartInfo& info,
                                     const QString& objectName) {
  const char* name = nullptr;
  switch (info.Part) {
    case kspUpButton: name = "TopButton"; break;
    case kspDownButton: name = "BottomButton"; break;
    case kspLeftButton: name = "LeftButton"; break;
    case kspRightButton: name = "RightButton"; break;
    case kspHorzThumb: name = "HorzSlider"; break;
    case kspVertThumb: name = "VertSlider"; break;
    // Parts other than the four arrow buttons and two thumbs return without painting.
    default: return;
  }
  PaintAt(Child(Family(objectName, kScrollBar), name), canvas, info.Rect, ScrollState(info.State));
}

void TTeSkinFile::PaintScrollBarTrack(uint8_t kind, TCanvas& canvas, const TteScrollPartInfo& info,
                                      const QString& objectName) {
  // Kind 0 uses "VertFrame"; any other kind uses "HorzFrame".
  PaintAt(Child(Family(objectName, kScrollBar), kind != 0 ? "HorzFrame" : "VertFrame"), canvas,
          info.Rect, ScrollState(info.State));
}

bool TTeSkinFile::HasProgressBar(uint8_t kind, const QString& objectName) {
  return Named(objectName) || (kind == 0 && cache_[kProgressBar]);
}

bool TTeSkinFile::IsProgressBarTransparent(uint8_t kind, const QString& objectName) {
  TSeSkinObject* frame = Child(Family(objectName, kProgressBar), "Frame");
  // The frame is looked up for every kind; only kind 0 with a masked frame reports transparency.
  return kind == 0 && frame && frame->Masked;
}

void TTeSkinFile::PaintProgressBar(uint8_t, TCanvas& canvas, const TteProgressInfo& info,
                                   const QString& objectName) {
  TSeSkinObject* bar = Family(objectName, kProgressBar);
  TSeSkinObject* part = nullptr;
  switch (info.Part) {
    // Each part tries its direction-specific name, then the generic one. Solid parts fall back
    // further to bar parts, so kppHorzSolid with only "Bar" paints Bar.
    case kppVertFrame: part = FirstChild(bar, {"FrameVert", "Frame"}); break;
    case kppHorzFrame: part = FirstChild(bar, {"FrameHorz", "Frame"}); break;
    case kppVertBar: part = FirstChild(bar, {"BarVert", "Bar"}); break;
    case kppHorzBar: part = FirstChild(bar, {"BarHorz", "Bar"}); break;
    case kppVertSolid: part = FirstChild(bar, {"SolidVert", "Solid", "BarVert", "Bar"}); break;
    case kppHorzSolid: part = FirstChild(bar, {"SolidHorz", "Solid", "BarHorz", "Bar"}); break;
    default: break;
  }
  if (part) {
    part->SetBounds(info.Rect);
    part->Paint(canvas, {});
  }
}

bool TTeSkinFile::HasTrackBar(uint8_t kind, const QString& objectName) {
  return Named(objectName) || (kind <= 1 && cache_[kTrackBar]);
}

bool TTeSkinFile::IsTrackBarTransparent(uint8_t, const QString&) { return true; }

// Paints nothing; the track and thumb painters below draw the track bar.
void TTeSkinFile::PaintTrackBar(uint8_t, TCanvas&, const TRect&, const QString&) {}

void TTeSkinFile::PaintTrackBarTrack(uint8_t kind, TCanvas& canvas, const TteStateWordInfo& info,
                                     const QString& objectName) {
  TSeSkinObject* bar = Family(objectName, kTrackBar);
  // Kind 0 is vertical and 1 horizontal; other kinds paint nothing. High 1 paints in the disabled
  // state 8.
  TSeSkinObject* track = kind == 0 ? FirstChild(bar, {"TrackVert", "Track"})
                         : kind == 1 ? FirstChild(bar, {"TrackHorz", "Track"}) : nullptr;
  PaintAt(track, canvas, info.Rect, info.High == 1 ? 8 : 0);
}

void TTeSkinFile::PaintTrackBarThumb(uint8_t kind, TCanvas& canvas, const TteStateWordInfo& info,
                                     const QString& objectName) {
  TSeSkinObject* bar = Family(objectName, kTrackBar);
  static const char* const kThumbs[] = {"ThumbVertBoth", "ThumbVertRight", "ThumbVertLeft",
                                        "ThumbHorzBoth", "ThumbHorzBottom", "ThumbHorzTop"};
  TSeSkinObject* thumb = nullptr;
  // kThumbs is indexed by kind 0..5, then the direction's generic thumb is tried, then "Thumb".
  // Low 0..4 maps to 0, 5, 6, 7, 8, and higher values to 0.
  if (kind < 6) thumb = FirstChild(bar, {kThumbs[kind], kind < 3 ? "ThumbVert" : "ThumbHorz"});
  if (!thumb) thumb = Child(bar, "Thumb");
  static constexpr uint8_t kStates[] = {0, 5, 6, 7, 8};
  PaintCentred(thumb, canvas, info.Rect, info.Low < 5 ? kStates[info.Low] : 0);
}

// ---- header, status bar

bool TTeSkinFile::HasHeader(uint8_t kind, const QString&) { return kind == 0 && cache_[kHeader]; }

void TTeSkinFile::PaintHeader(uint8_t kind, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  // The Header root's "Frame" is used when present, else the base theme's header.
  if (TSeSkinObject* frame = Child(cache_[kHeader], "Frame")) return PaintAt(frame, canvas, rect, 0);
  TteTheme::PaintHeader(kind, canvas, rect, objectName);
}

void TTeSkinFile::PaintHeaderSection(uint8_t, TCanvas& canvas, const TteHeaderSectionInfo& info,
                                     const QString&) {
  TSeSkinObject* header = cache_[kHeader];
  TSeSkinObject* section = nullptr;
  // First and last sections try their own part, and anything else uses "Section". Pressed or
  // under-drag maps to 6, dragged-out or disabled to 8, dragging or hot to 5.
  if (info.Position == khpFirst) section = Child(header, "SectionFirst");
  if (info.Position == khpLast) section = Child(header, "SectionLast");
  if (!section) section = Child(header, "Section");
  uint8_t state = 0;
  if (info.State == khsPressed || info.State == khsUnderDrag) state = 6;
  else if (info.State == khsDraggedOut || info.State == khsDisabled) state = 8;
  else if (info.State == khsDragging || info.State == khsHot) state = 5;
  PaintAt(section, canvas, info.Rect, state);
}

bool TTeSkinFile::HasStatusBar(uint8_t kind, const QString&) { return kind == 0 && cache_[kStatusBar]; }

void TTeSkinFile::PaintStatusBar(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintAt(Child(cache_[kStatusBar], "Frame"), canvas, rect, 0);
}

void TTeSkinFile::PaintStatusPanel(uint8_t, TCanvas& canvas, const TteStatusPanelInfo& info,
                                   const QString&) {
  // A size-grip panel paints the status bar's gripper. Plain panels are widened 7 px to the right.
  // Kinds ordered after kspkPlain, other than the size grip, paint no panel.
  if (info.PanelKind == kspkSizeGrip) return PaintAt(Child(cache_[kStatusBar], "Gripper"), canvas, info.Rect, 0);
  TRect r = info.Rect;
  if (info.PanelKind == kspkPlain) r.Right += 7;
  if (info.PanelKind <= kspkPlain) PaintAt(Child(cache_[kStatusBar], "Panel"), canvas, r, 0);
}

void TTeSkinFile::PaintStatusPanelText(uint8_t kind, TCanvas& canvas, const TteStatusPanelInfo& info,
                                       const TteTextInfo& text, const QString& objectName) {
  TteTextInfo t = text;
  // The text rectangle is narrowed by the "Panel" part's left, right and top text margins before
  // the base theme draws the text.
  if (TSeSkinObject* panel = Child(Family(objectName, kStatusBar), "Panel")) {
    t.Rect.Left += panel->TextMarginLeft;
    t.Rect.Right -= panel->TextMarginRight;
    t.Rect.Top += panel->TextMarginTop;
  }
  TteTheme::PaintStatusPanelText(kind, canvas, info, t, objectName);
}

// ---- edit, group box, text area

bool TTeSkinFile::HasEdit(uint8_t kind, const QString&) {
  // Kind 0 needs the Edit root; kinds 5 and 6 need the ComboBox root.
  return (kind == 0 && cache_[kEdit]) || ((kind == 5 || kind == 6) && cache_[kComboBox]);
}

TRect TTeSkinFile::EditContentRect(uint8_t, const TteEditInfo& info, const QString&) {
  return Inset(info.Rect, 4);
}

void TTeSkinFile::PaintEdit(uint8_t, TCanvas& canvas, const TteEditInfo& info, const QString&) {
  // The selection state fills with the kcEditSelection color instead of painting a skin part.
  if (info.State == kesSelection) return FillRectColor(canvas, info.Rect, Colors().GetColor(kcEditSelection));
  const uint8_t state = info.State == kesDisabled ? 8 : info.State == kesHot ? 5 : 0;
  PaintAt(Child(cache_[kEdit], "Frame"), canvas, info.Rect, state);
}

void TTeSkinFile::PaintEditButton(uint8_t, TCanvas& canvas, const TteEditButtonInfo& info, const QString&) {
  TSeSkinObject* button = nullptr;
  // The drop-down glyph uses the ComboBox "Button" and glyphs 2..9 the Edit "Button"; other glyphs
  // paint nothing. State 4 maps to 8, 2 to 6, 1 to 5.
  if (info.Glyph == kebgDropDown) button = Child(cache_[kComboBox], "Button");
  else if (info.Glyph >= 2 && info.Glyph <= 9) button = Child(cache_[kEdit], "Button");
  const uint8_t state = info.State == 4 ? 8 : info.State == 2 ? 6 : info.State == 1 ? 5 : 0;
  PaintAt(button, canvas, info.Rect, state);
}

bool TTeSkinFile::HasGroupBox(uint8_t kind, const QString&) { return kind == 0 && cache_[kGroupBox]; }

bool TTeSkinFile::IsGroupBoxTransparent(uint8_t, const QString&) {
  TSeSkinObject* frame = Child(cache_[kGroupBox], "Frame");
  return frame && frame->Masked;
}

void TTeSkinFile::PaintGroupBox(uint8_t, TCanvas& canvas, const TteGroupBoxInfo& info, const QString&) {
  TSeSkinObject* box = cache_[kGroupBox];
  TSeSkinObject* frame = Child(box, "Frame");
  // The "Frame" child is used when present, else the GroupBox root itself.
  if (!frame) frame = box;
  if (!frame) return;
  // The caption area keeps its background: its pixels are put back after the paint.
  QImage saved;
  if (!info.EraseRect.IsEmpty()) saved = canvas.Grab(info.EraseRect);
  PaintAt(frame, canvas, info.Rect, info.State == 1 ? 8 : 0);
  // The grabbed pixels go back with their full size as the source rectangle, so when EraseRect and
  // the grab match this is a plain copy.
  if (!saved.isNull()) canvas.StretchCopy(info.EraseRect, saved, TRect{0, 0, saved.width(), saved.height()});
}

bool TTeSkinFile::HasTextArea(uint8_t kind, const QString&) { return kind == 0 && cache_[kEdit]; }

TRect TTeSkinFile::TextAreaContentRect(uint8_t, const TteRectByteInfo& info, const QString&) {
  return Inset(info.Rect, 4);
}

void TTeSkinFile::PaintTextArea(uint8_t, TCanvas& canvas, const TteRectByteInfo& info, const QString&) {
  // Value 3 paints the Edit frame in the disabled state 8.
  PaintAt(Child(cache_[kEdit], "Frame"), canvas, info.Rect, info.Value == 3 ? 8 : 0);
}

bool TTeSkinFile::HasTextAreaPart(uint8_t, const QString&) { return false; }
bool TTeSkinFile::IsTextAreaPartTransparent(uint8_t, const QString&) { return false; }

// ---- menu

bool TTeSkinFile::HasMenu(uint8_t kind, const QString&) {
  return (kind == 0 && cache_[kMenuBar]) || (kind == 1 && cache_[kPopupMenu]);
}

// Kinds above 1 get rect unchanged. Otherwise the content lies inside the menu bar's or popup's
// "Frame" margins.
TRect TTeSkinFile::MenuContentRect(uint8_t kind, const TRect& rect, const QString&) {
  if (kind > 1) return rect;
  return InsideMargins(Child(cache_[kind == 0 ? kMenuBar : kPopupMenu], "Frame"), rect);
}

void TTeSkinFile::PaintMenu(uint8_t kind, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  if (kind > 1) return;
  PaintAt(Child(Family(objectName, kind == 0 ? kMenuBar : kPopupMenu), "Frame"), canvas, rect, 0);
}

void TTeSkinFile::PaintMenuItem(uint8_t kind, TCanvas& canvas, const TteMenuItemInfo& info,
                                const QString& objectName) {
  if (kind > 1) return;
  // Kind 0 uses the MenuBar root and kind 1 the PopupMenu root. Hot maps to 5, selected to 7,
  // disabled to 8.
  TSeSkinObject* menu = cache_[kind == 0 ? kMenuBar : kPopupMenu];
  if (!menu) return;
  // Here the object name names a child of the menu object.
  auto named = [&]() -> TSeSkinObject* {
    return IsDefaultObject(objectName) ? nullptr : menu->FindChild(objectName);
  };
  const uint8_t state = info.State == kmisHot ? 5 : info.State == kmisSelected ? 7
                        : info.State == kmisDisabled ? 8 : 0;
  switch (info.ItemKind) {
    case kmikItem: {
      TSeSkinObject* item = named();
      PaintAt(item ? item : Child(menu, "Item"), canvas, info.Rect, state);
      break;
    }
    case kmikSeparator: {
      // A menu bar tries "separator" then "item"; a popup tries the named child. Either then falls
      // back to "Separator" or "item". The text "-" is set only for this paint.
      TSeSkinObject* item = kind == 0 ? FirstChild(menu, {"separator", "item"}) : named();
      if (!item) item = FirstChild(menu, {"Separator", "item"});
      if (!item) break;
      item->Text = QStringLiteral("-");
      PaintAt(item, canvas, info.Rect, 0);
      item->Text.clear();
      break;
    }
    case kmikScrollUp:
    case kmikScrollDown: {
      // Popup scroll items prefer "upbutton"/"downbutton". A 7×4 triangle is drawn in the menu
      // item font color for the state. Example: a box with Left 10 and Right 17 gives mid (10 +
      // 16) / 2 = 13.
      TSeSkinObject* item = kind == 1 ? FirstChild(menu, {info.ItemKind == kmikScrollUp ? "upbutton" : "downbutton", "item"})
                                      : Child(menu, "item");
      PaintAt(item, canvas, info.Rect, state);
      const int font = info.State == kmisDisabled ? kfMenuItemTextDisabled
                       : info.State == kmisSelected ? kfMenuItemTextSelected
                       : info.State == kmisHot ? kfMenuItemTextHot : kfMenuItemTextNormal;
      const TColor color = Fonts().GetFont(font).Color;
      const TRect box = CenteredBox(info.Rect, 7, 4);
      const int mid = (box.Left + box.Right - 1) / 2;
      std::vector<TPoint> tri;
      if (info.ItemKind == kmikScrollUp)
        tri = {{box.Left, box.Bottom - 1}, {box.Right - 1, box.Bottom - 1}, {mid, box.Top}};
      else
        tri = {{box.Left, box.Top}, {box.Right - 1, box.Top}, {mid, box.Bottom - 1}};
      FillPolygon(canvas, tri.data(), 3, color);
      DrawPolygon(canvas, tri.data(), 3, color);
      break;
    }
    case kmikMinimize:
    case kmikRestore:
    case kmikClose: {
      // Indexed by ItemKind - kmikMinimize, so Minimize, Restore and Close must be consecutive in
      // that order. Without the skin part, a caption glyph is drawn in black.
      const char* names[] = {"Min", "Restore", "Close"};
      if (TSeSkinObject* b = Child(menu, names[info.ItemKind - kmikMinimize])) {
        PaintCentred(b, canvas, info.Rect, state);
      } else {
        static constexpr uint32_t kGlyphs[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
        DrawMaskedFrameControl(canvas, info.Rect, DFC_CAPTION, kGlyphs[info.ItemKind - kmikMinimize], clBlack);
      }
      break;
    }
    default: break;
  }
}

void TTeSkinFile::PaintMenuItemGlyph(uint8_t kind, TCanvas& canvas, const TteMenuItemInfo& info,
                                     const TteItemGlyphInfo& glyph, const QString& objectName) {
  // The base glyph is drawn first, then an icon bitmap is centred on top at its own size.
  TteTheme::PaintMenuItemGlyph(kind, canvas, info, glyph, objectName);
  if (glyph.GlyphKind == kgkIcon && glyph.Bitmap) {
    const TRect r = CenteredBox(glyph.Rect, glyph.Bitmap->Width(), glyph.Bitmap->Height());
    glyph.Bitmap->Draw(canvas, r.Left, r.Top);
  }
}

// ---- dock, tool bar, scroll box

bool TTeSkinFile::HasDock(uint8_t, const QString& objectName) {
  // A dock exists whenever a named object or the ControlBar root exists.
  return Family(objectName, kControlBar) != nullptr;
}

TRect TTeSkinFile::DockContentRect(uint8_t, const TRect& rect, const QString&) { return rect; }

void TTeSkinFile::PaintDock(uint8_t, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  PaintAt(Child(Family(objectName, kControlBar), "Back"), canvas, rect, 0);
}

bool TTeSkinFile::HasTool(uint8_t kind, const QString& objectName) {
  return Named(objectName) || (kind <= 1 && cache_[kControlBar]);
}

void TTeSkinFile::PaintTool(uint8_t kind, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  // Kind 2 is drawn as the default popup menu frame.
  if (kind == 2) return PaintMenu(kmkPopup, canvas, rect, QStringLiteral("default"));
  PaintAt(Child(Family(objectName, kControlBar), "Frame"), canvas, rect, 0);
}

void TTeSkinFile::PaintToolButton(uint8_t, TCanvas& canvas, const TteToolButtonInfo& info,
                                  const QString& objectName) {
  TSeSkinObject* tool = Family(objectName, kSpeedButton);
  uint8_t state = 0;
  // Pressed and both checked states paint as pressed (6), hot as 5 and disabled as 8.
  switch (info.State) {
    case ktbsHot: state = 5; break;
    case ktbsPressed: case ktbsChecked: case ktbsHotChecked: state = 6; break;
    case ktbsDisabled: state = 8; break;
    default: break;
  }
  switch (info.ButtonKind) {
    // Kinds 0, 3 and 5 paint a face, and kind 1 a separator at Inset(info.Rect, 0, 2). Kind 4
    // paints a chevron, or the whole tool when there is none. Other kinds paint nothing.
    case 0: case 3: case 5: PaintAt(FirstChild(tool, {"FlatFace", "Face"}), canvas, info.Rect, state); break;
    case 1: PaintAt(Child(tool, "Separator"), canvas, Inset(info.Rect, 0, 2), 0); break;
    case 4: {
      TSeSkinObject* chevron = FirstChild(tool, {"FlatChevron", "Chevron"});
      PaintAt(chevron ? chevron : tool, canvas, info.Rect, state);
      break;
    }
    case 13:
    case 14: {
      // Grabbers come from the ControlBar family, not the SpeedButton family. Kind 14 prefers
      // "GrabberVert".
      TSeSkinObject* grabberOwner = Family(objectName, kControlBar);
      TSeSkinObject* grabber = info.ButtonKind == 14 ? FirstChild(grabberOwner, {"GrabberVert", "Grabber"})
                                                     : Child(grabberOwner, "Grabber");
      if (grabber) {
        grabber->SetBounds(info.Rect);
        grabber->Paint(canvas, {});
      }
      break;
    }
    default: break;
  }
}

// Kind 0 always claims a scroll box, even when the skin has no ScrollBox root; painting then draws
// nothing.
bool TTeSkinFile::HasScrollBox(uint8_t kind, const QString&) { return kind == 0; }

TRect TTeSkinFile::ScrollBoxContentRect(uint8_t, const TRect& rect, const QString&) { return rect; }

void TTeSkinFile::PaintScrollBox(uint8_t, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  PaintAt(Child(Family(objectName, kScrollBox), "Frame"), canvas, rect, 0);
}

// ---- collapse panel

bool TTeSkinFile::HasCollapsePanel(uint8_t kind, const QString&) { return kind == 1; }

bool TTeSkinFile::IsCollapsePanelTransparent(uint8_t kind, const QString& objectName) {
  if (kind != 1) return false;
  // A named object answers with its own Masked flag; otherwise the Panel root's "Caption" part
  // decides.
  if (TSeSkinObject* named = Named(objectName)) return named->Masked;
  TSeSkinObject* caption = Child(cache_[kPanel], "Caption");
  return caption && caption->Masked;
}

TRect TTeSkinFile::CollapsePanelContentRect(uint8_t, const TRect& rect, const QString& objectName) {
  // The content lies inside the margins of the Panel root or named object itself, while
  // PaintCollapsePanel paints its "Frame" child.
  return InsideMargins(Family(objectName, kPanel), rect);
}

void TTeSkinFile::PaintCollapsePanel(uint8_t, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  PaintAt(Child(Family(objectName, kPanel), "Frame"), canvas, rect, 0);
}

void TTeSkinFile::PaintCollapsePanelCaption(uint8_t, TCanvas& canvas, const TteRectByteInfo& info,
                                            const QString& objectName) {
  TSeSkinObject* caption = Child(Family(objectName, kPanel), "Caption");
  PaintAt(caption, canvas, info.Rect, 0);
  // The caption part's Text is cleared after every paint.
  if (caption) caption->Text.clear();
}

void TTeSkinFile::PaintCollapsePanelButton(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                           const QString& objectName) {
  // Low 1, 2 and 3 choose the roll-up, roll-down and hide buttons; other values paint nothing.
  // High goes through HighByteState, so High 2 gives state 6.
  const char* name = info.Low == 1 ? "ButtonRollup" : info.Low == 2 ? "ButtonRollDown"
                     : info.Low == 3 ? "ButtonHide" : nullptr;
  if (name) PaintAt(Child(Family(objectName, kPanel), name), canvas, info.Rect, HighByteState(info.High));
}

// ---- tabs

bool TTeSkinFile::HasTab(uint8_t kind, const QString& objectName) {
  return Named(objectName) || (kind <= 1 && cache_[kTabs]);
}

TRect TTeSkinFile::TabContentRect(uint8_t, const TRect& rect, const QString&) { return Inset(rect, 2); }

void TTeSkinFile::PaintTabPage(uint8_t, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  PaintAt(Child(Family(objectName, kTabs), "Frame"), canvas, rect, 0);
}

namespace {

// The order matches kSideNames, which PaintTab indexes with int(side).
enum class TTabSide { Top, Left, Right, Bottom };

// Where scratch pixel (x, y) of a tab painted as a top tab lands once turned to its
// side; w and h are the scratch's size.
TPoint TurnTabPixel(TTabSide side, int x, int y, int w, int h) {
  switch (side) {
    case TTabSide::Left: return {y, w - 1 - x};
    case TTabSide::Right: return {h - 1 - y, x};
    case TTabSide::Bottom: return {x, h - 1 - y};
    default: return {x, y};
  }
}

}  // namespace

void TTeSkinFile::PaintTab(uint8_t, TCanvas& canvas, const TteTabInfo& info, const QString& objectName) {
  TSeSkinObject* tabs = Family(objectName, kTabs);
  if (!tabs) return;
  // TabKind 0..2 is top, 3..5 left, 6..8 right, and 9 and above bottom. State 1 maps to 5, 2 to 8,
  // 3 to 7.
  const TTabSide side = info.TabKind <= 2 ? TTabSide::Top : info.TabKind <= 5 ? TTabSide::Left
                        : info.TabKind <= 8 ? TTabSide::Right : TTabSide::Bottom;
  static const char* const kSideNames[] = {"TabTop", "TabLeft", "TabRight", "TabBottom"};
  const uint8_t state = info.State == 1 ? 5 : info.State == 2 ? 8 : info.State == 3 ? 7 : 0;
  // A side-specific part is painted directly. Otherwise the top-tab "Tab" part is used, drawn
  // straight for top tabs and turned through a scratch bitmap for the other sides.
  if (TSeSkinObject* own = Child(tabs, kSideNames[int(side)])) return PaintAt(own, canvas, info.Rect, state);
  TSeSkinObject* tab = Child(tabs, "Tab");
  if (!tab) return;
  if (side == TTabSide::Top) return PaintAt(tab, canvas, info.Rect, state);

  const TRect r = info.Rect;
  const bool across = side != TTabSide::Bottom;
  const int w = across ? r.Height() : r.Width(), h = across ? r.Width() : r.Height();
  if (w <= 0 || h <= 0) return;
  // The scratch starts with what lies under the tab, turned back, so that the tab's
  // transparent and blended pixels show the canvas as a direct paint would.
  TteBitmap scratch, result;
  scratch.SetSize(w, h);
  result.SetSize(r.Width(), r.Height());
  const QImage under = canvas.Grab(r);
  // When the grab fails or its size differs from r, the scratch is filled with kTeColorKey and the
  // result is drawn keyed, so unpainted pixels let the canvas show through. Otherwise the pixels
  // are opaque, with alpha forced to 0xFF.
  const bool keyed = under.isNull() || under.width() != r.Width() || under.height() != r.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TPoint p = TurnTabPixel(side, x, y, w, h);
      scratch.SetPixel(x, y, keyed ? kTeColorKey : TteColor(under.pixel(p.X, p.Y)) | 0xFF000000u);
    }
  PaintAt(tab, scratch.Canvas(), {0, 0, w, h}, state);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TPoint p = TurnTabPixel(side, x, y, w, h);
      // The same mapping as the first pass, so background pixels the tab left alone land back
      // exactly where they were grabbed.
      result.SetPixel(p.X, p.Y, scratch.GetPixel(x, y));
    }
  result.Transparent = keyed;
  result.Draw(canvas, r.Left, r.Top);
}

void TTeSkinFile::PaintTabScrollButton(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                       const QString& objectName) {
  PaintAt(Child(Family(objectName, kTabs), info.Low == 1 ? "LeftButton" : "RightButton"), canvas,
          info.Rect, HighByteState(info.High));
}

void TTeSkinFile::PaintTabText(uint8_t kind, TCanvas& canvas, const TteTabInfo& info,
                               const TteTextInfo& text, const QString& objectName) {
  TteTextInfo t = text;
  // Left tabs get text running down and right tabs text running up. Top and bottom tabs keep the
  // caller's orientation.
  if (info.TabKind >= 3 && info.TabKind <= 5) t.Orientation = ktoVerticalDown;
  if (info.TabKind >= 6 && info.TabKind <= 8) t.Orientation = ktoVerticalUp;
  TteTheme::PaintTabText(kind, canvas, info, t, objectName);
}

// ---- list, tree, grid

bool TTeSkinFile::HasList(uint8_t kind, const QString& objectName) {
  return Named(objectName) || (kind == 0 && cache_[kListBox]);
}

TRect TTeSkinFile::ListContentRect(uint8_t, const TRect& rect, const QString&) {
  // Always the ListBox root's "Frame" margins, whatever objectName is.
  return InsideMargins(Child(cache_[kListBox], "Frame"), rect);
}

void TTeSkinFile::PaintList(uint8_t, TCanvas& canvas, const TRect& rect, const QString& objectName) {
  PaintAt(Child(Family(objectName, kListBox), "Frame"), canvas, rect, 0);
}

namespace {
uint8_t ItemState(uint8_t state) {
  // Selected, with or without focus, maps to 7, disabled to 8, everything else to 0.
  return state == klisSelected || state == klisSelectedFocused ? 7 : state == klisDisabled ? 8 : 0;
}
}  // namespace

void TTeSkinFile::PaintListItem(uint8_t, TCanvas& canvas, const TteListItemInfo& info, const QString& objectName) {
  PaintAt(Child(Family(objectName, kListBox), "Item"), canvas, info.Rect, ItemState(info.State));
}

void TTeSkinFile::PaintListItemCheck(uint8_t, TCanvas& canvas, const TteListItemInfo&,
                                     const TteListCheckInfo& check, const QString& objectName) {
  TSeSkinObject* list = Family(objectName, kListBox);
  TSeSkinObject* box = cache_[kCheckbox];
  TSeSkinObject* mark = nullptr;
  // The list's own marks come first, then the Checkbox root's. Mixed falls back to Checked. The
  // bitmap kind draws the caller's bitmap centred at its own size.
  switch (check.CheckKind) {
    case klckChecked: mark = Child(list, "Checked"); if (!mark) mark = Child(box, "Checked"); break;
    case klckUnchecked: mark = Child(list, "Unchecked"); if (!mark) mark = Child(box, "Unchecked"); break;
    case klckMixed:
      mark = FirstChild(list, {"Mixed", "Checked"});
      if (!mark) mark = FirstChild(box, {"Mixed", "Checked"});
      break;
    case klckBitmap:
      if (check.Bitmap) {
        const TRect r = CenteredBox(check.Rect, check.Bitmap->Width(), check.Bitmap->Height());
        check.Bitmap->Draw(canvas, r.Left, r.Top);
      }
      return;
    default: return;
  }
  if (mark) {
    mark->SetBounds(CenteredBox(check.Rect, mark->Width, mark->Height));
    mark->Paint(canvas, {});
  }
}

// Trees use the ListBox root's parts; only kind 0 has one.
bool TTeSkinFile::HasTree(uint8_t kind, const QString&) { return kind == 0 && cache_[kListBox]; }

void TTeSkinFile::PaintTree(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintAt(Child(cache_[kListBox], "Frame"), canvas, rect, 0);
}

void TTeSkinFile::PaintTreeItem(uint8_t, TCanvas& canvas, const TteListItemInfo& info, const QString&) {
  PaintAt(Child(cache_[kListBox], "Item"), canvas, info.Rect, ItemState(info.State));
}

bool TTeSkinFile::HasGrid(uint8_t kind, const QString&) { return kind == 0 && cache_[kGrid]; }

void TTeSkinFile::PaintGrid(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintAt(Child(cache_[kGrid], "Frame"), canvas, rect, 0);
}

void TTeSkinFile::PaintGridCell(uint8_t, TCanvas& canvas, const TteStateWordInfo& info, const QString&) {
  const uint8_t s = info.Low;
  // Low 1 maps to 5, 2 or 3 to 7, 4 to 8. High 1 paints the "Fixed" part instead of "Cell".
  const uint8_t state = s == 1 ? 5 : (s == 2 || s == 3) ? 7 : s == 4 ? 8 : 0;
  PaintAt(Child(cache_[kGrid], info.High == 1 ? "Fixed" : "Cell"), canvas, info.Rect, state);
}

// ---- named extras

TSeSkinObject* TTeSkinFile::Original(TSeSkinObject* o) const {
  // The emptied client parts stand for the skin's own, kept as copies.
  if (o && o == cache_[kFormClient]) return cache_[kFormClientCopy];
  // The same for the ToolWindow family. Any other object, and nullptr, is returned unchanged.
  if (o && o == cache_[kToolWindow + kFormClient]) return cache_[kToolWindow + kFormClientCopy];
  return o;
}

TRect TTeSkinFile::GetObjectBounds(const QString& objectName) {
  if (TSeSkinObject* o = Original(work_->FindObject(objectName)))
    if (TSeSkinObject* bounds = o->FindChild(QStringLiteral("Bounds"))) return bounds->BoundsRect();
  return TteTheme::GetObjectBounds(objectName);
}

TColor TTeSkinFile::GetCustomColor(const QString& colorName) {
  TSeSkinObject* o = nullptr;
  // A name holding a backslash is looked up as a path. Otherwise it is looked up as a child of
  // "CustomColors" when that object exists, and as a top-level object only when it does not. A
  // missing child falls to the base theme.
  if (colorName.contains(QLatin1Char('\\')))
    o = work_->FindObject(colorName);
  else if (TSeSkinObject* custom = work_->FindObject(QStringLiteral("CustomColors")))
    o = custom->FindChild(colorName);
  else
    o = work_->FindObject(colorName);
  o = Original(o);
  return o ? o->Color : TteTheme::GetCustomColor(colorName);
}
