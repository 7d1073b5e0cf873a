// The classic system colour scheme.
#include "sys_colors.h"

#include <array>
#include <cstddef>
#include <cctype>

// Looks up one entry of the fixed 31-entry classic scheme by its index; any index outside 0 to 30
// gives clBlack rather than failing, so a stale or unknown index still paints something.
TColor GetSysColor(int index) {
  // Entries are in index order, so index n reads kClassic[n]; adding or moving an entry shifts
  // every later index and changes the bound checked below.
  static constexpr std::array<TColor, 31> kClassic = {
      RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
      RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
      RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
      RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
      RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
      RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200),
  };
  // The sign is tested before the cast to std::size_t, since a negative index cast first would
  // wrap to a huge value.
  if (index < 0 || index >= int(kClassic.size())) return clBlack;
  return kClassic[std::size_t(index)];
}

// A colour whose top byte is 0xFF refers to a system colour, with the index in its low byte:
// 0xFF000005 gives GetSysColor(5). Any other colour loses its top byte: 0x01FF0000 gives 0xFF0000.
TColor ColorToRGB(TColor color) {
  if ((uint32_t(color) & 0xFF000000u) == 0xFF000000u) return GetSysColor(color & 0xFF);
  return color & 0xFFFFFF;
}

// The table is static, so the returned span stays valid for the whole run. Values keep red in the
// low byte, as clRed at 0x0000FF and clBlue at 0xFF0000 show.
std::span<const TColorName> ColorNames() {
  // A value with two names would print as the first (there is none here).
  static constexpr TColorName kNames[] = {
      {0x000000, "clBlack"}, {0x000080, "clMaroon"}, {0x008000, "clGreen"},
      {0x008080, "clOlive"}, {0x800000, "clNavy"}, {0x800080, "clPurple"},
      {0x808000, "clTeal"}, {0x808080, "clGray"}, {0xC0C0C0, "clSilver"},
      {0x0000FF, "clRed"}, {0x00FF00, "clLime"}, {0x00FFFF, "clYellow"},
      {0xFF0000, "clBlue"}, {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},
      {0xFFFFFF, "clWhite"}, {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"},
      {0xF0FBFF, "clCream"}, {0xA4A0A0, "clMedGray"},
      {SysColor(COLOR_SCROLLBAR), "clScrollBar"}, {SysColor(COLOR_BACKGROUND), "clBackground"},
      {SysColor(COLOR_ACTIVECAPTION), "clActiveCaption"}, {SysColor(COLOR_INACTIVECAPTION), "clInactiveCaption"},
      {SysColor(COLOR_MENU), "clMenu"}, {SysColor(COLOR_WINDOW), "clWindow"},
      {SysColor(COLOR_WINDOWFRAME), "clWindowFrame"}, {SysColor(COLOR_MENUTEXT), "clMenuText"},
      {SysColor(COLOR_WINDOWTEXT), "clWindowText"}, {SysColor(COLOR_CAPTIONTEXT), "clCaptionText"},
      {SysColor(COLOR_ACTIVEBORDER), "clActiveBorder"}, {SysColor(COLOR_INACTIVEBORDER), "clInactiveBorder"},
      {SysColor(COLOR_APPWORKSPACE), "clAppWorkSpace"}, {SysColor(COLOR_HIGHLIGHT), "clHighlight"},
      {SysColor(COLOR_HIGHLIGHTTEXT), "clHighlightText"}, {SysColor(COLOR_BTNFACE), "clBtnFace"},
      {SysColor(COLOR_BTNSHADOW), "clBtnShadow"}, {SysColor(COLOR_GRAYTEXT), "clGrayText"},
      {SysColor(COLOR_BTNTEXT), "clBtnText"}, {SysColor(COLOR_INACTIVECAPTIONTEXT), "clInactiveCaptionText"},
      {SysColor(COLOR_BTNHIGHLIGHT), "clBtnHighlight"}, {SysColor(COLOR_3DDKSHADOW), "cl3DDkShadow"},
      {SysColor(COLOR_3DLIGHT), "cl3DLight"}, {SysColor(COLOR_INFOTEXT), "clInfoText"},
      {SysColor(COLOR_INFOBK), "clInfoBk"}, {SysColor(COLOR_HOTLIGHT), "clHotLight"},
      {SysColor(COLOR_GRADIENTACTIVECAPTION), "clGradientActiveCaption"},
      {SysColor(COLOR_GRADIENTINACTIVECAPTION), "clGradientInactiveCaption"},
      {SysColor(COLOR_MENUHILIGHT), "clMenuHighlight"}, {SysColor(COLOR_MENUBAR), "clMenuBar"},
      {clNone, "clNone"}, {clDefault, "clDefault"},
  };
  return kNames;
}

// Finds a colour by its exact name, ignoring case, so "CLRED" gives 0x0000FF; without a match it
// returns false and leaves color unchanged.
bool ColorFromName(std::string_view name, TColor& color) {
  // Bytes go through unsigned char before std::tolower, because passing a negative char is
  // undefined behaviour.
  const auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  // A linear scan in table order, so the first entry whose name matches wins.
  for (const TColorName& entry : ColorNames())
    if (same(entry.Name, name)) {
      color = entry.Color;
      return true;
    }
  return false;
}
