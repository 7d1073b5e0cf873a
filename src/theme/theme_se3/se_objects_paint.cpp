// Skin objects: layout, painting, caption buttons' visibility and window regions.
#include <QLocale>
#include <bit>
#include <cmath>

#include "se_objects.h"
#include "theme_tables.h"

namespace {

// Text is measured the way a screen canvas measures it; one scratch surface serves all.
TCanvas& MeasureCanvas() {
  // A single 1x1 ARGB image backs the canvas. Both statics are built on the first call and then
  // live for the rest of the program, so every caller shares one Font and must set it before
  // measuring, as AlignChildren does.
  static QImage image(1, 1, QImage::Format_ARGB32);
  static TCanvas canvas(&image);
  return canvas;
}

// A tile style that draws no piece at all.
constexpr uint8_t kNoPiece = 0xFF;

// The three stretch styles scale the source piece to fit the destination. DrawPiece tiles every
// other style except tsCenter.
bool IsStretch(uint8_t style) {
  return style == tsStretch || style == tsVertCenterStretch || style == tsHorzCenterStretch;
}

// One piece of an image: stretched for the stretch styles, at its own size centred in
// the whole object for tsCenter, tiled otherwise. The image's colour key is on only when
// the piece holds key pixels, so opaque pieces are copied plainly.
void DrawPiece(TCanvas& canvas, TteBitmap& image, const TRect& src, const TRect& dst,
               uint8_t style, bool keyed, const TRect& whole, const TRect& clip) {
  // An empty source, an empty destination or kNoPiece draws nothing; this is how zero margins and
  // unknown box styles drop out.
  if (src.IsEmpty() || dst.IsEmpty() || style == kNoPiece) return;
  // Every object that links this bitmap shares it, so its Transparent flag is set only for this
  // piece and is restored afterwards.
  const bool saved = image.Transparent;
  image.Transparent = keyed;
  if (IsStretch(style))
    image.Draw(canvas, dst, src);
  else if (style == tsCenter)
    image.Draw(canvas, CenteredBox(whole, src.Width(), src.Height()), src);
  else
    image.Tile(canvas, dst, src, clip);
  image.Transparent = saved;
}

// The margins ml, mt, mr and mb cut the source and the target in the same way. The centre and the
// edges each have their own style, the corners are always copied 1:1, and the top-left corner has
// its own key flag apart from the other three.
struct TNineSlice {
  TRect Target;  // where the image goes
  int ml, mt, mr, mb;
  uint8_t CentreStyle, BorderStyle;
  bool CentreKey, EdgeKey, CornerKey, TopLeftKey;
};

// The centre into the target inset by the margins, the four edges into the bands between
// the corners, and the corners at their own size.
void PaintNineSlice(TCanvas& canvas, const TteBitmapLink& link, const TNineSlice& n,
                    const TRect& whole, const TRect& clip) {
  TteBitmap& image = *link.Bitmap;
  // S is the linked part of the image and T is the target. Example: a 30x30 source with margins of
  // 5 on a 100x40 target sends the 20x20 centre of the source to the 90x30 area from (5,5) to
  // (95,35).
  const TRect S = link.Rect(), T = n.Target;
  const int ml = n.ml, mt = n.mt, mr = n.mr, mb = n.mb;
  DrawPiece(canvas, image, {S.Left + ml, S.Top + mt, S.Right - mr, S.Bottom - mb},
            {T.Left + ml, T.Top + mt, T.Right - mr, T.Bottom - mb}, n.CentreStyle, n.CentreKey,
            whole, clip);
  // The edges come in the order top, bottom, left, right. Top and bottom run between the left and
  // right margins, and left and right run between the top and bottom margins, so no edge covers a
  // corner.
  const struct {
    TRect src, dst;
  } edges[] = {
      {{S.Left + ml, S.Top, S.Right - mr, S.Top + mt}, {T.Left + ml, T.Top, T.Right - mr, T.Top + mt}},
      {{S.Left + ml, S.Bottom - mb, S.Right - mr, S.Bottom},
       {T.Left + ml, T.Bottom - mb, T.Right - mr, T.Bottom}},
      {{S.Left, S.Top + mt, S.Left + ml, S.Bottom - mb}, {T.Left, T.Top + mt, T.Left + ml, T.Bottom - mb}},
      {{S.Right - mr, S.Top + mt, S.Right, S.Bottom - mb},
       {T.Right - mr, T.Top + mt, T.Right, T.Bottom - mb}},
  };
  for (const auto& e : edges) DrawPiece(canvas, image, e.src, e.dst, n.BorderStyle, n.EdgeKey, whole, clip);
  // Corners are drawn last, at source size, from the target's own corners. They use tsStretch onto
  // a destination of equal size, so each piece is copied without scaling.
  const struct {
    TRect src;
    int x, y;
    bool key;
  } corners[] = {
      {{S.Left, S.Top, S.Left + ml, S.Top + mt}, T.Left, T.Top, n.TopLeftKey},
      {{S.Right - mr, S.Top, S.Right, S.Top + mt}, T.Right - mr, T.Top, n.CornerKey},
      {{S.Left, S.Bottom - mb, S.Left + ml, S.Bottom}, T.Left, T.Bottom - mb, n.CornerKey},
      {{S.Right - mr, S.Bottom - mb, S.Right, S.Bottom}, T.Right - mr, T.Bottom - mb, n.CornerKey},
  };
  for (const auto& c : corners)
    DrawPiece(canvas, image, c.src, Bounds(c.x, c.y, c.src.Width(), c.src.Height()), tsStretch,
              c.key, whole, clip);
}

// Where an image of size w x h goes in bounds for a tile style: the whole bounds, the
// image's size centred, or a band as wide (high) as the image centred across the object.
TRect StyleTarget(const TRect& b, int w, int h, uint8_t style) {
  // Example: bounds 0..100 wide and an image 20 wide with tsVertCenterTile give x = 40, so the
  // band is 40..60 over the full height.
  switch (style) {
    case tsCenter: return CenteredBox(b, w, h);
    case tsVertCenterStretch:
    case tsVertCenterTile: {
      const int x = b.Left + (b.Width() - w) / 2;
      return {x, b.Top, x + w, b.Bottom};
    }
    case tsHorzCenterStretch:
    case tsHorzCenterTile: {
      const int y = b.Top + (b.Height() - h) / 2;
      return {b.Left, y, b.Right, y + h};
    }
    default: return b;
  }
}

// Alignments 0 to 8 are mapped through the table; any larger value falls back to the same flags as
// entry 4.
uint32_t TextAlignFlags(uint8_t align) {
  static constexpr uint32_t kFlags[] = {0x20, 0x21, 0x22, 0x24, 0x25, 0x26, 0x28, 0x29, 0x2A};
  return align < 9 ? kFlags[align] : 0x25;
}

// Only left and right are swapped; every other value is returned unchanged.
uint8_t MirroredAlign(uint8_t align) {
  switch (align) {
    case taTopLeft: return taTopRight;
    case taTopRight: return taTopLeft;
    case taLeft: return taRight;
    case taRight: return taLeft;
    case taBottomLeft: return taBottomRight;
    case taBottomRight: return taBottomLeft;
    default: return align;
  }
}

bool Valid(const TteBitmapLink& link) { return link.IsValid(); }

// A caption's text flags: the alignment's, turned to the other side where the user's
// locale reads right to left and the object does not read left to right (BiDiMode 0),
// with the right-to-left reading order for BiDiMode 1.
uint32_t CaptionFlags(uint8_t align, uint8_t biDiMode) {
  uint32_t flags = TextAlignFlags(align);
  // Only the locale's direction and BiDiMode count here; with BiDiMode 0 the alignment stays as
  // given.
  if (biDiMode != 0 && QLocale().textDirection() == Qt::RightToLeft) {
    // Right-aligned text flips to the left by clearing DT_RIGHT, left-aligned text gains DT_RIGHT,
    // and centred text keeps its flags.
    if (flags & DT_RIGHT)
      flags &= ~uint32_t(DT_RIGHT);
    else if (!(flags & DT_CENTER))
      flags |= DT_RIGHT;
    if (biDiMode == 1) flags |= DT_RTLREADING;
  }
  return flags | DT_NOPREFIX;
}

}  // namespace

// ---- layout

void TSeSkinObject::SetBounds(const TRect& r) {
  // Width and height are differences taken in 64 bits and floored at 0, so an inverted rectangle
  // gets a size of 0 and a huge span cannot wrap before SeCoord.
  const int32_t left = SeCoord(r.Left), top = SeCoord(r.Top);
  const int32_t w = SeCoord(std::max<int64_t>(0, int64_t(r.Right) - r.Left));
  const int32_t h = SeCoord(std::max<int64_t>(0, int64_t(r.Bottom) - r.Top));
  // An unchanged rectangle returns at once, which also ends the SetBounds/AlignChildren recursion
  // for children that stay where they are.
  if (left == Left && top == Top && w == Width && h == Height) return;
  // The old bounds are kept while the children are aligned, because the anchored alignments move
  // children by the difference between the old and new bounds.
  OldLeft = Left;
  OldTop = Top;
  OldWidth = Width;
  OldHeight = Height;
  Left = left;
  Top = top;
  Width = w;
  Height = h;
  AlignChildren();
  // After this, old equals new, so a later AlignChildren (PaintWith calls one on every paint) sees
  // no change and leaves anchored children where they are.
  OldLeft = Left;
  OldTop = Top;
  OldWidth = Width;
  OldHeight = Height;
}

void TSeSkinObject::AlignChildren() {
  // r starts as the whole object and shrinks as bands are taken off; centred and client children
  // later use whatever is left.
  TRect r = BoundsRect();
  auto visible = [this](auto&& each) {
    for (auto& child : children_)
      if (child->Visible) each(*child);
  };
  // Steps 1 to 4: bands taken off the top and bottom, then off the left and right, first
  // for the "most" alignments, then for the plain ones.
  auto bands = [&](TSeAlign top, TSeAlign bottom, TSeAlign left, TSeAlign right) {
    // Children are taken in list order. Example: in an object from y 0 to 100, two saTop children
    // of height 20 get 0..20 and 20..40, leaving r.Top at 40.
    visible([&](TSeSkinObject& c) {
      const int h = c.Height;
      if (c.Align == top) {
        c.SetBounds({r.Left, r.Top, r.Right, r.Top + h});
        r.Top = SeCoord(int64_t(r.Top) + h);
      } else if (c.Align == bottom) {
        c.SetBounds({r.Left, r.Bottom - h, r.Right, r.Bottom});
        r.Bottom = SeCoord(int64_t(r.Bottom) - h);
      }
    });
    visible([&](TSeSkinObject& c) {
      const int w = c.Width;
      if (c.Align == left) {
        c.SetBounds({r.Left, r.Top, r.Left + w, r.Bottom});
        r.Left = SeCoord(int64_t(r.Left) + w);
      } else if (c.Align == right) {
        c.SetBounds({r.Right - w, r.Top, r.Right, r.Bottom});
        r.Right = SeCoord(int64_t(r.Right) - w);
      }
    });
  };
  bands(saMostTop, saMostBottom, saMostLeft, saMostRight);
  bands(saTop, saBottom, saLeft, saRight);
  // Text-aligned children are walked from last to first. Each keeps its position and height and
  // gets the width of its text plus its text margins, or just the margins when Text is empty.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TSeSkinObject& c = **it;
    if (!c.Visible || c.Align != saText) continue;
    TCanvas& measure = MeasureCanvas();
    measure.Font = c.GetFont().ToFont();
    const int w = SeCoord(int64_t(c.Text.isEmpty() ? 0 : measure.TextWidth(c.Text)) + c.TextMarginLeft +
                          c.TextMarginRight);
    c.SetBounds(Bounds(c.Left, c.Top, w, c.Height));
  }
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TSeSkinObject& c = **it;
    // Centred children go in the rectangle left over after all the bands, not in the whole object.
    if (c.Visible && c.Align == saCenter) c.SetBounds(CenteredBox(r, c.Width, c.Height));
  }
  visible([&](TSeSkinObject& c) {
    if (c.Align == saClient) c.SetBounds(r);
  });
  visible([&](TSeSkinObject& c) {
    // saAll uses a box from 0,0 of this object's size, not offset by Left and Top.
    if (c.Align == saAll) c.SetBounds({0, 0, Width, Height});
  });
  // The anchored alignments go over every child, whether visible or not.
  for (auto& child : children_) {
    TSeSkinObject& c = *child;
    switch (c.Align) {
      // Like saAll, this is measured from 0,0 at this object's width.
      case saTopRightAngle: c.SetBounds({Width - c.Width, 0, Width, c.Height}); break;
      case saTopLeft:
        // OldWidth 0 means the object had no size before, so there is no earlier position to keep
        // the child relative to. Example for saTopRight: an object at Left 0 that widens from 100
        // to 120 moves a child at Left 90 to 0 + 120 + 90 - 0 - 100 = 110.
        if (OldWidth > 0)
          c.SetBounds(Bounds(Left + c.Left - OldLeft, Top + c.Top - OldTop, c.Width, c.Height));
        break;
      case saTopRight:
        if (OldWidth > 0)
          c.SetBounds(Bounds(Left + Width + c.Left - OldLeft - OldWidth, Top + c.Top - OldTop,
                             c.Width, c.Height));
        break;
      // Only Top is shifted, by the change in height. No SetBounds call is made, so this child's
      // own children are not re-aligned by this step.
      case saBottomLeft: c.Top = SeCoord(int64_t(c.Top) + Height - OldHeight); break;
      case saBottomRight:
        // Anchored to the bottom-right corner: the child follows the object's right and
        // bottom edges, so its distance to them stays as the skin author drew it.
        if (OldWidth > 0 || OldHeight > 0)
          c.SetBounds(Bounds(Left + Width + c.Left - OldLeft - OldWidth,
                             Top + Height + c.Top - OldTop - OldHeight, c.Width, c.Height));
        break;
      default: break;
    }
  }
}

// Parents are aligned before their children, so each child lays out inside its updated bounds.
// Children whose bounds did not change are reached only through this walk.
void TSeSkinObject::AlignTree() {
  AlignChildren();
  for (auto& child : children_) child->AlignTree();
}

// ---- caption buttons

namespace {

// The window-button bit that shows a caption button of this action, or -1.
int ButtonBit(TSeAction action, uint8_t windowState) {
  // Each bit indexes the buttons mask given to SetButtons; sbaRestore reads bit 6 when the window
  // state is 2 and bit 4 otherwise.
  switch (action) {
    case sbaClose: return 1;
    case sbaHelp: return 2;
    case sbaMinimize: return 3;
    case sbaMaximize: return 5;
    case sbaRestore: return windowState == 2 ? 6 : 4;
    case sbaRollUp: return 7;
    case sbaRollDown: return 8;
    case sbaTray: return 9;
    case sbaSysMenu: return 0;
    default: return -1;
  }
}

void ShowForButtons(TSeSkinObject& button, TSeAction action, uint16_t buttons) {
  const int bit = ButtonBit(action, button.State);
  // Example: buttons 0x0002 has only bit 1 set, so a close button shows and a minimize button (bit
  // 3) hides. Actions with no bit keep their current visibility.
  if (bit >= 0) button.Visible = (buttons >> bit) & 1;
}

void ShowForState(TSeSkinObject& button, TSeAction action, uint8_t state) {
  // Visible is reset to true first, so SetState overrides whatever SetButtons decided; whichever
  // of the two is called later wins.
  button.Visible = true;
  auto hideIf = [&](std::initializer_list<TSeAction> hidden) {
    for (TSeAction a : hidden)
      if (a == action) button.Visible = false;
  };
  // Any state not listed here shows every button.
  switch (state) {
    case 0: hideIf({sbaRestore, sbaRollDown}); break;
    case 2: hideIf({sbaMaximize, sbaRollDown}); break;
    case 3: hideIf({sbaMinimize, sbaMaximize, sbaRollUp, sbaRollDown}); break;
    case 4: hideIf({sbaRestore, sbaRollUp}); break;
    default: break;
  }
}

}  // namespace

void TSeSystemButton::SetButtons(uint16_t buttons) {
  // The base class runs first; visibility is then set from this button's action.
  TSeActiveBitmap::SetButtons(buttons);
  ShowForButtons(*this, Action, buttons);
}

void TSeSystemButton::SetState(uint8_t state) {
  TSeActiveBitmap::SetState(state);
  ShowForState(*this, Action, state);
}

void TSeSysButtonSkinObject::SetButtons(uint16_t buttons) {
  TSeBitmapSkinObject::SetButtons(buttons);
  ShowForButtons(*this, Action, buttons);
}

void TSeSysButtonSkinObject::SetState(uint8_t state) {
  TSeBitmapSkinObject::SetState(state);
  ShowForState(*this, Action, state);
}

// ---- painting

bool TSeSkinObject::Intersects(const TRect& clip) const {
  // An empty clip never intersects anything, so callers that treat an empty clip as "paint
  // everything" check clip.IsEmpty() themselves.
  return !IntersectRect(clip, BoundsRect()).IsEmpty();
}

void TSeSkinObject::Paint(TCanvas& canvas, const TRect& clip) { PaintAs(canvas, clip, Color, Font); }

void TSeSkinObject::PaintAs(TCanvas& canvas, const TRect& clip, TColor color, const TSeFont& font) {
  // An empty clip means no clipping. Round-mask objects only supply a window shape and are never
  // painted.
  if (!Visible || Empty() || (!clip.IsEmpty() && !Intersects(clip)) || Kind == skRoundMask) return;
  // An object with children draws its own fill and caption only when DrawIfOwner is set; its
  // children are painted either way.
  if (children_.empty() || DrawIfOwner) {
    if (color != clNone) FillRectColor(canvas, BoundsRect(), color);
    PaintCaption(canvas, font);
  }
  PaintChildren(canvas, clip);
}

void TSeSkinObject::PaintChildren(TCanvas& canvas, const TRect& clip) {
  // Children are painted in list order, so later children cover earlier ones.
  for (auto& child : children_)
    if (child->Visible && !child->Empty() && (clip.IsEmpty() || child->Intersects(clip)))
      child->Paint(canvas, clip);
}

void TSeSkinObject::PaintCaption(TCanvas& canvas, const TSeFont& font) {
  if (Text.isEmpty()) return;
  // A caption of "-" is a separator: a 1-pixel line in the font colour across the middle, inset 3
  // pixels on each side. Example: Top 10 and Height 20 draw the line at y 20.
  if (Text == QLatin1String("-")) {
    const int y = Top + Height / 2;
    FillRectColor(canvas, {Left + 3, y, Left + Width - 3, y + 1}, font.Color);
    return;
  }
  // The canvas belongs to the caller, so its font and brush are restored before returning.
  const TFont savedFont = canvas.Font;
  const TBrush savedBrush = canvas.Brush;
  // The bottom text margin is not applied; the rectangle runs down to the object's bottom edge.
  TRect r{Left + TextMarginLeft, Top + TextMarginTop, Left + Width - TextMarginRight, Top + Height};
  const uint32_t flags = CaptionFlags(TextAlign, BiDiMode);
  canvas.Font = font.ToFont();
  if (!Enabled) canvas.Font.Color = 0x808080;
  canvas.Brush.Style = TBrushStyle::bsClear;
  // Only titles are shortened with an ellipsis, to the width between the left and right text
  // margins.
  const QString text =
      Kind == skTitle ? EllipsizeText(canvas, Text, Width - TextMarginLeft - TextMarginRight) : Text;
  // The grey shadow is drawn one pixel down and to the right before the main text, so the text
  // covers it.
  if (TextEffect == teShadow) {
    const TColor color = canvas.Font.Color;
    canvas.Font.Color = 0x808080;
    TRect shadow = r.Offset(1, 1);
    canvas.DrawText(text, shadow, flags);
    canvas.Font.Color = color;
  }
  TRect main = r;
  canvas.DrawText(text, main, flags);
  // The second text uses the mirrored alignment without the right-to-left handling; for example, a
  // top-left caption pairs with a top-right Text2.
  if (!Text2.isEmpty()) {
    TRect second = r;
    canvas.DrawText(Text2, second, TextAlignFlags(MirroredAlign(TextAlign)) | DT_NOPREFIX);
  }
  canvas.Font = savedFont;
  canvas.Brush = savedBrush;
}

void TSeActiveObject::Paint(TCanvas& canvas, const TRect& clip) {
  // States 5 to 7 count as active, as does the Active flag.
  const bool active = Active || (State >= 5 && State <= 7);
  PaintAs(canvas, clip, active ? ActiveColor : Color, active ? ActiveFont : FontForState(State));
}

void TSeActiveSkinObject::Paint(TCanvas& canvas, const TRect& clip) {
  PaintAs(canvas, clip, State == 5 || State == 7 ? ActiveColor : Color, FontForState(State));
}

void TSeColorButtonObject::Paint(TCanvas& canvas, const TRect& clip) {
  const TColor colors[] = {HotColor, PressedColor, FocusedColor, DisabledColor};
  // States 5 to 8 pick the hot, pressed, focused and disabled colours, so State 6 gives
  // PressedColor; every other state uses Color.
  PaintAs(canvas, clip, State >= 5 && State <= 8 ? colors[State - 5] : Color, FontForState(State));
}

void TSeTextObject::Paint(TCanvas& canvas, const TRect& clip) { PaintAs(canvas, clip, Color, GetFont()); }

void TSeBitmapObject::Paint(TCanvas& canvas, const TRect& clip) { PaintWith(canvas, clip, Bitmap, Font); }

void TSeBitmapObject::PaintWith(TCanvas& canvas, const TRect& clip, TteBitmapLink& image,
                                const TSeFont& font) {
  // This is the same visibility and clip test as PaintAs, and nothing at all is drawn when the
  // image link is invalid.
  if (!Visible || Empty() || (!clip.IsEmpty() && !Intersects(clip))) return;
  if (!Valid(image)) return;
  const TRect b = BoundsRect();
  const TteBitmapLink& link = image;
  // With no margins, the image is drawn as one piece placed by StyleTarget. With margins, it is
  // cut as a nine-slice whose centre uses TileStyle and whose edges use BorderTileStyle.
  if (MarginLeft == 0 && MarginTop == 0 && MarginRight == 0 && MarginBottom == 0) {
    if (Color == clNone) {
      PaintAs(canvas, clip, Color, font);
      return;
    }
    const TRect s = link.Rect();
    const TRect target = StyleTarget(b, s.Width(), s.Height(), TileStyle);
    DrawPiece(canvas, *link.Bitmap, s, target, TileStyle, link.CenterTransparent, b, clip);
  } else {
    // The target is worked out from the full link size, so centred styles place the whole image
    // before it is cut. Both corner key slots take CornerTransparent here.
    TNineSlice n{StyleTarget(b, link.Right - link.Left, link.Bottom - link.Top, TileStyle),
                 MarginLeft, MarginTop, MarginRight, MarginBottom, TileStyle, BorderTileStyle,
                 link.CenterTransparent, link.MarginTransparent, link.CornerTransparent,
                 link.CornerTransparent};
    PaintNineSlice(canvas, link, n, b, clip);
  }
  PaintCaption(canvas, font);
  // Children are realigned on every paint; because SetBounds leaves the old bounds equal to the
  // new ones, anchored children do not drift.
  AlignChildren();
  PaintChildren(canvas, clip);
}

void TSeActiveBitmap::Paint(TCanvas& canvas, const TRect& clip) {
  const bool active = Active || (State >= 5 && State <= 7);
  // The active image is used only when it is valid; otherwise Bitmap is used.
  PaintWith(canvas, clip, active && Valid(ActiveBitmap) ? ActiveBitmap : Bitmap, GetFont());
}

void TSeButtonObject::Paint(TCanvas& canvas, const TRect& clip) {
  TteBitmapLink* byState[] = {&BitmapHot, &BitmapPressed, &BitmapFocused, &BitmapDisabled};
  TteBitmapLink* image = &Bitmap;
  // States 5 to 8 select the hot, pressed, focused or disabled image, falling back to Bitmap when
  // that link is invalid.
  if (State >= 5 && State <= 8 && Valid(*byState[State - 5])) image = byState[State - 5];
  PaintWith(canvas, clip, *image, Font);
}

void TSeSystemButton::Paint(TCanvas& canvas, const TRect& clip) {
  // The window icon needs the window; the skin-file theme paints it after the button.
  if (Empty() || Action == sbaSysMenu) return;
  // When inactive, the children are painted with state 8 and then given back this button's State.
  if (!Active) {
    SetChildrenState(8);
    TSeActiveBitmap::Paint(canvas, clip);
    SetChildrenState(State);
    return;
  }
  if (ButtonState == 0) {
    TSeActiveBitmap::Paint(canvas, clip);
    return;
  }
  // ButtonState 1 uses the hot image and any other non-zero value uses the pressed one, with the
  // children in state 5 or 6 for the paint. Active is cleared while painting and then set back to
  // true, the value it had on entry to this branch.
  TteBitmapLink& swap = ButtonState == 1 ? BitmapHot : BitmapPressed;
  Active = false;
  SetChildrenState(ButtonState == 1 ? 5 : 6);
  PaintWith(canvas, clip, Valid(swap) ? swap : Bitmap, Font);
  SetChildrenState(State);
  Active = true;
}

// The clip is ignored; bitmap skin objects paint whenever they are visible.
void TSeBitmapSkinObject::Paint(TCanvas& canvas, const TRect&) { PaintWith(canvas, Bitmap); }

void TSeBitmapSkinObject::PaintWith(TCanvas& canvas, TteBitmapLink& image) {
  if (!Visible || Empty() || !Valid(image)) return;
  const TRect b = BoundsRect(), s = image.Rect();
  // Only tile, stretch and centre draw the image; other styles draw just the caption. An empty
  // clip is passed to the tiling.
  if (TileStyle == tsTile || TileStyle == tsStretch || TileStyle == tsCenter)
    DrawPiece(canvas, *image.Bitmap, s, b, TileStyle, image.CenterTransparent, b, {});
  PaintCaption(canvas, Font);
}

void TSeFormBitmapSkinObject::Paint(TCanvas& canvas, const TRect&) {
  // The inactive image is used only when the form is inactive and that link is valid.
  PaintWith(canvas, !Active && Valid(InactiveBitmap) ? InactiveBitmap : Bitmap);
}

void TSeSysButtonSkinObject::Paint(TCanvas& canvas, const TRect&) {
  if (Action == sbaSysMenu) return;
  TteBitmapLink* image = &Bitmap;
  // ButtonState 1 picks the hover image and 2 picks the down image, each only when valid.
  if (ButtonState == 1 && Valid(BitmapHover)) image = &BitmapHover;
  if (ButtonState == 2 && Valid(BitmapDown)) image = &BitmapDown;
  PaintWith(canvas, *image);
}

void TSeBitmapBoxObject::Paint(TCanvas& canvas, const TRect&) { PaintBox(canvas, Bitmap); }

void TSeBitmapBoxObject::PaintBox(TCanvas& canvas, TteBitmapLink& image) {
  if (!Visible || Empty() || !Valid(image)) return;
  // Only the three plain styles are known to boxes; any other draws no piece.
  auto known = [](TscTileStyle s) { return s <= tsCenter ? uint8_t(s) : kNoPiece; };
  const TRect b = BoundsRect();
  const bool key = image.CenterTransparent;
  // Every piece uses the image's CenterTransparent key except the top-left corner, which follows
  // Masked.
  const TNineSlice n{b, MarginLeft, MarginTop, MarginRight, MarginBottom, known(TileStyle),
                     known(BorderTileStyle), key, key, key, Masked};
  PaintNineSlice(canvas, image, n, b, {});
  PaintCaption(canvas, Font);
}

void TSeActiveBitmapBoxObject::Paint(TCanvas& canvas, const TRect&) {
  // States 5 and 7 use the focused image when it is valid.
  PaintBox(canvas, (State == 5 || State == 7) && Valid(FocusedBitmap) ? FocusedBitmap : Bitmap);
}

void TSeButtonBitmapBoxObject::Paint(TCanvas& canvas, const TRect&) {
  TteBitmapLink* byState[] = {&HotBitmap, &PressedBitmap, &FocusedBitmap, &DisabledBitmap};
  TteBitmapLink* image = &Bitmap;
  if (State >= 5 && State <= 8 && Valid(*byState[State - 5])) image = byState[State - 5];
  PaintBox(canvas, *image);
}

void TSeLinkSkinObject::Paint(TCanvas& canvas, const TRect&) {
  // Only State 1 draws anything: a white box with a black frame and LinkControl centred on one
  // line in italic Arial.
  if (!Visible || Empty() || State != 1) return;
  FillRectColor(canvas, BoundsRect(), clWhite);
  DrawRect(canvas, BoundsRect(), clBlack);
  const TFont savedFont = canvas.Font;
  const TBrush savedBrush = canvas.Brush;
  canvas.Font = DefaultThemeFont();
  canvas.Font.setFamily(QStringLiteral("Arial"));
  canvas.Font.setItalic(true);
  canvas.Font.Color = clBlack;
  canvas.Brush.Style = TBrushStyle::bsClear;
  TRect r = BoundsRect();
  canvas.DrawText(LinkControl, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  canvas.Font = savedFont;
  canvas.Brush = savedBrush;
}

// ---- regions

namespace {

// The rounded rectangle (l, t, r, b) with corner ellipses ew x eh. Only the corner rows
// are worked out one by one; rows of the same width are merged into one band, and the
// straight middle is a single band, so the shape costs the ellipse's height, not the
// object's. Null when the budget runs out first.
std::optional<QRegion> RoundRectRegion(const TRect& rect, int ew, int eh, TSeRegionBudget& budget) {
  const int w = rect.Width(), h = rect.Height();
  ew = std::clamp(ew, 0, w);
  eh = std::clamp(eh, 0, h);
  // A corner under 2 pixels would round nothing, so the plain rectangle is returned and no budget
  // is spent.
  if (ew < 2 || eh < 2) return QRegion(rect.ToQRect());
  const double a = ew / 2.0, b = eh / 2.0;
  // Rows at least b from both edges are straight.
  const int cornerRows = std::min(h, int(std::ceil(b)) + 1);
  // The budget is charged two rows per corner row, one at the top and one at the bottom, before
  // any work starts. Example: a 20x20 rectangle with 8x8 corners gives a = b = 4 and cornerRows =
  // 5, so it spends 10.
  if (!budget.Spend(2 * int64_t(cornerRows))) return std::nullopt;
  // The inset comes from the row centre's distance to the nearer edge. For a = b = 4, row 0 is 0.5
  // from the edge, giving dy = 0.875 and an inset that rounds to 2; row 1 gives 1, and rows 2 to 4
  // give 0.
  auto insetAt = [&](int y) {
    const double fromEdge = std::min(y + 0.5, h - y - 0.5);
    if (fromEdge >= b) return 0;
    const double dy = (b - fromEdge) / b;
    return int(std::lround(a - a * std::sqrt(std::max(0.0, 1 - dy * dy))));
  };
  std::vector<QRect> bands;
  auto addRows = [&](int y0, int y1, int inset) {  // rows [y0, y1) of one inset
    // Rows that are inset away entirely (width 0 or less) are dropped.
    if (y0 >= y1 || w - 2 * inset <= 0) return;
    const QRect band(rect.Left + inset, rect.Top + y0, w - 2 * inset, y1 - y0);
    // A band is merged when its left and right match and it starts on the row after the last band
    // ends (QRect's bottom is inclusive). In the example, rows 2 to 17 become one band 20 wide,
    // giving 5 bands in all.
    if (!bands.empty() && bands.back().left() == band.left() && bands.back().right() == band.right() &&
        bands.back().bottom() + 1 == band.top())
      bands.back().setBottom(band.bottom());
    else
      bands.push_back(band);
  };
  const int topEnd = std::min(cornerRows, h);
  // bottomStart is never above topEnd, so for short shapes the top and bottom rows do not overlap
  // and the middle band is empty.
  const int bottomStart = std::max(topEnd, h - cornerRows);
  for (int y = 0; y < topEnd; ++y) addRows(y, y + 1, insetAt(y));
  addRows(topEnd, bottomStart, 0);
  for (int y = bottomStart; y < h; ++y) addRows(y, y + 1, insetAt(y));
  QRegion region;
  // The bands run top to bottom without overlap, one per row range, which is the order setRects
  // takes them in.
  region.setRects(bands.data(), int(bands.size()));
  return region;
}

// The union of many shapes, taken pairwise so that each rectangle is merged about
// log n times instead of once for every shape that comes after it.
QRegion UniteAll(std::vector<QRegion> parts) {
  // Example with 5 parts: step 1 adds 1 into 0 and 3 into 2, step 2 adds 2 into 0, and step 4 adds
  // 4 into 0, so the whole union ends in parts[0].
  if (parts.empty()) return {};
  for (size_t step = 1; step < parts.size(); step *= 2)
    for (size_t i = 0; i + step < parts.size(); i += 2 * step) parts[i] += parts[i + step];
  return parts.front();
}

}  // namespace

std::optional<QRegion> TSeSkinObject::Region() {
  TSeRegionBudget budget;
  std::optional<QRegion> region = RegionWithin(budget);
  // If the budget runs out anywhere, the shape is the bounding rectangle; otherwise the result may
  // be nullopt for hidden or unshaped kinds.
  if (budget.Exhausted()) return QRegion(BoundsRect().ToQRect());
  return region;
}

std::optional<QRegion> TSeSkinObject::RegionWithin(TSeRegionBudget& budget) {
  // Hidden and empty objects and the transparent and no-mask kinds give no shape, so they leave
  // holes in a parent's union.
  if (!Visible || Kind == skTranparentOnly || Kind == skTranparent || Kind == skNoMask || Empty())
    return std::nullopt;
  // A masked container that does not draw itself is shaped as the union of its children's shapes.
  if (!children_.empty() && !DrawIfOwner && Masked) {
    std::vector<QRegion> parts;
    for (auto& child : children_) {
      // Each child costs 1 before its own cost, so a wide tree of shapeless children still uses up
      // budget.
      if (!budget.Spend(1)) return std::nullopt;
      if (std::optional<QRegion> r = child->RegionWithin(budget)) parts.push_back(std::move(*r));
      if (budget.Exhausted()) return std::nullopt;
    }
    // Merging costs about a row per rectangle and level.
    int64_t rects = 0;
    for (const QRegion& r : parts) rects += r.rectCount();
    // Example: 4 parts holding 10 rectangles in total cost 10 * bit_width(4) = 30.
    if (!budget.Spend(rects * int64_t(std::bit_width(parts.size())))) return std::nullopt;
    return UniteAll(std::move(parts));
  }
  return CreateRegion(budget);
}

std::optional<QRegion> TSeSkinObject::CreateRegion(TSeRegionBudget& budget) {
  if (Kind == skRoundMask)
    return RoundRectRegion({Left, Top, Left + Width + 1, Top + Height + 1}, MarginLeft, MarginTop, budget);
  return QRegion(BoundsRect().ToQRect());
}

std::optional<QRegion> TSeBitmapObject::CreateRegion(TSeRegionBudget& budget) {
  if (!Valid(Bitmap)) return std::nullopt;
  // Window parts are small; a shape larger than any screen is taken as its rectangle.
  constexpr int64_t kMaxShapePixels = int64_t(1) << 24;
  // 1 << 24 pixels is 4096 x 4096. Client kinds and unmasked bitmaps take their plain rectangle.
  if (Kind == skClient || !Masked || int64_t(Width) * Height > kMaxShapePixels)
    return QRegion(BoundsRect().ToQRect());
  // The cost is one unit per pixel of the scratch image.
  if (!budget.Spend(int64_t(Width) * Height)) return std::nullopt;
  TteBitmap scratch;
  scratch.SetSize(Width, Height);
  // The scratch starts filled with the colour key, and the origin shift puts the object's Left,
  // Top at the scratch's corner, so only what Paint draws differs from the key.
  scratch.Fill(kTeColorKey);
  TCanvas& canvas = scratch.Canvas();
  canvas.SetOrigin({Left, Top});
  // An empty clip is passed, so the whole object is painted.
  Paint(canvas, {});
  return scratch.CreateRegion(Left, Top);
}
