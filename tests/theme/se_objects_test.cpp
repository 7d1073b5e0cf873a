// Skin objects: layout, exact pixels of image painting, states, regions, hit tests and
// caption-button visibility, on small trees built here.
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "se_objects.h"

namespace {

// A w x h image whose pixel (x, y) is Cell(x, y): every pixel distinct and opaque.
TteColor Cell(int x, int y) { return 0xFF000000u | uint32_t(0x10 * (y + 1)) << 8 | uint32_t(0x10 * (x + 1)); }
// Painted before each object paints, so a pixel still equal to it was left untouched; its red byte
// is 0x20 while every Cell has red 0, e.g. Cell(1, 0) is 0xFF001020, so it never matches an image
// pixel.
constexpr TteColor kBack = 0xFF202020;

// Image list shared by one test's objects: a 4 x 4 GRID of distinct Cell pixels and three 2 x 2
// solid images, RED, GREEN and BLUE, whose every pixel names the image that was drawn.
struct TSkin {
  TteBitmapList Images;
  TSkin() {
    auto grid = std::make_unique<TteBitmap>();
    grid->Name = QStringLiteral("GRID");
    grid->SetSize(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) grid->SetPixel(x, y, Cell(x, y));
    Images.Add(std::move(grid));
    for (auto [name, color] : {std::pair{"RED", 0xFFFF0000u}, {"GREEN", 0xFF00FF00u}, {"BLUE", 0xFF0000FFu}}) {
      auto solid = std::make_unique<TteBitmap>();
      solid->Name = QLatin1String(name);
      solid->SetSize(2, 2);
      solid->Fill(color);
      Images.Add(std::move(solid));
    }
  }
  // Names the image and its source rectangle as left, top, right and bottom; the default takes the
  // whole 4 x 4 GRID, so the 2 x 2 solids are linked with {0, 0, 2, 2}.
  void Link(TteBitmapLink& link, const char* name, TRect r = {0, 0, 4, 4}) {
    link.Name = QLatin1String(name);
    link.Left = r.Left;
    link.Top = r.Top;
    link.Right = r.Right;
    link.Bottom = r.Bottom;
  }
  // Tests call this after setting an object's links and bounds and before painting, so the list is
  // handed over before Prepare runs.
  void Bind(TSeSkinObject& o) {
    o.BindBitmapList(&Images);
    o.Prepare();
  }
};

// Paints an object once into a fresh w x h bitmap filled with kBack and keeps the result for pixel
// checks through At.
struct TPainted {
  TteBitmap Pixels;
  TPainted(TSeSkinObject& o, int w, int h) {
    Pixels.SetSize(w, h);
    Pixels.Fill(kBack);
    o.Paint(Pixels.Canvas(), {});
  }
  TteColor At(int x, int y) const { return Pixels.GetPixel(x, y); }
};

// Where an image column lands: tiled pieces repeat, stretched ones spread (nearest).
int Tiled(int d, int span, int first) { return first + d % span; }
// Stretched picks the nearest column by integer division: six destination pixels over a 2-pixel
// span starting at column 1 map to 1, 1, 1, 2, 2, 2, while Tiled alternates 1, 2, 1, 2.
int Stretched(int d, int length, int span, int first) { return first + d * span / length; }

}  // namespace

TEST(SkinObjectPaint, NineSliceTilesOrStretchesCentreAndEdgesByStyle) {
  // A 4 x 4 image with 1-pixel margins into an 8 x 6 object: corners once, edges and
  // centre (2 pixels of image) across 6 x 4 pixels.
  for (TscTileStyle style : {tsTile, tsStretch}) {
    TSkin skin;
    TSeBitmapObject o;
    skin.Link(o.Bitmap, "GRID");
    o.MarginLeft = o.MarginTop = o.MarginRight = o.MarginBottom = 1;
    // Edges and centre share one style, so every middle row and column of the expected picture
    // follows the same mapping.
    o.TileStyle = o.BorderTileStyle = style;
    o.SetBounds({0, 0, 8, 6});
    skin.Bind(o);
    const TPainted p(o, 8, 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        // Maps an object coordinate to an image coordinate: the first and last pixel are the
        // 1-pixel margins (image 0 and 3), the rest is the middle span; vertically, size 6 leaves
        // rows 1 to 4, which stretch to image rows 1, 1, 2, 2.
        auto map = [&](int d, int size) {
          if (d == 0) return 0;
          if (d == size - 1) return 3;
          return style == tsTile ? Tiled(d - 1, 2, 1) : Stretched(d - 1, size - 2, 2, 1);
        };
        // ASSERT stops at the first wrong pixel, so a broken style reports one position instead of
        // all 48.
        ASSERT_EQ(p.At(x, y), Cell(map(x, 8), map(y, 6)))
            << "style " << int(style) << " at (" << x << ", " << y << ")";
      }
  }
}

TEST(SkinObjectPaint, ImageWithoutMarginsFollowsTileStyle) {
  // The 2 x 2 top-left quarter of the grid into a 6 x 6 object.
  const struct {
    TscTileStyle Style;
    TRect Covered;  // where the image lands; the rest keeps the background
    // Whether the expected pixels repeat the 2 x 2 image from the covered rectangle's top-left
    // corner or spread it over the covered area.
    bool Tiles;
  } cases[] = {
      {tsTile, {0, 0, 6, 6}, true},
      {tsCenter, {2, 2, 4, 4}, true},
      {tsVertCenterTile, {2, 0, 4, 6}, true},
      {tsHorzCenterTile, {0, 2, 6, 4}, true},
      {tsStretch, {0, 0, 6, 6}, false},
  };
  for (const auto& c : cases) {
    TSkin skin;
    TSeBitmapObject o;
    // Source rectangle {0, 0, 2, 2} is the grid's top-left quarter, so every expected image pixel
    // is one of Cell(0..1, 0..1).
    skin.Link(o.Bitmap, "GRID", {0, 0, 2, 2});
    o.TileStyle = c.Style;
    o.SetBounds({0, 0, 6, 6});
    skin.Bind(o);
    const TPainted p(o, 6, 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        TteColor want = kBack;
        if (c.Covered.Contains(x, y)) {
          const int dx = x - c.Covered.Left, dy = y - c.Covered.Top;
          // For stretch the 2 image columns spread over 6 pixels: dx 0 to 2 give column 0 and dx 3
          // to 5 give column 1; tiled cases repeat every 2 pixels from the covered corner, so the
          // centred case at (2, 2) shows the quarter once.
          want = c.Tiles ? Cell(dx % 2, dy % 2) : Cell(dx * 2 / 6, dy * 2 / 6);
        }
        ASSERT_EQ(p.At(x, y), want) << "style " << int(c.Style) << " at (" << x << ", " << y << ")";
      }
  }
}

// With Color clNone and no margins the object is expected to draw nothing, so even (1, 1), inside
// the image's own 2 x 2 area, keeps the background.
TEST(SkinObjectPaint, ImageWithoutMarginsNeedsAColour) {
  TSkin skin;
  TSeBitmapObject o;
  skin.Link(o.Bitmap, "RED", {0, 0, 2, 2});
  o.Color = clNone;
  o.SetBounds({0, 0, 4, 4});
  skin.Bind(o);
  EXPECT_EQ(TPainted(o, 4, 4).At(1, 1), kBack);
}

TEST(SkinObjectPaint, StateChoosesTheImage) {
  const struct {
    uint8_t State;
    TteColor Want;
  } cases[] = {{0, 0xFFFF0000}, {5, 0xFF00FF00}, {6, 0xFF0000FF}, {7, 0xFFFF0000}, {8, 0xFFFF0000}};
  for (const auto& c : cases) {
    TSkin skin;
    TSeButtonObject button;
    skin.Link(button.Bitmap, "RED", {0, 0, 2, 2});
    skin.Link(button.BitmapHot, "GREEN", {0, 0, 2, 2});
    skin.Link(button.BitmapPressed, "BLUE", {0, 0, 2, 2});
    button.SetBounds({0, 0, 4, 4});
    skin.Bind(button);
    button.SetState(c.State);
    // The images are solid, so the corner pixel alone tells which link was painted.
    EXPECT_EQ(TPainted(button, 4, 4).At(3, 3), c.Want) << "state " << int(c.State);
    // The chosen image may stand in for Bitmap only during the paint; afterwards the link must
    // name RED again.
    EXPECT_TRUE(button.Bitmap.Name == QLatin1String("RED")) << "the swap is undone";
  }
}

TEST(SkinObjectPaint, BoxDrawsPiecesAndNothingForUnknownStyles) {
  TSkin skin;
  TSeButtonBitmapBoxObject box;
  skin.Link(box.Bitmap, "GRID");
  box.MarginLeft = box.MarginTop = box.MarginRight = box.MarginBottom = 1;
  box.TileStyle = tsVertCenterTile;  // not known to boxes: no centre
  box.BorderTileStyle = tsStretch;
  box.SetBounds({0, 0, 6, 6});
  skin.Bind(box);
  // Expected: corners copy the image corners once; the top edge, x 1 to 4, stretches image columns
  // 1 and 2, so x = 4 shows Stretched(3, 4, 2, 1) = 2; the centre at (2, 2) stays background.
  const TPainted p(box, 6, 6);
  EXPECT_EQ(p.At(0, 0), Cell(0, 0));
  EXPECT_EQ(p.At(5, 5), Cell(3, 3));
  EXPECT_EQ(p.At(1, 0), Cell(1, 0));
  EXPECT_EQ(p.At(4, 0), Cell(2, 0));
  EXPECT_EQ(p.At(2, 2), kBack) << "no centre for an unknown style";
}

TEST(SkinObjectPaint, OwnerFillsOnlyWithDrawIfOwner) {
  for (bool drawIfOwner : {false, true}) {
    TSeSkinObject parent;
    parent.Color = 0x0000FF;  // red as a platform colour
    parent.DrawIfOwner = drawIfOwner;
    auto* child = new TSeSkinObject(&parent);
    child->Align = saLeft;
    child->Width = 2;
    child->Color = 0x00FF00;
    parent.SetBounds({0, 0, 6, 4});
    const TPainted p(parent, 6, 4);
    EXPECT_EQ(p.At(1, 1), 0xFF00FF00u);
    // The child, aligned left and 2 wide, covers x 0 and 1; (4, 1) lies outside it, so only the
    // owner's own fill reaches it, and the platform colour 0x0000FF reads back from the bitmap as
    // 0xFFFF0000.
    EXPECT_EQ(p.At(4, 1), drawIfOwner ? 0xFFFF0000u : kBack) << "DrawIfOwner " << drawIfOwner;
  }
}

TEST(SkinObjectLayout, ChildrenTakeTheirPlacesByAlignment) {
  TSeSkinObject parent;
  auto add = [&](TSeAlign align, int w, int h) {
    auto* c = new TSeSkinObject(&parent);
    c->Align = align;
    c->Width = w;
    c->Height = h;
    return c;
  };
  TSeSkinObject* top = add(saMostTop, 0, 5);
  TSeSkinObject* left = add(saLeft, 10, 0);
  TSeSkinObject* right = add(saRight, 7, 0);
  TSeSkinObject* client = add(saClient, 0, 0);
  TSeSkinObject* centre = add(saCenter, 4, 3);
  TSeSkinObject* all = add(saAll, 0, 0);
  TSeSkinObject* angle = add(saTopRightAngle, 6, 2);
  // Parent spans x 10 to 110, y 20 to 70: saMostTop takes the top 5 rows, left and right take the
  // other 45 rows at each side (right at 110 - 7 = 103), the client the 83 x 45 between, and the
  // centred child lands at (59, 46).
  parent.SetBounds(Bounds(10, 20, 100, 50));
  EXPECT_EQ(top->BoundsRect(), Bounds(10, 20, 100, 5));
  EXPECT_EQ(left->BoundsRect(), Bounds(10, 25, 10, 45));
  EXPECT_EQ(right->BoundsRect(), Bounds(103, 25, 7, 45));
  EXPECT_EQ(client->BoundsRect(), TRect(20, 25, 103, 70));
  EXPECT_EQ(centre->BoundsRect(), Bounds(20 + (83 - 4) / 2, 25 + (45 - 3) / 2, 4, 3));
  // saAll and saTopRightAngle are expected at the parent's size measured from (0, 0), not from its
  // (10, 20) position; the angle sits at 100 - 6 = 94.
  EXPECT_EQ(all->BoundsRect(), Bounds(0, 0, 100, 50));
  EXPECT_EQ(angle->BoundsRect(), Bounds(94, 0, 6, 2));
}

// A bottom-right child keeps its distance to the parent's right and bottom edges however
// often the parent is laid out.
TEST(SkinObjectLayout, BottomRightChildFollowsTheCorner) {
  TSeSkinObject parent;
  parent.SetBounds(Bounds(0, 0, 50, 40));
  auto* grip = new TSeSkinObject(&parent);
  grip->Align = saBottomRight;
  // Placed 2 pixels inside the 50 x 40 parent's right and bottom edges; after growing to 70 x 60
  // those distances hold: 70 - 2 - 8 = 60 and 60 - 2 - 8 = 50.
  grip->SetBounds(Bounds(40, 30, 8, 8));
  parent.SetBounds(Bounds(0, 0, 70, 60));
  EXPECT_EQ(grip->BoundsRect(), Bounds(60, 50, 8, 8));
  // Two more layout passes must leave the grip where it is.
  parent.AlignTree();
  parent.AlignTree();
  EXPECT_EQ(grip->BoundsRect(), Bounds(60, 50, 8, 8)) << "stable across passes";
  // With the parent at (5, 5) and 30 wide its right edge is 35, and 35 - 2 - 8 = 25, so the corner
  // follows the parent's position as well as its size.
  parent.SetBounds(Bounds(5, 5, 30, 30));
  EXPECT_EQ(grip->BoundsRect(), Bounds(25, 25, 8, 8));
}

TEST(SkinObjectLayout, SetBoundsSkipsTheSameBoundsAndClampsNegativeSizes) {
  TSeSkinObject parent;
  auto* child = new TSeSkinObject(&parent);
  child->Align = saClient;
  parent.SetBounds(Bounds(0, 0, 10, 10));
  child->Left = 3;  // moved by hand; a layout would put it back
  // Identical bounds must not lay the children out again; the hand-set Left of 3 surviving shows
  // that.
  parent.SetBounds(Bounds(0, 0, 10, 10));
  EXPECT_EQ(child->Left, 3);
  // Right -5 with Left 0 gives a width of -5, expected to become 0 while the height of 4 stays.
  parent.SetBounds({0, 0, -5, 4});
  EXPECT_EQ(parent.Width, 0);
  EXPECT_EQ(parent.Height, 4);
}

TEST(SkinObjectLayout, TextChildIsAsWideAsItsMargins) {
  TSeSkinObject parent;
  auto* text = new TSeTextObject(&parent);
  text->Align = saText;
  text->TextMarginLeft = 3;
  text->TextMarginRight = 4;
  parent.SetBounds(Bounds(0, 0, 40, 10));
  // With no text the width is just TextMarginLeft + TextMarginRight, 3 + 4 = 7.
  EXPECT_EQ(text->Width, 7);
  text->Text = QStringLiteral("Caption");
  // The children are laid out again after Text is set before a width beyond the margins is
  // expected.
  parent.AlignChildren();
  EXPECT_GT(text->Width, 7);
}

TEST(SkinObjectLookup, FindChildHitTestAndActions) {
  TSeSkinObject root;
  root.Name = QStringLiteral("Caption");
  // Names match without regard to case, and the search includes the object it starts from.
  EXPECT_EQ(root.FindChild(QStringLiteral("caption")), &root);
  auto* a = new TSeSkinObject(&root);
  a->Name = QStringLiteral("a");
  auto* b = new TSeSystemButton(a);
  b->Name = QStringLiteral("b");
  b->Action = sbaClose;
  auto* over = new TSeSkinObject(&root);
  over->Kind = skTranparent;
  EXPECT_EQ(root.FindChild(QStringLiteral("A\\x")), a) << "only the first segment counts";
  // b lies under a, so both searches must go below the direct children.
  EXPECT_EQ(root.FindByAction(sbaClose), b);
  EXPECT_EQ(root.FindByKind(skSysButton), b);
  root.SetBounds(Bounds(0, 0, 20, 20));
  a->SetBounds(Bounds(0, 0, 10, 10));
  b->SetBounds(Bounds(2, 2, 4, 4));
  over->SetBounds(Bounds(0, 0, 20, 20));
  // over covers the whole root and is added after a, yet the point lands in b: skTranparent
  // objects are passed over.
  EXPECT_EQ(root.HitTest({3, 3}), b) << "a transparent object is not hit";
  // (15, 15) is outside a and over is passed over, so the root itself is hit.
  EXPECT_EQ(root.HitTest({15, 15}), &root);
  b->Visible = false;
  // An invisible object is skipped and the hit falls back to its parent a.
  EXPECT_EQ(root.HitTest({3, 3}), a);
}

TEST(SkinObjectButtons, RestoreShowsByWindowState) {
  const struct {
    uint8_t State;
    uint16_t Buttons;
    bool Visible;
  } cases[] = {{2, 1 << 6, true}, {2, 1 << 4, false}, {0, 1 << 4, true}, {0, 1 << 6, false}};
  for (const auto& c : cases) {
    TSeSystemButton restore;
    restore.Action = sbaRestore;
    restore.SetState(c.State);
    restore.SetButtons(c.Buttons);
    EXPECT_EQ(restore.Visible, c.Visible) << "state " << int(c.State) << " buttons " << c.Buttons;
  }
  TSeSystemButton maximize;
  maximize.Action = sbaMaximize;
  maximize.SetState(2);
  EXPECT_FALSE(maximize.Visible) << "a maximized window shows no maximize button";
  EXPECT_EQ(maximize.Kind, skSysButton);
}

TEST(SkinObjectRegion, RegionsFollowKindsMasksAndKeyedPixels) {
  TSkin skin;
  auto key = std::make_unique<TteBitmap>();
  key->Name = QStringLiteral("SHAPE");
  key->SetSize(3, 3);
  // One key pixel at (0, 0) in a grey 3 x 3 image: the only point the image should cut from the
  // region.
  key->Fill(0xFF808080);
  key->SetPixel(0, 0, kTeColorKey);
  skin.Images.Add(std::move(key));

  TSeSkinObject form;
  auto* shaped = new TSeBitmapObject(&form);
  skin.Link(shaped->Bitmap, "SHAPE", {0, 0, 3, 3});
  shaped->Align = saMostTop;
  shaped->Height = 3;
  auto* ignored = new TSeSkinObject(&form);
  ignored->Kind = skNoMask;
  ignored->Align = saClient;
  // Form at (10, 10), 3 x 6: shaped covers rows 10 to 12 and ignored rows 13 to 15, so (11, 14)
  // falls in the skNoMask child; region points use the same coordinates as the bounds.
  form.SetBounds(Bounds(10, 10, 3, 6));
  skin.Bind(form);
  // An empty optional means no region at all, as when the form itself becomes skNoMask below.
  const std::optional<QRegion> r = form.Region();
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->contains(QPoint(10, 10))) << "the key pixel is cut out";
  EXPECT_TRUE(r->contains(QPoint(11, 10)));
  EXPECT_FALSE(r->contains(QPoint(11, 14))) << "skNoMask takes no part";
  // Kind is changed after binding and read by the next Region call without another Prepare.
  ignored->Kind = skNone;
  EXPECT_TRUE(form.Region()->contains(QPoint(11, 14)));
  form.Kind = skNoMask;
  EXPECT_FALSE(form.Region());
}

// Sizes come from the file: a shape's cost must not follow them.
TEST(SkinObjectRegion, RoundMasksOfAnyHeightAreBuiltFromTheirCornersOnly) {
  TSeSkinObject form;
  form.Masked = true;
  auto* round = new TSeSkinObject(&form);
  round->Kind = skRoundMask;
  round->Align = saNone;
  round->MarginLeft = 8;
  round->MarginTop = 8;
  round->Width = 40;
  // A height of 2,000,000,000 with 8-pixel corners must still yield at most 20 rectangles: the
  // corner rows plus one band for the straight middle.
  round->Height = 2'000'000'000;
  round->SetBounds(Bounds(0, 0, 40, 2'000'000'000));
  form.SetBounds(Bounds(0, 0, 40, 300));
  const std::optional<QRegion> r = form.Region();
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->contains(QPoint(0, 0))) << "the corner is cut";
  EXPECT_TRUE(r->contains(QPoint(20, 0)));
  EXPECT_TRUE(r->contains(QPoint(0, 1000))) << "the straight middle is one band";
  EXPECT_LE(r->rectCount(), 20);

  // A small round mask is the same shape row for row as before: corners cut, middle whole.
  round->SetBounds(Bounds(0, 0, 20, 20));
  const std::optional<QRegion> small = form.Region();
  ASSERT_TRUE(small);
  EXPECT_FALSE(small->contains(QPoint(0, 0)));
  EXPECT_FALSE(small->contains(QPoint(20, 20)));
  EXPECT_TRUE(small->contains(QPoint(0, 10)));
  EXPECT_TRUE(small->contains(QPoint(10, 0)));
  // The 20 x 20 mask's bounding rectangle is expected to cover columns and rows 0 to 20, while the
  // corner points (0, 0) and (20, 20) stay cut.
  EXPECT_EQ(small->boundingRect(), QRect(0, 0, 21, 21));

  // Corner ellipses as tall as the object itself: too costly, so the bounding rectangle.
  round->MarginLeft = 2'000'000'000;
  // Margins of 2,000,000,000 make the corner ellipses span the whole height; a single rectangle is
  // expected instead.
  round->MarginTop = 2'000'000'000;
  round->SetBounds(Bounds(0, 0, 40, 2'000'000'000));
  const std::optional<QRegion> whole = form.Region();
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->rectCount(), 1);
}

TEST(SkinObjectLayout, CoordinatesFromTheFileCannotOverflow) {
  // Read through the component stream, as a file gives them.
  TSeComponent c;
  c.ClassName = "TSeSkinObject";
  // Every listed property, margins included, is read as 2147483000, near INT32_MAX, so sums such
  // as Left + Width exceed the int32 range.
  for (const char* name : {"Left", "Top", "Width", "Height", "MarginLeft", "TextMarginLeft"})
    c.Properties.push_back({name, TSeValue::Integer(2147483000)});
  TSeReadLimits limits;
  TSeSkinObject parent;
  auto* child = new TSeSkinObject(&parent);
  child->ReadProperties(c, limits);
  for (TSeAlign align : {saNone, saTopLeft, saTopRight, saBottomLeft, saBottomRight, saText, saTop,
                         saBottom, saLeft, saRight, saCenter, saTopRightAngle}) {
    child->Align = align;
    // Right minus Left and Bottom minus Top here are both nearly 2^32, beyond int32; the next
    // SetBounds lays the child out again from ordinary parent bounds.
    parent.SetBounds(TRect{INT32_MIN, -2147480000, INT32_MAX, INT32_MAX});
    parent.SetBounds(Bounds(0, 0, 64, 48));
    const TRect r = child->BoundsRect();
    // Only an uninverted rectangle is checked; Paint, HitTest and Region below must merely
    // complete under every alignment, their results unused.
    EXPECT_GE(r.Right, r.Left) << "align " << int(align);
    TteBitmap bitmap;
    bitmap.SetSize(8, 8);
    parent.Paint(bitmap.Canvas(), {});
    (void)parent.HitTest({2, 2});
    (void)parent.Region();
  }
}

TEST(SkinObjectCopy, CloneCopiesEveryPropertyAndTheChildren) {
  TSkin skin;
  TSeActiveBitmap o;
  o.Name = QStringLiteral("Frame");
  skin.Link(o.ActiveBitmap, "GREEN", {0, 0, 2, 2});
  o.ActiveFont.Height = -20;
  o.MarginTop = 3;
  o.Color = 0x123456;
  new TSeTextObject(&o);
  // A copy of the same class is expected, so the cast must succeed and every property set above
  // must match.
  std::unique_ptr<TSeSkinObject> copy = o.Clone(nullptr);
  auto* c = dynamic_cast<TSeActiveBitmap*>(copy.get());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Name, o.Name);
  EXPECT_EQ(c->ActiveBitmap.Name, QStringLiteral("GREEN"));
  EXPECT_EQ(c->ActiveFont.Height, -20);
  EXPECT_EQ(c->MarginTop, 3);
  EXPECT_EQ(c->Color, TColor(0x123456));
  ASSERT_EQ(c->Children().size(), 1u);
  EXPECT_STREQ(c->Children()[0]->ClassName(), "TSeTextObject");
  // The copied text child must point at the copy, not at o.
  EXPECT_EQ(c->Children()[0]->Parent(), c);
}

// Writers store properties in the order the classes ask for them, and a reader takes
// that order in one walk; any other order, other case, unknown names and a name given
// twice (the later one wins) read the same values.
TEST(SkinObjectRead, PropertiesInAnyOrderReadAlike) {
  TSeButtonObject o;
  o.Name = QStringLiteral("Face");
  o.Align = saClient;
  o.Left = 4;
  o.Width = 30;
  o.Color = 0x123456;
  o.Font.Height = -20;
  o.Font.Style = 5;
  o.Font.Color = SysColor(COLOR_BTNFACE);  // written as its name
  o.TextAlign = taBottomRight;
  o.Bitmap.Name = QStringLiteral("IMG");
  o.Bitmap.Right = 9;
  o.BitmapHot.Name = QStringLiteral("HOT");
  o.TileStyle = tsStretch;
  new TSeTextObject(&o);
  // The text form of the written component is the reference: each variant below is read back from
  // binary, written as text again and must give this text exactly.
  const TSeComponent written = o.ToComponent();
  const QByteArray want = WriteComponentText(written);
  auto read = [](const TSeComponent& c) {
    TSeReadLimits limits;
    std::unique_ptr<TSeSkinObject> back = ReadSkinObject(c.ClassName, WriteComponentBinary(c), true, nullptr, limits);
    return back;
  };
  auto text = [&](const TSeComponent& c) { return WriteComponentText(read(c)->ToComponent()).toStdString(); };

  EXPECT_EQ(text(written), want.toStdString());
  TSeComponent reversed = written;
  std::reverse(reversed.Properties.begin(), reversed.Properties.end());
  EXPECT_EQ(text(reversed), want.toStdString());
  TSeComponent unknown = written;
  // An extra integer property, Shape, at position 3 must leave every read value as written.
  unknown.Properties.insert(unknown.Properties.begin() + 3, {"Shape", TSeValue::Integer(9)});
  EXPECT_EQ(text(unknown), want.toStdString());
  TSeComponent cased = written;
  for (TSeProperty& p : cased.Properties) {
    p.Name = p.Name.toUpper();
    // Identifier values hold enumeration and colour names, so they are upper-cased too; other
    // value kinds keep their bytes.
    if (p.Value.Kind == TSeValue::kIdent) p.Value.Bytes = p.Value.Bytes.toUpper();  // enumerations, colours
  }
  EXPECT_EQ(text(cased), want.toStdString());

  TSeComponent twice = written;
  twice.Properties.push_back({"Left", TSeValue::Integer(11)});
  // A dotted name addresses one field of a compound property, the same form TNames records as
  // font.height.
  twice.Properties.push_back({"Font.Height", TSeValue::Integer(-7)});
  std::unique_ptr<TSeSkinObject> later = read(twice);
  EXPECT_EQ(later->Left, 11);
  EXPECT_EQ(later->Font.Height, -7);
  // Width appears only once and keeps its written 30.
  EXPECT_EQ(later->Width, 30);
  // A name given twice in a row, in the written place: still the later one.
  TSeComponent adjacent;
  adjacent.ClassName = "TSeSkinObject";
  adjacent.Properties = {{"Align", TSeValue::Ident("saLeft")}, {"Left", TSeValue::Integer(1)},
                         {"Left", TSeValue::Integer(2)}, {"Top", TSeValue::Integer(3)}};
  std::unique_ptr<TSeSkinObject> pair = read(adjacent);
  EXPECT_EQ(pair->Left, 2);
  EXPECT_EQ(pair->Top, 3);
  EXPECT_EQ(pair->Align, saLeft);
}

// The names a class's properties are read by are all different, without regard to case,
// so that a reader may take each property for the one question that names it.
TEST(SkinObjectRead, EveryClassAsksForEachNameOnce) {
  struct TNames : TSePropertyVisitor {
    // Seeded with "name" and "objects", so a property spelled either way, in any case, counts as a
    // repeat.
    std::vector<std::string> Names{"name", "objects"};
    // Names are lower-cased; a compound property adds only its dotted sub-names, e.g. Font gives
    // font.charset through font.style but never a bare font.
    void Add(const char* name, std::initializer_list<const char*> subs = {}) {
      std::string n(name);
      std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      if (subs.size() == 0) Names.push_back(n);
      for (const char* sub : subs) {
        std::string s(sub);
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        Names.push_back(n + "." + s);
      }
    }
    void Int(const char* name, int32_t&) override { Add(name); }
    void Bool(const char* name, bool&) override { Add(name); }
    void Enum(const char* name, uint8_t&, const TSeEnumNames&) override { Add(name); }
    void Color(const char* name, TColor&) override { Add(name); }
    void Font(const char* name, TSeFont&) override { Add(name, {"Charset", "Color", "Height", "Size", "Name", "Style"}); }
    void Image(const char* name, TteBitmapLink&) override { Add(name, {"Name", "Left", "Top", "Right", "Bottom"}); }
    void String(const char* name, QString&) override { Add(name); }
  };
  for (const char* cls : SkinObjectClassNames()) {
    std::unique_ptr<TSeSkinObject> o = CreateSkinObject(cls, nullptr);
    TNames names;
    o->VisitProperties(names);
    // A set drops repeats, so equal sizes mean no name came twice.
    std::set<std::string> distinct(names.Names.begin(), names.Names.end());
    EXPECT_EQ(distinct.size(), names.Names.size()) << cls;
  }
}

// Under a locale that reads right to left, captions of objects that do not read left to
// right change sides; centred ones stay.
TEST(SkinObjectCaption, CaptionsChangeSidesUnderARightToLeftLocale) {
  // Set back after the loop so later tests see the earlier default; the checks use EXPECT, never
  // ASSERT, so the restore is always reached.
  const QLocale saved;
  // Paints "WW" black on white into 120 x 20 and reports where ink fell: 'L' if its last column is
  // below 60, 'R' if its first is 60 or more, 'C' if it spans the middle, 'n' if nothing was
  // drawn.
  auto inkSide = [](TSeTextAlign align, uint8_t biDiMode) {
    TSeSkinObject o;
    o.TextAlign = align;
    o.BiDiMode = biDiMode;
    o.Text = QStringLiteral("WW");
    o.Font.Color = clBlack;
    o.SetBounds(Bounds(0, 0, 120, 20));
    TteBitmap bitmap;
    bitmap.SetSize(120, 20);
    bitmap.Fill(0xFFFFFFFF);
    o.Paint(bitmap.Canvas(), {});
    int first = -1, last = -1;
    for (int x = 0; x < 120; ++x)
      for (int y = 0; y < 20; ++y)
        if ((bitmap.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          if (first < 0) first = x;
          last = x;
        }
    return first < 0 ? 'n' : last < 60 ? 'L' : first >= 60 ? 'R' : 'C';
  };
  struct Case {
    bool rtlLocale;
    TSeTextAlign align;
    uint8_t biDiMode;
    char side;
  } cases[] = {{false, taLeft, 1, 'L'}, {true, taLeft, 0, 'L'}, {true, taLeft, 1, 'R'},
               {true, taRight, 2, 'L'}, {true, taCenter, 1, 'C'}, {false, taRight, 1, 'R'}};
  for (const Case& c : cases) {
    QLocale::setDefault(c.rtlLocale ? QLocale(QLocale::Arabic, QLocale::Egypt) : QLocale(QLocale::English));
    EXPECT_EQ(inkSide(c.align, c.biDiMode), c.side)
        << "rtl " << c.rtlLocale << " align " << int(c.align) << " bidi " << int(c.biDiMode);
  }
  QLocale::setDefault(saved);
}
