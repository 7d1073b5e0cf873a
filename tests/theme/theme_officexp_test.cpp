// The OfficeXP theme: its palette with hue and brightness, fonts, the 21-pixel menu
// strip, no window frame and its registration after the flat theme.
#include <gtest/gtest.h>

#include "painted.h"
#include "theme_manager.h"
#include "theme_officexp.h"

namespace {

// Checks the OfficeXP theme against fixed tables: its colour palette and fonts, its answers about
// menus, windows and buttons, and its class registration. The palette table is read three times:
// as defined, under a hue shift and after the shift is reset. This shows that shifts act on this
// theme's own palette while a separate flat theme keeps its colours. Menu tests paint single items
// through the shared painting helper and probe pixels, and the last test finds the class through a
// fresh manager by name in any letter case.
const QString kDef = QStringLiteral("default");
constexpr TColor kWhite = 0xFFFFFF, kGrey = 0x808080;

// Read from the system at call time; the menu strip is painted in this colour, so pixel checks
// compare against it rather than a constant.
TColor Face() { return GetSysColor(COLOR_BTNFACE); }

// Binds the painting helper to this theme type: each call gives the lambda a theme, canvas and
// rectangle of the given width and height, and returns an image probed with At.
constexpr auto Paint = PaintWith<TTeOfficeXPTheme>;

struct Entry {
  int Index;
  TColor Value;
};
// Entries cast from values with the high byte set are compared exactly as stored, so the theme is
// expected to keep them unresolved rather than turn them into RGB.
const Entry kPalette[] = {
    {kcCaptionNormal, 0xFF0000},        {kcCaptionInactive, TColor(0xFF00000F)},
    {kcWindowBorder, 0x808080},         {kcWindow, TColor(0xFF00000F)},
    {kcBorder, TColor(0xFF00000D)},     {kcPanelNormal, TColor(0xFF00000F)},
    {kcPanelDisabled, TColor(0xFF00000F)}, {kcButtonNormal, TColor(0xFF00000F)},
    {kcButtonHot, 0xD2BDB6},            {kcButtonPressed, 0xB59285},
    {kcButtonFocused, 0xB59285},        {kcButtonDisabled, TColor(0xFF00000F)},
    {kcEditNormal, kWhite},             {kcEditHot, kWhite},
    {kcEditFocused, kWhite},            {kcEditDisabled, kWhite},
    {kcEditSelection, 0xB59285},        {kcList, kWhite},
    {kcTree, kWhite},                   {kcGrid, kWhite},
    {kcHint, TColor(0xFF000018)},       {kcBarDock, TColor(0xFF00000F)},
};

}  // namespace

TEST(OfficeXPThemeTables, PaletteFontsAndAnswers) {
  TTeOfficeXPTheme t;
  // The streamed colour name labels whichever entry fails.
  for (const Entry& e : kPalette)
    EXPECT_EQ(t.Colors().GetColor(e.Index), e.Value) << ThemeColorName(e.Index);
  const struct {
    int Index, Size;
    TColor Color;
    bool Bold;
  // Inactive captions are grey: silver vanished on the button-face caption.
  } fonts[] = {{kfCaptionTextNormal, 10, kWhite, true}, {kfCaptionTextInactive, 10, kGrey, true},
               {kfSmCaptionTextInactive, 8, kGrey, true}, {kfButtonTextNormal, 8, 0, false},
               {kfStaticTextNormal, 8, 0, false},  // not set here: as the flat theme left it
               {kfToolItemTextDisabled, 8, kGrey, false}, {kfEditBoxTextSelected, 8, kWhite, false}};
  for (const auto& f : fonts) {
    const TFont& font = t.Fonts().GetFont(f.Index);
    EXPECT_EQ(FontSize(font), f.Size) << ThemeFontName(f.Index);
    EXPECT_EQ(font.Color, f.Color) << ThemeFontName(f.Index);
    EXPECT_EQ(font.bold(), f.Bold) << ThemeFontName(f.Index);
  }
  EXPECT_EQ(t.MenuStripWidth, 21);
  EXPECT_FALSE(t.HasWindow(0, kDef));
  EXPECT_TRUE(t.HasMenu(1, kDef));
  EXPECT_FALSE(t.IsMenuTransparent(1, kDef));
  EXPECT_TRUE(t.HasButton(0, kDef));
  // The theme must derive from the flat theme, which is why fonts it leaves alone keep the flat
  // theme's values.
  EXPECT_NE(dynamic_cast<TTeFlatTheme*>(&t), nullptr);
  // Compared by address: Class() must return the one static class object, not a copy.
  EXPECT_EQ(&t.Class(), &TTeOfficeXPTheme::ThemeClass());
  const TteThemeConfig c = TTeOfficeXPTheme::ThemeClass().GetThemeConfig();
  EXPECT_TRUE(c.BuiltIn);
  EXPECT_FALSE(c.CanLoad || c.CanSave);
}

TEST(OfficeXPThemeTables, HueAndBrightnessShiftThisPaletteButNotTheFlatOne) {
  TTeOfficeXPTheme xp;
  TTeFlatTheme flat;
  const TColor flatCaption = flat.Colors().GetColor(kcCaptionNormal);
  // Both themes get the same shift, and the flat caption captured beforehand must still match
  // afterwards.
  xp.SetDeltaHue(60);
  flat.SetDeltaHue(60);
  for (const Entry& e : kPalette)
    EXPECT_EQ(xp.Colors().GetColor(e.Index), ChangeHueColor(e.Value, 60)) << ThemeColorName(e.Index);
  EXPECT_NE(xp.Colors().GetColor(kcCaptionNormal), 0xFF0000);
  EXPECT_EQ(flat.Colors().GetColor(kcCaptionNormal), flatCaption);

  // Hue 0 with brightness 30 replaces the earlier hue shift instead of adding to it, since the hot
  // colour is expected at brightness alone from its base value; font colours shift as well.
  xp.SetDeltaHueBrightness(0, 30);
  EXPECT_EQ(xp.Colors().GetColor(kcButtonHot), ChangeBrightnessColor(0xD2BDB6, 30));
  EXPECT_EQ(xp.Fonts().GetFont(kfButtonTextDisabled).Color, ChangeBrightnessColor(kGrey, 30));
  // Back to no shift: the palette as defined, system colours unresolved.
  xp.SetDeltaHueBrightness(0, 0);
  for (const Entry& e : kPalette)
    EXPECT_EQ(xp.Colors().GetColor(e.Index), e.Value) << "reset " << ThemeColorName(e.Index);
}

TEST(OfficeXPThemeMenus, TwentyOnePixelStripAndSeparator) {
  // A 9-pixel separator: white, a 21-pixel strip, a grey line from 28 on its middle row.
  auto sep = Paint([](TTeOfficeXPTheme& t, TCanvas& c, const TRect& r) { t.PaintMenuItem(1, c, MenuItemInfo(r, kmikSeparator, 0), kDef); }, 60, 9);
  EXPECT_EQ(sep->At(0, 0), Face());
  EXPECT_EQ(sep->At(20, 8), Face());
  EXPECT_EQ(sep->At(21, 0), kWhite);
  EXPECT_EQ(sep->At(27, 4), kWhite);
  // In the 60 x 9 separator the grey runs from column 28 through 54 on row 4 only, leaving columns
  // 55 to 59 white.
  EXPECT_EQ(sep->At(28, 4), kGrey);
  EXPECT_EQ(sep->At(54, 4), kGrey);
  EXPECT_EQ(sep->At(55, 4), kWhite);
  EXPECT_EQ(sep->At(30, 3), kWhite);
  EXPECT_EQ(sep->At(30, 5), kWhite);

  // A plain popup item repaints the 21-pixel strip; a hot one is filled and framed.
  auto item = Paint([](TTeOfficeXPTheme& t, TCanvas& c, const TRect& r) { t.PaintMenuItem(1, c, MenuItemInfo(r, kmikItem, 0), kDef); }, 60, 12);
  EXPECT_EQ(item->At(20, 5), Face());
  EXPECT_EQ(item->At(21, 5), kWhite);
  auto hot = Paint([](TTeOfficeXPTheme& t, TCanvas& c, const TRect& r) { t.PaintMenuItem(1, c, MenuItemInfo(r, kmikItem, 1), kDef); }, 60, 12);
  EXPECT_EQ(hot->At(5, 5), TColor(0xD2BDB6));
  // The corner pixel carries the frame in the system highlight colour, around a fill in the hot
  // colour.
  EXPECT_EQ(hot->At(0, 0), GetSysColor(COLOR_HIGHLIGHT));

  // The popup background: a 23-pixel strip inside a grey outline.
  auto menu = Paint([](TTeOfficeXPTheme& t, TCanvas& c, const TRect& r) { t.PaintMenu(1, c, r, kDef); }, 60, 30);
  // The outline takes column 0, so the face-coloured strip ends at column 22 and white starts at
  // 23.
  EXPECT_EQ(menu->At(0, 10), kGrey);
  EXPECT_EQ(menu->At(22, 10), Face());
  EXPECT_EQ(menu->At(23, 10), kWhite);

  // Scroll items: white behind the strip, a grey outline when hot.
  auto scroll = Paint([](TTeOfficeXPTheme& t, TCanvas& c, const TRect& r) { t.PaintMenuItem(1, c, MenuItemInfo(r, kmikScrollUp, 1), kDef); }, 60, 16);
  EXPECT_EQ(scroll->At(0, 0), kGrey);
  EXPECT_EQ(scroll->At(10, 8), Face());
  EXPECT_EQ(scroll->At(40, 2), kWhite);
}

TEST(OfficeXPThemeRegistration, RegisteredThirdAndFoundByNameInAnyCase) {
  TteThemeManager m;
  // Asserted first so that ThemeClassAt(2) is never read when fewer than three classes are
  // registered.
  ASSERT_GE(m.ThemeClassCount(), 3);
  EXPECT_EQ(m.ThemeClassAt(2), &TTeOfficeXPTheme::ThemeClass());
  for (const char* name : {"OfficeXP", "officexp", "OFFICEXP", "oFFICExP"})
    EXPECT_EQ(m.FindBuiltInThemeClass(QLatin1String(name)), &TTeOfficeXPTheme::ThemeClass()) << name;
  auto theme = m.FindBuiltInThemeClass(QStringLiteral("officexp"))->Create();
  EXPECT_EQ(theme->Class().GetThemeKindName(), QStringLiteral("OfficeXP"));
  // The cast holds only because the kind name has just been checked.
  EXPECT_EQ(static_cast<TTeOfficeXPTheme*>(theme.get())->MenuStripWidth, 21);
}
